// The hand-over channel: its messages, refused input, the private folder, a stale socket, a
// second start handing over to the first, and a process of another user.
#include "platform/InstanceChannel.h"
#include "tests/support/TestFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using InstanceChannelTest = TTestFolder;
using InstanceChannel::DecodeHandOver;
using InstanceChannel::EncodeHandOver;

// Processes this thread's events in slices of at most 20 ms until done() holds or the time is up.
// It doesn't report which of the two ended it, so callers must check the result themselves
// afterwards.
void RunEventsUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Gives the permission bits as decimal text, so 0700 becomes "448"; compare it with std::to_string
// of an octal literal, not with "700". lstat looks at a link itself rather than its target, and a
// path that can't be read gives "0" because status starts zeroed.
std::string ModeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return std::to_string(status.st_mode & 0777);
}

// Leaves a socket file that nobody listens on, as an editor ended by kill -9 does.
void LeaveStaleSocket(const std::string& path) {
    const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    // bind creates the socket file, and closing the handle later doesn't remove it. That leaves a
    // path which exists but refuses connections.
    ASSERT_EQ(::bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(handle, 1), 0);
    ::close(handle);
}

TEST(HandOverMessageTest, WhatIsEncodedDecodesToTheSame) {
    // Covers no names with an empty token, a token with one name, and names holding blanks, a
    // percent sign and multi-byte UTF-8, besides the bare root folder.
    const THandOver cases[] = {
        {"", {}},
        {"launcher-token_TIME123", {"/home/me/notes.txt"}},
        {"", {"/with blanks/and%percent.txt", "/caf\xC3\xA9/\xE6\x97\xA5.txt", "/"}},
    };
    for (const THandOver& handOver : cases) {
        const std::optional<std::string> message = EncodeHandOver(handOver);
        // Has to be an ASSERT, since the next step dereferences the optional.
        ASSERT_TRUE(message) << handOver.Names.size();
        const InstanceChannel::TDecoded decoded = DecodeHandOver(*message);
        ASSERT_TRUE(decoded.HandOver) << decoded.Refusal;
        EXPECT_EQ(*decoded.HandOver, handOver);
    }
}

TEST(HandOverMessageTest, NamesThatCannotTravelAreNotEncoded) {
    // In order: not absolute, empty, two control characters, a byte that never occurs in UTF-8,
    // and a two-byte UTF-8 sequence cut after its first byte.
    const std::vector<std::string> cases = {"relative.txt", "",        "/new\nline", "/tab\there",
                                            "/bad\xFFutf8", "/cut\xC3"};
    // Each bad name travels beside a good one, so a single bad name must refuse the whole message
    // rather than be dropped from it.
    for (const std::string& name : cases)
        EXPECT_FALSE(EncodeHandOver({"", {"/fine", name}})) << name;
    EXPECT_FALSE(EncodeHandOver({"token with blanks", {}}));
    // With the leading slash the name alone is one byte over the limit, before any other line of
    // the message is counted.
    const std::string huge(InstanceChannel::MaxMessageBytes(), 'x');
    EXPECT_FALSE(EncodeHandOver({"", {"/" + huge}}));
}

TEST(HandOverMessageTest, AnythingButAWholeWellFormedMessageIsRefused) {
    // A valid beginning with an empty token; the blank after "token" stays. Cases built on it can
    // only be refused for what follows.
    const std::string head = "quillet-hand-over 1\ntoken \n";
    const std::vector<std::string> cases = {
        "",
        "hello\n",
        "quillet-hand-over 2\ntoken \nend\n",
        "quillet-hand-over 1\nend\n",
        head + "name /a\n",                      // no end
        head + "name /a\nend\nname /b\nend\n",   // more after the end
        head + "name /a\nend\nextra",            // not ending with the closing line
        head + "name relative\nend\n",           // relative
        head + "name \nend\n",                   // empty
        head + "name /with\rreturn\nend\n",      // control character
        head + "name /bad\xFF\nend\n",           // not UTF-8
        head + "open /a\nend\n",                 // not a name line
        "quillet-hand-over 1\ntoken a b\nend\n", // a token with a blank
        "quillet-hand-over 1\nname /a\nend\n",   // no token line
        head + "name /a\n" + std::string(1, '\0') + "\nend\n",
    };
    for (const std::string& message : cases) {
        const InstanceChannel::TDecoded decoded = DecodeHandOver(message);
        EXPECT_FALSE(decoded.HandOver) << message;
        EXPECT_FALSE(decoded.Refusal.empty()) << message;
    }
    // Repeats a valid name line until the text passes the limit. With the closing line added the
    // message is well formed, so its length is the only ground for refusal.
    std::string overlong = head;
    while (overlong.size() <= InstanceChannel::MaxMessageBytes())
        overlong += "name /a\n";
    EXPECT_EQ(DecodeHandOver(overlong + "end\n").Refusal, "longer than a command line");
}

