// The hand-over channel: its message format, the private socket folder, the listening server and
// the start that either hands over or listens.
#include "platform/InstanceChannel.h"

#include "platform/FileLock.h"
#include "platform/Utf8.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A message is the header, one token line, a line for each name and the end line. Token "abc" and
// name "/tmp/a.txt" give "quillet-hand-over 1\ntoken abc\nname /tmp/a.txt\nend\n". Encoder and
// decoder both build on these constants, so editors with different headers refuse each other's
// messages.
constexpr std::string_view MessageHeader = "quillet-hand-over 1\n";
constexpr std::string_view TokenPrefix = "token ";
constexpr std::string_view NamePrefix = "name ";
constexpr std::string_view MessageEnd = "end\n";
constexpr std::string_view Accepted = "ok\n";
constexpr std::size_t MaxTokenBytes = 4096;
// A sender that stops in the middle of its message is not waited for longer than this.
constexpr int ReadTimeoutMs = 3000;
// How long a start waits for the running editor: to connect, and to take the message.
constexpr int ConnectTimeoutMs = 1000;
// This limit applies to each single wait in HandOverTo, not to the exchange as a whole.
constexpr int AnswerTimeoutMs = 5000;
// Two starts at once: the second waits this long for the first to listen.
constexpr std::chrono::milliseconds ClaimLockTimeout{2000};

// The parameter is unsigned so that the bytes of a multi-byte UTF-8 character, 0x80 and up, do not
// turn negative and count as below 0x20.
bool IsControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// Why a name cannot travel, or empty when it can.
std::string NameFault(std::string_view name) {
    if (name.empty() || name.front() != '/')
        return "a name that is not absolute";
    // Steps over whole UTF-8 sequences, so for "/é" the index goes 0, 1, 3. Refusing control
    // characters also keeps line breaks out, and the format depends on that: one name is one line.
    for (std::size_t at = 0; at < name.size();) {
        if (IsControl(static_cast<unsigned char>(name[at])))
            return "a name with a control character";
        const int length = Utf8::SequenceLength(name, at);
        if (length == 0)
            return "a name that is not UTF-8";
        at += static_cast<std::size_t>(length);
    }
    return {};
}

// An empty token passes. The bounds leave "!" to "~"; a byte above 0x7F fails whether char is
// signed (it is negative) or unsigned (it is above "~").
bool TokenValid(std::string_view token) {
    if (token.size() > MaxTokenBytes)
        return false;
    for (const char byte : token)
        if (byte <= ' ' || byte > '~')
            return false;
    return true;
}

// The user of the process at the other end of a connected local socket, or -1.
long PeerUser(qintptr descriptor) {
    // The kernel supplies these credentials, so the result does not depend on anything the peer
    // sends. A failed lookup gives -1, which SameUser treats as another user.
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED,
                                       &credentials, &size) != 0)
        return -1;
    return static_cast<long>(credentials.uid);
}

bool SameUser(qintptr descriptor) {
    return PeerUser(descriptor) == static_cast<long>(::geteuid());
}

