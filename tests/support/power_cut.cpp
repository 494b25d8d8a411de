#include "support/power_cut.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace power_cut {

QDataStream& operator<<(QDataStream& s, const Meta& m)
{
    return s << m.user << m.group << m.mode << m.note;
}
QDataStream& operator>>(QDataStream& s, Meta& m)
{
    return s >> m.user >> m.group >> m.mode >> m.note;
}
QDataStream& operator<<(QDataStream& s, const View& v)
{
    return s << v.listings << v.bytes << v.meta;
}
QDataStream& operator>>(QDataStream& s, View& v)
{
    return s >> v.listings >> v.bytes >> v.meta;
}
QDataStream& operator<<(QDataStream& s, const Point& p)
{
    return s << p.what << p.renamed << p.synced << p.current << p.durable;
}
QDataStream& operator>>(QDataStream& s, Point& p)
{
    return s >> p.what >> p.renamed >> p.synced >> p.current >> p.durable;
}
QDataStream& operator<<(QDataStream& s, const Object& o)
{
    return s << o.folder << o.mode;
}
QDataStream& operator>>(QDataStream& s, Object& o)
{
    return s >> o.folder >> o.mode;
}
QDataStream& operator<<(QDataStream& s, const Sync& y)
{
    return s << y.point << y.path << y.folder << y.caller << y.dropped << y.checkpoint << y.nameChange;
}
QDataStream& operator>>(QDataStream& s, Sync& y)
{
    return s >> y.point >> y.path >> y.folder >> y.caller >> y.dropped >> y.checkpoint >> y.nameChange;
}
QDataStream& operator<<(QDataStream& s, const Checkpoint& c)
{
    return s << c.point << c.name;
}
QDataStream& operator>>(QDataStream& s, Checkpoint& c)
{
    return s >> c.point >> c.name;
}

