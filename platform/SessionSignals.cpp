// The self-pipe behind TSessionEndSignals.
#include "platform/SessionSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int HandledSignals[] = {SIGTERM, SIGHUP, SIGINT};
int PipeEnds[2] = {-1, -1};
struct sigaction PreviousActions[std::size(HandledSignals)];
// Atomic, not merely volatile: two signals can run their handlers at the same moment in two
// threads, and a plain increment would then count them as one.
std::atomic<int> SignalsSeen{0};
std::atomic<int> StatusOnceKept{-1}; // the exit status once the texts are safe
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free counts");

// Async-signal-safe: one write of one byte, errno left as it was; or, for a further signal once
// the texts are safe, the end of the process.
void NoteSignal(int signalNumber) {
    if (SignalsSeen.fetch_add(1) + 1 > 1 && StatusOnceKept.load() >= 0)
        ::_exit(StatusOnceKept.load());
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(PipeEnds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TSessionEndSignals::TSessionEndSignals(QObject* parent) : QObject(parent) {
    if (PipeEnds[0] >= 0)
        throw std::logic_error("TSessionEndSignals: only one per process");
    if (::pipe2(PipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("TSessionEndSignals: no pipe");
    SignalsSeen = 0;
    StatusOnceKept = -1;
    Notifier = new QSocketNotifier(PipeEnds[0], QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, [this] { ReadPipe(); });
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < std::size(HandledSignals); ++index)
        ::sigaction(HandledSignals[index], &action, &PreviousActions[index]);
}

TSessionEndSignals::~TSessionEndSignals() {
    for (std::size_t index = 0; index < std::size(HandledSignals); ++index)
        ::sigaction(HandledSignals[index], &PreviousActions[index], nullptr);
    delete Notifier;
    ::close(PipeEnds[0]);
    ::close(PipeEnds[1]);
    PipeEnds[0] = PipeEnds[1] = -1;
    StatusOnceKept = -1;
}

void TSessionEndSignals::TextsKept(int exitStatus) {
    StatusOnceKept = exitStatus;
    if (SignalsSeen > 1)
        ::_exit(exitStatus);
    // A further signal may have been given to another thread that has not run its handler yet
    // (a busy machine): it still waits among the process's pending signals.
    sigset_t pending;
    if (::sigpending(&pending) == 0)
        for (const int signalNumber : HandledSignals)
            if (::sigismember(&pending, signalNumber) == 1)
                ::_exit(exitStatus);
}

void TSessionEndSignals::ReadPipe() {
    unsigned char byte = 0;
    int first = 0;
    while (::read(PipeEnds[0], &byte, 1) == 1)
        if (first == 0)
            first = byte;
    if (first == 0 || Ended)
        return;
    Ended = true;
    if (OnSessionEnd)
        OnSessionEnd(first);
}
