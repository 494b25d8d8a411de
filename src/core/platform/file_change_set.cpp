#include "platform/file_change_set.h"

#include "platform/errors.h"
#include "platform/file_replacement.h"

#include <cerrno>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

const QByteArray kJournalHeader = "trellisgram change 1";
const QByteArray kJournalEnd = "end";

std::function<void(int)>& Checkpoint()
{
    static std::function<void(int)> checkpoint;
    return checkpoint;
}

class CheckpointCounter
{
public:
    void Pass()
    {
        if (Checkpoint())
            Checkpoint()(m_next);
        ++m_next;
    }

private:
    int m_next = 0;
};

QByteArray Encoded(const QString& path)
{
    return QUrl::toPercentEncoding(path, "/");
}

QString Decoded(const QByteArray& field)
{
    return QUrl::fromPercentEncoding(field);
}

QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

bool Exists(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(Native(path).constData(), &st) == 0;
}

[[noreturn]] void RaiseWriteError(const QString& file, int error)
{
    throw EFileError(QStringLiteral("Cannot write file: %1\n%2")
                         .arg(file, SystemErrorText(error)));
}

} // namespace

struct FileChangeSet::Entry
{
    bool remove = false; // the target goes; otherwise scratch replaces it
    QString scratch;
    QString target;
    QString backup; // the target's old bytes under a second name; empty when it had none
};

namespace {

using Entries = std::vector<FileChangeSet::Entry>;

} // namespace

// ---- what both the running change and the start-up do --------------------------------

namespace change_steps {

// Puts every entry in place. Raises EFileError naming the target that failed.
void Forward(const std::vector<FileChangeSet::Entry>& entries, CheckpointCounter* checkpoints)
{
    for (const auto& e : entries) {
        if (e.remove) {
            if (!e.backup.isEmpty() && Exists(e.target) && ::unlink(Native(e.target).constData()) != 0 &&
                errno != ENOENT)
                RaiseWriteError(e.target, errno);
        } else if (Exists(e.scratch)) {
            if (::rename(Native(e.scratch).constData(), Native(e.target).constData()) != 0)
                RaiseWriteError(e.target, errno);
        }
        SyncFolderOf(e.target);
        if (checkpoints)
            checkpoints->Pass();
    }
}

// Puts every old file back and removes what the change had added. Raises EFileError
// naming the target that could not be restored.
void Back(const std::vector<FileChangeSet::Entry>& entries)
{
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        // A target the change has not reached yet still is the old file: it is left
        // alone, so a folder that refused the change's rename does not stop the undoing.
        const bool reached = e->remove ? !Exists(e->target) : !Exists(e->scratch);
        if (!e->backup.isEmpty()) {
            if (reached && Exists(e->backup) &&
                ::rename(Native(e->backup).constData(), Native(e->target).constData()) != 0)
                RaiseWriteError(e->target, errno);
        } else if (!e->remove && reached) {
            // The target is the change's own new file: it had none before.
            if (::unlink(Native(e->target).constData()) != 0 && errno != ENOENT)
                RaiseWriteError(e->target, errno);
        }
        if (!e->remove)
            ::unlink(Native(e->scratch).constData());
        SyncFolderOf(e->target);
    }
}

void RemoveJournal(const QString& journal)
{
    if (::unlink(Native(journal).constData()) != 0 && errno != ENOENT)
        RaiseWriteError(journal, errno);
    SyncFolderOf(journal);
}

void RemoveKeptCopies(const std::vector<FileChangeSet::Entry>& entries)
{
    for (const auto& e : entries) {
        if (!e.backup.isEmpty())
            ::unlink(Native(e.backup).constData());
        if (!e.remove)
            ::unlink(Native(e.scratch).constData()); // only there when the rename did not happen
    }
}

} // namespace change_steps

// ---- the running change -------------------------------------------------------------

FileChangeSet::FileChangeSet(const QString& journalFile) : m_journal(journalFile) {}

FileChangeSet::~FileChangeSet()
{
    if (!m_done)
        Discard();
}

void FileChangeSet::Discard() noexcept
{
    m_pending.clear(); // their destructors remove the scratch files not yet handed over
    for (const Entry& e : m_entries) {
        if (!e.remove)
            ::unlink(Native(e.scratch).constData());
        if (!e.backup.isEmpty())
            ::unlink(Native(e.backup).constData());
        ReleaseScratchFile(e.scratch);
        ReleaseScratchFile(e.backup);
    }
    m_entries.clear();
    for (const QString& staged : m_staged) {
        ::unlink(Native(staged).constData());
        ::unlink(Native(staged + QStringLiteral("-journal")).constData());
        ReleaseScratchFile(staged);
    }
    m_staged.clear();
}

FileReplacement& FileChangeSet::Replace(const QString& target)
{
    m_pending.push_back(std::make_unique<FileReplacement>(target));
    return *m_pending.back();
}

void FileChangeSet::WriteBytes(const QString& target, const QByteArray& bytes)
{
    FileReplacement& file = Replace(target);
    file.Write(bytes);
    file.Finish();
}

void FileChangeSet::CopyOver(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isReadable())
        throw EFileError(QStringLiteral("Cannot read file: %1").arg(source));
    FileReplacement& file = Replace(target);
    WriteFileContents(file, source);
    file.Finish();
}

void FileChangeSet::Remove(const QString& target)
{
    Entry e;
    e.remove = true;
    e.target = target;
    m_entries.push_back(e);
}

QString FileChangeSet::StageCopy(const QString& source, const QString& nearTarget)
{
    if (!QFileInfo(source).isReadable())
        throw EFileError(QStringLiteral("Cannot read file: %1").arg(source));
    FileReplacement copy(nearTarget);
    WriteFileContents(copy, source);
    const QString staged = copy.Release();
    m_staged << staged;
    return staged;
}

