// Path helpers: folder part and file name part of a name ("/" is the only separator).
#pragma once

#include <string>
#include <string_view>

// Everything up to and including the last "/"; empty when there is none.
std::string ExtractFilePath(std::string_view name);
// Everything after the last "/" (the whole name when there is none).
std::string ExtractFileName(std::string_view name);
// True for names on removable media (under /media/, /run/media/ or /mnt/).
bool IsOnRemovableMedia(std::string_view name);