namespace {

QByteArray KeyOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

const QByteArray& EmptyKey()
{
    static const QByteArray key = KeyOf(QByteArray());
    return key;
}

QString PathOfDescriptor(int fd)
{
    char buffer[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    return n > 0 ? QFile::decodeName(QByteArray(buffer, int(n))) : QStringLiteral("descriptor %1").arg(fd);
}

QString PathAt(int dirfd, const char* path)
{
    const QString name = QFile::decodeName(path);
    if (name.startsWith(QLatin1Char('/')) || dirfd == AT_FDCWD)
        return QFileInfo(name).absoluteFilePath();
    return PathOfDescriptor(dirfd) + QLatin1Char('/') + name;
}

// An object is known by its device, inode and birth time: an inode number a removed file
// freed is soon given to a new file, which must not inherit the old one's durable bytes.
using Identity = std::tuple<quint64, quint64, qint64, quint32>;

bool StatOf(int dirfd, const char* path, int flags, struct statx* st)
{
    return ::statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, st) == 0;
}

Identity IdentityOf(const struct statx& st)
{
    const bool born = (st.stx_mask & STATX_BTIME) != 0;
    return {makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino, born ? st.stx_btime.tv_sec : 0,
            born ? st.stx_btime.tv_nsec : 0};
}

// The extended attribute a kept copy notes its file's owner in.
constexpr char kOwnerNote[] = "user.trellisgram.owner";

Meta MetaOf(const QByteArray& path, const struct statx& st)
{
    Meta m{st.stx_uid, st.stx_gid, quint32(st.stx_mode & 07777), QByteArray()};
    char note[64];
    const ssize_t n = ::lgetxattr(path.constData(), kOwnerNote, note, sizeof note);
    if (n > 0)
        m.note = QByteArray(note, int(n));
    return m;
}

qint64 Nanoseconds(const struct statx_timestamp& t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 NowNanoseconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Who called a sync, by the file its code lies in: "program" for this executable (the
// program's code is linked into it), "SQLite" for the library SQLite is, else the
// library's file name.
QString CallerOf(const void* address)
{
    Dl_info here{}, there{};
    if (::dladdr(reinterpret_cast<const void*>(&CallerOf), &here) == 0 || ::dladdr(address, &there) == 0 ||
        !there.dli_fname)
        return QStringLiteral("unknown");
    if (there.dli_fbase == here.dli_fbase)
        return QStringLiteral("program");
    const QString file = QFileInfo(QFile::decodeName(there.dli_fname)).fileName();
    return file.contains(QLatin1String("sqlite"), Qt::CaseInsensitive) ? QStringLiteral("SQLite") : file;
}

// What the recording knows of the disk while a change runs.
class Recorder
{
public:
    explicit Recorder(const QStringList& roots, int dropSync) : m_dropSync(dropSync)
    {
        for (const QString& root : roots)
            m_out.roots << QDir::cleanPath(QFileInfo(root).absoluteFilePath());
        Snapshot(true);
        for (const QString& root : m_out.roots) {
            struct statx st
            {
            };
            if (!StatOf(AT_FDCWD, QFile::encodeName(root).constData(), 0, &st))
                throw std::runtime_error("a root of the recording cannot be read");
            m_out.rootObjects << m_ids.at(IdentityOf(st));
        }
    }

    void TakePoint(const QString& what, const QString& renamed = QString(), const QString& synced = QString(),
                   bool nameChange = false)
    {
        Snapshot(false);
        m_out.points.append(Point{what, renamed, synced, m_current, m_durable});
        if (nameChange)
            m_lastNameChange = what;
    }

    // The change layer passed a point of its own.
    void PassCheckpoint(const QString& name)
    {
        m_out.checkpoints.append(Checkpoint{int(m_out.points.size()) - 1, name});
        m_lastCheckpoint = name;
    }

    // After a sync of fd succeeded: its bytes, or a folder's names, as the point before
    // the sync saw them are durable, and with metadata (fsync, not fdatasync) whose it is.
    void Synced(int fd, bool metadata)
    {
        struct statx st
        {
        };
        if (!StatOf(fd, "", AT_EMPTY_PATH, &st))
            return;
        const auto id = m_ids.find(IdentityOf(st));
        if (id == m_ids.end() || !m_present.contains(id->second))
            return; // not under the roots
        const quint64 object = id->second;
        if (m_out.objects.value(object).folder)
            m_durable.listings[object] = m_current.listings.value(object);
        else
            m_durable.bytes[object] = m_current.bytes.value(object, EmptyKey());
        if (metadata && m_current.meta.contains(object))
            m_durable.meta[object] = m_current.meta.value(object);
    }

    // Notes a sync of fd about to be made, after its point; whether it is the one to drop.
    bool NoteSync(int fd, const QString& path, const QString& caller)
    {
        struct statx st
        {
        };
        Sync sync;
        sync.point = int(m_out.points.size()) - 1;
        sync.path = path;
        sync.folder = StatOf(fd, "", AT_EMPTY_PATH, &st) && S_ISDIR(st.stx_mode);
        sync.caller = caller;
        sync.dropped = int(m_out.syncs.size()) == m_dropSync;
        sync.checkpoint = m_lastCheckpoint;
        sync.nameChange = m_lastNameChange;
        m_out.syncs.append(sync);
        return sync.dropped;
    }

    Recording& Out() { return m_out; }

private:
    struct Seen
    {
        quint64 size = 0;
        qint64 modified = 0, changed = 0, readAt = 0;
        QByteArray key;
    };

    void Snapshot(bool initial)
    {
        m_current.listings.clear();
        m_current.meta.clear();
        m_present.clear();
        m_initial = initial;
        for (const QString& root : m_out.roots)
            Walk(QFile::encodeName(root));
    }

    // The object at path (already stat'ed), made known when new, and whose it is now.
    quint64 ObjectOf(const QByteArray& path, const struct statx& st, bool folder)
    {
        const Identity identity = IdentityOf(st);
        const Meta meta = MetaOf(path, st);
        auto found = m_ids.find(identity);
        quint64 object = 0;
        if (found != m_ids.end()) {
            object = found->second;
        } else {
            object = ++m_lastObject;
            m_ids[identity] = object;
            m_out.objects[object] = Object{folder, meta.mode};
            // A new folder holds no durable name until it is synced; a new file's bytes are
            // durable only once synced. What was there when the recording began is durable,
            // and so is whose a file is as it is first seen: its inode comes with its name.
            if (!m_initial) {
                if (folder)
                    m_durable.listings[object] = {};
                else
                    m_durable.bytes[object] = EmptyKey();
            }
            m_durable.meta[object] = meta;
        }
        m_current.meta[object] = meta;
        if (m_initial)
            m_durable.meta[object] = meta;
        return object;
    }

    quint64 Walk(const QByteArray& path)
    {
        struct statx st
        {
        };
        if (!StatOf(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, &st))
            return 0;
        const quint64 folder = ObjectOf(path, st, true);
        m_present.insert(folder);
        QMap<QString, quint64> listing;
        if (DIR* dir = ::opendir(path.constData())) {
            while (const dirent* e = ::readdir(dir)) {
                const QByteArray name(e->d_name);
                if (name == "." || name == "..")
                    continue;
                const QByteArray child = path + '/' + name;
                struct statx cs
                {
                };
                if (!StatOf(AT_FDCWD, child.constData(), AT_SYMLINK_NOFOLLOW, &cs))
                    continue;
                quint64 object = 0;
                if (S_ISDIR(cs.stx_mode))
                    object = Walk(child);
                else if (S_ISREG(cs.stx_mode))
                    object = File(child, cs);
                if (object != 0)
                    listing[QFile::decodeName(name)] = object;
            }
            ::closedir(dir);
        }
        m_current.listings[folder] = listing;
        if (m_initial)
            m_durable.listings[folder] = listing;
        return folder;
    }

    quint64 File(const QByteArray& path, const struct statx& st)
    {
        const quint64 object = ObjectOf(path, st, false);
        m_present.insert(object);
        Seen& seen = m_seen[object];
        const qint64 modified = Nanoseconds(st.stx_mtime), changed = Nanoseconds(st.stx_ctime);
        // File times move in coarse ticks: a file changed within a tick of the last read
        // may have changed after it with the same times, so it is read again, as git does
        // with a racily clean index.
        const bool unchanged = !seen.key.isEmpty() && seen.size == st.stx_size && seen.modified == modified &&
                               seen.changed == changed && changed < seen.readAt - 50'000'000;
        if (!unchanged) {
            seen.readAt = NowNanoseconds();
            QByteArray bytes;
            QFile f(QFile::decodeName(path));
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
            seen.key = KeyOf(bytes);
            seen.size = st.stx_size;
            seen.modified = modified;
            seen.changed = changed;
            if (!m_out.contents.contains(seen.key))
                m_out.contents.insert(seen.key, bytes);
        }
        m_current.bytes[object] = seen.key;
        if (m_initial)
            m_durable.bytes[object] = seen.key;
        return object;
    }

    Recording m_out;
    View m_current, m_durable;
    std::map<Identity, quint64> m_ids;
    QSet<quint64> m_present;
    QHash<quint64, Seen> m_seen;
    quint64 m_lastObject = 0;
    bool m_initial = false;
    int m_dropSync = -1;
    QString m_lastCheckpoint, m_lastNameChange;
};

std::mutex g_mutex;
Recorder* g_recorder = nullptr;
thread_local bool t_inside = false;
// While the harness cuts a command, no state it builds is kept across a real power cut:
// a sync returns at once, made in the recording's model only (a real one costs the disk's
// time, thousands of times over).
std::atomic<bool> g_syncsOnlyModelled{false};

class SyncsOnlyModelled
{
public:
    SyncsOnlyModelled() : m_was(g_syncsOnlyModelled.exchange(true)) {}
    ~SyncsOnlyModelled() { g_syncsOnlyModelled = m_was; }
    SyncsOnlyModelled(const SyncsOnlyModelled&) = delete;
    SyncsOnlyModelled& operator=(const SyncsOnlyModelled&) = delete;

private:
    bool m_was;
};

// Held while a call takes its point: the point's own reads and writes are not points.
class Taking
{
public:
    Taking() : m_lock(g_mutex, std::defer_lock)
    {
        if (t_inside)
            return;
        m_lock.lock();
        if (!g_recorder) {
            m_lock.unlock();
            return;
        }
        t_inside = true;
        m_active = true;
    }
    ~Taking()
    {
        if (m_active)
            t_inside = false;
    }
    explicit operator bool() const { return m_active; }

private:
    std::unique_lock<std::mutex> m_lock;
    bool m_active = false;
};

std::mutex g_failingMutex;
QStringList g_failing; // FailingSyncs

bool SyncFails(int fd)
{
    const std::lock_guard<std::mutex> lock(g_failingMutex);
    return !g_failing.isEmpty() && g_failing.contains(PathOfDescriptor(fd));
}

template <typename Call> int AtSync(int fd, const char* name, const void* caller, Call call)
{
    if (SyncFails(fd)) {
        errno = EIO;
        return -1;
    }
    const int saved = errno;
    Taking taking;
    if (!taking)
        return g_syncsOnlyModelled ? 0 : call();
    const QString path = PathOfDescriptor(fd);
    g_recorder->TakePoint(QStringLiteral("before %1 of %2").arg(QLatin1String(name), path), QString(), path);
    const bool drop = g_recorder->NoteSync(fd, path, CallerOf(caller));
    errno = saved;
    if (drop)
        return 0; // succeeds, and makes nothing durable
    const int result = g_syncsOnlyModelled ? 0 : call();
    const int error = errno;
    if (result == 0)
        g_recorder->Synced(fd, std::strcmp(name, "fsync") == 0);
    errno = error;
    return result;
}

template <typename Call> int AtName(const std::function<QString()>& what, const QString& renamed, Call call)
{
    const int saved = errno;
    {
        Taking taking;
        if (taking)
            g_recorder->TakePoint(what(), renamed, QString(), true);
    }
    errno = saved;
    return call();
}

template <typename F> F RealOf(const char* name)
{
    void* real = ::dlsym(RTLD_NEXT, name);
    if (!real)
        ::abort();
    return reinterpret_cast<F>(real);
}

#define REAL(name) static const auto real = power_cut::RealOf<decltype(&::name)>(#name)

} // namespace

} // namespace power_cut

// The libc calls a change makes durable or changes names with, standing in for libc's
// own in this executable and, since it exports them, in the libraries it loads (SQLite
// through Qt's plugin). Outside Record they only pass the call on.
extern "C" {

int fsync(int fd)
{
    REAL(fsync);
    return power_cut::AtSync(fd, "fsync", __builtin_return_address(0), [&] { return real(fd); });
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    return power_cut::AtSync(fd, "fdatasync", __builtin_return_address(0), [&] { return real(fd); });
}

int rename(const char* from, const char* to)
{
    REAL(rename);
    return power_cut::AtName(
        [&] {
            return QStringLiteral("before rename of %1 over %2")
                .arg(power_cut::PathAt(AT_FDCWD, from), power_cut::PathAt(AT_FDCWD, to));
        },
        power_cut::PathAt(AT_FDCWD, from), [&] { return real(from, to); });
}

int renameat(int fromFd, const char* from, int toFd, const char* to)
{
    REAL(renameat);
    return power_cut::AtName(
        [&] {
            return QStringLiteral("before rename of %1 over %2")
                .arg(power_cut::PathAt(fromFd, from), power_cut::PathAt(toFd, to));
        },
        power_cut::PathAt(fromFd, from), [&] { return real(fromFd, from, toFd, to); });
}

int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned flags)
{
    REAL(renameat2);
    return power_cut::AtName(
        [&] {
            return QStringLiteral("before rename of %1 to %2")
                .arg(power_cut::PathAt(fromFd, from), power_cut::PathAt(toFd, to));
        },
        power_cut::PathAt(fromFd, from), [&] { return real(fromFd, from, toFd, to, flags); });
}

int link(const char* from, const char* to)
{
    REAL(link);
    return power_cut::AtName(
        [&] {
            return QStringLiteral("before link of %1 as %2")
                .arg(power_cut::PathAt(AT_FDCWD, from), power_cut::PathAt(AT_FDCWD, to));
        },
        QString(), [&] { return real(from, to); });
}

int linkat(int fromFd, const char* from, int toFd, const char* to, int flags)
{
    REAL(linkat);
    return power_cut::AtName(
        [&] {
            return QStringLiteral("before link of %1 as %2")
                .arg(power_cut::PathAt(fromFd, from), power_cut::PathAt(toFd, to));
        },
        QString(), [&] { return real(fromFd, from, toFd, to, flags); });
}

int unlink(const char* path)
{
    REAL(unlink);
    return power_cut::AtName(
        [&] { return QStringLiteral("before unlink of %1").arg(power_cut::PathAt(AT_FDCWD, path)); },
        QString(), [&] { return real(path); });
}

int unlinkat(int dirFd, const char* path, int flags)
{
    REAL(unlinkat);
    return power_cut::AtName(
        [&] { return QStringLiteral("before unlink of %1").arg(power_cut::PathAt(dirFd, path)); }, QString(),
        [&] { return real(dirFd, path, flags); });
}

int mkdir(const char* path, mode_t mode)
{
    REAL(mkdir);
    return power_cut::AtName(
        [&] { return QStringLiteral("before mkdir of %1").arg(power_cut::PathAt(AT_FDCWD, path)); },
        QString(), [&] { return real(path, mode); });
}

int mkdirat(int dirFd, const char* path, mode_t mode)
{
    REAL(mkdirat);
    return power_cut::AtName(
        [&] { return QStringLiteral("before mkdir of %1").arg(power_cut::PathAt(dirFd, path)); }, QString(),
        [&] { return real(dirFd, path, mode); });
}

int rmdir(const char* path)
{
    REAL(rmdir);
    return power_cut::AtName(
        [&] { return QStringLiteral("before rmdir of %1").arg(power_cut::PathAt(AT_FDCWD, path)); },
        QString(), [&] { return real(path); });
}

int ftruncate(int fd, off_t length)
{
    REAL(ftruncate);
    return power_cut::AtName(
        [&] { return QStringLiteral("before ftruncate of %1").arg(power_cut::PathOfDescriptor(fd)); },
        QString(), [&] { return real(fd, length); });
}

int ftruncate64(int fd, off64_t length)
{
    REAL(ftruncate64);
    return power_cut::AtName(
        [&] { return QStringLiteral("before ftruncate of %1").arg(power_cut::PathOfDescriptor(fd)); },
        QString(), [&] { return real(fd, length); });
}

} // extern "C"

