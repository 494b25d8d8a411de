#include "change/change_journal.h"

#include "change/change_key.h"
#include "change/content_digest.h"
#include "change/scratch_files.h"
#include "platform/conversions.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QUrl>

namespace {

using Entry = ChangeJournal::Entry;
using Kind = ChangeJournal::Entry::Kind;

const QByteArray kHeader = "trellisgram change 5";
// The version before signed its records with the user's key instead of a plain digest.
const QByteArray kKeyedHeader = "trellisgram change 4";
const QByteArray kAnyHeader = "trellisgram change ";
constexpr std::size_t kMostEntries = ChangeJournal::kMostEntries;
constexpr qsizetype kMostFolders = ChangeJournal::kMostFolders;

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
    case Kind::Overwrite:
        return "overwrite";
    case Kind::Move:
        return "move";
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

QByteArray Digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// How a body and its records are checked: by a digest, or (the earlier version) under
// the user's key.
struct Checker
{
    QByteArray key; // empty: by digest

    QByteArray Body(const QByteArray& body) const
    {
        return key.isEmpty() ? Digest(body) : KeyedCheck(key, body);
    }
    // A record's check, bound to its body's.
    QByteArray Record(const QByteArray& content, const QByteArray& bodyCheck) const
    {
        const QByteArray bound = bodyCheck + '\n' + content;
        return key.isEmpty() ? Digest(bound) : KeyedCheck(key, bound);
    }
};

QByteArray Record(const ChangeJournal& j, const QByteArray& content)
{
    return content + '\t' + Checker().Record(content, j.bodyCheck) + '\n';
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
    const bool markOk = staged ? e->mark.isEmpty() && f[5] == "-"
                               : IsScratchName(e->name, e->mark, ScratchKind::KeptCopy) &&
                                     (f[5] == "o" || (f[5] == "n" && kind != Kind::Overwrite));
    if (!scratchOk || !markOk) {
        *problem = QStringLiteral("It names a file that is not one of the program's scratch files beside %1")
                       .arg(OneLine(e->name, 200));
        return false;
    }
    // A moved file is one of the user's named files beside the target, never a file of the
    // program's own (a crafted record must not move a kept copy or a new file about).
    if (kind == Kind::Move) {
        e->source = Decoded(f[6]);
        const bool scratchLike = IsAnyScratchName(e->source, ScratchKind::NewContent) ||
                                 IsAnyScratchName(e->source, ScratchKind::KeptCopy) ||
                                 IsAnyScratchName(e->source, ScratchKind::Staged);
        if (!IsPlainName(e->source) || e->source == e->name || scratchLike) {
            *problem = QStringLiteral("It moves a file that is not one the program moves: %1")
                           .arg(OneLine(e->source, 200));
            return false;
        }
    }
    // A work copy the step would load lies in the program folder.
    if (staged && e->folder.startsWith(QLatin1Char('/'))) {
        *problem = QStringLiteral("It names a work copy outside the program folder: %1")
                       .arg(OneLine(e->folder, 200));
        return false;
    }
    return true;
}

// One line of the body; false with *problem set when it cannot be taken.
bool ReadBodyLine(const QByteArray& line, ChangeJournal* j, QString* problem)
{
    const QList<QByteArray> f = line.split('\t');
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
    } else if (((tag == "replace" || tag == "remove" || tag == "stage" || tag == "overwrite") &&
                f.size() == 6) ||
               (tag == "move" && f.size() == 7)) {
        if (j->entries.size() >= kMostEntries) {
            *problem = QStringLiteral("A line of it cannot be read: %1")
                           .arg(OneLine(QString::fromUtf8(line.left(80)), 80));
            return false;
        }
        Entry e;
        const Kind kind = tag == "replace"     ? Kind::Replace
                          : tag == "remove"    ? Kind::Remove
                          : tag == "overwrite" ? Kind::Overwrite
                          : tag == "move"      ? Kind::Move
                                               : Kind::Stage;
        if (!ReadEntry(kind, f, &e, problem))
            return false;
        // One file is moved once, from a name no entry writes: a second move of it, or a move
        // of what an entry put in place, would rename what the first already took away, and
        // a chain of moves would turn back on itself. A name a move frees is taken only by a
        // later move, keeping nothing of it (the file that left it is the first move's).
        for (const Entry& other : std::as_const(j->entries)) {
            if (other.folder != e.folder)
                continue;
            const bool movedTwice =
                kind == Kind::Move && other.kind == Kind::Move && other.source == e.source;
            const bool movesATarget = kind == Kind::Move && other.name == e.source;
            const bool takesAFreedName = other.kind == Kind::Move && other.source == e.name;
            if (movedTwice || movesATarget || (takesAFreedName && (kind != Kind::Move || e.old))) {
                *problem = QStringLiteral("It moves one file twice: %1")
                               .arg(OneLine(movedTwice || movesATarget ? e.source : e.name, 200));
                return false;
            }
        }
        j->entries.push_back(e);
    } else if (tag == "step" && f.size() == 2 && j->stepKind.isEmpty()) {
        j->stepKind = Decoded(f[1]);
        if (j->stepKind.isEmpty()) {
            *problem = QStringLiteral("Its closing step is damaged.");
            return false;
        }
    } else {
        *problem = QStringLiteral("A line of it cannot be read: %1")
                       .arg(OneLine(QString::fromUtf8(line.left(80)), 80));
        return false;
    }
    return true;
}

