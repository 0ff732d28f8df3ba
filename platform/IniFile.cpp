// INI files: parsing that keeps every line, reads and writes by section and key, one-shot save.
#include "platform/IniFile.h"

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace {

bool IsBlank(char character) {
    return character == ' ' || character == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only A to Z change. The bytes of other letters stay as they are, so names that differ in the
// case of an accented letter are different names.
char LowerAscii(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                : character;
}

bool EqualsIgnoringCase(std::string_view first, std::string_view second) {
    return first.size() == second.size() &&
           std::equal(first.begin(), first.end(), second.begin(),
                      [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

std::string LowerCopy(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
    return lower;
}

// The length check keeps a single quote character from counting as both the opening and the
// closing one.
bool IsQuoted(std::string_view text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

int HexDigit(char character) {
    if (character >= '0' && character <= '9')
        return character - '0';
    const char lower = LowerAscii(character);
    if (lower >= 'a' && lower <= 'f')
        return lower - 'a' + 10;
    return -1;
}

} // namespace

// Takes an optional sign, then an optional "$" or "0x", then digits up to the end of the trimmed
// text, so "-$10" gives -16. Any other character makes the whole text no number; there is no
// partial result.
std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool hexadecimal = false;
    if (text.starts_with('$')) {
        hexadecimal = true;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && LowerAscii(text[1]) == 'x') {
        hexadecimal = true;
        text.remove_prefix(2);
    }
    // A sign or prefix with no digits after it, such as "-" or "0x", is not a number.
    if (text.empty())
        return std::nullopt;

    std::uint64_t magnitude = 0;
    if (hexadecimal) {
        for (char character : text) {
            const int digit = HexDigit(character);
            if (digit < 0)
                return std::nullopt;
            magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
            // Checking after each digit keeps the magnitude within 32 bits before the next
            // multiplication, so the 64-bit variable cannot overflow however long the text is.
            if (magnitude > 0xFFFFFFFFu)
                return std::nullopt;
        }
        // 32-bit two's complement, as the file format has always meant "$FFFFFFFF" to be -1.
        const auto bits = static_cast<std::uint32_t>(magnitude);
        // The negation is done unsigned, where it wraps: "-$1" becomes $FFFFFFFF and so -1.
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    // The negative range reaches one further, so "-2147483648" is accepted and "2147483648" is
    // not.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (char character : text) {
        if (character < '0' || character > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(character - '0');
        if (magnitude > limit)
            return std::nullopt;
    }
    // The sign is applied in 64 bits because 2147483648 does not fit a 32-bit integer before it is
    // negated.
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

TIniFile::TIniFile(std::string fileName) : Name(std::move(fileName)) {
    // The headerless first section is there before any parsing, so Sections.back() is valid in
    // Parse and SectionForWriting even for an empty or missing file.
    Sections.emplace_back();
    // A missing file counts as an empty one, not as a failed read, so UpdateFile may create it
    // later.
    if (!FileSystem::Exists(Name))
        return;
    try {
        Parse(FileSystem::ReadWholeFile(Name));
    } catch (const EFileError&) {
        // Reads now give their defaults as for an empty file; the flag is what makes UpdateFile
        // refuse to write.
        ReadFailed = true;
    }
}

void TIniFile::Parse(std::string_view content) {
    // Editors that save as UTF-8 put a byte-order mark first; it is not part of the first line,
    // but goes back into the file so that the file keeps its form.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (content.starts_with(byteOrderMark)) {
        ByteOrderMark = byteOrderMark;
        content.remove_prefix(byteOrderMark.size());
    }
    bool lineBreakSeen = false;
    std::size_t position = 0;
    while (position < content.size()) {
        // Without a further line break the search gives npos, and the minimum turns that into the
        // end of the content. Such a last line keeps an empty End.
        const std::size_t end = std::min(content.find_first_of("\r\n", position), content.size());
        TLine line;
        line.Text = content.substr(position, end - position);
        position = end;
        if (position < content.size()) {
            const bool crLf = content[position] == '\r' && position + 1 < content.size() &&
                              content[position + 1] == '\n';
            line.End = content.substr(position, crLf ? 2 : 1);
            position += line.End.size();
            // The first break found becomes the one for lines added later. Lines already in the
            // file keep their own, so mixed line ends survive.
            if (!lineBreakSeen) {
                LineBreak = line.End;
                lineBreakSeen = true;
            }
        }

        const std::string_view text = Trim(line.Text);
        if (text.starts_with('[')) {
            const std::size_t close = text.find(']');
            TSection section;
            // Without a "]" the name runs to the end of the line. Text after the "]" is not part
            // of the name but stays in the header line: "[ Editor ] x" is the section "Editor".
            section.Name =
                Trim(text.substr(1, close == std::string_view::npos ? text.npos : close - 1));
            section.HasHeader = true;
            section.Header = std::move(line);
            // A repeated header starts another section of the same name instead of joining the
            // first, which keeps the file's order; lookups therefore walk through all sections.
            Sections.push_back(std::move(section));
            continue;
        }
        if (!text.starts_with(';') && !text.starts_with('#')) {
            const std::size_t equals = line.Text.find('=');
            if (equals != std::string::npos) {
                // The offset counts in the untrimmed line, because writes cut the text there: "
                // Tab = 4" gives the key "Tab" and the offset 7. Comments and lines without "="
                // keep an empty key, which the lookups pass over.
                line.Key = Trim(std::string_view(line.Text).substr(0, equals));
                line.ValueOffset = equals + 1;
            }
        }
        Sections.back().Lines.push_back(std::move(line));
    }
}

// Sections and lines are searched in file order, so the first of several equal keys wins. Lines
// before the first header are not found, not even with an empty section name.
const TIniFile::TLine* TIniFile::FindKey(std::string_view section, std::string_view key) const {
    for (const TSection& part : Sections) {
        if (!part.HasHeader || !EqualsIgnoringCase(part.Name, section))
            continue;
        for (const TLine& line : part.Lines)
            if (!line.Key.empty() && EqualsIgnoringCase(line.Key, key))
                return &line;
    }
    return nullptr;
}

TIniFile::TLine* TIniFile::FindKey(std::string_view section, std::string_view key) {
    // The cast is sound because this overload runs only on an object that is not const.
    return const_cast<TLine*>(std::as_const(*this).FindKey(section, key));
}

namespace {

// The value part of a key line as a read gives it: trimmed, one pair of double quotes removed.
std::string_view ValueOf(std::string_view text, std::size_t valueOffset) {
    // Blanks are trimmed before the quotes are looked for and not again afterwards, so blanks
    // inside the quotes belong to the value.
    std::string_view value = Trim(text.substr(valueOffset));
    if (IsQuoted(value))
        value = value.substr(1, value.size() - 2);
    return value;
}

} // namespace

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue, TValueLength length) const {
    const TLine* line = FindKey(section, key);
    std::string_view value = line ? ValueOf(line->Text, line->ValueOffset) : defaultValue;
    // The limit applies to the default value as well as to one from the file.
    if (length == TValueLength::Limited && value.size() > MaxIniValueLength)
        value = value.substr(0, MaxIniValueLength);
    return std::string(value);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t defaultValue) const {
    const TLine* line = FindKey(section, key);
    if (!line)
        return defaultValue;
    // A value that is not a number gives the default, just as a missing key does.
    return ParseIniInteger(ValueOf(line->Text, line->ValueOffset)).value_or(defaultValue);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    // Any number but 0 is true. A word such as "true" is not a number and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

TIniFile::TSection& TIniFile::SectionForWriting(std::string_view section) {
    for (TSection& part : Sections)
        if (part.HasHeader && EqualsIgnoringCase(part.Name, section))
            return part;

    // A blank line between the old last line and the new section keeps hand-read files tidy.
    TSection& last = Sections.back();
    // The last line may be the header itself when its section is empty. With no line at all there
    // is nothing to set apart, and no blank line is added.
    const TLine* lastLine = !last.Lines.empty() ? &last.Lines.back()
                            : last.HasHeader    ? &last.Header
                                                : nullptr;
    if (lastLine && !Trim(lastLine->Text).empty())
        last.Lines.push_back(TLine{"", LineBreak, "", 0});

    TSection added;
    added.Name = section;
    added.HasHeader = true;
    added.Header = TLine{"[" + std::string(section) + "]", LineBreak, "", 0};
    // Adding a section can move the others in memory, so "last" must not be used after this, and
    // the returned reference holds only until sections are added or removed again.
    Sections.push_back(std::move(added));
    return Sections.back();
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    std::string stored(value);
    // A line break would split the value into a second line when the file is read back. Each
    // character becomes a blank, so a CR LF leaves two.
    std::replace_if(
        stored.begin(), stored.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // Reading strips outer blanks and one pair of quotes, so values that have either get a pair of
    // their own to come back unchanged. This follows the replacement above because a line break at
    // the edge has become a blank by then.
    if (!stored.empty() && (IsBlank(stored.front()) || IsBlank(stored.back()) || IsQuoted(stored)))
        stored = "\"" + stored + "\"";

    if (TLine* line = FindKey(section, key)) {
        // Keep the key as spelt and any blanks after "=", so a hand-laid-out line keeps its look.
        std::size_t valueStart = line->ValueOffset;
        while (valueStart < line->Text.size() && IsBlank(line->Text[valueStart]))
            ++valueStart;
        // Everything from the old value to the end of the line is replaced: "Tab = 4" with 8
        // becomes "Tab = 8". The text before it is untouched, so ValueOffset stays right.
        line->Text = line->Text.substr(0, valueStart) + stored;
        return;
    }
    TSection& target = SectionForWriting(section);
    // Searching from the end finds the last key line, and base() is the place just after it. Blank
    // lines and comments at the section's end thus stay below the new key; in a section without
    // keys it goes directly under the header.
    auto lastKey = std::find_if(target.Lines.rbegin(), target.Lines.rend(),
                                [](const TLine& line) { return !line.Key.empty(); });
    TLine added{std::string(key) + "=" + stored, LineBreak, std::string(key), key.size() + 1};
    target.Lines.insert(lastKey.base(), std::move(added));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const {
    return std::any_of(Sections.begin(), Sections.end(), [section](const TSection& part) {
        return part.HasHeader && EqualsIgnoringCase(part.Name, section);
    });
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindKey(section, key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    for (const TSection& part : Sections) {
        // Sections that share the name are listed together. A key that occurs more than once, in
        // whatever case, appears once in its first spelling, which is also the line FindKey reads.
        if (!part.HasHeader || !EqualsIgnoringCase(part.Name, section))
            continue;
        for (const TLine& line : part.Lines)
            if (!line.Key.empty() && seen.insert(LowerCopy(line.Key)).second)
                keys.push_back(line.Key);
    }
    return keys;
}

std::vector<TIniValue> TIniFile::ReadSectionValues(std::string_view section) const {
    std::vector<TIniValue> values;
    for (std::string& key : ReadSection(section)) {
        // The value is fetched in its own statement because the next one moves the key away.
        std::string value = ReadString(section, key, "", TValueLength::Whole);
        values.push_back(TIniValue{std::move(key), std::move(value)});
    }
    return values;
}

void TIniFile::EraseSection(std::string_view section) {
    // Sections[0], the lines before the first header, has no header and is never erased.
    std::erase_if(Sections, [section](const TSection& part) {
        // Every section of that name goes, together with its comments and blank lines.
        return part.HasHeader && EqualsIgnoringCase(part.Name, section);
    });
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
    for (TSection& part : Sections)
        if (part.HasHeader && EqualsIgnoringCase(part.Name, section))
            std::erase_if(part.Lines, [key](const TLine& line) {
                // All lines with the key are removed, since a duplicate left behind would become
                // the value that reads find.
                return !line.Key.empty() && EqualsIgnoringCase(line.Key, key);
            });
}

// Each line is put back with its own text and line end, so a file that was read and not changed
// comes out byte for byte the same. For "a=1" without a final break, adding "b=2" first supplies
// the missing break.
std::string TIniFile::Text() const {
    std::string text = ByteOrderMark;
    bool breakMissing = false; // the previous line had none: it was last before lines were added
    const auto append = [&](const TLine& line) {
        if (breakMissing)
            text += LineBreak;
        // A lone CR followed by an empty line that ends in LF would read back as one CR LF and
        // the empty line would be gone. A file as read never holds that pair (its reading made
        // it one break); after an edit it can meet, and the CR then gets an LF of its own.
        if (line.Text.empty() && line.End == "\n" && text.ends_with('\r'))
            text += '\n';
        text += line.Text;
        text += line.End;
        breakMissing = line.End.empty();
    };
    for (const TSection& part : Sections) {
        if (part.HasHeader)
            append(part.Header);
        for (const TLine& line : part.Lines)
            append(line);
    }
    return text;
}

void TIniFile::UpdateFile() const {
    // An existing file we could not read would be lost if it were replaced by what we know of it.
    if (ReadFailed)
        throw EFileError::UnableToWrite(Name);
    try {
        std::string folder = ExtractFilePath(Name);
        // The last character is dropped only from a longer folder name, so that "/" stays the
        // root.
        if (folder.size() > 1)
            folder.pop_back();
        // A name without a folder part needs no folder made.
        if (!folder.empty()) {
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            if (error)
                throw EFileError::UnableToWrite(Name);
        }
        FileSystem::WriteWholeFile(Name, Text(), TDurability::FlushToDisk);
    } catch (const EFileError&) {
        // The file layer tells "cannot create" from "cannot write"; for a settings file both mean
        // the same to the user.
        throw EFileError::UnableToWrite(Name);
    }
}
