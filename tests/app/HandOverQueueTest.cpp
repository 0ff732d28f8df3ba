// The hand-over queue: nothing is taken while the editor is busy, each hand-over once, in order.
#include "app/HandOverQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

// Drives a THandOverQueue through its two callbacks, Ready and Take, and records what it takes.
// RunEventsFor keeps the Qt event loop turning for a set time before the results are checked, so
// that the queue can do its work meanwhile.
void RunEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

THandOver Named(const std::string& name) {
    return THandOver{"", {name}};
}

TEST(HandOverQueueTest, WaitsWhileBusyThenTakesEachOnceInOrder) {
    THandOverQueue queue;
    bool ready = false;
    std::vector<std::string> taken;
    // Captured by reference, so the test can end the busy time while the queue holds two entries.
    queue.Ready = [&ready] { return ready; };
    queue.Take = [&taken](const THandOver& handOver) { taken.push_back(handOver.Names.at(0)); };
    queue.Add(Named("/a"));
    queue.Add(Named("/b"));
    RunEventsFor(500);
    EXPECT_TRUE(taken.empty()) << "taken while a dialog was open";
    ready = true;
    RunEventsFor(500);
    EXPECT_EQ(taken, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_TRUE(queue.Empty());
    // More time with nothing added, so that an entry taken twice would show.
    RunEventsFor(300);
    EXPECT_EQ(taken.size(), 2u) << "each one once";
}

TEST(HandOverQueueTest, OneArrivingWhileAnotherIsTakenWaitsForIt) {
    THandOverQueue queue;
    std::vector<std::string> events;
    // Ready stays true, so only the queue itself can hold /second back while Take is still
    // running.
    queue.Ready = [] { return true; };
    queue.Take = [&](const THandOver& handOver) {
        const std::string name = handOver.Names.at(0);
        events.push_back("start " + name);
        if (name == "/first") {
            // A message box's loop while the first opens: the second comes in meanwhile.
            queue.Add(Named("/second"));
            RunEventsFor(300);
        }
        events.push_back("end " + name);
    };
    queue.Add(Named("/first"));
    // Longer than the 300 ms spent inside Take, which leaves time for /second afterwards.
    RunEventsFor(800);
    EXPECT_EQ(events, (std::vector<std::string>{"start /first", "end /first", "start /second",
                                                "end /second"}));
}

} // namespace
