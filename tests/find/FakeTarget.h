// An editor stand-in for the search engine: texts in tab order, one shown, its selection.
#pragma once

#include "find/SearchEngine.h"

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

class TFakeTarget : public TSearchTarget {
public:
    explicit TFakeTarget(std::vector<std::string> texts, int active = 0)
        : Texts(std::move(texts)), Active(active) {}

    int Count() const override { return static_cast<int>(Texts.size()); }
    int ActiveIndex() const override { return Active; }
    void ChangeTab(int index) override {
        ++Switches;
        if (Refused.contains(index))
            return;
        Active = index;
        Start = Length = 0;
    }
    std::string_view Text() const { return Texts[static_cast<std::size_t>(Active)]; }
    TMemoPosition TextLength() const override { return static_cast<TMemoPosition>(Text().size()); }
    std::string_view TextFrom(TMemoPosition start) const override {
        return Text().substr(
            static_cast<std::size_t>(std::clamp<TMemoPosition>(start, 0, TextLength())));
    }
    TMemoPosition SelStart() const override { return Start; }
    TMemoPosition SelLength() const override { return Length; }
    void SetSelection(TMemoPosition start, TMemoPosition length) override {
        const auto size = static_cast<TMemoPosition>(Text().size());
        Start = std::clamp<TMemoPosition>(start, 0, size);
        Length = std::clamp<TMemoPosition>(length, -Start, size - Start);
    }
    void SetSelText(std::string_view text) override {
        std::string& shown = Texts[static_cast<std::size_t>(Active)];
        const TMemoPosition from = std::min(Start, Start + Length);
        shown.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(std::abs(Length)),
                      text);
        Start = from + static_cast<TMemoPosition>(text.size());
        Length = 0;
    }
    // From the last to the first, so that the starts stay where they are.
    void ReplaceOccurrences(std::span<const TMemoPosition> starts, TMemoPosition length,
                            std::string_view replacement) override {
        ++Groups;
        std::string& shown = Texts[static_cast<std::size_t>(Active)];
        for (auto start = starts.rbegin(); start != starts.rend(); ++start)
            shown.replace(static_cast<std::size_t>(*start), static_cast<std::size_t>(length),
                          replacement);
        Start = starts.back() +
                static_cast<TMemoPosition>(starts.size()) *
                    (static_cast<TMemoPosition>(replacement.size()) - length) +
                length;
        Length = 0;
    }
    void ScrollInView() override { ++Scrolls; }

    std::string Selected() const {
        const TMemoPosition from = std::min(Start, Start + Length);
        return std::string(Text().substr(static_cast<std::size_t>(from),
                                         static_cast<std::size_t>(std::abs(Length))));
    }

    std::vector<std::string> Texts;
    int Active;
    TMemoPosition Start = 0;
    TMemoPosition Length = 0;
    std::set<int> Refused; // tabs whose switch is refused
    int Switches = 0;
    int Groups = 0; // calls of ReplaceOccurrences
    int Scrolls = 0;
};
