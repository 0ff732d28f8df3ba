// TSessionEndSignals: SIGTERM, SIGHUP and SIGINT delivered as an ordinary event of the message
// loop.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// While an object lives, the three signals no longer end the process. Their handler only writes
// the signal's number into a pipe; the message loop reads it and calls OnSessionEnd, so nothing
// of the editor runs inside the handler. One object per process.
class TSessionEndSignals : public QObject {
    Q_OBJECT
public:
    explicit TSessionEndSignals(QObject* parent = nullptr);
    ~TSessionEndSignals() override; // puts the previous handlers back

    // Called once, from the message loop, with the number of the first signal that arrived.
    std::function<void(int signalNumber)> OnSessionEnd;

    // The end of the session has kept what it could of the texts; exitStatus tells whether all
    // (0) or not (1). A second signal, from now on or one that came already, ends the process at
    // once with that status: whoever sends it will not wait for the rest (the settings).
    void TextsKept(int exitStatus);

private:
    void ReadPipe();

    QSocketNotifier* Notifier = nullptr;
    bool Ended = false;
};
