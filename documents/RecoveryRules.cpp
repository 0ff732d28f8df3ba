// Recovery records and the names of the recovery folder's entries.
#include "documents/RecoveryRules.h"

#include "documents/RecordFields.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

using namespace RecordFields;

namespace {

// Converts a kept text and the facts of its file to record bytes and back, and builds and parses
// the names under which such copies lie in a folder. Encoders and decoders share the marks,
// suffixes and tables below, so both directions change together. Decoding is strict: a length,
// name or ending that does not fit gives nothing rather than a partly filled result.
// PlanRecoveryFolder runs each entry through the name parser and groups what it recognizes by
// session. All of it works on values passed in and keeps no state between calls.
constexpr std::string_view FirstRecordMark = "Quillet 16bit recovery 1\n";
constexpr std::string_view RecordMark = "Quillet 16bit recovery 2\n";
// DecodeRecoveryRecord cuts RecordMark.size() bytes whichever mark it found, so the two must stay
// equally long.
static_assert(FirstRecordMark.size() == RecordMark.size());
constexpr std::string_view LockSuffix = ".lock";
constexpr std::string_view TextSuffix = ".text";
constexpr std::string_view JournalSuffix = ".journal";
constexpr std::string_view NoteSuffix = ".note";

// Every field of the stamp, in the order they are written.
template <typename TStamp, typename TVisit> bool ForEachStampField(TStamp& stamp, TVisit visit) {
    // The && chain stops at the first visit that returns false, so a visitor returns true to go
    // on. This order is the written format: changing it would make existing stamps decode into the
    // wrong fields.
    return visit(stamp.Device) && visit(stamp.Inode) && visit(stamp.Size) &&
           visit(stamp.ModificationTime) && visit(stamp.ChangeTime);
}

constexpr std::pair<TLineEndStyle, std::string_view> LineEndNames[] = {
    {TLineEndStyle::CrLf, "crlf"}, {TLineEndStyle::Lf, "lf"}, {TLineEndStyle::Cr, "cr"}};

constexpr TCharSet Marked(TCharSet charSet) {
    return charSet.WithMark(TByteOrderMark::Present);
}

// Every reading with its byte-order mark, so that a recovered text is saved with its mark.
constexpr std::pair<TCharSet, std::string_view> CharSetNames[] = {
    {TCharSet::Windows1252, "windows-1252"},
    {Marked(TCharSet::Windows1252), "windows-1252 marked"},
    {TCharSet::Utf8, "utf-8"},
    {Marked(TCharSet::Utf8), "utf-8 marked"},
    {TCharSet::Utf16Le, "utf-16le"},
    {Marked(TCharSet::Utf16Le), "utf-16le marked"},
    {TCharSet::Utf16Be, "utf-16be"},
    {Marked(TCharSet::Utf16Be), "utf-16be marked"}};

// A reading without a row in the table gives an empty name, which DecodeFileFacts refuses; a new
// TCharSet value therefore needs a row above.
std::string_view CharSetName(TCharSet charSet) {
    for (const auto& [each, name] : CharSetNames)
        if (each == charSet)
            return name;
    return "";
}

// "stamp <fields>\n" or "stamp none\n", "ends <name>\n", "reading <name>\n" or "reading none\n".
} // namespace

// A text without a stamp, with Lf line ends and no reading, becomes "stamp none\nends lf\nreading
// none\n", 32 bytes. StampKnown is not written: facts that are decoded again have it true.
std::string EncodeFileFacts(const TFileFacts& facts) {
    std::string text = "stamp";
    if (facts.Stamp) {
        ForEachStampField(*facts.Stamp, [&text](auto field) {
            text.append(" ").append(std::to_string(field));
            return true;
        });
    } else {
        text.append(" none");
    }
    text.append("\nends ");
    for (const auto& [style, name] : LineEndNames)
        if (style == facts.LineEnds)
            text.append(name);
    text.append("\nreading ")
        .append(facts.CharSet ? CharSetName(*facts.CharSet) : std::string_view("none"))
        .append("\n");
    return text;
}

std::optional<TFileFacts> DecodeFileFacts(std::string_view rest) {
    TFileFacts facts;
    if (!TakeWord(rest, "stamp "))
        return std::nullopt;
    if (!TakeWord(rest, "none\n")) {
        TFileIdentity stamp;
        std::size_t left = 0;
        // This first pass only counts the fields, five here, so that the second can tell the last
        // one. There --left gives 4, 3, 2, 1 and then 0: four numbers must end with a space and
        // the fifth with the line break.
        ForEachStampField(stamp, [&left](auto&) { return ++left != 0; });
        const bool read = ForEachStampField(
            stamp, [&](auto& field) { return TakeNumber(rest, field, --left ? ' ' : '\n'); });
        if (!read)
            return std::nullopt;
        facts.Stamp = stamp;
    }
    if (!TakeWord(rest, "ends "))
        return std::nullopt;
    const auto style =
        std::find_if(std::begin(LineEndNames), std::end(LineEndNames), [&](const auto& entry) {
            // The search itself consumes the matching word from rest, so the reading is expected
            // right after it.
            return TakeWord(rest, std::string(entry.second) + "\n");
        });
    if (style == std::end(LineEndNames) || !TakeWord(rest, "reading "))
        return std::nullopt;
    facts.LineEnds = style->first;
    if (!TakeWord(rest, "none\n")) {
        const auto charSet =
            std::find_if(std::begin(CharSetNames), std::end(CharSetNames), [&](const auto& entry) {
                // The line break belongs to the word compared: without it "utf-8" would match the
                // start of "utf-8 marked" and the byte-order mark would be lost.
                return TakeWord(rest, std::string(entry.second) + "\n");
            });
        if (charSet == std::end(CharSetNames))
            return std::nullopt;
        facts.CharSet = charSet->first;
    }
    // Bytes after the reading line make the whole block invalid.
    if (!rest.empty())
        return std::nullopt;
    return facts;
}

