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

// A file that cannot be opened, created or written; the text names the file.
class EFileError : public EQuilletError {
public:
    using EQuilletError::EQuilletError;
    static EFileError CannotOpen(std::string_view fileName);
    // "Cannot open file %s: <reason>", where the reason is not the file's (memory, the control).
    static EFileError CannotOpen(std::string_view fileName, std::string_view reason);
    static EFileError CannotCreate(std::string_view fileName);
    static EFileError UnableToWrite(std::string_view fileName);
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
