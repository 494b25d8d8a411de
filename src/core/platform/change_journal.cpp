#include "platform/change_journal.h"

#include "platform/errors.h"
#include "platform/file_replacement.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <sys/stat.h>

namespace {

const QByteArray kHeader = "trellisgram change 2";
const QByteArray kEnd = "end";
constexpr std::size_t kMostEntries = 64;

QByteArray Encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text, "/");
}

QString Decoded(const QByteArray& field)
{
    return QUrl::fromPercentEncoding(field);
}

QByteArray IdentityField(const FileIdentity& id)
{
    if (!id.Known())
        return "-";
    return QByteArray::number(id.device) + ':' + QByteArray::number(id.inode) + ':' + QByteArray::number(id.size) +
           ':' + QByteArray::number(id.modifiedNs);
}

bool ReadIdentity(const QByteArray& field, FileIdentity* id)
{
    *id = FileIdentity();
    if (field == "-")
        return true;
    const QList<QByteArray> parts = field.split(':');
    if (parts.size() != 4)
        return false;
    bool ok[4] = {};
    id->device = parts[0].toULongLong(&ok[0]);
    id->inode = parts[1].toULongLong(&ok[1]);
    id->size = parts[2].toLongLong(&ok[2]);
    id->modifiedNs = parts[3].toLongLong(&ok[3]);
    return ok[0] && ok[1] && ok[2] && ok[3] && id->size >= 0;
}

const char* WayName(ChangeJournal::Way way)
{
    switch (way) {
    case ChangeJournal::Way::Forward:
        return "forward";
    case ChangeJournal::Way::Undoing:
        return "undoing";
    case ChangeJournal::Way::Tidying:
        return "tidying";
    case ChangeJournal::Way::Preparing:
        break;
    }
    return "preparing";
}

const char* KindName(ChangeJournal::Entry::Kind kind)
{
    switch (kind) {
    case ChangeJournal::Entry::Kind::Remove:
        return "remove";
    case ChangeJournal::Entry::Kind::Stage:
        return "stage";
    case ChangeJournal::Entry::Kind::Replace:
        break;
    }
    return "replace";
}

// A file name of the folder itself: no separator, no "." or "..".
bool IsPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// "." (the program folder), a relative path of plain names, or a clean absolute path.
bool IsCleanFolder(const QString& folder)
{
    if (folder == QLatin1String("."))
        return true;
    if (folder.isEmpty() || folder.contains(QChar(0)))
        return false;
    if (folder.startsWith(QLatin1Char('/')))
        return folder == QLatin1String("/") ||
               (QDir::cleanPath(folder) == folder && !folder.split(QLatin1Char('/')).mid(1).contains(QString()) &&
                !folder.contains(QLatin1String("/../")) && !folder.endsWith(QLatin1String("/..")) &&
                !folder.contains(QLatin1String("/./")) && !folder.endsWith(QLatin1String("/.")));
    const QStringList parts = folder.split(QLatin1Char('/'));
    return std::all_of(parts.cbegin(), parts.cend(), IsPlainName);
}

} // namespace

bool FileIdentity::SameAs(const FileIdentity& other, bool byCopy) const
{
    if (!Known() || !other.Known())
        return false;
    // A rename and a second (hard) link keep all three; the device number is left out, as
    // a disk may be numbered anew at the reboot after a power cut, when a journal counts.
    const bool sameContent = size == other.size && modifiedNs == other.modifiedNs;
    return byCopy ? sameContent : sameContent && inode == other.inode;
}

FileIdentity IdentityOf(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(path, SystemErrorText(errno)));
    }
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

QByteArray ChangeJournal::Bytes() const
{
    QByteArray out = kHeader + '\n';
    out += QByteArray("way\t") + WayName(way) + (undone ? "\tundone" : "") + '\n';
    out += "about\t" + Encoded(about) + '\n';
    if (!why.isEmpty())
        out += "why\t" + Encoded(why) + '\n';
    out += "folder\t" + IdentityField(programFolder) + '\n';
    for (const Entry& e : entries) {
        out += QByteArray(KindName(e.kind)) + '\t' + Encoded(e.folder) + '\t' + Encoded(e.name) + '\t' +
               Encoded(e.scratch) + '\t' + Encoded(e.kept) + '\t' + IdentityField(e.fresh) + '\t' +
               IdentityField(e.old) + '\t' + IdentityField(e.keptCopy) + '\n';
    }
    if (!stepKind.isEmpty()) {
        out += "step\t" + Encoded(stepKind) + '\t' + QByteArray::number(stepStage);
        for (const QString& arg : stepArgs)
            out += '\t' + Encoded(arg);
        out += '\n';
    }
    out += kEnd + '\n';
    return out;
}

