// The hand-over queue: takes what waits as soon as the editor is ready, asks again meanwhile.
#include "app/HandOverQueue.h"

namespace {

// How often a waiting hand-over asks whether the dialog in its way has closed.
constexpr int RetryIntervalMs = 200;

} // namespace

THandOverQueue::THandOverQueue(QObject* parent) : QObject(parent) {
    Retry.setSingleShot(true);
    Retry.setInterval(RetryIntervalMs);
    connect(&Retry, &QTimer::timeout, this, [this] { TakeWhenReady(); });
}

void THandOverQueue::Add(const THandOver& handOver) {
    Pending.push_back(handOver);
    QTimer::singleShot(0, this, [this] { TakeWhenReady(); });
}

void THandOverQueue::TakeWhenReady() {
    // Taking one may show a message whose loop lets the next one arrive: it waits for this one.
    if (Taking)
        return;
    while (!Pending.empty()) {
        if (!Ready || !Take || !Ready()) {
            Retry.start();
            return;
        }
        const THandOver handOver = Pending.front();
        Pending.pop_front();
        Taking = true;
        Take(handOver);
        Taking = false;
    }
}
