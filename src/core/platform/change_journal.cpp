#include "platform/change_journal.h"

#include "platform/change_key.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "platform/scratch_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

namespace {

const QByteArray kHeader = "trellisgram change 3";
const QByteArray kAnyHeader = "trellisgram change ";
constexpr std::size_t kMostEntries = 64;

QByteArray Encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text, "/");
}

QString Decoded(const QByteArray& field)
{
    return QUrl::fromPercentEncoding(field);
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

} // namespace

// ---- digests ----------------------------------------------------------------------------

ContentDigest::ContentDigest() : m_state(XXH3_createState())
{
    XXH3_128bits_reset(static_cast<XXH3_state_t*>(m_state));
}

ContentDigest::~ContentDigest()
{
    XXH3_freeState(static_cast<XXH3_state_t*>(m_state));
}

void ContentDigest::Add(const char* bytes, std::size_t size)
{
    XXH3_128bits_update(static_cast<XXH3_state_t*>(m_state), bytes, size);
}

QByteArray ContentDigest::Hex() const
{
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(static_cast<XXH3_state_t*>(m_state)));
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest).toHex();
}

namespace {

// Opens path for reading when it is a regular file (a link is not followed); -1 when
// there is no such file; EFileError when it cannot be read.
int OpenToCompare(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return -1;
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(path, SystemErrorText(errno)));
    }
    if (!S_ISREG(st.st_mode))
        throw EFileError(QStringLiteral("Cannot read file: %1\nNot a regular file").arg(path));
    FileAccessFailure failure;
    const int fd = OpenRegularFile(path, st, &failure);
    if (fd < 0)
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(path, failure.Reason()));
    return fd;
}

// Reads up to size bytes; fewer only at the end of the file. fd stays open on an error.
qint64 ReadFull(int fd, char* into, qint64 size, const QString& path)
{
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, std::size_t(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(path, SystemErrorText(errno)));
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

constexpr qint64 kChunk = 1 << 20;

} // namespace

void ReadInPieces(int fd, const QString& path, const std::function<void(const char*, std::size_t)>& each)
{
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 got = ReadFull(fd, chunk.data(), kChunk, path);
        each(chunk.constData(), std::size_t(got));
        if (got < kChunk)
            break;
    }
}

QByteArray ContentDigest::OfFile(const QString& path)
{
    const int fd = OpenToCompare(path);
    if (fd < 0)
        return {};
    ContentDigest digest;
    try {
        ReadInPieces(fd, path, [&digest](const char* bytes, std::size_t size) { digest.Add(bytes, size); });
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return digest.Hex();
}

bool SameBytes(const QString& a, const QString& b)
{
    const int fa = OpenToCompare(a);
    if (fa < 0)
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(a, SystemErrorText(ENOENT)));
    int fb = -1;
    try {
        fb = OpenToCompare(b);
    } catch (...) {
        ::close(fa);
        throw;
    }
    if (fb < 0) {
        ::close(fa);
        throw EFileError(QStringLiteral("Cannot read file: %1\n%2").arg(b, SystemErrorText(ENOENT)));
    }
    QByteArray ca(kChunk, Qt::Uninitialized), cb(kChunk, Qt::Uninitialized);
    bool same = true;
    try {
        for (;;) {
            const qint64 ga = ReadFull(fa, ca.data(), kChunk, a);
            const qint64 gb = ReadFull(fb, cb.data(), kChunk, b);
            if (ga != gb || std::memcmp(ca.constData(), cb.constData(), std::size_t(ga)) != 0) {
                same = false;
                break;
            }
            if (ga < kChunk)
                break;
        }
    } catch (...) {
        ::close(fb);
        ::close(fa);
        throw;
    }
    ::close(fa);
    ::close(fb);
    return same;
}

QString BoundedText(const QString& text, int limit)
{
    QString line;
    for (const QChar c : text)
        line += c.isPrint() ? c : QLatin1Char(' ');
    line = line.simplified();
    if (line.size() > limit)
        line = line.left(limit - 3) + QStringLiteral("...");
    return line;
}

// ---- the record -------------------------------------------------------------------------

