// The step clock: due at once, then not again before its period has passed.
#include "platform/StepClock.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(StepClockTest, DueFirstThenOncePerPeriod) {
    using namespace std::chrono;
    TStepClock clock(30);
    EXPECT_TRUE(clock.Due()) << "the first step lets the messages through";
    const auto restarted = steady_clock::now();
    clock.Restart();
    EXPECT_FALSE(clock.Due());
    std::this_thread::sleep_for(milliseconds(10));
    // The coarse clock is read a tick late (at most 4 ms) at either end; a loaded machine may
    // have slept much longer.
    if (steady_clock::now() - restarted < milliseconds(25)) {
        EXPECT_FALSE(clock.Due()) << "well within the period";
    }
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_TRUE(clock.Due());
    clock.Restart();
    EXPECT_FALSE(clock.Due());
}

} // namespace
