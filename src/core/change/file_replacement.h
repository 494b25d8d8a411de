#pragma once

#include "change/file_owner.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <QByteArray>
#include <QString>
#include <string_view>

// The one way the program replaces a file of the user's (tickets file, history, ini
// file, project, export, copy of a database). The new bytes go to a scratch file of the
// program's own name in the target's folder; every write is checked (a short write is
// continued, an interrupted one repeated), the file is synced and closed with both
// checked, and only then renamed over the target, and the folder is synced so the rename
// lasts. Any failure removes the scratch file, leaves the target's old bytes exactly as
// they were and raises EFileError naming the target, then the system's reason; an object
// dropped before Commit() (an exception on the way) removes its scratch file the same
// way, without raising. A symbolic link is followed and the file it names is replaced.
//
// The new file keeps the target's owner, group and permissions (FileOwner): the
// permissions and, where the process may set it, the group from the start; the owner,
// where it is another user's (a program run by an administrator on a user's file), only
// just before the rename, so that until then the scratch file is the process's own, which
// the start after a kill removes. A target of another user's that the process cannot give
// back to its owner is not replaced: the save is refused before anything is written,
// saying whose the file is (HandedOverReason).
//
// A kill leaves the scratch file behind. The start removes those of the program folder
// and its direct subfolders (RemoveUnfinishedSavesUnder), those a change of several
// files made (its journal), and those of saves elsewhere that the saves record names
// (SetSavesRecord, RemoveRecordedSaves). A save never removes another's scratch file of
// the same target: it may be the new or the kept file of a change another copy of the
// program, on another program folder, has yet to finish.
//
// Writers that stream use their own buffering and hand over large pieces.
class FileReplacement
{
public:
    // Creates the scratch file under a fresh name. When it lies outside the folders the
    // start sweeps, its name is added to the saves record first (SetSavesRecord).
    // failure is the message of every error raised; empty gives "Cannot write file: " +
    // target. The reason the system gave follows on a line of its own.
    explicit FileReplacement(const QString& target, const QString& failure = QString());
    // The same with the scratch file's name chosen beforehand (NewScratchName): a change of
    // several files records every name in its journal before it creates the file, so the
    // saves record does not name it. takesPlace false: the file never takes the target's
    // place by this object (a change's kept copy, which must be a file of this user's, or a
    // work copy): it stays the writer's own, with the target's group and permissions, and
    // the target's owner noted where it is another user's (NoteOwner); nothing is refused
    // for the owner. A change of several files that renames the file itself gives it the
    // target's owner first (GiveOwnerBeforeRename).
    FileReplacement(const QString& target, const QString& failure, const QString& scratch,
                    bool takesPlace = true);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    void Write(const char* bytes, std::size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    void Write(const QByteArray& bytes) { Write(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

    // Syncs and closes the scratch file: the new bytes are on the disk but not yet in
    // place. Lets several files be made ready before any of them replaces its target.
    void Finish();
    // Finish() when not done yet, then the target's owner given (where it is another
    // user's), the rename over the target and the folder sync.
    void Commit();
    // Finish() gives the file owner's user, group and permissions as far as the process
    // may set them, before its sync (an undo's copy of a kept file, put back as it was).
    void GiveOwnerOnFinish(const FileOwner& owner)
    {
        m_finishOwner = owner;
        m_giveOnFinish = true;
    }

    // Finish(), then hands the scratch file over to the caller, who renames or removes
    // it (a change of several files, FileChangeSet): it is no longer removed when this
    // object goes, nor named by the saves record. The start-up clean-up still passes it
    // by until ReleaseScratchFile.
    QString Release();
    // The same without the sync, for a work copy of no use after any stop.
    QString ReleaseUnsynced();

    // The scratch file (to read back what was written before committing it).
    const QString& ScratchPath() const { return m_scratch; }
    // The file the commit replaces: the target with its symbolic links followed.
    const QString& ReplacedPath() const { return m_final; }

private:
    [[noreturn]] void Fail(int error);
    [[noreturn]] void Fail(const QString& reason);
    void Discard() noexcept;
    void Unrecord() noexcept;
    void SendWrittenToDisk();

    QString m_final;   // the file actually replaced (links followed)
    QString m_failure; // the message of every error
    QString m_scratch;
    int m_fd = -1;
    std::int64_t m_written = 0; // bytes written so far
    std::int64_t m_sent = 0;    // of those, the ones sent to the disk
    // How the pieces of a large file go to the disk before the sync at the end.
    enum class Sending
    {
        NotYetKnown,
        ByRange, // the kernel sends a range of the file's pages on request
        Never    // only the sync at the end (FUSE, or no range to send)
    };
    Sending m_sending = Sending::NotYetKnown;
    bool m_committed = false;
    bool m_recorded = false; // named by the saves record
    // The target's owner, given just before the rename: it is another user's.
    bool m_giveOwner = false;
    FileOwner m_owner;
    bool m_giveOnFinish = false;
    FileOwner m_finishOwner;
};

// Writes bytes over path through a FileReplacement.
void ReplaceFileBytes(const QString& path, const QByteArray& bytes, const QString& failure = QString());

// Writes the whole of source into out. EFileError "Cannot read file: " + source, then the
// system's reason on a line of its own, when source cannot be read or is no regular file.
// seen, when given, is handed every chunk as it is written (a digest of the copy).
void WriteFileContents(FileReplacement& out, const QString& source,
                       const std::function<void(const char*, std::size_t)>& seen = {});

// The same from the regular file open at fd (checked by the caller, read from its
// start), of size bytes; source names it in errors.
void WriteOpenFileContents(FileReplacement& out, int fd, const QString& source, std::int64_t size,
                           const std::function<void(const char*, std::size_t)>& seen = {});

// Copies source over target through a FileReplacement. WriteFileContents' EFileError
// when source cannot be read (the target is then untouched), else the FileReplacement's
// errors ("Cannot write file: " + target, then the reason).
void CopyFileOver(const QString& source, const QString& target);

// The file a save of target replaces: target with its symbolic links followed, absolute.
QString ReplacedPathOf(const QString& target);