QByteArray ChangeJournal::BodyBytes(const QByteArray& key)
{
    QByteArray out = kHeader + '\n';
    out += "id\t" + id + '\n';
    out += "about\t" + Encoded(about) + '\n';
    for (const Entry& e : entries)
        out += QByteArray(KindName(e.kind)) + '\t' + Encoded(e.folder) + '\t' + Encoded(e.name) + '\t' +
               Encoded(e.scratch) + '\t' + Encoded(e.kept) + '\n';
    if (!stepKind.isEmpty())
        out += "step\t" + Encoded(stepKind) + '\n';
    bodyCheck = BodyCheck(out, key);
    return out + "check\t" + bodyCheck + '\n';
}

namespace {

QByteArray Record(const ChangeJournal& j, const QByteArray& content, const QByteArray& key)
{
    return content + '\t' + RecordCheck(content, j.bodyCheck, key) + '\n';
}

} // namespace

QByteArray ChangeJournal::ReadyRecord(const QByteArray& key) const
{
    QByteArrayList files;
    for (const Entry& e : entries)
        files << (e.old ? "o:" : "n:") + (e.fresh.isEmpty() ? QByteArray("-") : e.fresh);
    return Record(*this, "ready\t" + files.join(' '), key);
}

QByteArray ChangeJournal::DoneRecord(const QByteArray& key) const
{
    return Record(*this, "done", key);
}

QByteArray ChangeJournal::UndoneRecord(const QByteArray& key) const
{
    return Record(*this, "undone\t" + Encoded(BoundedText(why, 2000)), key);
}