namespace power_cut {

FailingSyncs::FailingSyncs(const QString& path) : m_path(path)
{
    const std::lock_guard<std::mutex> lock(g_failingMutex);
    g_failing << m_path;
}

FailingSyncs::~FailingSyncs()
{
    const std::lock_guard<std::mutex> lock(g_failingMutex);
    g_failing.removeOne(m_path);
}

Recording Record(const QStringList& roots, const std::function<void()>& change, int dropSync, int failAt,
                 TestChangeFiles* files)
{
    std::unique_ptr<Recorder> recorder;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        t_inside = true;
        recorder = std::make_unique<Recorder>(roots, dropSync);
        t_inside = false;
        g_recorder = recorder.get();
    }
    int passed = 0;
    std::function<void(const QString&)> earlier;
    if (files)
        earlier = std::exchange(files->onPoint, [&recorder, &passed, failAt](const QString& name) {
            {
                const std::lock_guard<std::mutex> lock(g_mutex);
                recorder->PassCheckpoint(name);
            }
            if (passed++ == failAt)
                throw change_points::ForcedFailure();
        });
    QString error;
    try {
        change();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("an exception that is no std::exception");
    }
    if (files)
        files->onPoint = earlier;
    const std::lock_guard<std::mutex> lock(g_mutex);
    t_inside = true;
    recorder->TakePoint(QStringLiteral("at the end"));
    t_inside = false;
    g_recorder = nullptr;
    recorder->Out().error = error;
    return recorder->Out();
}

Recording RecordInChild(const QStringList& roots, const std::function<void()>& change, int dropSync,
                        int failAt, TestChangeFiles* files)
{
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/recording");
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        try {
            const Recording r = Record(roots, change, dropSync, failAt, files);
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly))
                ::_exit(3);
            QDataStream s(&out);
            s << r.roots << r.rootObjects << r.objects << r.contents << r.points << r.syncs << r.checkpoints
              << r.error;
            out.close();
            code = out.error() == QFileDevice::NoError ? 0 : 3;
        } catch (...) {
            code = 4;
        }
        ::_exit(code);
    }
    Recording r;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        r.error = QStringLiteral("the recording child did not end well (status %1)").arg(status);
        return r;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("the recording child left no recording");
        return r;
    }
    QDataStream s(&in);
    s >> r.roots >> r.rootObjects >> r.objects >> r.contents >> r.points >> r.syncs >> r.checkpoints >>
        r.error;
    return r;
}

