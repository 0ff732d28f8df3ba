// What a fuzz target does when a rule breaks: print the rule and both sides, then abort, so that
// libFuzzer keeps the input as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace FuzzCheck {

// Bytes as C escapes, so that a finding's report shows blanks, tabs and line breaks.
inline std::string Printable(std::string_view bytes) {
    std::string shown = "\"";
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            shown += '\\';
            shown += c;
        } else if (code >= 32 && code < 127) {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            shown += escaped;
        }
    }
    return shown + "\"";
}

// Each entry as Printable shows it, each followed by the separator.
inline std::string Listed(const std::vector<std::string>& entries, std::string_view separator) {
    std::string listed;
    for (const std::string& entry : entries) {
        listed += Printable(entry);
        listed += separator;
    }
    return listed;
}

[[noreturn]] inline void Fail(const char* rule, const std::string& detail) {
    std::fprintf(stderr, "\n*** rule broken: %s\n%s\n", rule, detail.c_str());
    std::abort();
}

inline void Expect(bool holds, const char* rule, const std::string& detail = {}) {
    if (!holds)
        Fail(rule, detail);
}

inline void ExpectSame(std::string_view got, std::string_view expected, const char* rule,
                       std::string_view input) {
    if (got != expected)
        Fail(rule, "input:    " + Printable(input) + "\ngot:      " + Printable(got) +
                       "\nexpected: " + Printable(expected));
}

} // namespace FuzzCheck