void FileChangeSet::SetClosingStep(const QString& kind, const QStringList& args)
{
    m_stepKind = kind;
    m_stepArgs = args;
}

void FileChangeSet::Commit(const ChangeStepRunner& runStep)
{
    CheckpointCounter checkpoints;
    // The new files, each complete and synced beside its target.
    for (auto& file : m_pending) {
        Entry e;
        e.target = file->ReplacedPath();
        e.scratch = file->Release();
        m_entries.push_back(e);
    }
    m_pending.clear();

    // A second name for each old file, so that a failure can put it back.
    for (Entry& e : m_entries) {
        struct stat st
        {
        };
        if (::stat(Native(e.target).constData(), &st) != 0) {
            if (errno != ENOENT)
                RaiseWriteError(e.target, errno);
            continue;
        }
        if (!S_ISREG(st.st_mode))
            RaiseWriteError(e.target, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        for (int attempt = 0; e.backup.isEmpty(); ++attempt) {
            const QString name = NewScratchName(e.target);
            if (::link(Native(e.target).constData(), Native(name).constData()) == 0) {
                e.backup = name;
                break;
            }
            const int error = errno;
            ReleaseScratchFile(name);
            if (error == EEXIST && attempt < 100)
                continue;
            // A file system without hard links: a copy of the old bytes serves as well.
            FileReplacement copy(e.target);
            WriteFileContents(copy, e.target);
            e.backup = copy.Release();
        }
        checkpoints.Pass();
    }

    // The journal: from here a kill is finished at the next start.
    QByteArray journal = kJournalHeader + '\n';
    for (const Entry& e : m_entries) {
        journal += (e.remove ? "remove" : "replace");
        journal += '\t' + Encoded(e.scratch) + '\t' + Encoded(e.target) + '\t' + Encoded(e.backup) + '\n';
    }
    if (!m_stepKind.isEmpty()) {
        journal += "step\t" + Encoded(m_stepKind);
        for (const QString& arg : m_stepArgs)
            journal += '\t' + Encoded(arg);
        journal += '\n';
    }
    journal += kJournalEnd + '\n';
    ReplaceFileBytes(m_journal, journal);

    try {
        checkpoints.Pass();
        change_steps::Forward(m_entries, &checkpoints);
        if (!m_stepKind.isEmpty())
            runStep(m_stepKind, m_stepArgs);
    } catch (...) {
        try {
            change_steps::Back(m_entries);
            change_steps::RemoveJournal(m_journal);
        } catch (const EFileError&) {
            // The journal stays, and with it every file it names: the next start
            // completes or undoes the change.
            m_done = true;
        }
        throw; // the destructor removes what the undone change leaves
    }
    m_done = true;
    // Done: what is left is tidying, which the next start would also do.
    if (!m_stepKind.isEmpty())
        checkpoints.Pass();
    try {
        change_steps::RemoveJournal(m_journal);
    } catch (const EFileError&) {
        // A journal that stays is finished again at the next start, to the same result.
    }
    change_steps::RemoveKeptCopies(m_entries);
    for (const Entry& e : m_entries) {
        ReleaseScratchFile(e.scratch);
        ReleaseScratchFile(e.backup);
    }
    for (const QString& staged : m_staged) {
        ::unlink(Native(staged).constData());
        ReleaseScratchFile(staged);
    }
}

// ---- the start after a kill ---------------------------------------------------------

bool FinishInterruptedChange(const QString& journalFile, const ChangeStepRunner& runStep)
{
    if (!Exists(journalFile))
        return false;
    QFile file(journalFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(journalFile, file.errorString()));
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    const auto damaged = [&] {
        return EFileError(QStringLiteral("Cannot read file: %1\nThe record of an unfinished change is damaged; "
                                         "the files it names are as the interruption left them.")
                              .arg(journalFile));
    };
    if (lines.isEmpty() || lines.first() != kJournalHeader || !lines.contains(kJournalEnd))
        throw damaged();
    std::vector<FileChangeSet::Entry> entries;
    QString stepKind;
    QStringList stepArgs;
    for (qsizetype i = 1; i < lines.size() && lines[i] != kJournalEnd; ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if ((fields[0] == "replace" || fields[0] == "remove") && fields.size() == 4) {
            FileChangeSet::Entry e;
            e.remove = fields[0] == "remove";
            e.scratch = Decoded(fields[1]);
            e.target = Decoded(fields[2]);
            e.backup = Decoded(fields[3]);
            entries.push_back(e);
        } else if (fields[0] == "step" && fields.size() >= 2) {
            stepKind = Decoded(fields[1]);
            for (qsizetype f = 2; f < fields.size(); ++f)
                stepArgs << Decoded(fields[f]);
        } else {
            throw damaged();
        }
    }

    try {
        change_steps::Forward(entries, nullptr);
        if (!stepKind.isEmpty())
            runStep(stepKind, stepArgs);
    } catch (const std::exception& forward) {
        try {
            change_steps::Back(entries);
        } catch (const EFileError& back) {
            throw EFileError(QStringLiteral("An interrupted change of files can be neither completed nor undone "
                                            "(%1 keeps the record of it).\n%2\n%3")
                                 .arg(journalFile, QString::fromUtf8(forward.what()), back.Message()));
        }
    }
    change_steps::RemoveJournal(journalFile);
    change_steps::RemoveKeptCopies(entries);
    return true;
}

void SetChangeCheckpoint(std::function<void(int point)> checkpoint)
{
    Checkpoint() = std::move(checkpoint);
}
