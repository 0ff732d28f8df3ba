// TIniFile: an INI file held in memory, read and changed by section and key, written whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Longest string a read returns unless the caller asks for the whole value.
constexpr std::size_t MaxIniValueLength = 255;

// Whether ReadString cuts its result to MaxIniValueLength characters.
enum class TValueLength { Limited, Whole };

// One key of a section with the value a read of it gives.
struct TIniValue {
    std::string Key;
    std::string Value;
    friend bool operator==(const TIniValue&, const TIniValue&) = default;
};

// The integer forms of a profile file: decimal with an optional sign, or hexadecimal after "$" or
// "0x" (either case), at most 32 bits (hexadecimal above 0x7FFFFFFF wraps to a negative number).
// Blanks around the number are allowed; anything else is not a number.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

// The whole file is read when the object is made; every change stays in memory until UpdateFile
// writes the new content in one go, so a save is a single batch that either lands whole or not at
// all. Section and key names match ignoring the case of A-Z. Lines the editor does not ask about
// (comments, blank lines, unknown keys and sections, lines without "=") are kept byte for byte and
// in their order. A section name that occurs twice counts as one section made of both parts; the
// first line of a key wins. Keys and values are trimmed of blanks and tabs when read.
class TIniFile {
public:
    // Reads fileName; a missing file starts empty. An existing file that cannot be read also starts
    // empty, but UpdateFile then refuses to replace it.
    explicit TIniFile(std::string fileName);

    const std::string& FileName() const { return Name; }

    // The value of the key, without one pair of enclosing double quotes, or defaultValue when the
    // key is missing; cut to MaxIniValueLength characters unless length is Whole.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue,
                           TValueLength length = TValueLength::Limited) const;
    // The value as a number (see ParseIniInteger); defaultValue when missing or not a number.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    // Any number other than 0 is true; defaultValue when missing or not a number.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Replaces the value of the key's first line, or adds the key after the last key of the
    // section (a missing section is added at the end). Line breaks in a value become blanks; a
    // value that a read would trim or unquote is written in double quotes so it reads back as is.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Written in decimal, negative numbers with "-".
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    // Written as "1" or "0".
    void WriteBool(std::string_view section, std::string_view key, bool value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // The section's keys in file order, each once, spelt as in its first line.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // The section's keys as ReadSection lists them, each with the value ReadString would give
    // (not cut).
    std::vector<TIniValue> ReadSectionValues(std::string_view section) const;
    // Removes every part of the section with all its lines, comments included.
    void EraseSection(std::string_view section);
    // Removes every line of the key in the section.
    void DeleteKey(std::string_view section, std::string_view key);

    // The file content as UpdateFile would write it.
    std::string Text() const;
    // Writes Text() to the file, creating its folder when missing. The old file stays whole until
    // the new content is complete. Raises EFileError "Unable to write to %s" with the file's name
    // when anything of that fails, and when the file existed but could not be read.
    void UpdateFile() const;

private:
    struct TLine {
        std::string Text; // the line without its line break
        std::string End;  // its line break as found: "\r\n", "\n", "\r", or empty at the end
        // For a key line: the key (trimmed) and where the value begins in Text.
        std::string Key;
        std::size_t ValueOffset = 0;
    };
    struct TSection {
        std::string Name; // empty for the lines before the first section header
        bool HasHeader = false;
        TLine Header;
        std::vector<TLine> Lines;
    };

    void Parse(std::string_view content);
    const TLine* FindKey(std::string_view section, std::string_view key) const;
    TLine* FindKey(std::string_view section, std::string_view key);
    TSection& SectionForWriting(std::string_view section);

    std::string Name;
    std::vector<TSection> Sections; // Sections[0] holds the lines before the first header
    std::string LineBreak = "\n";   // for new lines: the first line break of the file
    std::string ByteOrderMark;      // a UTF-8 byte-order mark the file began with, kept on saving
    bool ReadFailed = false;
};