namespace {

// A listing or a file's bytes that a power cut may lose.
struct Difference
{
    bool name = false;
    quint64 object = 0; // the folder holding the name, or the file
    QString entry;
    quint64 was = 0, now = 0; // a name's durable and current object (0: none)
    QString about;
    bool meta = false; // whose the object is, rather than its bytes
};

Meta CurrentMeta(const Point& p, quint64 object)
{
    const auto found = p.current.meta.constFind(object);
    return found != p.current.meta.cend() ? *found : p.durable.meta.value(object);
}

QMap<QString, quint64> CurrentListing(const Point& p, quint64 folder)
{
    const auto found = p.current.listings.constFind(folder);
    return found != p.current.listings.cend() ? *found : p.durable.listings.value(folder);
}

// Paths of objects as the current names give them, else as the durable ones do.
QHash<quint64, QString> PathsOf(const Recording& r, const Point& p)
{
    QHash<quint64, QString> paths;
    for (const bool current : {true, false}) {
        std::function<void(quint64, const QString&, int)> walk = [&](quint64 folder, const QString& path,
                                                                     int depth) {
            const QMap<QString, quint64> listing =
                current ? CurrentListing(p, folder) : p.durable.listings.value(folder);
            for (auto it = listing.cbegin(); it != listing.cend(); ++it) {
                const QString child = path + QLatin1Char('/') + it.key();
                if (!paths.contains(it.value()))
                    paths.insert(it.value(), child);
                if (r.objects.value(it.value()).folder && depth < 40)
                    walk(it.value(), child, depth + 1);
            }
        };
        for (int i = 0; i < r.roots.size(); ++i) {
            paths.insert(r.rootObjects[i], r.roots[i]);
            walk(r.rootObjects[i], r.roots[i], 0);
        }
    }
    return paths;
}

std::vector<Difference> DifferencesAt(const Recording& r, const Point& p)
{
    // Every object a state can reach, by durable names or current ones.
    QSet<quint64> reachable;
    QList<quint64> queue(r.rootObjects.cbegin(), r.rootObjects.cend());
    while (!queue.isEmpty()) {
        const quint64 object = queue.takeLast();
        if (reachable.contains(object))
            continue;
        reachable.insert(object);
        if (!r.objects.value(object).folder)
            continue;
        for (const quint64 child : p.durable.listings.value(object))
            queue << child;
        for (const quint64 child : CurrentListing(p, object))
            queue << child;
    }
    const QHash<quint64, QString> paths = PathsOf(r, p);
    std::vector<Difference> differences;
    QList<quint64> objects(reachable.cbegin(), reachable.cend());
    std::sort(objects.begin(), objects.end());
    for (const quint64 object : objects) {
        if (CurrentMeta(p, object) != p.durable.meta.value(object))
            differences.push_back(
                {false, object, QString(), 0, 0,
                 QStringLiteral("the owner, group, permissions or owner note of %1").arg(paths.value(object)),
                 true});
        if (r.objects.value(object).folder) {
            const QMap<QString, quint64> was = p.durable.listings.value(object);
            const QMap<QString, quint64> now = CurrentListing(p, object);
            QStringList names = was.keys() + now.keys();
            names.removeDuplicates();
            names.sort();
            for (const QString& name : names) {
                Difference d{true, object, name, was.value(name), now.value(name), QString()};
                if (d.was == d.now)
                    continue;
                const QString path = paths.value(object) + QLatin1Char('/') + name;
                d.about = d.was == 0   ? QStringLiteral("the new name %1").arg(path)
                          : d.now == 0 ? QStringLiteral("the removal of %1").arg(path)
                                       : QStringLiteral("the replacement of %1").arg(path);
                differences.push_back(d);
            }
        } else {
            const QByteArray was = p.durable.bytes.value(object, EmptyKey());
            if (p.current.bytes.value(object, was) != was)
                differences.push_back({false, object, QString(), 0, 0,
                                       QStringLiteral("the bytes of %1").arg(paths.value(object))});
        }
    }
    return differences;
}

// What a state makes of one unsynced difference.
enum Choice : int
{
    Lost = 0,
    Kept = 1,
    // From 2 on: the difference's partial write of that index - 2.
};

// A write the disk got only in part: the new bytes up to one byte past what the durable
// bytes share with them, and up to half of the rest, each over the durable bytes (an
// append cut after its first byte or halfway, a rewrite half done).
struct PartialWrite
{
    QByteArray bytes;
    QString about; // "3 of 40 new bytes"
};

// How much a write may leave of the durable bytes after it and still count as one at the
// end: a torn record's bytes, cut off by a truncation a power cut lost.
constexpr qsizetype kTornTailUpTo = 64;

std::vector<PartialWrite> PartialWrites(const QByteArray& durable, const QByteArray& current)
{
    qsizetype shared = 0;
    const qsizetype common = std::min(durable.size(), current.size());
    while (shared < common && durable[shared] == current[shared])
        ++shared;
    // A write at the end (an append, or one over a torn tail that a truncation not yet
    // durable may leave behind it) is a record of a journal or a log: a cut may leave any
    // of its prefixes, so a few bytes and all but its last one are kept too.
    const bool atTheEnd = shared + kTornTailUpTo >= durable.size();
    std::vector<qsizetype> cuts{shared + 1, shared + (current.size() - shared) / 2};
    QString record;
    if (atTheEnd) {
        cuts.insert(cuts.begin() + 1, shared + 3);
        cuts.push_back(current.size() - 1);
        static const QRegularExpression end(QStringLiteral("[\\t\\n ]"));
        record = QString::fromLatin1(current.mid(shared, 16));
        record = QStringLiteral(" of \"%1\"").arg(record.left(record.indexOf(end)));
    }
    std::vector<PartialWrite> writes;
    for (const qsizetype cut : cuts) {
        if (cut <= shared || cut >= current.size())
            continue;
        const QByteArray bytes = current.left(cut) + durable.mid(cut);
        if (bytes == durable || bytes == current ||
            std::any_of(writes.cbegin(), writes.cend(),
                        [&](const PartialWrite& w) { return w.bytes == bytes; }))
            continue;
        writes.push_back({bytes, QStringLiteral("%1 of %2 new bytes%3")
                                     .arg(cut - shared)
                                     .arg(current.size() - shared)
                                     .arg(record)});
    }
    return writes;
}

DiskState Build(const Recording& r, const Point& p, const std::vector<Difference>& differences,
                const std::vector<std::vector<PartialWrite>>& partial, const std::vector<int>& choices,
                const QString& where)
{
    QHash<quint64, QMap<QString, quint64>> listings;
    QHash<quint64, QByteArray> contentOf;
    QHash<quint64, Meta> metaOf;
    DiskState state;
    QStringList lost, kept, inPart;
    for (std::size_t i = 0; i < differences.size(); ++i) {
        const Difference& d = differences[i];
        const int choice = choices[i];
        if (choice == Lost) {
            lost << d.about;
            continue;
        }
        if (choice == Kept)
            kept << d.about;
        if (d.meta) {
            metaOf[d.object] = CurrentMeta(p, d.object);
            continue;
        }
        if (!d.name) {
            if (choice == Kept) {
                const QByteArray durable = p.durable.bytes.value(d.object, EmptyKey());
                contentOf[d.object] = p.current.bytes.value(d.object, durable);
            } else {
                const PartialWrite& w = partial[i][std::size_t(choice - Kept - 1)];
                const QByteArray key = KeyOf(w.bytes);
                contentOf[d.object] = key;
                state.partial.insert(key, w.bytes);
                inPart << QStringLiteral("%1 (%2)").arg(d.about, w.about);
            }
            continue;
        }
        if (!listings.contains(d.object))
            listings[d.object] = p.durable.listings.value(d.object);
        if (d.now == 0)
            listings[d.object].remove(d.entry);
        else
            listings[d.object][d.entry] = d.now;
    }
    state.about = where;
    if (lost.isEmpty() && inPart.isEmpty())
        state.about += QStringLiteral(", nothing lost");
    else if (int(lost.size()) == int(differences.size()))
        state.about += QStringLiteral(", everything unsynced lost");
    else if (lost.size() > kept.size() + inPart.size() && !kept.isEmpty())
        state.about += QStringLiteral(", all unsynced lost but: ") + kept.join(QStringLiteral(", "));
    else if (lost.size() > kept.size() + inPart.size())
        state.about += QStringLiteral(", all other unsynced lost");
    else if (!lost.isEmpty())
        state.about += QStringLiteral(", lost: ") + lost.join(QStringLiteral(", "));
    if (!inPart.isEmpty())
        state.about += QStringLiteral(", kept in part: ") + inPart.join(QStringLiteral(", "));
    std::function<void(quint64, const QString&, int)> add = [&](quint64 folder, const QString& path,
                                                                int depth) {
        const QMap<QString, quint64> listing =
            listings.contains(folder) ? listings.value(folder) : p.durable.listings.value(folder);
        for (auto it = listing.cbegin(); it != listing.cend(); ++it) {
            const QString child = path + QLatin1Char('/') + it.key();
            DiskState::Entry e;
            e.object = it.value();
            e.folder = r.objects.value(e.object).folder;
            e.meta = metaOf.contains(e.object) ? metaOf.value(e.object) : p.durable.meta.value(e.object);
            if (!e.folder)
                e.content = contentOf.contains(e.object) ? contentOf.value(e.object)
                                                         : p.durable.bytes.value(e.object, EmptyKey());
            state.entries.insert(child, e);
            if (e.folder && depth < 40)
                add(e.object, child, depth + 1);
        }
    };
    for (int i = 0; i < r.roots.size(); ++i)
        add(r.rootObjects[i], r.roots[i], 0);
    return state;
}

QByteArray Fingerprint(const DiskState& s)
{
    QByteArray text;
    QHash<quint64, int> links;
    for (auto it = s.entries.cbegin(); it != s.entries.cend(); ++it) {
        if (!links.contains(it->object))
            links.insert(it->object, int(links.size()));
        const int group = links.value(it->object);
        text += QFile::encodeName(it.key()) + '\0' + (it->folder ? "d" : "f") + it->content + '\0' +
                QByteArray::number(group) + '\0' + QByteArray::number(it->meta.user) + ':' +
                QByteArray::number(it->meta.group) + ':' + QByteArray::number(it->meta.mode, 8) + ':' +
                it->meta.note + '\n';
    }
    return KeyOf(text);
}

} // namespace

