// Path helpers: folder part and file name part of a name ("/" is the only separator).
#pragma once

#include <QString>
#include <string>
#include <string_view>

// Everything up to and including the last "/"; empty when there is none.
std::string ExtractFilePath(std::string_view name);
// Everything after the last "/" (the whole name when there is none).
std::string ExtractFileName(std::string_view name);
// A file name as the windows show it (names are bytes; invalid UTF-8 shows as replacement marks).
QString DisplayFileName(std::string_view name);
// True for names on removable media (under /media/, /run/media/ or /mnt/).
bool IsOnRemovableMedia(std::string_view name);