QString ChangeJournal::Read(const QByteArray& bytes, const QStringList& knownSteps, ChangeJournal* journal)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.first() != kHeader)
        return QStringLiteral("It is not the record of a change by this program.");
    if (lines.size() < 2 || lines.last() != QByteArray() || lines[lines.size() - 2] != kEnd)
        return QStringLiteral("The record is cut short.");
    lines = lines.mid(1, lines.size() - 3);

    ChangeJournal j;
    bool sawWay = false, sawFolder = false;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.split('\t');
        const QByteArray& tag = f[0];
        if (tag == "way" && (f.size() == 2 || (f.size() == 3 && f[2] == "undone")) && !sawWay) {
            sawWay = true;
            j.undone = f.size() == 3;
            if (f[1] == "preparing")
                j.way = Way::Preparing;
            else if (f[1] == "forward")
                j.way = Way::Forward;
            else if (f[1] == "undoing")
                j.way = Way::Undoing;
            else if (f[1] == "tidying")
                j.way = Way::Tidying;
            else
                return QStringLiteral("It records an unknown way: %1").arg(Decoded(f[1]));
        } else if (tag == "about" && f.size() == 2) {
            j.about = Decoded(f[1]);
        } else if (tag == "why" && f.size() == 2) {
            j.why = Decoded(f[1]);
        } else if (tag == "folder" && f.size() == 2 && !sawFolder) {
            sawFolder = true;
            if (!ReadIdentity(f[1], &j.programFolder))
                return QStringLiteral("Its line \"folder\" is damaged.");
        } else if ((tag == "replace" || tag == "remove" || tag == "stage") && f.size() == 8) {
            Entry e;
            e.kind = tag == "replace" ? Entry::Kind::Replace
                     : tag == "remove" ? Entry::Kind::Remove
                                       : Entry::Kind::Stage;
            e.folder = Decoded(f[1]);
            e.name = Decoded(f[2]);
            e.scratch = Decoded(f[3]);
            e.kept = Decoded(f[4]);
            if (!ReadIdentity(f[5], &e.fresh) || !ReadIdentity(f[6], &e.old) || !ReadIdentity(f[7], &e.keptCopy))
                return QStringLiteral("A file's identity is damaged: %1").arg(e.name);
            if (!IsCleanFolder(e.folder))
                return QStringLiteral("It names a folder that is not the program's own kind of path: %1")
                    .arg(e.folder);
            if (!IsPlainName(e.name))
                return QStringLiteral("It names a file that is not in its folder: %1").arg(e.name);
            // Every file it may rename or remove besides the target carries the program's
            // scratch name of its kind for that very target, so it lies beside it.
            const bool staged = e.kind == Entry::Kind::Stage;
            const bool scratchOk = e.kind == Entry::Kind::Remove
                                       ? e.scratch.isEmpty()
                                       : IsScratchName(e.name, e.scratch,
                                                       staged ? ScratchKind::Staged : ScratchKind::NewContent);
            const bool keptOk = staged ? e.kept.isEmpty() : IsScratchName(e.name, e.kept, ScratchKind::KeptCopy);
            if (!scratchOk || !keptOk)
                return QStringLiteral("It names a file that is not one of the program's scratch files beside %1")
                    .arg(e.name);
            // A target is only ever removed while its kept copy is there.
            if (e.old.Known() != e.keptCopy.Known())
                return QStringLiteral("It records an old file without its kept copy: %1").arg(e.name);
            j.entries.push_back(e);
            if (j.entries.size() > kMostEntries)
                return QStringLiteral("It names more files than a change of the program has.");
        } else if (tag == "step" && f.size() >= 3 && j.stepKind.isEmpty()) {
            j.stepKind = Decoded(f[1]);
            bool ok = false;
            j.stepStage = f[2].toInt(&ok);
            if (!ok)
                return QStringLiteral("Its closing step is damaged.");
            for (qsizetype i = 3; i < f.size(); ++i)
                j.stepArgs << Decoded(f[i]);
        } else {
            return QStringLiteral("A line of it cannot be read: %1").arg(QString::fromUtf8(line.left(80)));
        }
    }
    if (!sawWay || !sawFolder)
        return QStringLiteral("The record is incomplete.");
    if (!j.stepKind.isEmpty()) {
        if (!knownSteps.contains(j.stepKind))
            return QStringLiteral("It names a step this program does not know: %1").arg(j.stepKind);
        if (j.stepStage < 0 || std::size_t(j.stepStage) >= j.entries.size() ||
            j.entries[std::size_t(j.stepStage)].kind != Entry::Kind::Stage)
            return QStringLiteral("Its closing step names no work copy of the change.");
    }
    *journal = j;
    return QString();
}