std::vector<DiskState> StatesAt(const Recording& r, int at, int everyCombinationUpTo)
{
    const Point& p = r.points[at];
    const QString where = QStringLiteral("at point %1 (%2)").arg(at).arg(p.what);
    const std::vector<Difference> differences = DifferencesAt(r, p);
    const std::size_t n = differences.size();
    std::vector<std::vector<PartialWrite>> partial(n);
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const Difference& d = differences[i];
        if (!d.name && !d.meta) {
            const QByteArray durable = p.durable.bytes.value(d.object, EmptyKey());
            partial[i] = PartialWrites(r.contents.value(durable),
                                       r.contents.value(p.current.bytes.value(d.object, durable)));
        }
        combinations = std::min<std::size_t>(combinations * (2 + partial[i].size()), std::size_t(1) << 30);
    }
    std::vector<DiskState> states;
    const auto add = [&](const std::vector<int>& choices) {
        states.push_back(Build(r, p, differences, partial, choices, where));
    };
    // The first keeps everything, as a kill does; the second, where there is one, loses
    // everything unsynced.
    add(std::vector<int>(n, Kept));
    if (n == 0)
        return states;
    const std::size_t every = std::size_t(1) << everyCombinationUpTo;
    if (combinations <= every) {
        // Every choice for every difference, as digits of a mixed radix counter.
        std::vector<int> choices(n, Lost);
        for (;;) {
            if (choices != std::vector<int>(n, Kept))
                add(choices);
            std::size_t i = 0;
            while (i < n && choices[i] == int(1 + partial[i].size())) {
                choices[i] = Lost;
                ++i;
            }
            if (i == n)
                break;
            ++choices[i];
        }
        return states;
    }
    if (int(n) <= everyCombinationUpTo) {
        for (std::size_t subset = 0; subset + 1 < (std::size_t(1) << n); ++subset) {
            std::vector<int> choices(n);
            for (std::size_t i = 0; i < n; ++i)
                choices[i] = (subset >> i) & 1 ? Kept : Lost;
            add(choices);
        }
    } else {
        add(std::vector<int>(n, Lost));
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<int> kept(n, Kept);
            kept[i] = Lost;
            add(kept);
            std::vector<int> lost(n, Lost);
            lost[i] = Kept;
            add(lost);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t w = 0; w < partial[i].size(); ++w) {
            for (const int rest : {int(Kept), int(Lost)}) {
                std::vector<int> choices(n, rest);
                choices[i] = int(Kept + 1 + w);
                add(choices);
            }
        }
    }
    return states;
}

namespace {

std::vector<DiskState> StatesFrom(const Recording& r, int first, int everyCombinationUpTo)
{
    std::vector<DiskState> states;
    QSet<QByteArray> seen;
    for (int at = first; at < r.points.size(); ++at) {
        for (DiskState& s : StatesAt(r, at, everyCombinationUpTo)) {
            const QByteArray fingerprint = Fingerprint(s);
            if (seen.contains(fingerprint))
                continue;
            seen.insert(fingerprint);
            states.push_back(std::move(s));
        }
    }
    return states;
}

} // namespace

std::vector<DiskState> StatesOf(const Recording& r, int everyCombinationUpTo)
{
    return StatesFrom(r, 0, everyCombinationUpTo);
}

void Materialize(const Recording& r, const DiskState& state)
{
    for (const QString& root : r.roots) {
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(QFile::encodeName(root).toStdString(), error))
            std::filesystem::remove_all(entry.path(), error);
        if (error)
            throw std::runtime_error("cannot empty " + root.toStdString() + ": " + error.message());
    }
    // Whose the object made at fd is: the owner and group first, for a change of them
    // clears the set-user and set-group bits; a folder stays open to this process.
    const auto give = [](int fd, const QByteArray& path, const Meta& meta, bool folder) {
        struct stat st
        {
        };
        bool given = ::fstat(fd, &st) == 0;
        if (given && (st.st_uid != meta.user || st.st_gid != meta.group))
            given = ::fchown(fd, meta.user, meta.group) == 0;
        given = given && ::fchmod(fd, folder ? meta.mode | 0700 : meta.mode) == 0;
        if (given && !meta.note.isEmpty())
            given = ::fsetxattr(fd, kOwnerNote, meta.note.constData(), std::size_t(meta.note.size()), 0) == 0;
        if (!given)
            throw std::runtime_error("cannot give " + path.toStdString() + " its owner");
    };
    QHash<quint64, QByteArray> written;
    for (auto it = state.entries.cbegin(); it != state.entries.cend(); ++it) {
        const QByteArray path = QFile::encodeName(it.key());
        const quint32 mode = it->meta.mode;
        if (it->folder) {
            if (::mkdir(path.constData(), mode | 0700) != 0)
                throw std::runtime_error("cannot make the folder " + path.toStdString());
            const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                throw std::runtime_error("cannot open the folder " + path.toStdString());
            give(fd, path, it->meta, true);
            ::close(fd);
            continue;
        }
        if (written.contains(it->object)) {
            if (::link(written.value(it->object).constData(), path.constData()) != 0)
                throw std::runtime_error("cannot link " + path.toStdString());
            continue;
        }
        const QByteArray bytes = state.partial.contains(it->content) ? state.partial.value(it->content)
                                                                     : r.contents.value(it->content);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode | 0600);
        if (fd < 0 || ::write(fd, bytes.constData(), std::size_t(bytes.size())) != bytes.size())
            throw std::runtime_error("cannot write " + path.toStdString());
        give(fd, path, it->meta, false);
        ::close(fd);
        written.insert(it->object, path);
    }
}

// A database staged for a change (and SQLite's journal beside it) is a work copy: of no
// use after any stop, it is neither synced nor its removal, for one a power cut brings
// back is swept by the next start (which every state here is started on).
bool IsWorkCopy(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String("-journal")))
        name.chop(int(qstrlen("-journal")));
    return name.contains(QLatin1String(".trellis-stage-"));
}

// Whether a file removed by the end is the journal of a change that committed: whose
// durable bytes end in its "done" record, or (a change without a step) in its "ready"
// record with no mark of any change durably left. One a power cut brings back (its
// removal, and its last record, not durable) leaves the start nothing but tidying; every
// state here is started on, so one that tidied wrongly fails there.
bool IsFinishedJournal(const Recording& r, const Point& p, quint64 object)
{
    const QByteArray bytes = r.contents.value(p.durable.bytes.value(object, EmptyKey()));
    const QList<QByteArray> lines = bytes.trimmed().split('\n');
    if (lines.size() < 2 || !lines.first().startsWith("trellisgram change "))
        return false;
    if (lines.last().startsWith("done\t"))
        return true;
    // A change with a step of its own keeps its "done" in the step's own transaction.
    if (!lines.last().startsWith("ready\t") ||
        std::any_of(lines.cbegin(), lines.cend(), [](const QByteArray& l) { return l.startsWith("step\t"); }))
        return false;
    for (const auto& listing : p.durable.listings)
        for (auto name = listing.cbegin(); name != listing.cend(); ++name)
            if (name.key().contains(QLatin1String(".trellis-kept-")))
                return false;
    return true;
}

QStringList UnsyncedAtEnd(const Recording& r)
{
    QStringList names;
    if (r.points.isEmpty())
        return names;
    const Point& end = r.points.last();
    const QHash<quint64, QString> paths = PathsOf(r, end);
    const std::vector<Difference> differences = DifferencesAt(r, end);
    QSet<quint64> finishedJournals;
    for (const Difference& d : differences)
        if (d.name && d.now == 0 && IsFinishedJournal(r, end, d.was))
            finishedJournals.insert(d.was);
    for (const Difference& d : differences) {
        const bool ofFinishedJournal =
            d.name ? finishedJournals.contains(d.was) && d.now == 0 : finishedJournals.contains(d.object);
        if (!IsWorkCopy(d.name ? d.entry : paths.value(d.object)) && !ofFinishedJournal)
            names << d.about;
    }
    return names;
}

QStringList RenamesOfUnsyncedBytes(const Recording& r)
{
    QStringList renames;
    for (const Point& p : r.points) {
        if (p.renamed.isEmpty())
            continue;
        const QHash<quint64, QString> paths = PathsOf(r, p);
        for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
            if (it.value() != p.renamed || r.objects.value(it.key()).folder)
                continue;
            const QByteArray durable = p.durable.bytes.value(it.key(), EmptyKey());
            if (p.current.bytes.value(it.key(), durable) != durable)
                renames << p.what;
        }
    }
    return renames;
}