// Makes the socket folder when missing and insists that it is the user's own and private.
std::string PrepareFolder(const std::string& folder) {
    std::error_code ignored;
    // An error here can be ignored because the mkdir below then fails too and reports it. Only the
    // last folder is given mode 0700.
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
    // A folder that already exists is normal from the second start on; the checks below decide
    // whether it will do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot make " + folder;
    struct stat status {};
    // lstat does not follow a symbolic link, so a link in the folder's place fails the test even
    // when it points to a folder.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return folder + " is not a folder";
    if (status.st_uid != ::geteuid())
        return folder + " belongs to another user";
    // The mask picks the group and other bits: 0755 leaves 055 and is changed to 0700, while 0700
    // leaves 0 and needs no call.
    if ((status.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return "cannot make " + folder + " private";
    return {};
}

} // namespace

namespace InstanceChannel {

std::size_t MaxMessageBytes() {
    // sysconf gives -1 when there is no fixed limit; the fallback is then 2 << 20, or 2097152
    // bytes.
    const long commandLine = ::sysconf(_SC_ARG_MAX);
    return commandLine > 0 ? static_cast<std::size_t>(commandLine) : std::size_t{2} << 20;
}

std::optional<std::string> EncodeHandOver(const THandOver& handOver) {
    if (!TokenValid(handOver.ActivationToken))
        return std::nullopt;
    std::string message(MessageHeader);
    message.append(TokenPrefix).append(handOver.ActivationToken).append("\n");
    // One unfit name voids the whole message instead of being left out, so a hand-over never drops
    // a name silently.
    for (const std::string& name : handOver.Names) {
        if (!NameFault(name).empty())
            return std::nullopt;
        message.append(NamePrefix).append(name).append("\n");
    }
    message.append(MessageEnd);
    if (message.size() > MaxMessageBytes())
        return std::nullopt;
    return message;
}

bool MessageComplete(std::string_view received) {
    // The line break before "end" is part of the test: "name /tmp/end\n" ends with "end\n" but is
    // not a complete message.
    return received.ends_with(std::string("\n").append(MessageEnd));
}

TDecoded DecodeHandOver(std::string_view message) {
    if (message.size() > MaxMessageBytes())
        return {std::nullopt, "longer than a command line"};
    // The parsing below relies on this test: the text after the header is not empty and ends with
    // a line break, so takeLine finds one on every call.
    if (!message.starts_with(MessageHeader) || !MessageComplete(message))
        return {std::nullopt, "not a hand-over message"};
    std::string_view rest = message.substr(MessageHeader.size());
    // Returns the next line without its break and drops both from rest. It needs a break in rest:
    // without one, end + 1 wraps to 0, nothing is removed and the loop below would not advance.
    const auto takeLine = [&rest] {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return line;
    };
    THandOver handOver;
    const std::string_view tokenLine = takeLine();
    if (!tokenLine.starts_with(TokenPrefix) || !TokenValid(tokenLine.substr(TokenPrefix.size())))
        return {std::nullopt, "no valid activation token line"};
    handOver.ActivationToken = tokenLine.substr(TokenPrefix.size());
    for (;;) {
        const std::string_view line = takeLine();
        // Only the last line may be "end". An "end" with more lines after it falls through to the
        // prefix test and is refused.
        if (rest.empty())
            return line == MessageEnd.substr(0, MessageEnd.size() - 1)
                       ? TDecoded{std::move(handOver), {}}
                       : TDecoded{std::nullopt, "not a hand-over message"};
        if (!line.starts_with(NamePrefix))
            return {std::nullopt, "a line that names nothing"};
        const std::string_view name = line.substr(NamePrefix.size());
        // The sender's checks are repeated here, as the bytes come from another process and need
        // not have been made by EncodeHandOver.
        if (std::string fault = NameFault(name); !fault.empty())
            return {std::nullopt, fault};
        handOver.Names.emplace_back(name);
    }
}

std::string SocketFolder(const std::string& runtimeDirectory, const std::string& configFolder) {
    if (runtimeDirectory.starts_with('/'))
        return runtimeDirectory + "/quillet";
    return configFolder + "/instance";
}

std::string SocketName(const std::string& socketFolder, const std::string& displayKey,
                       const std::string& configFolder) {
    QByteArray identity = QByteArray::fromStdString(displayKey);
    // The zero byte separates the two parts, so that "a" with "bc" and "ab" with "c" give
    // different sockets.
    identity.append('\0').append(QByteArray::fromStdString(configFolder));
    // 16 bytes of the hash make 32 hex digits, so the file name has the same length however long
    // the settings folder's path is; local socket paths have a small system limit.
    const QByteArray digest =
        QCryptographicHash::hash(identity, QCryptographicHash::Sha256).left(16).toHex();
    return socketFolder + "/editor-" + digest.toStdString();
}

std::string CurrentDisplayKey() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return "xcb:" + qEnvironmentVariable("DISPLAY").toStdString();
    if (platform.startsWith(QLatin1String("wayland"))) {
        // The default stands in only when the variable is unset, and is the name Wayland clients
        // themselves fall back to.
        const QString display =
            qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        return "wayland:" + display.toStdString();
    }
    return platform.toStdString();
}

} // namespace InstanceChannel

TInstanceServer::TInstanceServer(std::unique_ptr<QLocalServer> server, QObject* parent)
    : QObject(parent), Server(std::move(server)) {
    OnRefused = [](const std::string& reason) {
        std::fprintf(stderr, "quillet: refused a message on the hand-over socket: %s\n",
                     reason.c_str());
    };
    // Connections are announced from the event loop, so OnHandOver should be set before control
    // returns to it.
    connect(Server.get(), &QLocalServer::newConnection, this, [this] { Accept(); });
}

TInstanceServer::~TInstanceServer() {
    Server->close(); // removes the socket file
}

QString TInstanceServer::SocketName() const {
    return Server->fullServerName();
}

