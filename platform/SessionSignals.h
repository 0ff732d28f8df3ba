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

private:
    void ReadPipe();

    QSocketNotifier* Notifier = nullptr;
    bool Ended = false;
};