QStringList RecordsOverUnsyncedNames(const Recording& r, const QString& journalName)
{
    QStringList found;
    for (int at = 0; at < r.points.size(); ++at) {
        const Point& p = r.points[at];
        if (p.synced.isEmpty() || !QFileInfo(p.synced).fileName().startsWith(journalName))
            continue;
        for (const Difference& d : DifferencesAt(r, p)) {
            // A work copy's name is one no record relies on: the database step only runs
            // in the process that made it, and a start takes a missing one for removed.
            if (d.entry.contains(QLatin1String(".trellis-stage-")))
                continue;
            if (d.name && QFileInfo(p.synced).fileName() != d.entry)
                found << QStringLiteral("at point %1 (%2): %3").arg(at).arg(p.what, d.about);
        }
    }
    return found;
}

namespace {

// A scratch file's random suffix left out of text: it differs from run to run.
QString WithoutRandomSuffixes(QString text)
{
    static const QRegularExpression random(QStringLiteral("(\\.trellis-(?:save|kept|stage)-)[A-Za-z0-9]{6}"));
    return text.replace(random, QStringLiteral("\\1??????"));
}

// Every path under a root in text relative to it, that root by its name.
QString Relative(const QStringList& roots, const QStringList& rootNames, QString text)
{
    for (int i = 0; i < roots.size(); ++i) {
        const QString name = rootNames.value(i);
        text.replace(roots[i] + QLatin1Char('/'), name.isEmpty() ? QString() : name + QLatin1Char('/'));
    }
    return WithoutRandomSuffixes(text);
}

// The scratch files and change journals left anywhere under folder. A "-journal" beside
// a database that is there and is no scratch file is SQLite's own record for rolling
// back a commit a power cut interrupted, which the next opening of that database uses:
// only one whose database is gone or was scratch is left over.
void AddLeftovers(const QString& folder, QStringList& left)
{
    const auto scratch = [](const QString& name) {
        return name.contains(QLatin1String(".trellis-save-")) ||
               name.contains(QLatin1String(".trellis-kept-")) ||
               name.contains(QLatin1String(".trellis-stage-"));
    };
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        bool leftOver = scratch(name) || name == QLatin1String("trellisgram.journal");
        if (name.endsWith(QLatin1String("-journal"))) {
            const QString database = name.chopped(int(qstrlen("-journal")));
            leftOver = scratch(database) || !QFileInfo::exists(folder + QLatin1Char('/') + database);
        }
        if (leftOver)
            left << e.filePath();
        if (e.isDir() && !e.isSymLink())
            AddLeftovers(e.filePath(), left);
    }
}

// The state without the rollback journals of databases the test compares by their rows
// (and so leaves out of the files): those belong to the database.
using change_points::State;

State WithoutDatabaseJournals(State s)
{
    for (auto it = s.files.begin(); it != s.files.end();) {
        const QString& name = it->first;
        if (name.endsWith(QLatin1String("-journal")) &&
            !s.files.count(name.chopped(int(qstrlen("-journal")))))
            it = s.files.erase(it);
        else
            ++it;
    }
    return s;
}

QString Mismatch(const State& now, const State& expected)
{
    QString text = QString::fromStdString(change_points::Differences(now.files, expected.files));
    if (now.filters != expected.filters)
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("the working filters");
    return text;
}

} // namespace

namespace {

QString AsText(const QStringList& list)
{
    return list.join(QStringLiteral(", "));
}

// Cuts a command and the starts after it: every state is started on, and what the start
// leaves must be one of the whole states, with nothing left over.
class Cutter
{
public:
    Cutter(const Command& c, const QStringList& roots, Outcome& o, int combinationsUpTo, bool trace)
        : m_c(c), m_roots(roots), m_o(o), m_combinationsUpTo(combinationsUpTo), m_trace(trace)
    {}

    // Starts on every state of states (of recording r) not tried before, requiring one of
    // whole; on those of cutStarts (by fingerprint), every state a power cut amid that
    // start can leave too.
    void Try(const Recording& r, const std::vector<DiskState>& states, const std::vector<State>& whole,
             const QString& prefix, int* count, const QSet<QByteArray>& cutStarts)
    {
        for (const DiskState& s : states)
            m_seen.insert(Fingerprint(s));
        for (const DiskState& s : states) {
            Materialize(r, s);
            Recording started;
            ++*count;
            const bool cut = cutStarts.contains(Fingerprint(s));
            Check(s, whole, prefix + s.about, cut ? &started : nullptr);
            if (!cut)
                continue;
            // A start that changed nothing on the disk leaves no state of its own; one
            // that takes the course another took over a journal torn alike is cut as that
            // one was.
            const QByteArray course = CourseOf(started) + TornJournalOf(s);
            if (started.points.size() <= 1 || m_courses.contains(course))
                continue;
            m_courses.insert(course);
            for (const DiskState& t : StatesOf(started, m_combinationsUpTo)) {
                if (!Unseen(t))
                    continue;
                Materialize(started, t);
                ++m_o.recoveryStates;
                Check(t, whole, prefix + s.about + QStringLiteral(", then, the start cut ") + t.about,
                      nullptr);
            }
        }
    }

    // A new set of states, whose fingerprints may be those of another's.
    void Forget() { m_seen.clear(); }

private:
    // What a start did, whatever state it began on: each call it made in turn, whether
    // it changed what is on the disk, and the change layer's points between them.
    QByteArray CourseOf(const Recording& started) const
    {
        QByteArray course;
        int checkpoint = 0;
        for (int at = 0; at < started.points.size(); ++at) {
            for (; checkpoint < started.checkpoints.size() && started.checkpoints[checkpoint].point < at;
                 ++checkpoint)
                course += started.checkpoints[checkpoint].name.toUtf8() + '\n';
            const Point& p = started.points[at];
            const bool changed = at + 1 < started.points.size() &&
                                 (p.current.listings != started.points[at + 1].current.listings ||
                                  p.current.bytes != started.points[at + 1].current.bytes);
            course += Relative(m_roots, {}, p.what).toUtf8() + (changed ? " (changed)\n" : "\n");
        }
        return course;
    }

    // Which record of the journal s holds torn ("torn done"), "" for none: a start appends
    // its own record over it, which only a cut of that start shows whole or not, whatever
    // calls it makes. One tearing of a record stands for the others.
    QByteArray TornJournalOf(const DiskState& s) const
    {
        const QRegularExpression torn(QStringLiteral("/%1 \\(\\d+ of \\d+ new bytes of \"(\\w*)\"\\)")
                                          .arg(QRegularExpression::escape(m_c.journalName)));
        const QRegularExpressionMatch m = torn.match(s.about);
        return m.hasMatch() ? QStringLiteral("torn %1\n").arg(m.captured(1)).toUtf8() : QByteArray();
    }

    bool Unseen(const DiskState& s)
    {
        const QByteArray fingerprint = Fingerprint(s);
        if (m_seen.contains(fingerprint))
            return false;
        m_seen.insert(fingerprint);
        return true;
    }

    // Runs the start on the disk as it is (recorded into started when given) and checks
    // what it leaves.
    void Check(const DiskState& s, const std::vector<State>& whole, const QString& about, Recording* started)
    {
        if (!s.partial.isEmpty())
            m_o.partialWrites << about;
        QStringList wrong;
        if (started) {
            *started = Record(m_roots, m_c.start, -1, -1, m_c.files);
            if (!started->error.isEmpty())
                wrong << QStringLiteral("the start raised \"%1\"").arg(started->error);
        } else {
            try {
                m_c.start();
            } catch (const std::exception& e) {
                wrong << QStringLiteral("the start raised \"%1\"").arg(QString::fromUtf8(e.what()));
            }
        }
        QStringList left;
        for (const QString& root : m_roots)
            AddLeftovers(root, left);
        if (!left.isEmpty())
            wrong << QStringLiteral("left %1").arg(AsText(left));
        const State now = WithoutDatabaseJournals(m_c.now());
        if (std::none_of(whole.cbegin(), whole.cend(), [&](const State& w) { return now == w; })) {
            wrong << (whole.size() == 1
                          ? QStringLiteral("not the state from before: differs in %1")
                                .arg(Mismatch(now, whole.front()))
                          : QStringLiteral("a mix: differs from before in %1, from after in %2")
                                .arg(Mismatch(now, whole.front()), Mismatch(now, whole.back())));
        }
        if (wrong.isEmpty())
            return;
        m_o.failures << about + QStringLiteral(": ") + wrong.join(QStringLiteral("; "));
        if (m_trace)
            std::fprintf(stderr, "failing: %s\n", qPrintable(m_o.failures.last()));
    }