void TInstanceServer::Accept() {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QLocalSocket* socket = Server->nextPendingConnection()) {
        if (!SameUser(socket->socketDescriptor())) {
            Refuse(*socket, "from another user's process");
            continue;
        }
        // One message per connection, read as it arrives; the state lives as long as the socket.
        auto received = std::make_shared<std::string>();
        // Shared by the read, disconnect and timeout handlers; whichever sets it first settles the
        // connection, and the others then do nothing more than clean up.
        auto finished = std::make_shared<bool>(false);
        const auto read = [this, socket, received, finished] {
            if (*finished)
                return;
            // Asking for one byte more than fits reveals an overlong message without buffering all
            // of it. With a limit of 2097152 and 2097000 received, room is 152 and up to 153 bytes
            // are read. The subtraction cannot wrap, since going over the limit sets finished.
            const std::size_t room = InstanceChannel::MaxMessageBytes() - received->size();
            received->append(socket->read(static_cast<qint64>(room) + 1).toStdString());
            if (received->size() > InstanceChannel::MaxMessageBytes()) {
                *finished = true;
                // finished is set before this call because aborting can raise the disconnected
                // signal, whose handler would otherwise refuse the same socket again.
                Refuse(*socket, "longer than a command line");
                return;
            }
            if (!InstanceChannel::MessageComplete(*received))
                return;
            *finished = true;
            InstanceChannel::TDecoded decoded = InstanceChannel::DecodeHandOver(*received);
            if (!decoded.HandOver) {
                Refuse(*socket, decoded.Refusal);
                return;
            }
            // The answer goes out before OnHandOver runs, so the waiting start is not held up
            // while names are opened. It means the message was taken, not that the files could be
            // opened.
            socket->write(Accepted.data(), static_cast<qint64>(Accepted.size()));
            socket->flush();
            socket->disconnectFromServer();
            if (OnHandOver)
                OnHandOver(*decoded.HandOver);
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // Reads once more first, since the last bytes may arrive together with the close; only
        // then does a missing end line count as incomplete.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, finished, read] {
            read();
            if (!*finished) {
                *finished = true;
                Refuse(*socket, "an incomplete message");
            }
            socket->deleteLater();
        });
        // The time runs from the accept and is not renewed by new bytes. With the socket as
        // context, the callback is dropped if the socket is deleted first.
        QTimer::singleShot(ReadTimeoutMs, socket, [this, socket, finished] {
            if (!*finished) {
                *finished = true;
                Refuse(*socket, "no whole message in time");
            }
        });
        // Bytes that came in before readyRead was connected may not be signalled again, so they
        // are fetched here.
        read();
    }
}

// No answer is sent; the other end sees the connection close without "ok". Deletion is deferred
// because this can run inside one of the socket's own signals.
void TInstanceServer::Refuse(QLocalSocket& socket, const std::string& reason) {
    if (OnRefused)
        OnRefused(reason);
    socket.abort();
    socket.deleteLater();
}

namespace {

// Sends the message to the editor at the other end and waits for its answer.
TInstanceStart HandOverTo(QLocalSocket& client, const std::optional<std::string>& message) {
    TInstanceStart start;
    // The check works in both directions: no names are sent to a listener run by another user.
    if (!SameUser(client.socketDescriptor())) {
        start.Note = "the hand-over socket belongs to another user";
        return start;
    }
    if (!message) {
        start.Note = "these names cannot be handed to the running editor";
        return start;
    }
    // write only queues the bytes, and no event loop is relied on here, so the loop waits until
    // they are out. If a wait fails, the missing answer below decides the result.
    client.write(message->data(), static_cast<qint64>(message->size()));
    while (client.bytesToWrite() > 0)
        if (!client.waitForBytesWritten(AnswerTimeoutMs))
            break;
    QByteArray answer;
    // The answer may arrive in pieces, so reading goes on until three bytes are there or a wait
    // fails.
    while (answer.size() < static_cast<qsizetype>(Accepted.size()) &&
           client.waitForReadyRead(AnswerTimeoutMs))
        answer += client.readAll();
    if (answer.toStdString() == Accepted)
        start.Role = TInstanceStart::HandedOver;
    else
        start.Note = "the running editor did not take the names";
    return start;
}

} // namespace

TInstanceStart ClaimOrHandOver(const std::string& socketName, const THandOver& handOver) {
    TInstanceStart start;
    // This comes first because the socket lives in that folder. On failure Role keeps its default,
    // Alone, and Note holds the reason.
    start.Note = PrepareFolder(std::filesystem::path(socketName).parent_path().string());
    if (!start.Note.empty())
        return start;
    const QString name = QString::fromStdString(socketName);
    QLocalSocket client;
    {
        // Held from the connection attempt until listening has begun. Otherwise two starts could
        // both find no listener, and the second would remove the socket the first had just made.
        // It is released before the hand-over itself.
        const TFileLock lock(socketName, ClaimLockTimeout);
        client.connectToServer(name);
        if (!client.waitForConnected(ConnectTimeoutMs)) {
            const QLocalSocket::LocalSocketError error = client.error();
            // Only these two errors show that nobody listens: no socket file, or a file without a
            // listener. After any other, such as a timeout, an editor may still be running, so its
            // socket file is left in place.
            if (error != QLocalSocket::ServerNotFoundError &&
                error != QLocalSocket::ConnectionRefusedError) {
                start.Note = client.errorString().toStdString();
                return start;
            }
            // Nobody listens: a socket file there is an ended editor's.
            QLocalServer::removeServer(name);
            auto server = std::make_unique<QLocalServer>();
            // The access option takes effect when listening starts, so it must be set before
            // listen.
            server->setSocketOptions(QLocalServer::UserAccessOption);
            if (!server->listen(name)) {
                start.Note = server->errorString().toStdString();
                return start;
            }
            start.Role = TInstanceStart::Serving;
            start.Server = std::make_unique<TInstanceServer>(std::move(server));
            return start;
        }
    }
    return HandOverTo(client, InstanceChannel::EncodeHandOver(handOver));
}
