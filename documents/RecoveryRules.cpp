// Recovery records and the names of the recovery folder's entries.
#include "documents/RecoveryRules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view FirstRecordMark = "Quillet 16bit recovery 1\n";
constexpr std::string_view RecordMark = "Quillet 16bit recovery 2\n";
static_assert(FirstRecordMark.size() == RecordMark.size());
constexpr std::string_view LockSuffix = ".lock";
constexpr std::string_view TextSuffix = ".text";

// Reads "<digits>\n" at the front of the rest; advances past it.
std::optional<std::size_t> TakeLength(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos || end == 0 || end > 19)
        return std::nullopt;
    std::size_t length = 0;
    const auto [last, error] = std::from_chars(rest.data(), rest.data() + end, length);
    if (error != std::errc() || last != rest.data() + end)
        return std::nullopt;
    rest.remove_prefix(end + 1);
    return length;
}

std::optional<std::string_view> TakeField(std::string_view& rest) {
    const auto length = TakeLength(rest);
    if (!length || *length > rest.size())
        return std::nullopt;
    const std::string_view field = rest.substr(0, *length);
    rest.remove_prefix(*length);
    return field;
}

// Takes "<value><end>" off the front of the rest into a number of the field's own type.
template <typename TNumber> bool TakeNumber(std::string_view& rest, TNumber& value, char end) {
    const auto [last, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || last == rest.data() || last == rest.data() + rest.size() ||
        *last != end)
        return false;
    rest.remove_prefix(static_cast<std::size_t>(last - rest.data()) + 1);
    return true;
}

bool TakeWord(std::string_view& rest, std::string_view word) {
    if (!rest.starts_with(word))
        return false;
    rest.remove_prefix(word.size());
    return true;
}

// Every field of the stamp, in the order they are written.
template <typename TStamp, typename TVisit> bool ForEachStampField(TStamp& stamp, TVisit visit) {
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

std::string_view CharSetName(TCharSet charSet) {
    for (const auto& [each, name] : CharSetNames)
        if (each == charSet)
            return name;
    return "";
}

// "stamp <fields>\n" or "stamp none\n", "ends <name>\n", "reading <name>\n" or "reading none\n".
std::string EncodeFacts(const TFileFacts& facts) {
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

std::optional<TFileFacts> DecodeFacts(std::string_view rest) {
    TFileFacts facts;
    if (!TakeWord(rest, "stamp "))
        return std::nullopt;
    if (!TakeWord(rest, "none\n")) {
        TFileIdentity stamp;
        std::size_t left = 0;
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
            return TakeWord(rest, std::string(entry.second) + "\n");
        });
    if (style == std::end(LineEndNames) || !TakeWord(rest, "reading "))
        return std::nullopt;
    facts.LineEnds = style->first;
    if (!TakeWord(rest, "none\n")) {
        const auto charSet =
            std::find_if(std::begin(CharSetNames), std::end(CharSetNames), [&](const auto& entry) {
                return TakeWord(rest, std::string(entry.second) + "\n");
            });
        if (charSet == std::end(CharSetNames))
            return std::nullopt;
        facts.CharSet = charSet->first;
    }
    if (!rest.empty())
        return std::nullopt;
    return facts;
}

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

// The session of "<session>.lock" or "<session>.<number>.text"; nothing for other names.
std::optional<std::string> SessionOf(std::string_view name, bool& isText) {
    if (name.ends_with(LockSuffix)) {
        name.remove_suffix(LockSuffix.size());
        isText = false;
        if (IsSessionName(name))
            return std::string(name);
        return std::nullopt;
    }
    if (!name.ends_with(TextSuffix))
        return std::nullopt;
    name.remove_suffix(TextSuffix.size());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == name.size())
        return std::nullopt;
    const std::string_view number = name.substr(dot + 1);
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    isText = true;
    if (IsSessionName(name.substr(0, dot)))
        return std::string(name.substr(0, dot));
    return std::nullopt;
}

