// Names that later starts handed over, held until the editor can open them.
#pragma once

#include "platform/InstanceChannel.h"

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

// A hand-over is taken from the message loop, never inside the socket's own handler, and only
// while Ready says so (no modal dialog, no long command running); until then it waits, and each
// one is taken once, in the order they came.
class THandOverQueue : public QObject {
    Q_OBJECT
public:
    explicit THandOverQueue(QObject* parent = nullptr);

    std::function<bool()> Ready;
    std::function<void(const THandOver&)> Take;

    void Add(const THandOver& handOver);
    bool Empty() const { return Pending.empty(); }

private:
    void TakeWhenReady();

    std::deque<THandOver> Pending;
    QTimer Retry;
    bool Taking = false;
};
