// TStepClock: tells a long run of small steps when a period has passed, cheaply enough to be
// asked after every step.
#pragma once

#include <cstdint>

// Reads the system's coarse monotonic clock (a kernel tick of 1 to 4 ms) at a fifth of the cost
// of the exact one, which, read after each of a million replacements, took a twelfth of the run.
class TStepClock {
public:
    explicit TStepClock(int periodMilliseconds) : Period(periodMilliseconds) {}
    // True before the first Restart and once the period has passed since the last one.
    bool Due() const;
    void Restart();

private:
    std::int64_t Period;
    std::int64_t Started = -1; // milliseconds of the last Restart
};