int TextNumber(const std::string& entry) {
    const std::string_view name =
        std::string_view(entry).substr(0, entry.size() - TextSuffix.size());
    int number = 0;
    const std::string_view digits = name.substr(name.rfind('.') + 1);
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

} // namespace

std::string EncodeRecoveryRecord(std::string_view fileName, const TFileFacts& facts,
                                 std::string_view text) {
    const std::string nameLength = std::to_string(fileName.size()) + "\n";
    const std::string factsText = EncodeFacts(facts);
    const std::string factsLength = std::to_string(factsText.size()) + "\n";
    const std::string textLength = std::to_string(text.size()) + "\n";
    std::string record;
    record.reserve(RecordMark.size() + nameLength.size() + fileName.size() + factsLength.size() +
                   factsText.size() + textLength.size() + text.size());
    record.append(RecordMark).append(nameLength).append(fileName);
    record.append(factsLength).append(factsText).append(textLength).append(text);
    return record;
}

std::optional<TRecoveredText> DecodeRecoveryRecord(std::string_view bytes) {
    const bool first = bytes.starts_with(FirstRecordMark);
    if (!first && !bytes.starts_with(RecordMark))
        return std::nullopt;
    std::string_view rest = bytes.substr(RecordMark.size());
    const auto fileName = TakeField(rest);
    if (!fileName)
        return std::nullopt;
    std::optional<TFileFacts> facts;
    if (first) {
        facts = TFileFacts{};
        facts->StampKnown = false;
    } else if (const auto factsText = TakeField(rest)) {
        facts = DecodeFacts(*factsText);
    }
    if (!facts)
        return std::nullopt;
    const auto text = TakeField(rest);
    if (!text || !rest.empty())
        return std::nullopt;
    return TRecoveredText{std::string(*fileName), std::string(*text), *facts};
}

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
    std::snprintf(hex, sizeof hex, "%08llx", random & 0xffffffffull);
    return std::to_string(processId) + "-" + hex;
}

std::string RecoveryLockName(std::string_view session) {
    return std::string(session) + std::string(LockSuffix);
}

std::string RecoveryTextName(std::string_view session, int number) {
    return std::string(session) + "." + std::to_string(number) + std::string(TextSuffix);
}

TRecoveryFolderPlan PlanRecoveryFolder(const std::vector<std::string>& entries) {
    std::map<std::string, TRecoveryFolderPlan::TSession> sessions;
    TRecoveryFolderPlan plan;
    for (const std::string& entry : entries) {
        bool isText = false;
        if (entry.starts_with('.')) {
            // ".<entry>.<anything>": a copy that a safe write left when it was cut short.
            const std::string_view inner = std::string_view(entry).substr(1);
            const std::size_t end = inner.find(TextSuffix);
            const std::optional<std::string> session =
                end == std::string_view::npos
                    ? std::nullopt
                    : SessionOf(inner.substr(0, end + TextSuffix.size()), isText);
            if (session) {
                auto& owner = sessions[*session];
                owner.Name = *session;
                owner.Leftover.push_back(entry);
            } else {
                plan.Foreign.push_back(entry);
            }
            continue;
        }
        const std::optional<std::string> session = SessionOf(entry, isText);
        if (!session) {
            plan.Foreign.push_back(entry);
            continue;
        }
        auto& owner = sessions[*session];
        owner.Name = *session;
        if (isText)
            owner.Texts.push_back(entry);
        else
            owner.HasLock = true;
    }
    for (auto& [name, session] : sessions) {
        std::sort(session.Texts.begin(), session.Texts.end(),
                  [](const std::string& a, const std::string& b) {
                      return TextNumber(a) < TextNumber(b);
                  });
        plan.Sessions.push_back(std::move(session));
    }
    std::sort(plan.Foreign.begin(), plan.Foreign.end());
    return plan;
}
