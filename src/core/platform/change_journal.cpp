#include "platform/change_journal.h"

#include "platform/change_key.h"
#include "platform/content_digest.h"
#include "platform/conversions.h"
#include "platform/scratch_files.h"

#include <algorithm>
#include <QUrl>

namespace {

using Entry = ChangeJournal::Entry;
using Kind = ChangeJournal::Entry::Kind;

const QByteArray kHeader = "trellisgram change 4";
const QByteArray kAnyHeader = "trellisgram change ";
constexpr std::size_t kMostEntries = 64;
constexpr qsizetype kMostFolders = 8;

QByteArray Encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text, "/");
}

QString Decoded(const QByteArray& field)
{
    return QUrl::fromPercentEncoding(field);
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Remove:
        return "remove";
    case Kind::Stage:
        return "stage";
    case Kind::Replace:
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
    if (folder.startsWith(QLatin1Char('/'))) {
        if (folder == QLatin1String("/"))
            return true;
        const QStringList parts = folder.split(QLatin1Char('/')).mid(1);
        return std::all_of(parts.cbegin(), parts.cend(), IsPlainName);
    }
    const QStringList parts = folder.split(QLatin1Char('/'));
    return std::all_of(parts.cbegin(), parts.cend(), IsPlainName);
}

bool IsHex(const QByteArray& text, qsizetype size)
{
    return text.size() == size && std::all_of(text.cbegin(), text.cend(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

QByteArray BodyCheck(const QByteArray& body, const QByteArray& key)
{
    const QByteArray check = KeyedCheck(key, body);
    return check.isEmpty() ? QByteArray("-") : check;
}

// A record's check: under the key, bound to its body; without one, a digest that tells
// a torn record.
QByteArray RecordCheck(const QByteArray& content, const QByteArray& bodyCheck, const QByteArray& key)
{
    if (!key.isEmpty())
        return KeyedCheck(key, bodyCheck + '\n' + content);
    ContentDigest digest;
    digest.Add(content);
    return "x" + digest.Hex();
}

QByteArray Record(const ChangeJournal& j, const QByteArray& content, const QByteArray& key)
{
    return content + '\t' + RecordCheck(content, j.bodyCheck, key) + '\n';
}

// One entry line's fields after its kind; empty with *problem set when it is refused.
bool ReadEntry(Kind kind, const QList<QByteArray>& f, Entry* e, QString* problem)
{
    e->kind = kind;
    e->folder = Decoded(f[1]);
    e->name = Decoded(f[2]);
    e->scratch = Decoded(f[3]);
    e->mark = Decoded(f[4]);
    e->old = f[5] == "o";
    if (!IsCleanFolder(e->folder)) {
        *problem = QStringLiteral("It names a folder that is not the program's own kind of path: %1")
                       .arg(OneLine(e->folder, 200));
        return false;
    }
    if (!IsPlainName(e->name)) {
        *problem = QStringLiteral("It names a file that is not in its folder: %1").arg(OneLine(e->name, 200));
        return false;
    }
    // Every file it may make, rename or remove besides the target carries the program's
    // scratch name of its kind for that very target, so it lies beside it.
    const bool staged = kind == Kind::Stage;
    const bool scratchOk =
        IsScratchName(e->name, e->scratch, staged ? ScratchKind::Staged : ScratchKind::NewContent);
    const bool markOk =
        staged ? e->mark.isEmpty() && f[5] == "-"
               : IsScratchName(e->name, e->mark, ScratchKind::KeptCopy) && (f[5] == "o" || f[5] == "n");
    if (!scratchOk || !markOk) {
        *problem = QStringLiteral("It names a file that is not one of the program's scratch files beside %1")
                       .arg(OneLine(e->name, 200));
        return false;
    }
    // A work copy the step would load lies in the program folder.
    if (staged && e->folder.startsWith(QLatin1Char('/'))) {
        *problem = QStringLiteral("It names a work copy outside the program folder: %1")
                       .arg(OneLine(e->folder, 200));
        return false;
    }
    return true;
}

// The body's lines between the header and the check; false with *problem set when refused.
bool ReadBody(const QByteArray& body, ChangeJournal* j, QString* problem)
{
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split('\t');
        const QByteArray& tag = f[0];
        if (tag == "id" && f.size() == 2 && j->id.isEmpty()) {
            if (!IsHex(f[1], 32)) {
                *problem = QStringLiteral("Its id is damaged.");
                return false;
            }
            j->id = f[1];
        } else if (tag == "about" && f.size() == 2) {
            j->about = Decoded(f[1]);
        } else if (tag == "folder" && f.size() == 2 && j->folders.size() < kMostFolders) {
            const QString folder = Decoded(f[1]);
            if (!IsCleanFolder(folder) || folder == QLatin1String(".")) {
                *problem = QStringLiteral("It names a folder that is not the program's own kind of path: %1")
                               .arg(OneLine(folder, 200));
                return false;
            }
            j->folders << folder;
        } else if ((tag == "replace" || tag == "remove" || tag == "stage") && f.size() == 6) {
            Entry e;
            const Kind kind = tag == "replace" ? Kind::Replace : tag == "remove" ? Kind::Remove : Kind::Stage;
            if (!ReadEntry(kind, f, &e, problem))
                return false;
            j->entries.push_back(e);
            if (j->entries.size() > kMostEntries) {
                *problem = QStringLiteral("It names more files than a change of the program has.");
                return false;
            }
        } else if (tag == "step" && f.size() == 2 && j->stepKind.isEmpty()) {
            j->stepKind = Decoded(f[1]);
            if (j->stepKind.isEmpty()) {
                *problem = QStringLiteral("Its closing step is damaged.");
                return false;
            }
        } else {
            *problem = QStringLiteral("A line of it cannot be read: %1")
                           .arg(OneLine(QString::fromUtf8(lines[i].left(80)), 80));
            return false;
        }
    }
    if (j->id.isEmpty()) {
        *problem = QStringLiteral("The record is incomplete.");
        return false;
    }
    return true;
}

// The ready record's digests, one an entry; false when they do not fit the entries.
bool ReadReady(const QByteArray& field, ChangeJournal* j)
{
    const QList<QByteArray> digests = field.split(' ');
    if (std::size_t(digests.size()) != j->entries.size())
        return false;
    for (std::size_t i = 0; i < j->entries.size(); ++i) {
        const QByteArray& digest = digests[qsizetype(i)];
        const bool replace = j->entries[i].kind == Kind::Replace;
        if (replace ? !IsHex(digest, 32) : digest != "-")
            return false;
    }
    for (std::size_t i = 0; i < j->entries.size(); ++i)
        if (j->entries[i].kind == Kind::Replace)
            j->entries[i].fresh = digests[qsizetype(i)];
    return true;
}

} // namespace

QByteArray ChangeJournal::BodyBytes(const QByteArray& key)
{
    QByteArray out = kHeader + '\n';
    out += "id\t" + id + '\n';
    out += "about\t" + Encoded(about) + '\n';
    for (const QString& folder : std::as_const(folders))
        out += "folder\t" + Encoded(folder) + '\n';
    for (const Entry& e : entries) {
        const QByteArray old = e.kind == Kind::Stage ? "-" : e.old ? "o" : "n";
        out += QByteArray(KindName(e.kind)) + '\t' + Encoded(e.folder) + '\t' + Encoded(e.name) + '\t' +
               Encoded(e.scratch) + '\t' + Encoded(e.mark) + '\t' + old + '\n';
    }
    if (!stepKind.isEmpty())
        out += "step\t" + Encoded(stepKind) + '\n';
    bodyCheck = BodyCheck(out, key);
    return out + "check\t" + bodyCheck + '\n';
}

QByteArray ChangeJournal::ReadyRecord(const QByteArray& key) const
{
    QByteArrayList digests;
    for (const Entry& e : entries)
        digests << (e.fresh.isEmpty() ? QByteArray("-") : e.fresh);
    return Record(*this, "ready\t" + digests.join(' '), key);
}

QByteArray ChangeJournal::DoneRecord(const QByteArray& key) const
{
    return Record(*this, "done", key);
}

ChangeJournal::ReadResult ChangeJournal::Read(const QByteArray& bytes, const QByteArray& key,
                                              ChangeJournal* journal, QString* problem)
{
    // Nothing, or only the start of the first line: a journal cut short as it was begun.
    if ((kHeader + '\n').startsWith(bytes))
        return ReadResult::CutShort;
    if (!bytes.startsWith(kAnyHeader)) {
        *problem = QStringLiteral("It is not the record of a change by this program.");
        return ReadResult::Refused;
    }
    if (!bytes.startsWith(kHeader + '\n')) {
        *problem = QStringLiteral("It is the record of an earlier version of the program, which this one "
                                  "cannot finish.");
        return ReadResult::Refused;
    }
    // The body ends with its check; a body without one was never written whole, and the
    // change makes no file before it is.
    const qsizetype checkAt = bytes.indexOf("\ncheck\t");
    const qsizetype bodyEnd = checkAt < 0 ? -1 : bytes.indexOf('\n', checkAt + 1);
    if (bodyEnd < 0)
        return ReadResult::CutShort;
    const QByteArray body = bytes.left(checkAt + 1);
    ChangeJournal j;
    if (!ReadBody(body, &j, problem))
        return ReadResult::Refused;
    j.bodyCheck = bytes.mid(checkAt + 7, bodyEnd - checkAt - 7);
    j.signedForUser = !key.isEmpty() && j.bodyCheck == BodyCheck(body, key);
    // Records are checked under the key only when the body is signed by it; unsigned for
    // this user (no key, or another's), a record still has to be whole.
    const QByteArray recordKey = j.signedForUser ? key : QByteArray();

    // The records after the body, in their order, up to the first that does not read.
    const QByteArray rest = bytes.mid(bodyEnd + 1);
    QList<QByteArray> records = rest.split('\n');
    const bool lastEnded = records.last().isEmpty();
    records.removeLast();
    for (const QByteArray& line : std::as_const(records)) {
        const qsizetype tab = line.lastIndexOf('\t');
        const QByteArray content = line.left(std::max<qsizetype>(tab, 0));
        const QByteArray check = line.mid(tab + 1);
        bool ok = tab > 0 && (check == RecordCheck(content, j.bodyCheck, recordKey) ||
                              (!j.signedForUser && IsHex(check, 64)));
        const QList<QByteArray> f = content.split('\t');
        if (ok && f[0] == "ready" && f.size() == 2 && !j.ready)
            ok = j.ready = ReadReady(f[1], &j);
        else if (ok && f[0] == "done" && f.size() == 1 && j.ready && !j.done)
            j.done = true;
        else
            ok = false;
        if (!ok) {
            j.unreadTail = true;
            break;
        }
    }
    if (!lastEnded)
        j.unreadTail = true;
    *journal = j;
    return ReadResult::Usable;
}