    const Command& m_c;
    const QStringList m_roots;
    Outcome& m_o;
    const int m_combinationsUpTo;
    const bool m_trace;
    QSet<QByteArray> m_seen;
    QSet<QByteArray> m_courses;
};

// The states whose start is cut: at each point of the change layer's own, the state a
// kill leaves there and the one that lost everything unsynced; and at every point each
// state with a record of the journal torn, which the start appends its own record over.
// A start's course depends on how far the change got, which these tell (starts of one
// course are cut once); cutting the start of every state would take hours.
QSet<QByteArray> StagesOf(const Recording& r, int first, int combinationsUpTo, const QString& journalName)
{
    QSet<QByteArray> stages;
    for (const Checkpoint& c : r.checkpoints) {
        const int at = c.point + 1;
        if (at < first || at >= r.points.size())
            continue;
        const std::vector<DiskState> states = StatesAt(r, at, combinationsUpTo);
        for (std::size_t i = 0; i < std::min<std::size_t>(2, states.size()); ++i)
            stages.insert(Fingerprint(states[i]));
    }
    const QString torn = QStringLiteral("/%1 (").arg(journalName);
    for (int at = std::max(first, 0); at < r.points.size(); ++at)
        for (const DiskState& s : StatesAt(r, at, combinationsUpTo))
            if (!s.partial.isEmpty() && s.about.contains(torn))
                stages.insert(Fingerprint(s));
    return stages;
}

// The indexes of the change layer's points a command is made to fail at, so that it
// undoes its change itself: the first after "ready" and the last before "done".
std::vector<int> FailurePoints(const Recording& r)
{
    int ready = -1, done = int(r.checkpoints.size());
    for (int i = 0; i < r.checkpoints.size(); ++i) {
        if (ready < 0 && r.checkpoints[i].name == QLatin1String("ready"))
            ready = i;
        else if (ready >= 0 && r.checkpoints[i].name == QLatin1String("done")) {
            done = i;
            break;
        }
    }
    std::vector<int> at;
    if (ready >= 0 && ready + 1 < done)
        at.push_back(ready + 1);
    if (ready >= 0 && done - 1 > ready + 1)
        at.push_back(done - 1);
    return at;
}

} // namespace

Outcome CutPowerEverywhere(const Command& c, int dropSync, Reach reach, int everyCombinationUpTo)
{
    const SyncsOnlyModelled modelled;
    Outcome o;
    c.reset();
    const State before = WithoutDatabaseJournals(c.now());
    // The roots as the command finds them, put back at the end: a failing state left on
    // the disk (a mark of a change, say) would stop the next run of the command.
    const Recording initial = Record(c.roots, [] {});
    const Recording r = RecordInChild(c.roots, c.change, dropSync, -1, c.files);
    o.error = r.error;
    o.syncs = r.syncs;
    o.roots = r.roots;
    if (r.points.isEmpty())
        return o;
    const State after = WithoutDatabaseJournals(c.now());
    // TRELLIS_POWER_CUT_TRACE=1 prints every point with what is unsynced there, and every
    // failing state.
    const bool trace = qEnvironmentVariableIsSet("TRELLIS_POWER_CUT_TRACE");
    if (trace) {
        for (int at = 0; at < r.points.size(); ++at) {
            QStringList unsynced;
            for (const Difference& d : DifferencesAt(r, r.points[at]))
                unsynced << d.about;
            std::fprintf(stderr, "%d %s\n    unsynced: %s\n", at, qPrintable(r.points[at].what),
                         qPrintable(AsText(unsynced)));
        }
    }
    o.unsyncedAtEnd = UnsyncedAtEnd(r);
    o.renamesOfUnsyncedBytes = RenamesOfUnsyncedBytes(r);
    o.recordsOverUnsyncedNames = RecordsOverUnsyncedNames(r, c.journalName);
    const bool everything = reach == Reach::Everything;
    Cutter cutter(c, r.roots, o, everyCombinationUpTo, trace);
    // With a sync dropped, the points before it are those of the command with every
    // sync, whose states its own test tries: only the ones from that sync on are new.
    const int first = dropSync >= 0 && dropSync < r.syncs.size() ? r.syncs[dropSync].point : 0;
    cutter.Try(r, StatesFrom(r, first, everyCombinationUpTo), {before, after}, QString(), &o.states,
               everything ? StagesOf(r, first, everyCombinationUpTo, c.journalName) : QSet<QByteArray>());

    // Made to fail once ready, the command undoes its change itself: cut that undoing.
    if (everything && dropSync < 0) {
        for (const int failAt : FailurePoints(r)) {
            const QString where = r.checkpoints[failAt].name;
            const QString prefix = QStringLiteral("made to fail at \"%1\", ").arg(where);
            o.undoneAfter << where;
            c.reset();
            const Recording f = RecordInChild(c.roots, c.change, -1, failAt, c.files);
            const State left = WithoutDatabaseJournals(c.now());
            if (!(left == before))
                o.failures << prefix + QStringLiteral("the command left a mix: differs from before in ") +
                                  Mismatch(left, before);
            if (const QStringList unsynced = UnsyncedAtEnd(f); !unsynced.isEmpty())
                o.failures << prefix + QStringLiteral("the command left unsynced: ") + AsText(unsynced);
            if (f.points.isEmpty() || f.checkpoints.size() <= failAt || f.checkpoints[failAt].name != where) {
                o.failures << prefix + QStringLiteral("the command did not pass that point again");
                continue;
            }
            cutter.Forget();
            // From the first point after the failure: those before it are the command's.
            const int from = f.checkpoints[failAt].point + 1;
            cutter.Try(f, StatesFrom(f, from, everyCombinationUpTo), {before}, prefix, &o.undoStates,
                       StagesOf(f, from, everyCombinationUpTo, c.journalName));
        }
    }
    Materialize(initial, StatesAt(initial, 0).front());
    return o;
}

bool Outcome::Broken() const
{
    return !failures.isEmpty() || !unsyncedAtEnd.isEmpty() || !renamesOfUnsyncedBytes.isEmpty() ||
           !recordsOverUnsyncedNames.isEmpty();
}

std::string Summary(const Outcome& o)
{
    QString text =
        QStringLiteral("%1 of %2 states fail (%3 the command's, %4 of its undoing, %5 of a start cut "
                       "amid its recovery)")
            .arg(o.failures.size())
            .arg(o.states + o.undoStates + o.recoveryStates)
            .arg(o.states)
            .arg(o.undoStates)
            .arg(o.recoveryStates);
    if (!o.failures.isEmpty())
        text += QStringLiteral("; the first:\n  ") + o.failures.first();
    if (o.failures.size() > 1)
        text += QStringLiteral("\nthe last:\n  ") + o.failures.last();
    return text.toStdString();
}

