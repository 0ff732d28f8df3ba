// The saving register: notes of in-place writes in progress and the copies of the old bytes they
// keep, so that a write that a crash cut short can be undone at the next start.
#include "platform/SavingRegister.h"

#include "platform/ConfigFolder.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/PosixFile.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using PosixFile::THandle;

namespace {

constexpr std::string_view NoteHeader = "quillet saving 1\n";
constexpr std::string_view NoteExtension = ".saving";

// Tells this boot from the one a note was written in, where a process number may be reused.
std::string BootId() {
    try {
        return FileSystem::ReadWholeFile("/proc/sys/kernel/random/boot_id");
    } catch (const EFileError&) {
        return {};
    }
}

// Whether the register folder is there and a folder of this user that nobody else may use, as
// the open folder itself tells (a link in its place is not followed). It is made first where
// `make` says so.
enum class TMakeFolder { IfMissing, Never };
enum class TFolderState { Missing, Private, NotPrivate };
TFolderState CheckPrivateFolder(const std::string& folder, TMakeFolder make) {
    if (make == TMakeFolder::IfMissing) {
        ::mkdir(PosixFile::FolderOf(folder).c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
    }
    THandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!handle.Valid() && errno == ENOENT)
        return TFolderState::Missing;
    struct stat info;
    if (!handle.Valid() || ::fstat(handle.Get(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return TFolderState::NotPrivate;
    return TFolderState::Private;
}

// A new private file of that very name, synced; nothing that holds the name is followed.
void WriteNewPrivateFile(const std::string& path, std::string_view content) {
    const TWriteOptions options{
        TDurability::FlushToDisk, TNewFileAccess::OwnerOnly, {}, TFileDecision{path, std::nullopt}};
    FileSystem::WriteWholeFile(path, content, options);
}

std::string NoteContent(const std::string& target, const std::string& copy) {
    std::string content(NoteHeader);
    for (const std::string& field : {target, copy, BootId()})
        content.append(field).push_back('\0');
    return content;
}

// The process number at the start of a note's name ("PID-N.saving"), 0 when there is none.
pid_t WriterOf(const std::string& name) {
    const std::string digits = name.substr(0, name.find('-'));
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != digits.npos)
        return 0;
    return static_cast<pid_t>(std::stol(digits));
}

// A regular file of this user at the name (not followed), read whole; nothing otherwise.
std::optional<std::string> ReadOwnFile(const std::string& path) {
    THandle handle(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    std::string content;
    if (!handle.Valid() || ::fstat(handle.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid() || !PosixFile::ReadAllAt(handle.Get(), content))
        return std::nullopt;
    return content;
}

} // namespace

TOldContentCopy::TOldContentCopy(const std::string& target, const std::string& shownName,
                                 std::string_view old) {
    const std::string folder = FileSystem::SavingRegisterFolder();
    if (CheckPrivateFolder(folder, TMakeFolder::IfMissing) != TFolderState::Private)
        throw EFileError::NoPrivateFolder(shownName, folder);
    const std::string unique = PosixFile::UniqueSuffix();
    Note = folder + "/" + unique + std::string(NoteExtension);
    const std::string besideFile = PosixFile::FolderOf(target) + "/." +
                                   PosixFile::BaseNameOf(target).substr(0, 200) + ".quillet-old-" +
                                   unique;
    for (const std::string& copy : {besideFile, folder + "/" + unique + ".old"}) {
        try {
            Copy = copy;
            ::unlink(Note.c_str()); // the note of the first try names a copy that failed
            WriteNewPrivateFile(Note, NoteContent(target, Copy));
            WriteNewPrivateFile(Copy, old);
            return;
        } catch (const EFileError&) {
            // The file's folder takes no new file (or has no room): the register's folder then.
        }
    }
    ::unlink(Note.c_str());
    throw EFileError::UnableToWrite(shownName);
}

TOldContentCopy::~TOldContentCopy() {
    if (Kept)
        return;
    ::unlink(Copy.c_str());
    ::unlink(Note.c_str());
}

std::string TOldContentCopy::Keep() {
    Kept = true;
    return Copy;
}

namespace FileSystem {

std::string SavingRegisterFolder() {
    return ChooseConfigFolder(CurrentConfigSources()) + "/saving";
}

std::vector<TInterruptedSave> InterruptedSaves() {
    const std::string folder = SavingRegisterFolder();
    const TFolderState state = CheckPrivateFolder(folder, TMakeFolder::Never);
    if (state == TFolderState::Missing)
        return {};
    if (state == TFolderState::NotPrivate)
        throw EFileError::CannotOpen(folder);
    const std::string boot = BootId();
    std::vector<TInterruptedSave> saves;
    for (const std::string& name :
         PosixFile::FolderEntries(folder).value_or(std::vector<std::string>{})) {
        if (!name.ends_with(NoteExtension))
            continue;
        const std::string note = folder + "/" + name;
        const std::optional<std::string> content = ReadOwnFile(note);
        if (!content || !content->starts_with(NoteHeader))
            continue; // not a note of this editor: left alone
        std::vector<std::string> fields;
        for (std::size_t start = NoteHeader.size(); start < content->size();) {
            const std::size_t end = content->find('\0', start);
            if (end == std::string::npos)
                break;
            fields.push_back(content->substr(start, end - start));
            start = end + 1;
        }
        if (fields.size() != 3)
            continue;
        const pid_t writer = WriterOf(name);
        const bool writerRuns = fields[2] == boot && writer > 0 &&
                                (writer == ::getpid() || ::kill(writer, 0) == 0 || errno == EPERM);
        if (writerRuns)
            continue;
        TInterruptedSave save{fields[0], fields[1], note};
        // Whatever holds the copy's name is offered (and read only if it is a file of this
        // user); nothing there means the write was cut short before it began.
        struct stat copy;
        if (::lstat(save.OldCopy.c_str(), &copy) == 0 || errno != ENOENT)
            saves.push_back(std::move(save));
        else
            ::unlink(note.c_str());
    }
    return saves;
}

std::string ReadOldContent(const TInterruptedSave& save) {
    std::optional<std::string> content = ReadOwnFile(save.OldCopy);
    if (!content)
        throw EFileError::CannotOpen(save.OldCopy);
    return std::move(*content);
}

void ForgetInterruptedSave(const TInterruptedSave& save, TOldCopyFate fate) {
    if (fate == TOldCopyFate::Delete)
        ::unlink(save.OldCopy.c_str());
    ::unlink(save.Entry.c_str());
}

} // namespace FileSystem