// The body's lines between the header and the check; false with *problem set when one
// cannot be taken. Not strict (a damaged body, read only to name what it concerns):
// every line that reads is taken, the others passed by.
bool ReadBody(const QByteArray& body, ChangeJournal* j, QString* problem, bool strict = true)
{
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype i = 1; i + 1 < lines.size() || (!strict && i < lines.size()); ++i) {
        QString unread;
        if (!ReadBodyLine(lines[i], j, &unread) && strict) {
            *problem = unread;
            return false;
        }
    }
    if (strict && j->id.isEmpty()) {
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
        if (j->entries[i].Digested() ? !IsHex(digest, 32) : digest != "-")
            return false;
    }
    for (std::size_t i = 0; i < j->entries.size(); ++i)
        if (j->entries[i].Digested())
            j->entries[i].fresh = digests[qsizetype(i)];
    return true;
}

// Whether tail (bytes after the last line end) can be what a power cut left of the
// append of j's next record: a beginning of it, byte for byte where its bytes are known
// (a digest's only by being hex), or bytes a file system had not yet filled in (zeros),
// and never longer than that record.
bool IsTornNextRecord(const QByteArray& tail, const ChangeJournal& j)
{
    if (j.done || j.undone)
        return false; // nothing follows either
    // The shapes the next record may have: '#' stands for a hex digit.
    QByteArrayList shapes;
    if (j.ready) {
        shapes = {"done", "undone"};
    } else {
        QByteArrayList digests;
        for (const Entry& e : j.entries)
            digests << (e.Digested() ? QByteArray(32, '#') : QByteArray("-"));
        shapes = {"ready\t" + digests.join(' ')};
    }
    const auto fits = [&tail](QByteArray shape) {
        shape += '\t' + QByteArray(64, '#');
        if (tail.size() > shape.size())
            return false;
        qsizetype i = 0;
        for (; i < tail.size() && tail[i] != '\0'; ++i) {
            const char c = tail[i];
            if (shape[i] == '#' ? !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) : c != shape[i])
                return false;
        }
        for (; i < tail.size(); ++i)
            if (tail[i] != '\0')
                return false;
        return true;
    };
    return std::any_of(shapes.cbegin(), shapes.cend(), fits);
}

} // namespace

int ChangeJournal::FreedBefore(std::size_t i) const
{
    const Entry& e = entries[i];
    for (std::size_t k = 0; k < i; ++k)
        if (entries[k].kind == Entry::Kind::Move && entries[k].folder == e.folder &&
            entries[k].source == e.name)
            return int(k);
    return -1;
}

QByteArray ChangeJournal::BodyBytes()
{
    QByteArray out = kHeader + '\n';
    out += "id\t" + id + '\n';
    out += "about\t" + Encoded(about) + '\n';
    for (const QString& folder : std::as_const(folders))
        out += "folder\t" + Encoded(folder) + '\n';
    for (const Entry& e : entries) {
        const QByteArray old = e.kind == Kind::Stage ? "-" : e.old ? "o" : "n";
        out += QByteArray(KindName(e.kind)) + '\t' + Encoded(e.folder) + '\t' + Encoded(e.name) + '\t' +
               Encoded(e.scratch) + '\t' + Encoded(e.mark) + '\t' + old;
        if (e.kind == Kind::Move)
            out += '\t' + Encoded(e.source);
        out += '\n';
    }
    if (!stepKind.isEmpty())
        out += "step\t" + Encoded(stepKind) + '\n';
    bodyCheck = Checker().Body(out);
    return out + "check\t" + bodyCheck + '\n';
}