TEST(HandOverMessageTest, SocketNamesDependOnDisplayAndSettingsFolder) {
    EXPECT_EQ(InstanceChannel::SocketFolder("/run/user/1000", "/home/me/.config/quillet"),
              "/run/user/1000/quillet");
    // Without an absolute first folder, be it empty or relative, the socket folder falls back to
    // one inside the settings folder.
    EXPECT_EQ(InstanceChannel::SocketFolder("", "/home/me/.config/quillet"),
              "/home/me/.config/quillet/instance");
    EXPECT_EQ(InstanceChannel::SocketFolder("relative", "/cfg"), "/cfg/instance");
    const std::string one = InstanceChannel::SocketName("/run/q", "xcb::0", "/cfg");
    EXPECT_TRUE(one.starts_with("/run/q/editor-")) << one;
    // A Unix socket address holds its path in a small fixed array, 108 bytes on Linux, including
    // the closing zero.
    EXPECT_LT(one.size(), 100u) << "fits a socket address";
    // Two starts find each other only if equal inputs always give the same name; a change in
    // display or settings folder must give another.
    EXPECT_EQ(one, InstanceChannel::SocketName("/run/q", "xcb::0", "/cfg"));
    EXPECT_NE(one, InstanceChannel::SocketName("/run/q", "xcb::1", "/cfg"));
    EXPECT_NE(one, InstanceChannel::SocketName("/run/q", "xcb::0", "/cfg2"));
    EXPECT_NE(one, InstanceChannel::SocketName("/run/q", "wayland:wayland-0", "/cfg"));
}

TEST_F(InstanceChannelTest, ASecondStartHandsOverToTheFirstAndEndsAtOnce) {
    const std::string socket = PathOf("run/quillet/editor-test");
    // Only the parent is made here; ClaimOrHandOver has to create the "quillet" folder itself,
    // with mode 0700.
    std::filesystem::create_directories(PathOf("run"));
    TInstanceStart first = ClaimOrHandOver(socket, {});
    ASSERT_EQ(first.Role, TInstanceStart::Serving) << first.Note;
    EXPECT_EQ(ModeOf(PathOf("run/quillet")), std::to_string(0700));
    std::vector<THandOver> received;
    first.Server->OnHandOver = [&received](const THandOver& handOver) {
        received.push_back(handOver);
    };
    int refusals = 0;
    first.Server->OnRefused = [&refusals](const std::string&) { ++refusals; };

    const THandOver sent{"token-1", {"/tmp/one.txt", "/tmp/two words.txt"}};
    // Written by the other thread and polled by this one, hence atomic; -1 means that no role has
    // been returned yet.
    std::atomic<int> role{-1};
    const auto started = std::chrono::steady_clock::now();
    // The first server answers only while this thread processes events, so the second start needs
    // a thread of its own.
    std::thread second([&] { role = ClaimOrHandOver(socket, sent).Role; });
    RunEventsUntil([&] { return role >= 0; });
    second.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(role, TInstanceStart::HandedOver);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], sent);
    EXPECT_EQ(refusals, 0);

    // A name that cannot travel: the second start runs on its own and nothing arrives.
    role = -1;
    std::thread third([&] { role = ClaimOrHandOver(socket, {"", {"/bad\xFF"}}).Role; });
    // The wait relies on role having been set back to -1; the value left by the second start would
    // end it at once.
    RunEventsUntil([&] { return role >= 0; });
    third.join();
    EXPECT_EQ(role, TInstanceStart::Alone);
    EXPECT_EQ(received.size(), 1u);

    // Once the first has ended, the next start serves.
    first.Server.reset();
    // Destroying the server also removes its socket file, so the next start finds the path free.
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_EQ(ClaimOrHandOver(socket, {}).Role, TInstanceStart::Serving);
}