ChangeJournal::ReadResult ChangeJournal::Read(const QByteArray& bytes, const QByteArray& key,
                                              ChangeJournal* journal, QString* problem)
{
    const auto refuse = [problem](const QString& why) {
        *problem = why;
        return ReadResult::Refused;
    };
    if (!bytes.startsWith(kAnyHeader))
        return refuse(QStringLiteral("It is not the record of a change by this program."));
    if (!bytes.startsWith(kHeader + '\n'))
        return refuse(QStringLiteral("It is the record of an earlier version of the program, which this one "
                                     "cannot finish."));
    // The body ends with its check; a body without one was never written whole, and the
    // change makes no file before it is.
    qsizetype checkAt = bytes.indexOf("\ncheck\t");
    const qsizetype bodyEnd = checkAt < 0 ? -1 : bytes.indexOf('\n', checkAt + 1);
    if (bodyEnd < 0)
        return ReadResult::CutShort;
    const QByteArray body = bytes.left(checkAt + 1);
    const QByteArray check = bytes.mid(checkAt + 7, bodyEnd - checkAt - 7);

    ChangeJournal j;
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].split('\t');
        const QByteArray& tag = f[0];
        if (tag == "id" && f.size() == 2 && j.id.isEmpty()) {
            if (!IsHex(f[1], 32))
                return refuse(QStringLiteral("Its id is damaged."));
            j.id = f[1];
        } else if (tag == "about" && f.size() == 2) {
            j.about = Decoded(f[1]);
        } else if ((tag == "replace" || tag == "remove" || tag == "stage") && f.size() == 5) {
            Entry e;
            e.kind = tag == "replace"  ? Entry::Kind::Replace
                     : tag == "remove" ? Entry::Kind::Remove
                                       : Entry::Kind::Stage;
            e.folder = Decoded(f[1]);
            e.name = Decoded(f[2]);
            e.scratch = Decoded(f[3]);
            e.kept = Decoded(f[4]);
            if (!IsCleanFolder(e.folder))
                return refuse(
                    QStringLiteral("It names a folder that is not the program's own kind of path: %1")
                        .arg(BoundedText(e.folder, 200)));
            if (!IsPlainName(e.name))
                return refuse(QStringLiteral("It names a file that is not in its folder: %1")
                                  .arg(BoundedText(e.name, 200)));
            // Every file it may make, rename or remove besides the target carries the
            // program's scratch name of its kind for that very target, so it lies beside it.
            const bool staged = e.kind == Entry::Kind::Stage;
            const bool scratchOk =
                IsScratchName(e.name, e.scratch, staged ? ScratchKind::Staged : ScratchKind::NewContent);
            const bool keptOk =
                staged ? e.kept.isEmpty() : IsScratchName(e.name, e.kept, ScratchKind::KeptCopy);
            if (!scratchOk || !keptOk)
                return refuse(QStringLiteral("It names a file that is not one of the program's scratch files "
                                             "beside %1")
                                  .arg(BoundedText(e.name, 200)));
            // A work copy the step would load lies in the program folder.
            if (staged && e.folder.startsWith(QLatin1Char('/')))
                return refuse(QStringLiteral("It names a work copy outside the program folder: %1")
                                  .arg(BoundedText(e.folder, 200)));
            j.entries.push_back(e);
            if (j.entries.size() > kMostEntries)
                return refuse(QStringLiteral("It names more files than a change of the program has."));
        } else if (tag == "step" && f.size() == 2 && j.stepKind.isEmpty()) {
            j.stepKind = Decoded(f[1]);
            if (j.stepKind.isEmpty())
                return refuse(QStringLiteral("Its closing step is damaged."));
        } else {
            return refuse(QStringLiteral("A line of it cannot be read: %1")
                              .arg(BoundedText(QString::fromUtf8(lines[i].left(80)), 80)));
        }
    }
    if (j.id.isEmpty())
        return refuse(QStringLiteral("The record is incomplete."));
    const QByteArray bodyCheck = BodyCheck(body, key);
    j.signedForUser = !key.isEmpty() && check == bodyCheck;
    // Records are checked under the key only when the body is signed by it.
    const QByteArray recordKey = j.signedForUser ? key : QByteArray();
    j.bodyCheck = check;
    const QByteArray& checkFor = check;

    // The records appended after the body, in their order; the last one may be torn.
    QList<QByteArray> records = bytes.mid(bodyEnd + 1).split('\n');
    const bool lastTorn = !records.last().isEmpty();
    records.removeLast();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QByteArray& line = records[i];
        const qsizetype tab = line.lastIndexOf('\t');
        const QByteArray content = tab < 0 ? QByteArray() : line.left(tab);
        const QByteArray lineCheck = tab < 0 ? QByteArray() : line.mid(tab + 1);
        // Unsigned for this user (no key, or another's): a record still has to be whole.
        const bool checked = tab > 0 && (lineCheck == RecordCheck(content, checkFor, recordKey) ||
                                         (!j.signedForUser && IsHex(lineCheck, 64)));
        const QList<QByteArray> f = content.split('\t');
        bool ok = checked;
        if (ok && f[0] == "ready" && f.size() == 2 && !j.ready) {
            const QList<QByteArray> files = f[1].split(' ');
            std::vector<Entry> entries = j.entries;
            ok = std::size_t(files.size()) == entries.size();
            for (std::size_t e = 0; ok && e < entries.size(); ++e) {
                const QByteArray& file = files[qsizetype(e)];
                Entry& entry = entries[e];
                ok = file.size() > 2 && (file.startsWith("o:") || file.startsWith("n:"));
                entry.old = file.startsWith("o:");
                const QByteArray fresh = file.mid(2);
                if (ok && fresh != "-") {
                    ok = IsHex(fresh, 32) && entry.kind == Entry::Kind::Replace;
                    entry.fresh = fresh;
                } else if (ok) {
                    ok = entry.kind != Entry::Kind::Replace;
                }
                ok = ok && !(entry.old && entry.kind == Entry::Kind::Stage);
            }
            if (ok) {
                j.entries = entries;
                j.ready = true;
            }
        } else if (ok && f[0] == "done" && f.size() == 1 && j.ready && !j.done && !j.undone) {
            j.done = true;
        } else if (ok && f[0] == "undone" && f.size() == 2 && j.ready && !j.done && !j.undone) {
            j.undone = true;
            j.why = Decoded(f[1]);
        } else {
            ok = false;
        }
        if (!ok) {
            // A power cut while the last record was written: it never counted, as the
            // change went on only once it was on the disk.
            if (i + 1 == records.size() && !lastTorn)
                break;
            return refuse(QStringLiteral("A record of it is damaged."));
        }
    }
    *journal = j;
    return ReadResult::Usable;
}