QByteArray ChangeJournal::ReadyRecord() const
{
    QByteArrayList digests;
    for (const Entry& e : entries)
        digests << (e.fresh.isEmpty() ? QByteArray("-") : e.fresh);
    return Record(*this, "ready\t" + digests.join(' '));
}

QByteArray ChangeJournal::DoneRecord() const
{
    return Record(*this, "done");
}

QByteArray ChangeJournal::UndoneRecord() const
{
    return Record(*this, "undone");
}

ChangeJournal::ReadResult ChangeJournal::Read(const QByteArray& bytes, ChangeJournal* journal,
                                              QString* problem, const std::function<QByteArray()>& earlierKey)
{
    *journal = ChangeJournal();
    const auto damaged = [&](const QString& why) {
        *problem = why;
        return ReadResult::Damaged;
    };
    if (bytes.isEmpty())
        return damaged(QStringLiteral("It is empty."));
    if (!bytes.startsWith(kAnyHeader))
        return damaged(QStringLiteral("It does not begin as the program's records do."));
    Checker checker;
    if (bytes.startsWith(kKeyedHeader + '\n')) {
        checker.key = earlierKey ? earlierKey() : QByteArray();
        if (checker.key.isEmpty()) {
            *problem = QStringLiteral("It is the record of an earlier version of the program, signed with a "
                                      "key this program cannot find.");
            return ReadResult::Refused;
        }
    } else if (!bytes.startsWith(kHeader + '\n')) {
        *problem = QStringLiteral("It is the record of another version of the program, which this one "
                                  "cannot finish.");
        return ReadResult::Refused;
    }
    // The body ends with its check. It came into place whole, so one without its check,
    // or whose check does not fit, is damaged: read only to name what it concerns.
    const qsizetype checkAt = bytes.indexOf("\ncheck\t");
    const qsizetype bodyEnd = checkAt < 0 ? -1 : bytes.indexOf('\n', checkAt + 1);
    if (bodyEnd < 0) {
        QString unused;
        ReadBody(bytes, journal, &unused, false);
        return damaged(QStringLiteral("It ends inside its first part."));
    }
    const QByteArray body = bytes.left(checkAt + 1);
    const QByteArray bodyCheck = bytes.mid(checkAt + 7, bodyEnd - checkAt - 7);
    if (bodyCheck != checker.Body(body)) {
        QString unused;
        ReadBody(body, journal, &unused, false);
        return damaged(QStringLiteral("Its first part is not what the program wrote."));
    }
    ChangeJournal j;
    if (!ReadBody(body, &j, problem))
        return ReadResult::Refused;
    j.bodyCheck = bodyCheck;
    *journal = j;

    // The records after the body, each whole and in its order. Only the last may be torn:
    // an append a power cut stopped before its sync returned, which nothing relied on.
    QList<QByteArray> records = bytes.mid(bodyEnd + 1).split('\n');
    const QByteArray tail = records.takeLast();
    j.tornTail = !tail.isEmpty();
    j.wholeSize = bytes.size() - tail.size();
    for (const QByteArray& line : std::as_const(records)) {
        const qsizetype tab = line.lastIndexOf('\t');
        const QByteArray content = line.left(std::max<qsizetype>(tab, 0));
        bool ok = tab > 0 && line.mid(tab + 1) == checker.Record(content, j.bodyCheck);
        const QList<QByteArray> f = content.split('\t');
        if (ok && f[0] == "ready" && f.size() == 2 && !j.ready)
            ok = j.ready = ReadReady(f[1], &j);
        else if (ok && f[0] == "done" && f.size() == 1 && j.ready && !j.done && !j.undone)
            j.done = true;
        else if (ok && f[0] == "undone" && f.size() == 1 && j.ready && !j.done && !j.undone)
            j.undone = true;
        else
            ok = false;
        if (!ok)
            return damaged(QStringLiteral("A record after its first part is not what the program wrote."));
    }
    // A torn append holds the start of the one record that could come next, no more.
    if (j.tornTail && !IsTornNextRecord(tail, j))
        return damaged(QStringLiteral("It ends in something else than the start of a record the program "
                                      "writes."));
    *journal = j;
    return ReadResult::Usable;
}
