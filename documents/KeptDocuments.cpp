// Keeping left texts within a budget, and when a kept text may be shown again.
#include "documents/KeptDocuments.h"

TKeptUse KeptUseOf(const TKeptSource& kept, const std::string& path,
                   const std::optional<TFileStamp>& now, const std::optional<TFileStamp>& written) {
    if (kept.Path != path || !kept.Stamp)
        return TKeptUse::Load;
    if (now == kept.Stamp)
        return TKeptUse::Show;
    // Only the copy of the kept text itself is made again: one this editor wrote since (a
    // recovered text) is that text's.
    return !now && written && kept.Stamp == written ? TKeptUse::ShowAndCopy : TKeptUse::Load;
}

void TKeptDocuments::Keep(const TQuilletText& text, TEntry entry) {
    Drop(text);
    if (!entry.Document || CostOf(entry) > Budget || MaxTexts == 0)
        return;
    Total += CostOf(entry);
    Entries.emplace_back(&text, std::move(entry));
    Index.emplace(&text, std::prev(Entries.end()));
    Trim();
}

std::optional<TKeptDocuments::TEntry> TKeptDocuments::Take(const TQuilletText& text) {
    const auto found = Index.find(&text);
    if (found == Index.end())
        return std::nullopt;
    const TList::iterator place = found->second;
    Index.erase(found);
    Total -= CostOf(place->second);
    TEntry entry = std::move(place->second);
    Entries.erase(place);
    return entry;
}

void TKeptDocuments::SetBudget(std::uint64_t budget, std::size_t texts) {
    Budget = budget;
    MaxTexts = texts;
    Trim();
}

void TKeptDocuments::Trim() {
    while (!Entries.empty() && (Total > Budget || Entries.size() > MaxTexts))
        Take(*Entries.front().first);
}