namespace {

// Accepts decimal digits, a dash and lowercase hex digits, such as "12-0a"; neither part may be
// empty. A second dash fails as it is no hex digit, and a dot fails too, which keeps the session
// apart from the number and suffix that follow it.
bool IsSessionName(std::string_view name) {
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size())
        return false;
    const auto digits = [](std::string_view part, bool hex) {
        return std::all_of(part.begin(), part.end(), [hex](char c) {
            return (c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f');
        });
    };
    return digits(name.substr(0, dash), false) && digits(name.substr(dash + 1), true);
}

enum class TEntryKind { Lock, Note, Record, Journal };

// The session, kind and number of "<session>.lock", "<session>.note",
// "<session>.<number>.text" or "<session>.<number>.journal"; nothing for other names.
struct TEntryName {
    std::string Session;
    TEntryKind Kind = TEntryKind::Lock;
    // Stays 0 for locks and notes, which belong to the session as a whole.
    int Number = 0;
};
// "12-0a.lock" gives session "12-0a" with kind Lock; "12-0a.3.text" gives the same session with
// kind Record and number 3.
std::optional<TEntryName> EntryNameOf(std::string_view name) {
    for (const auto& [suffix, kind] :
         {std::pair(LockSuffix, TEntryKind::Lock), std::pair(NoteSuffix, TEntryKind::Note)})
        if (name.ends_with(suffix) && IsSessionName(name.substr(0, name.size() - suffix.size())))
            return TEntryName{std::string(name.substr(0, name.size() - suffix.size())), kind, 0};
    TEntryKind kind = TEntryKind::Record;
    if (name.ends_with(TextSuffix))
        name.remove_suffix(TextSuffix.size());
    else if (name.ends_with(JournalSuffix))
        name.remove_suffix(JournalSuffix.size()), kind = TEntryKind::Journal;
    else
        return std::nullopt;
    // The last dot starts the number. The size counted from it includes the dot, so more than 10
    // means more than nine digits; the largest accepted, 999999999, still fits a 32-bit int.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size() || name.size() - dot > 10)
        return std::nullopt;
    const std::string_view digits = name.substr(dot + 1);
    int number = 0;
    const auto [last, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // One spelling per number ("01" is not 1), so that two entries never name one text.
    if (error != std::errc() || last != digits.data() + digits.size() ||
        digits != std::to_string(number) || !IsSessionName(name.substr(0, dot)))
        return std::nullopt;
    return TEntryName{std::string(name.substr(0, dot)), kind, number};
}

// The entry a hidden sibling ".<entry>.<anything>" of a cut-short safe write was for.
std::optional<TEntryName> HiddenEntryOf(std::string_view name) {
    // The caller has checked the leading dot, so there is a character to drop. Ever longer
    // prefixes are then tried, each ending before a dot: for ".12-0a.3.text.tmp" these are
    // "12-0a", "12-0a.3" and "12-0a.3.text", and the last one is an entry. A hidden name with
    // nothing after the entry, such as ".12-0a.lock", is not matched.
    const std::string_view inner = name.substr(1);
    for (std::size_t dot = inner.find('.'); dot != std::string_view::npos;
         dot = inner.find('.', dot + 1))
        if (auto entry = EntryNameOf(inner.substr(0, dot)))
            return entry;
    return std::nullopt;
}

} // namespace

// No separator follows a field, as its length tells where it ends: the name "a.txt" with 32 bytes
// of facts gives "5\na.txt32\n" and then the facts. The text's length comes last, so exactly
// textLength bytes must be appended to complete the record.
std::string EncodeRecoveryRecordStart(std::string_view fileName, const TFileFacts& facts,
                                      std::uint64_t textLength) {
    const std::string factsText = EncodeFileFacts(facts);
    return std::string(RecordMark)
        .append(std::to_string(fileName.size()))
        .append("\n")
        .append(fileName)
        .append(std::to_string(factsText.size()))
        .append("\n")
        .append(factsText)
        .append(std::to_string(textLength))
        .append("\n");
}

std::string EncodeRecoveryRecord(std::string_view fileName, const TFileFacts& facts,
                                 std::string_view text) {
    std::string record = EncodeRecoveryRecordStart(fileName, facts, text.size());
    record.reserve(record.size() + text.size());
    return record.append(text);
}

// Both versions share the name and text fields; only the second has facts between them.
std::optional<TRecoveredText> DecodeRecoveryRecord(std::string_view bytes) {
    const bool first = bytes.starts_with(FirstRecordMark);
    if (!first && !bytes.starts_with(RecordMark))
        return std::nullopt;
    std::string_view rest = bytes.substr(RecordMark.size());
    const auto fileName = TakeField(rest);
    if (!fileName)
        return std::nullopt;
    std::optional<TFileFacts> facts;
    // The first version holds no facts. Defaults stand in for them, and StampKnown false keeps
    // CompareFileSinceCopy from taking the absent stamp for a text that had no file.
    if (first) {
        facts = TFileFacts{};
        facts->StampKnown = false;
    } else if (const auto factsText = TakeField(rest)) {
        facts = DecodeFileFacts(*factsText);
    }
    if (!facts)
        return std::nullopt;
    const auto text = TakeField(rest);
    // A record cut short or followed by extra bytes is refused as a whole.
    if (!text || !rest.empty())
        return std::nullopt;
    return TRecoveredText{std::string(*fileName), std::string(*text), *facts};
}

// An absent stamp that is known means the text had no file: if there is none now either, nothing
// changed, but a file that exists now counts as Changed.
TFileSinceCopy CompareFileSinceCopy(const TFileFacts& facts,
                                    const std::optional<TFileIdentity>& now) {
    if (!facts.StampKnown)
        return TFileSinceCopy::Unchanged; // nothing to compare with
    if (!now)
        return facts.Stamp ? TFileSinceCopy::Vanished : TFileSinceCopy::Unchanged;
    return now == facts.Stamp ? TFileSinceCopy::Unchanged : TFileSinceCopy::Changed;
}

std::string RecoverySessionName(long processId, unsigned long long random) {
    char hex[17];
    // The mask leaves 32 bits, padded to eight lowercase digits as IsSessionName expects: process
    // 1234 with random 0x1ff gives "1234-000001ff".
    std::snprintf(hex, sizeof hex, "%08llx", random & 0xffffffffull);
    return std::to_string(processId) + "-" + hex;
}

std::string RecoveryLockName(std::string_view session) {
    return std::string(session) + std::string(LockSuffix);
}

// The number is written without padding, the one spelling that EntryNameOf accepts.
std::string RecoveryTextName(std::string_view session, int number) {
    return std::string(session) + "." + std::to_string(number) + std::string(TextSuffix);
}

std::string RecoveryJournalName(std::string_view session, int number) {
    return std::string(session) + "." + std::to_string(number) + std::string(JournalSuffix);
}

std::string RecoveryNoteName(std::string_view session) {
    return std::string(session) + std::string(NoteSuffix);
}

// Sessions and texts are gathered in maps first, so entries may come in any order and a text's
// record and journal still meet under one key.
TRecoveryFolderPlan PlanRecoveryFolder(const std::vector<std::string>& entries) {
    std::map<std::string, TRecoveryFolderPlan::TSession> sessions;
    std::map<std::pair<std::string, int>, TRecoveryFolderPlan::TSession::TText> texts;
    TRecoveryFolderPlan plan;
    for (const std::string& entry : entries) {
        const bool hidden = entry.starts_with('.');
        const std::optional<TEntryName> name = hidden ? HiddenEntryOf(entry) : EntryNameOf(entry);
        if (!name) {
            plan.Foreign.push_back(entry);
            continue;
        }
        // Any recognized entry creates its session, so one that left only a lock or a half-written
        // copy is listed too, with no texts.
        auto& owner = sessions[name->Session];
        owner.Name = name->Session;
        if (hidden) {
            owner.Leftover.push_back(entry);
            continue;
        }
        // Locks and notes also create a text here, under number 0, but put no name into it; the
        // filter after the loop drops texts that have neither record nor journal.
        auto& text = texts[{name->Session, name->Number}];
        text.Number = name->Number;
        switch (name->Kind) {
        case TEntryKind::Lock:
            owner.HasLock = true;
            break;
        case TEntryKind::Note:
            owner.Note = entry;
            break;
        case TEntryKind::Record:
            text.Record = entry;
            break;
        case TEntryKind::Journal:
            text.Journal = entry;
            break;
        }
    }
    // Texts come sorted by session and number, as the map holds them.
    for (auto& [key, text] : texts)
        if (!text.Record.empty() || !text.Journal.empty())
            sessions[key.first].Texts.push_back(std::move(text));
    // The map orders names as strings, so "10-a" comes before "9-a".
    for (auto& [name, session] : sessions)
        plan.Sessions.push_back(std::move(session));
    // Sorted so that the list does not depend on the order in which the folder was read.
    std::sort(plan.Foreign.begin(), plan.Foreign.end());
    return plan;
}
