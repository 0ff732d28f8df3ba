// Fuzz target for the profile files: a file read and written back is byte-identical, every key
// reads as a plain reading of the file gives it, and written values read back, also after a save.
#include "platform/IniFile.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

const TScratchFolder Scratch("ini");

// ---- a plain reading of a profile file, written apart from TIniFile -------------------------

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::vector<std::string_view> LinesOf(std::string_view content) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = start;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n')
            ++end;
        lines.push_back(content.substr(start, end - start));
        if (end + 1 < content.size() && content[end] == '\r' && content[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// section (lowered) -> key (lowered) -> value of its first line, in the file's order.
using TReading = std::map<std::string, std::map<std::string, std::string>>;

TReading ReadPlainly(std::string_view content) {
    TReading reading;
    std::optional<std::string> section;
    for (const std::string_view line : LinesOf(content)) {
        const std::string_view text = TrimBlanks(line);
        if (!text.empty() && text[0] == '[') {
            const auto close = text.find(']');
            section =
                Lowered(TrimBlanks(text.substr(1, close == text.npos ? text.npos : close - 1)));
            reading[*section];
            continue;
        }
        const auto equals = line.find('=');
        if (!section || text.empty() || text[0] == ';' || text[0] == '#' || equals == line.npos)
            continue;
        const std::string key = Lowered(TrimBlanks(line.substr(0, equals)));
        if (key.empty())
            continue;
        std::string_view value = TrimBlanks(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        reading[*section].try_emplace(key, value); // the first line of a key wins
    }
    return reading;
}

// A number as the file format has it: an optional sign, then decimal within 32 bits, or
// hexadecimal after "$", "0x" or "0X" of at most 32 bits, taken as two's complement.
std::optional<std::int32_t> PlainInteger(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    const bool digitsOnly = std::all_of(text.begin(), text.end(), [base](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) ||
               (base == 16 && std::isxdigit(static_cast<unsigned char>(c)));
    });
    std::uint64_t magnitude = 0;
    if (text.empty() || !digitsOnly ||
        std::from_chars(text.data(), text.data() + text.size(), magnitude, base).ec != std::errc())
        return std::nullopt;
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFu)
            return std::nullopt;
        const auto bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    if (magnitude > (negative ? 2147483648u : 2147483647u))
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

// ---- the checks ----------------------------------------------------------------------------

// Every section and key of the object reads as the plain reading of its text says.
void ExpectReadsAsWritten(const TIniFile& ini, std::string_view input) {
    const std::string text = ini.Text();
    const TReading reading = ReadPlainly(text);
    for (const auto& [section, keys] : reading) {
        FuzzCheck::Expect(ini.SectionExists(section), "a section of the text exists",
                          "section " + FuzzCheck::Printable(section) + " in " +
                              FuzzCheck::Printable(text));
        const std::vector<TIniValue> values = ini.ReadSectionValues(section);
        FuzzCheck::Expect(values.size() == keys.size(), "a section lists each of its keys once",
                          "section " + FuzzCheck::Printable(section) + " in " +
                              FuzzCheck::Printable(text));
        for (const TIniValue& value : values) {
            const auto plain = keys.find(Lowered(value.Key));
            FuzzCheck::Expect(plain != keys.end(), "a listed key is a key of the text",
                              "key " + FuzzCheck::Printable(value.Key));
            FuzzCheck::ExpectSame(value.Value, plain->second, "a key reads as its first line",
                                  input);
            // A value that is no number gives the default; both defaults tell that apart.
            const auto number = PlainInteger(plain->second);
            for (const std::int32_t fallback : {-7, 7})
                FuzzCheck::Expect(ini.ReadInteger(section, value.Key, fallback) ==
                                      number.value_or(fallback),
                                  "a key reads as the number its value spells",
                                  "value " + FuzzCheck::Printable(plain->second));
            const std::string limited = ini.ReadString(section, value.Key, "");
            FuzzCheck::ExpectSame(limited, plain->second.substr(0, MaxIniValueLength),
                                  "a limited read is the value cut to 255", input);
        }
    }
}

// A section or key name that a file can hold as it is spelt: no line break, no blank at either
// end, and no character that would make its line something else.
std::string NameFrom(FuzzedDataProvider& data, std::string_view forbidden) {
    std::string name = data.ConsumeRandomLengthString(12);
    std::erase_if(name, [forbidden](char c) {
        return c == '\r' || c == '\n' || forbidden.find(c) != std::string_view::npos;
    });
    name = std::string(TrimBlanks(name));
    if (name.empty() || name[0] == ';' || name[0] == '#' || name[0] == '[')
        name = "K" + name;
    return name;
}

// Picks one of the names the file already has, or makes a new one.
std::string PickName(FuzzedDataProvider& data, const std::vector<std::string>& known,
                     std::string_view forbidden) {
    if (!known.empty() && data.ConsumeBool())
        return known[data.ConsumeIntegralInRange<std::size_t>(0, known.size() - 1)];
    return NameFrom(data, forbidden);
}

std::vector<std::string> SectionNames(const TIniFile& ini) {
    std::vector<std::string> names;
    for (const auto& entry : ReadPlainly(ini.Text()))
        names.push_back(entry.first);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const std::string content = data.ConsumeRandomLengthString(2048);
    const std::string path = Scratch.WriteFile("Fuzz.ini", content);

    TIniFile ini(path);
    FuzzCheck::ExpectSame(ini.Text(), content, "read then written gives the same bytes", content);
    ExpectReadsAsWritten(ini, content);

    // What the writes below promise: (section, key) lowered -> the value a read gives.
    std::map<std::pair<std::string, std::string>, std::optional<std::string>> promised;
    for (int step = 0; step < 24 && data.remaining_bytes() > 0; ++step) {
        const std::string section = PickName(data, SectionNames(ini), "]");
        const std::vector<std::string> keys = ini.ReadSection(section);
        const std::string key = PickName(data, keys, "=");
        const auto slot = std::make_pair(Lowered(section), Lowered(key));
        switch (data.ConsumeIntegralInRange(0, 4)) {
        case 0:
        case 1: {
            const std::string value = data.ConsumeRandomLengthString(300);
            ini.WriteString(section, key, value);
            std::string expected = value;
            std::replace_if(
                expected.begin(), expected.end(), [](char c) { return c == '\r' || c == '\n'; },
                ' ');
            promised[slot] = expected;
            break;
        }
        case 2:
            ini.DeleteKey(section, key);
            promised[slot] = std::nullopt;
            break;
        case 4: {
            const auto number = data.ConsumeIntegral<std::int32_t>();
            ini.WriteInteger(section, key, number);
            FuzzCheck::Expect(ini.ReadInteger(section, key, number == 0 ? 1 : 0) == number,
                              "a written number reads back", std::to_string(number));
            promised[slot] = std::to_string(number);
            break;
        }
        case 3:
            ini.EraseSection(section);
            for (auto& [where, value] : promised)
                if (where.first == slot.first)
                    value = std::nullopt;
            break;
        }
        for (const auto& [where, value] : promised) {
            const std::string read =
                ini.ReadString(where.first, where.second, "\x01missing", TValueLength::Whole);
            FuzzCheck::ExpectSame(read, value.value_or("\x01missing"),
                                  "a write, delete or erase reads back, and leaves other keys",
                                  content);
        }
    }
    ExpectReadsAsWritten(ini, content);

    // The changed file, saved and read again, is what was saved and reads the same.
    ini.UpdateFile();
    TIniFile again(path);
    FuzzCheck::ExpectSame(again.Text(), ini.Text(), "a saved file reads back byte for byte",
                          content);
    for (const auto& [where, value] : promised)
        FuzzCheck::ExpectSame(
            again.ReadString(where.first, where.second, "\x01missing", TValueLength::Whole),
            value.value_or("\x01missing"), "a saved value reads back", content);

    // The file read back holds the lines the object held, and the same writes give both the
    // same lines: no line ran into its neighbour when it was saved. (Which line break a new line
    // takes follows the file's first one, so only the lines are compared.)
    std::vector<std::string> sections = SectionNames(ini);
    sections.push_back("Added");
    for (const std::string& section : sections) {
        FuzzCheck::Expect(LinesOf(again.Text()) == LinesOf(ini.Text()),
                          "a file read back holds the lines of the one that saved it",
                          "input " + FuzzCheck::Printable(content) + "\nsaved " +
                              FuzzCheck::Printable(ini.Text()) + "\nread back " +
                              FuzzCheck::Printable(again.Text()));
        for (TIniFile* file : {&ini, &again})
            file->WriteString(section, "AddedKey", "1");
    }
    return 0;
}