namespace {

// A sync as the audit names it: its path relative to the root it lies under, that root
// by its name, then where in the change it comes: the change layer's last point and the
// last change of a name before it.
QString Describe(const QStringList& roots, const QStringList& rootNames, const Sync& sync)
{
    const QString path = WithoutRandomSuffixes(sync.path);
    const QString kind = sync.folder ? QStringLiteral("folder") : QStringLiteral("file");
    QStringList after;
    if (!sync.checkpoint.isEmpty())
        after << QStringLiteral("\"%1\"").arg(sync.checkpoint);
    if (!sync.nameChange.isEmpty()) {
        QString change = Relative(roots, rootNames, sync.nameChange);
        if (change.startsWith(QLatin1String("before ")))
            change = change.mid(7);
        after << QStringLiteral("the ") + change;
    }
    const QString where =
        after.isEmpty() ? QString() : QStringLiteral(", after ") + after.join(QStringLiteral(" and "));
    for (int i = 0; i < roots.size(); ++i) {
        const QString& root = roots[i];
        if (path != root && !path.startsWith(root + QLatin1Char('/')))
            continue;
        QString relative = path.mid(root.size() + 1);
        if (sync.folder && !relative.isEmpty())
            relative += QLatin1Char('/');
        const QString name = rootNames.value(i);
        const QString shown = !name.isEmpty()      ? name + QLatin1Char('/') + relative
                              : relative.isEmpty() ? QStringLiteral("./")
                                                   : relative;
        return QStringLiteral("%1 (%2)%3").arg(shown, kind, where);
    }
    return QStringLiteral("%1 (%2, outside the roots)%3").arg(path, kind, where);
}

bool UnderRoots(const QStringList& roots, const QString& path)
{
    for (const QString& root : roots)
        if (path == root || path.startsWith(root + QLatin1Char('/')))
            return true;
    return false;
}

// What broke first in an outcome: a failing state, else the first rule broken.
QString FirstBreak(const Outcome& o)
{
    if (!o.failures.isEmpty())
        return QStringLiteral("%1 of %2 states fail, the first %3")
            .arg(o.failures.size())
            .arg(o.states + o.undoStates + o.recoveryStates)
            .arg(o.failures.first());
    if (!o.unsyncedAtEnd.isEmpty())
        return QStringLiteral("unsynced at the end: ") + o.unsyncedAtEnd.join(QStringLiteral(", "));
    if (!o.renamesOfUnsyncedBytes.isEmpty())
        return QStringLiteral("a rename of unsynced bytes: ") + o.renamesOfUnsyncedBytes.first();
    if (!o.recordsOverUnsyncedNames.isEmpty())
        return QStringLiteral("a record synced over an unsynced name: ") + o.recordsOverUnsyncedNames.first();
    return QString();
}

QStringList Described(const QStringList& roots, const QStringList& rootNames, const QList<Sync>& syncs)
{
    QStringList described;
    for (const Sync& sync : syncs)
        described << Describe(roots, rootNames, sync) + QLatin1Char(' ') + sync.caller;
    return described;
}

} // namespace

SyncAudit AuditSyncs(const Command& c, const QStringList& rootNames, int from, int to)
{
    const SyncsOnlyModelled modelled;
    SyncAudit audit;
    // Run once before the run whose syncs count: a command's first run may make what is
    // made once and for all (the saves record, say), with syncs no later run makes.
    c.reset();
    RecordInChild(c.roots, c.change, -1, -1, c.files);
    // A sync is needed when leaving it out breaks what held with it: with every sync the
    // command must be whole over the states each run without one is judged by.
    const Outcome whole = CutPowerEverywhere(c, -1, Reach::TheCommand, kAuditCombinationsUpTo);
    if (!whole.error.isEmpty()) {
        audit.error = whole.error;
        return audit;
    }
    if (whole.Broken()) {
        audit.error = QStringLiteral("with every sync the command is not whole, so no sync is judged: ") +
                      FirstBreak(whole);
        return audit;
    }
    const QStringList described = Described(whole.roots, rootNames, whole.syncs);
    for (int i = 0; i < whole.syncs.size(); ++i) {
        const Sync& sync = whole.syncs[i];
        SyncNeed need;
        need.index = i;
        need.what = Describe(whole.roots, rootNames, sync);
        need.who = sync.caller;
        need.because = QStringLiteral("not dropped");
        audit.syncs << need;
    }
    const int last = to < 0 ? int(whole.syncs.size()) - 1 : std::min(to, int(whole.syncs.size()) - 1);
    for (int k = std::max(from, 0); k <= last; ++k) {
        SyncNeed& need = audit.syncs[k];
        // Nothing outside the roots is recorded: no state there can show a sync missing.
        if (!UnderRoots(whole.roots, whole.syncs[k].path)) {
            need.because = QStringLiteral("outside the roots, which the recording does not follow");
            continue;
        }
        const Outcome o = CutPowerEverywhere(c, k, Reach::TheCommand, kAuditCombinationsUpTo);
        // A dropped sync returns as a made one does: the command must sync as before, or
        // the run says nothing of this sync.
        if (!o.error.isEmpty() || Described(o.roots, rootNames, o.syncs) != described) {
            need.because = QStringLiteral("the run without it synced otherwise");
            const QStringList otherwise = Described(o.roots, rootNames, o.syncs);
            QString first;
            for (int i = 0; first.isEmpty() && i < std::max(otherwise.size(), described.size()); ++i)
                if (otherwise.value(i) != described.value(i))
                    first = QStringLiteral("sync %1 was %2, is %3")
                                .arg(i)
                                .arg(described.value(i), otherwise.value(i));
            audit.error += QStringLiteral("without sync %1 the command ran otherwise: %2\n")
                               .arg(k)
                               .arg(o.error.isEmpty() ? first : o.error);
            continue;
        }
        need.judged = true;
        need.needed = o.Broken();
        need.because = need.needed ? FirstBreak(o) : QStringLiteral("no state needed it");
    }
    return audit;
}

QStringList Lines(const SyncAudit& audit)
{
    QStringList lines;
    for (const SyncNeed& n : audit.syncs) {
        const QString verdict = !n.judged  ? QStringLiteral("not judged")
                                : n.needed ? QStringLiteral("needed")
                                           : QStringLiteral("unneeded");
        lines << QStringLiteral("sync %1 of %2, %3: %4 (%5)")
                     .arg(n.index)
                     .arg(n.what, n.who, verdict, n.because);
    }
    return lines;
}

QStringList UnneededSyncsOfTheProgram(const SyncAudit& audit)
{
    QStringList unneeded;
    for (const SyncNeed& n : audit.syncs)
        if (n.judged && !n.needed && n.who == QLatin1String("program"))
            unneeded << n.what;
    return unneeded;
}

void ExpectWholeAfterEveryPowerCut(const Outcome& o)
{
    QString counts = QStringLiteral("%1 states of the command").arg(o.states);
    if (!o.undoneAfter.isEmpty())
        counts += QStringLiteral(", %1 of its undoing (made to fail at %2)")
                      .arg(o.undoStates)
                      .arg(o.undoneAfter.join(QStringLiteral(" and ")));
    if (o.recoveryStates > 0)
        counts += QStringLiteral(", %1 of a start cut amid its recovery").arg(o.recoveryStates);
    std::printf("%s; %d with a write kept in part\n", qPrintable(counts), int(o.partialWrites.size()));
    EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
    EXPECT_TRUE(o.failures.isEmpty()) << Summary(o);
    EXPECT_TRUE(o.unsyncedAtEnd.isEmpty()) << o.unsyncedAtEnd.join(", ").toStdString();
    EXPECT_TRUE(o.renamesOfUnsyncedBytes.isEmpty()) << o.renamesOfUnsyncedBytes.join(", ").toStdString();
    EXPECT_TRUE(o.recordsOverUnsyncedNames.isEmpty()) << o.recordsOverUnsyncedNames.join(", ").toStdString();
}

void ExpectEverySyncOfTheProgramNeeded(const SyncAudit& audit, const QStringList& notChangeLayer)
{
    const QString all = Lines(audit).join(QLatin1Char('\n'));
    std::printf("%s\n", qPrintable(all));
    EXPECT_TRUE(audit.error.isEmpty()) << audit.error.toStdString();
    const auto judged = std::count_if(audit.syncs.cbegin(), audit.syncs.cend(), [](const SyncNeed& n) {
        return n.judged && n.who == QLatin1String("program");
    });
    EXPECT_GT(judged, 0) << "no sync of the program's was judged:\n" << all.toStdString();
    QStringList unneeded = UnneededSyncsOfTheProgram(audit);
    for (const QString& other : notChangeLayer)
        EXPECT_TRUE(unneeded.removeOne(other)) << "no longer unneeded: " << other.toStdString();
    EXPECT_TRUE(unneeded.isEmpty()) << "no state needed:\n" << unneeded.join(QLatin1Char('\n')).toStdString();
}

} // namespace power_cut
