/*
 * Gives tests real file systems that fail as a user's would: a size-limited tmpfs that can be
 * filled, and a file bind-mounted over itself, optionally read-only. Both are mounted in a private
 * mount namespace that EnterPrivateMounts sets up once per process. Each constructor calls it
 * first and stops with its message on failure. Each destructor detaches its mount lazily, and only
 * if the mount was made.
 */
#include "support/small_file_system.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A single write call is made, and a short write counts as failure.
bool WriteProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), static_cast<std::size_t>(text.size())) == text.size();
    ::close(fd);
    return ok;
}

} // namespace

QString EnterPrivateMounts()
{
    // The static lambda runs once, so its result, failure included, is returned to every later
    // caller.
    static const QString problem = []() -> QString {
        if (::geteuid() == 0) {
            if (::unshare(CLONE_NEWNS) != 0)
                return QStringLiteral("unshare(CLONE_NEWNS): ") + QString::fromLocal8Bit(std::strerror(errno));
        } else {
            // The ids are read before unshare: inside the new user namespace they read as the
            // overflow id until the maps are written.
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            // setgroups is denied before gid_map is written, as the kernel requires of an
            // unprivileged process.
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return QStringLiteral("unshare(CLONE_NEWUSER | CLONE_NEWNS): ") +
                       QString::fromLocal8Bit(std::strerror(errno));
            // The same user inside as outside, so the test's other files stay its own.
            if (!WriteProcFile("/proc/self/setgroups", "deny") ||
                !WriteProcFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1") ||
                !WriteProcFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
                return QStringLiteral("cannot map the user into the new namespace");
        }
        // Nothing mounted here may reach the system's own namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("cannot make the mounts private: ") + QString::fromLocal8Bit(std::strerror(errno));
        return QString();
    }();
    return problem;
}

// m_path is set before any failure, so Path() and File() still name the plain temporary folder.
SmallFileSystem::SmallFileSystem(int kilobytes) : m_dir(std::make_unique<QTemporaryDir>())
{
    m_path = m_dir->path() + QLatin1Char('/');
    m_problem = EnterPrivateMounts();
    if (!m_problem.isEmpty())
        return;
    // With 1024 kilobytes this gives "size=1024k,mode=0700". The tmpfs hides whatever the
    // temporary folder held.
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
    if (::mount("tmpfs", QFile::encodeName(m_dir->path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_problem = QStringLiteral("mount tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH lets the unmount go ahead even while a file on it is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir->path()).constData(), MNT_DETACH);
}

void SmallFileSystem::Write(const QString& relative, const QByteArray& bytes) const
{
    const QString path = File(relative);
    // m_path ends in "/", so a slash is always found. For "a/b/c" this makes Path()+"a/b".
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray SmallFileSystem::Read(const QString& relative) const
{
    QFile file(File(relative));
    // An absent file reads as "<missing>", so a test can tell it from an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

void SmallFileSystem::Fill() const
{
    const int fd = ::open(QFile::encodeName(File(QStringLiteral("filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        qFatal("cannot create the filler");
    // O_APPEND adds every piece at the end. A write that falls short halves the piece: 65536, then
    // 32768, down to 1 byte. The loop ends when even 1 byte no longer fits.
    static const char zeros[65536] = {};
    // Large pieces while they fit, then ever smaller ones down to the last byte.
    for (std::size_t piece = sizeof zeros; piece > 0; piece /= 2)
        while (::write(fd, zeros, piece) == static_cast<ssize_t>(piece)) {
        }
    ::close(fd);
}

QStringList SmallFileSystem::Files() const
{
    QStringList names;
    // relative names come from cutting the mount path off, so only the top-level "filler" is left
    // out.
    QDirIterator it(m_path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = it.next().mid(m_path.size());
        if (name != QLatin1String("filler"))
            names << name;
    }
    names.sort();
    return names;
}

FileMountPoint::FileMountPoint(const QString& file, bool readOnly) : m_file(QFile::encodeName(file))
{
    m_problem = EnterPrivateMounts();
    if (!m_problem.isEmpty())
        return;
    // The read-only flag takes effect only on a second bind remount. m_mounted is set first, so
    // the destructor still unmounts if that step fails, while Mounted() reports false.
    if (::mount(m_file.constData(), m_file.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_problem = QStringLiteral("bind mount: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
    if (readOnly && ::mount(nullptr, m_file.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        m_problem = QStringLiteral("read-only remount: ") + QString::fromLocal8Bit(std::strerror(errno));
}

FileMountPoint::~FileMountPoint()
{
    if (m_mounted)
        ::umount2(m_file.constData(), MNT_DETACH);
}
