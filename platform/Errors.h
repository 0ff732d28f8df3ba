// Exceptions of the editor and its components; each carries its fixed message text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Base of every error the editor reports through the standard error report.
class EQuilletError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why a write failed, where a caller can tell the user more than the fixed text says.
enum class TFileFault {
    General,
    // The name no longer leads to the file the write was decided for (another file, or a link,
    // took its place): nothing was written.
    Replaced,
    // An in-place write failed and the old content could not be put back; it is in OldCopy().
    NotRestored,
    // An in-place write was refused before it began: the folder for the copy of the old content,
    // in OldCopy(), is not a private folder of the user.
    NoPrivateFolder,
};

// A file that cannot be opened, created or written; the text names the file.
class EFileError : public EQuilletError {
public:
    using EQuilletError::EQuilletError;
    static EFileError CannotOpen(std::string_view fileName);
    // "Cannot open file %s: <reason>", where the reason is not the file's (memory, the control).
    static EFileError CannotOpen(std::string_view fileName, std::string_view reason);
    static EFileError CannotCreate(std::string_view fileName);
    static EFileError UnableToWrite(std::string_view fileName);
    // "Cannot create file %s", for a name that leads to another file than the one decided on.
    static EFileError Replaced(std::string_view fileName);
    // "Unable to write to %s", for an in-place write whose old content is only in oldCopy now.
    static EFileError NotRestored(std::string_view fileName, std::string oldCopy);
    // "Unable to write to %s" (the folder), for an in-place write of fileName that needs it.
    static EFileError NoPrivateFolder(std::string_view fileName, std::string folder);

    TFileFault Fault() const { return Kind; }
    std::string_view FileName() const { return Name; }
    const std::string& OldCopy() const { return OldContentCopy; }

private:
    EFileError(const std::string& text, TFileFault kind, std::string_view fileName,
               std::string oldCopy = {});
    TFileFault Kind = TFileFault::General;
    std::string Name;
    std::string OldContentCopy;
};

// The edit control cannot take a text: not enough memory, or more than it can hold. The text
// is the reason.
class ETextRefused : public EQuilletError {
public:
    using EQuilletError::EQuilletError;
};

// No temporary file could be made (missing or full temporary folder).
class ETempFileError : public EQuilletError {
public:
    using EQuilletError::EQuilletError;
};

// A position outside a list: "List index out of bounds".
class EListError : public EQuilletError {
public:
    EListError() : EQuilletError("List index out of bounds") {}
};

// A value assigned to an object of the wrong kind.
class EConvertError : public EQuilletError {
public:
    using EQuilletError::EQuilletError;
};

// A component used against its contract (for instance a tab of another strip).
class EInvalidOperation : public EQuilletError {
public:
    using EQuilletError::EQuilletError;
};

// The silent abort: stops a command without any message.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Replaces each "%s" of a pattern by the next argument, in order; "%%" gives "%".
std::string FormatPercentS(std::string_view pattern, std::initializer_list<std::string_view> args);
