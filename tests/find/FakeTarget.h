// An editor stand-in for the search engine: texts in tab order, one shown, its selection.
#pragma once

#include "find/SearchEngine.h"

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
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
        ++Version;
        Start = Length = 0;
    }
    std::string_view Text() const { return Texts[static_cast<std::size_t>(Active)]; }
    TMemoPosition TextLength() const override { return static_cast<TMemoPosition>(Text().size()); }
    std::string_view TextFrom(TMemoPosition start) const override {
        return Text().substr(
            static_cast<std::size_t>(std::clamp<TMemoPosition>(start, 0, TextLength())));
    }
    // Every change of the texts or of the shown one counts; tests that edit Texts directly bump
    // Version themselves.
    std::uint64_t TextVersion() const override { return Version; }
    TMemoPosition SelStart() const override { return Start; }
    TMemoPosition SelLength() const override { return Length; }
    void SetSelection(TMemoPosition start, TMemoPosition length) override {
        const auto size = static_cast<TMemoPosition>(Text().size());
        Start = std::clamp<TMemoPosition>(start, 0, size);
        Length = std::clamp<TMemoPosition>(length, -Start, size - Start);
    }
    void SetSelText(std::string_view text) override {
        std::string& shown = Texts[static_cast<std::size_t>(Active)];
        ++Version;
        const TMemoPosition from = std::min(Start, Start + Length);
        shown.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(std::abs(Length)),
                      text);
        Start = from + static_cast<TMemoPosition>(text.size());
        Length = 0;
    }
    void ReplaceEdits(std::span<const TTextEdit> edits, std::string_view inserted) override {
        ++Groups;
        ++Version;
        std::string& shown = Texts[static_cast<std::size_t>(Active)];
        std::string replaced = shown.substr(0, static_cast<std::size_t>(edits.front().Start));
        auto kept = static_cast<std::size_t>(edits.front().Start);
        for (const TTextEdit& edit : edits) {
            replaced.append(shown, kept, static_cast<std::size_t>(edit.Start) - kept)
                .append(inserted.substr(edit.From, edit.Size));
            kept = static_cast<std::size_t>(edit.Start + edit.Length);
        }
        Start = static_cast<TMemoPosition>(replaced.size());
        Length = 0;
        shown = replaced.append(shown, kept);
    }
    void ScrollInView() override { ++Scrolls; }
    // Looks into the texts not shown only when LooksIntoTexts is set; a text in LookFails
    // fails to be read.
    TTextLook LookInto(int index, const TSearchTexts& texts) override {
        if (!LooksIntoTexts)
            return TSearchTarget::LookInto(index, texts);
        Looked.push_back(index);
        if (LookFails.contains(index))
            throw std::runtime_error("Cannot save text to temporary file " + std::to_string(index));
        return FirstOccurrence(Texts[static_cast<std::size_t>(index)], texts)
                   ? TTextLook::Occurrence
                   : TTextLook::NoOccurrence;
    }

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
    bool LooksIntoTexts = false;
    std::vector<int> Looked; // the texts looked into, in turn
    std::set<int> LookFails;
    int Switches = 0;
    int Groups = 0; // calls of ReplaceEdits
    int Scrolls = 0;
    std::uint64_t Version = 0;
};

// The answer a scripted user gives at the next prompt of a Replace All: the answers in turn, Stop
// once they run out; after All no more questions come (`answers` is emptied to say so).
inline TPromptAnswer NextScriptedAnswer(std::optional<std::vector<TPromptAnswer>>& answers,
                                        std::size_t& asked) {
    if (!answers)
        return TPromptAnswer::All;
    const TPromptAnswer answer =
        asked < answers->size() ? (*answers)[asked++] : TPromptAnswer::Stop;
    if (answer == TPromptAnswer::All)
        answers.reset();
    return answer;
}
