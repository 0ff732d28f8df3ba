// Recovery records and the names of the recovery folder's entries.
#include "documents/RecoveryRules.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view RecordMark = "Quillet 16bit recovery 1\n";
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

std::string EncodeRecoveryRecord(std::string_view fileName, std::string_view text) {
    const std::string nameLength = std::to_string(fileName.size()) + "\n";
    const std::string textLength = std::to_string(text.size()) + "\n";
    std::string record;
    record.reserve(RecordMark.size() + nameLength.size() + fileName.size() + textLength.size() +
                   text.size());
    record.append(RecordMark).append(nameLength).append(fileName).append(textLength).append(text);
    return record;
}

std::optional<TRecoveredText> DecodeRecoveryRecord(std::string_view bytes) {
    if (!bytes.starts_with(RecordMark))
        return std::nullopt;
    std::string_view rest = bytes.substr(RecordMark.size());
    const auto fileName = TakeField(rest);
    if (!fileName)
        return std::nullopt;
    const auto text = TakeField(rest);
    if (!text || !rest.empty())
        return std::nullopt;
    return TRecoveredText{std::string(*fileName), std::string(*text)};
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
