// TAnswererScope: a test seam's answerer set for a scope's lifetime.
#pragma once

#include <utility>

// Puts `answerer` in the seam's slot and the previous one back at the end, so that scopes nest
// and a failing test leaves no answerer behind.
template <typename TAnswerer> class TAnswererScope {
public:
    TAnswererScope(TAnswerer& slot, TAnswerer answerer)
        : Slot(slot), Previous(std::exchange(slot, std::move(answerer))) {}
    ~TAnswererScope() { Slot = std::move(Previous); }
    TAnswererScope(const TAnswererScope&) = delete;
    TAnswererScope& operator=(const TAnswererScope&) = delete;

private:
    TAnswerer& Slot;
    TAnswerer Previous;
};
