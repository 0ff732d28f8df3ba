// Character-set and case tables: CP437 (OEM) <-> CP1252 (ANSI), CP1252 case, CP1252 <-> Unicode.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace CharTables {

// Each byte through the OEM-to-ANSI table (best fit where a character has no counterpart).
void OemToAnsi(std::string& text);
void AnsiToOem(std::string& text);
// CP1252 case mapping: a-z and the accented letters of CP1252.
void AnsiUpper(std::string& text);
void AnsiLower(std::string& text);
char UpperOf(char byte);
char LowerOf(char byte);

// The character a CP1252 byte stands for.
QChar UnicodeOf(char byte);
// Bytes for Unicode text: each character through the CP1252 table, "?" where it has none.
std::string BytesFromUnicode(const QString& text);
// True when every character of the text has a CP1252 byte, so BytesFromUnicode loses nothing.
bool FitsCharset(const QString& text);
QString UnicodeFromBytes(std::string_view bytes);

// The two 8-bit character sets that a UTF-8 text can be turned into.
enum class TCodePage { Oem437, Ansi1252 };
// A UTF-8 text as bytes of the code page: "?" for each character that has no form there
// (counted), the code page's byte for the others. A byte outside a well-formed sequence is
// taken as the Windows-1252 character it shows.
struct TCodePageText {
    std::string Bytes;
    std::int64_t WithoutForm = 0;
};
TCodePageText FromUtf8(std::string_view text, TCodePage page);

} // namespace CharTables
