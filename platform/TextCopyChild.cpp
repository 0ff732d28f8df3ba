// The copy child: fork, the child's work on the inherited pages, and the answer through a pipe.
#include "platform/TextCopyChild.h"

#include "platform/PlusMemo.h"
#include "platform/PosixFile.h"
#include "platform/RecoveryFolder.h"
#include "platform/TextDigest.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's whole life: no handler of the parent's runs in it, it gives way to the parent for
// the processor, and it ends without running anything of the parent's at exit.
[[noreturn]] void RunChild(std::string_view before, std::string_view after,
                           const TRecoveryFolder* folder, int folderDescriptor,
                           const std::string& name, std::string_view prefix, int pipe) {
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        if (signalNumber != SIGKILL && signalNumber != SIGSTOP)
            ::signal(signalNumber, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setpriority(PRIO_PROCESS, 0, 10);
    // Only the folder and the pipe stay open: a descriptor of the parent's kept here would hold
    // what it holds (the session's lock) after the parent's end, a kill included.
    std::array<unsigned, 2> kept{static_cast<unsigned>(pipe),
                                 static_cast<unsigned>(folder ? folderDescriptor : pipe)};
    std::sort(kept.begin(), kept.end());
    ::close_range(3, kept[0] - 1, 0);
    ::close_range(kept[0] + 1, kept[1] - 1, 0);
    ::close_range(kept[1] + 1, ~0u, 0);
    if (folder) {
        try {
            folder->WriteCopy(name, {prefix, before, after});
        } catch (...) {
            ::_exit(1);
        }
    }
    TTextDigest digest;
    digest.Add(before);
    digest.Add(after);
    char answer[80];
    const int length = std::snprintf(answer, sizeof answer, "%llu %s\n",
                                     static_cast<unsigned long long>(before.size() + after.size()),
                                     digest.Result().c_str());
    ::_exit(PosixFile::WriteAll(pipe, std::string_view(answer, static_cast<std::size_t>(length)))
                ? 0
                : 1);
}

} // namespace

std::unique_ptr<TTextCopyChild> TTextCopyChild::Start(const TPlusMemo& memo,
                                                      const TRecoveryFolder* folder,
                                                      const std::string& name,
                                                      std::string_view prefix) {
    const auto [before, after] = memo.TextPieces();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return nullptr;
    const pid_t process = ::fork();
    if (process == 0) {
        ::close(ends[0]);
        RunChild(before, after, folder, folder ? folder->Descriptor : -1, name, prefix, ends[1]);
    }
    ::close(ends[1]);
    if (process < 0) {
        ::close(ends[0]);
        return nullptr;
    }
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    return std::unique_ptr<TTextCopyChild>(new TTextCopyChild(process, ends[0]));
}

TTextCopyChild::TTextCopyChild(int process, int pipe) : Process(process), Pipe(pipe) {}

TTextCopyChild::~TTextCopyChild() {
    if (!Over) {
        ::kill(Process, SIGKILL);
        int status = 0;
        while (::waitpid(Process, &status, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(Pipe);
}

void TTextCopyChild::Read() {
    char buffer[128];
    for (;;) {
        const ssize_t got = ::read(Pipe, buffer, sizeof buffer);
        if (got > 0)
            Answer.append(buffer, static_cast<std::size_t>(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            return;
    }
}

bool TTextCopyChild::Ended() {
    if (Over)
        return true;
    int status = 0;
    const pid_t reaped = ::waitpid(Process, &status, WNOHANG);
    if (reaped == Process)
        Reaped(status);
    else if (reaped < 0 && errno != EINTR)
        Reaped(-1); // someone else reaped it: its answer, if whole, still counts
    return Over;
}

void TTextCopyChild::Wait() {
    while (!Ended()) {
        int status = 0;
        const pid_t reaped = ::waitpid(Process, &status, 0);
        if (reaped == Process)
            Reaped(status);
        else if (reaped < 0 && errno != EINTR)
            Reaped(-1);
    }
}

void TTextCopyChild::Reaped(int status) {
    Over = true;
    Read();
    unsigned long long length = 0;
    char digest[33] = {};
    const bool answered = std::sscanf(Answer.c_str(), "%llu %32[0-9a-f]\n", &length, digest) == 2;
    Success = answered && (status == -1 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) &&
              std::string_view(digest).size() == 32;
    if (Success) {
        TextLength = length;
        TextDigest = digest;
    }
}
