#pragma once

#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Recognises a file by its bytes alone: what a change of several files writes is known
// again by its digest wherever the file lies, whatever the disk keeps of inode numbers
// and times (none on a USB stick's FAT, coarse ones on exFAT, new ones in a copy).
class ContentDigest
{
public:
    ContentDigest();
    ~ContentDigest();
    ContentDigest(const ContentDigest&) = delete;
    ContentDigest& operator=(const ContentDigest&) = delete;

    void Add(const char* bytes, std::size_t size);
    void Add(const QByteArray& bytes) { Add(bytes.constData(), std::size_t(bytes.size())); }
    // 32 hex digits.
    QByteArray Hex() const;

    // The digest of the file at path (a regular file; a link is not followed), or empty
    // when there is no such file. EFileError naming the file and the reason when it
    // cannot be read: a file that cannot be seen is never taken for one that is gone.
    static QByteArray OfFile(const QString& path);

private:
    void* m_state;
};

// Reads the open file fd to its end in large pieces, handing each to each (an empty
// file hands one empty piece). EFileError naming path and the reason on a read error;
// fd stays open for the caller to close.
void ReadInPieces(int fd, const QString& path, const std::function<void(const char*, std::size_t)>& each);

// Whether the regular files a and b hold the same bytes. EFileError naming the file
// that cannot be read, with the reason.
bool SameBytes(const QString& a, const QString& b);

// The record of one change of several files: what the start after a kill needs to undo
// the change or to remove what it left. Written in one piece before the change makes
// any file (its body), then extended by records appended and synced one at a time:
//   ready:  every new file and kept copy is on the disk; the targets may change from here
//   done:   every target changed (a change without a database step commits here)
//   undone: every target is back as it was
// A change with a database step commits when the step's transaction, which records the
// change's id, commits; after that nothing is undone and the step never runs again.
//
// The body and every record carry a signature under this user's key (ChangeKey), so a
// record the program did not make for this user is told apart. Every file of the change
// lies in a folder named relative to the program folder (the journal's own folder), so
// a copied or moved program folder undoes or tidies its own change, or by its absolute
// path (a project or filter-set folder of the user's).
struct ChangeJournal
{
    struct Entry
    {
        enum class Kind
        {
            Replace, // scratch replaces the target
            Remove,  // the target goes (scratch: the name a restored copy is made under)
            Stage,   // scratch is a work copy in the program folder (a database the step loads)
        };
        Kind kind = Kind::Replace;
        QString folder;  // "." or relative to the program folder, or absolute
        QString name;    // the target's file name
        QString scratch; // a file name beside the target
        QString kept;    // the old file's kept copy; a file name, "" for Stage
        // From the ready record:
        bool old = false; // the target had a file, kept as kept
        QByteArray fresh; // Replace: the new content's digest
    };

    QByteArray id;        // 32 hex digits, also recorded by the step's transaction
    QByteArray bodyCheck; // the body's signature, which every record is bound to
    QString about;        // what the change is, in the user's words
    std::vector<Entry> entries;
    QString stepKind; // the closing database step, empty for none

    bool ready = false;
    bool done = false;
    bool undone = false;
    QString why; // with undone: why the change was undone

    // After Read: the body and its records carry this user's signature.
    bool signedForUser = false;

    // The body, signed under key (sets bodyCheck).
    QByteArray BodyBytes(const QByteArray& key);
    QByteArray ReadyRecord(const QByteArray& key) const;
    QByteArray DoneRecord(const QByteArray& key) const;
    QByteArray UndoneRecord(const QByteArray& key) const;

    enum class ReadResult
    {
        Usable,
        CutShort, // the body was never written whole: the change made no file yet
        Refused,
    };
    // Reads bytes written by the calls above and checks every entry: the folders are
    // clean relative or absolute paths, every scratch file and kept copy carries the
    // program's scratch name of its own kind for its target, and a Stage entry lies in the
    // program folder. A record appended last that is
    // torn (a power cut while it was written, before it counted) is left out. Refused:
    // *problem says why.
    static ReadResult Read(const QByteArray& bytes, const QByteArray& key, ChangeJournal* journal,
                           QString* problem);
};

// A text of the user's (or of a record's) as a message shows it: one line, cut short
// with "..." past limit characters.
QString BoundedText(const QString& text, int limit);
