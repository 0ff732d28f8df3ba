// The coarse clock behind TStepClock.
#include "platform/StepClock.h"

#include <ctime>

namespace {

std::int64_t CoarseMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // Seconds are widened before multiplying, against overflow; 5 s and 250000000 ns give 5250.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

bool TStepClock::Due() const {
    // Clock readings are not negative, so a negative Started can only mean no Restart yet.
    return Started < 0 || CoarseMilliseconds() - Started >= Period;
}

void TStepClock::Restart() {
    Started = CoarseMilliseconds();
}