TEST_F(InstanceChannelTest, ASocketLeftByAnEndedEditorIsReplacedAtOnce) {
    const std::string folder = PathOf("run/quillet");
    std::filesystem::create_directories(folder);
    const std::string socket = folder + "/editor-stale";
    LeaveStaleSocket(socket);
    // A failed ASSERT inside LeaveStaleSocket returns only from that helper, so the file is
    // checked again here.
    ASSERT_TRUE(std::filesystem::is_socket(socket));
    const auto started = std::chrono::steady_clock::now();
    TInstanceStart start = ClaimOrHandOver(socket, {"", {"/a.txt"}});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(start.Role, TInstanceStart::Serving) << start.Note;
}

TEST_F(InstanceChannelTest, TheFolderIsMadePrivateAndAnotherUsersFolderIsNotUsed) {
    const std::string folder = PathOf("open");
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0777);
    EXPECT_EQ(ClaimOrHandOver(folder + "/editor-x", {}).Role, TInstanceStart::Serving);
    EXPECT_EQ(ModeOf(folder), std::to_string(0700));
    // The checks above run for every user; only the part that needs chown is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    const std::string foreign = PathOf("foreign");
    std::filesystem::create_directories(foreign);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    const TInstanceStart start = ClaimOrHandOver(foreign + "/editor-x", {});
    EXPECT_EQ(start.Role, TInstanceStart::Alone);
    EXPECT_NE(start.Note.find("another user"), std::string::npos) << start.Note;
}

TEST_F(InstanceChannelTest, AMessageFromAnotherUsersProcessIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a process of another user needs root to start";
    // A socket anybody may reach, so that only the peer's user can stop the message.
    const std::string folder = PathOf("shared");
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0777);
    ::chmod(Root.c_str(), 0755);
    const std::string socket = folder + "/editor-open";
    auto listening = std::make_unique<QLocalServer>();
    listening->setSocketOptions(QLocalServer::WorldAccessOption);
    ASSERT_TRUE(listening->listen(QString::fromStdString(socket)));
    // The server is built directly because ClaimOrHandOver would set the folder to 0700, and the
    // other user could then never reach the socket.
    TInstanceServer server(std::move(listening));
    int handOvers = 0;
    std::vector<std::string> refusals;
    server.OnHandOver = [&handOvers](const THandOver&) { ++handOvers; };
    server.OnRefused = [&refusals](const std::string& reason) { refusals.push_back(reason); };

    const std::string message = *EncodeHandOver({"", {"/etc/hostname"}});
    const pid_t child = ::fork();
    // The child leaves through _exit on every path, so it never runs the test's destructors or the
    // rest of the test in a second process.
    if (child == 0) {
        // The group has to change first: once setuid has given up root, setgid would no longer be
        // permitted.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
        if (::connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        [[maybe_unused]] const auto written = ::write(handle, message.data(), message.size());
        char answer[8];
        // Blocks until the server answers or closes, which keeps the child connected while the
        // server looks at its user.
        [[maybe_unused]] const auto read = ::read(handle, answer, sizeof answer);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    // Must come before waitpid: the child waits in read for the server, which acts only while
    // events are processed here, so the other order could hang.
    RunEventsUntil([&] { return !refusals.empty(); });
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit code means something only after a normal exit. Code 2 tells that the user could not
    // be changed, 3 that connecting failed.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user's process could not reach the socket";
    // The message itself is valid, so the sender's user is the only ground for refusal, and it
    // must be reported exactly once.
    EXPECT_EQ(refusals, (std::vector<std::string>{"from another user's process"}));
    EXPECT_EQ(handOvers, 0);
}

} // namespace
