// The texts kept in memory after their tab was left, so that going back to one needs no load.
#pragma once

#include "documents/QuilletText.h"
#include "platform/PlusMemo.h"

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

// Where a kept text came from: its temporary file or its file, and that file's stamp when the
// control's text was its content.
struct TKeptSource {
    std::string Path;
    std::optional<TFileStamp> Stamp;
};

// What entering a text does with the text kept of it.
enum class TKeptUse {
    Load,        // nothing usable is kept: the text is read from where it lies
    Show,        // its source is as it was: the kept text is shown
    ShowAndCopy, // its temporary file is gone: the kept text is shown and copied there again
};

// The text would be read from `path` now, whose stamp is `now`; `written` is the temporary
// file as this editor last wrote it when that is the path (nothing for the text's own file). A
// source changed since is read, as entering a text reads it (what lies there is the text now),
// and a file that is gone gives the load's own error. A temporary copy that another program
// deleted after this editor wrote the kept text to it is made again from the kept text, which
// is exactly what it held: reading it would only lose the text.
TKeptUse KeptUseOf(const TKeptSource& kept, const std::string& path,
                   const std::optional<TFileStamp>& now, const std::optional<TFileStamp>& written);

// Kept texts, the least recently left going first when they exceed the budget. A text larger
// than the budget on its own is not kept.
class TKeptDocuments {
public:
    struct TEntry {
        TKeptDocument Document;
        TKeptSource Source;
    };

    // Bytes of text (with what the control adds per line and per text) and a number of texts.
    explicit TKeptDocuments(std::uint64_t budget, std::size_t texts)
        : Budget(budget), MaxTexts(texts) {}

    void Keep(const TQuilletText& text, TEntry entry);
    // The entry of a text, taken out of the set; nothing when none is kept.
    std::optional<TEntry> Take(const TQuilletText& text);
    void Drop(const TQuilletText& text) { Take(text); }
    bool Holds(const TQuilletText& text) const { return Index.contains(&text); }
    std::uint64_t Bytes() const { return Total; }
    void SetBudget(std::uint64_t budget, std::size_t texts);

private:
    // What a kept text costs against the budget.
    static std::uint64_t CostOf(const TEntry& entry) { return entry.Document.Size(); }
    void Trim();

    using TList = std::list<std::pair<const TQuilletText*, TEntry>>;
    TList Entries; // least recently kept first
    std::unordered_map<const TQuilletText*, TList::iterator> Index;
    std::uint64_t Budget;
    std::size_t MaxTexts;
    std::uint64_t Total = 0;
};
