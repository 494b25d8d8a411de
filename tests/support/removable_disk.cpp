#include "support/removable_disk.h"

#include "support/small_file_system.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString Reason(const QString& what, int error)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// The format and mount tools live in sbin, which a test's PATH may leave out.
QString FindTool(const QString& name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return found;
}

// Runs a tool to its end: "" or what it said.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(-1))
        return program + QStringLiteral(": ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll()).trimmed();
    return {};
}

// Attaches the image to a free loop device that lets go of it by itself when its last
// user is gone (the unmount, or the end of the file system's process), so that no test,
// not even one that crashes, leaves a device taken. Returns the open device or -1.
int AttachLoop(const QByteArray& image, QByteArray* device, QString* problem)
{
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
        *problem = Reason(QStringLiteral("/dev/loop-control"), errno);
        return -1;
    }
    const int file = ::open(image.constData(), O_RDWR | O_CLOEXEC);
    if (file < 0) {
        *problem = Reason(QFile::decodeName(image), errno);
        ::close(control);
        return -1;
    }
    int loop = -1;
    // A test running beside this one may take the same free device first.
    for (int attempt = 0; attempt < 50 && loop < 0 && problem->isEmpty(); ++attempt) {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (number < 0) {
            *problem = Reason(QStringLiteral("no free loop device"), errno);
            break;
        }
        *device = "/dev/loop" + QByteArray::number(number);
        loop = ::open(device->constData(), O_RDWR | O_CLOEXEC);
        if (loop < 0) {
            *problem = Reason(QFile::decodeName(*device), errno);
            break;
        }
        loop_config config{};
        config.fd = static_cast<__u32>(file);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        std::strncpy(reinterpret_cast<char*>(config.info.lo_file_name), image.constData(), LO_NAME_SIZE - 1);
        if (::ioctl(loop, LOOP_CONFIGURE, &config) != 0) {
            const int error = errno;
            ::close(loop);
            loop = -1;
            if (error != EBUSY)
                *problem = Reason(QStringLiteral("attaching %1").arg(QFile::decodeName(*device)), error);
        }
    }
    ::close(file);
    ::close(control);
    if (loop < 0 && problem->isEmpty())
        *problem = QStringLiteral("no loop device stayed free");
    return loop;
}

// Waits for the child to end, then ends it; only a child that hangs, not one on a busy
// machine, takes two minutes.
void Reap(pid_t child)
{
    for (int i = 0; i < 60000; ++i) {
        if (::waitpid(child, nullptr, WNOHANG) != 0)
            return;
        ::usleep(2000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

QString LogTail(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const qint64 size = file.size();
    file.seek(size > 600 ? size - 600 : 0);
    return QString::fromLocal8Bit(file.readAll()).trimmed();
}

} // namespace

RemovableDisk::RemovableDisk(Kind kind, int megabytes)
    : m_kind(kind), m_owner(::getpid()), m_dir(std::make_unique<QTemporaryDir>())
{
    const QString folder = m_dir->path();
    m_path = folder + QStringLiteral("/disk/");
    m_image = QFile::encodeName(folder + QStringLiteral("/disk.img"));
    m_mountPoint = QFile::encodeName(folder + QStringLiteral("/disk"));
    if (!m_dir->isValid()) {
        m_problem = QStringLiteral("no temporary folder: ") + m_dir->errorString();
        return;
    }
    if (::geteuid() != 0) {
        m_problem = QStringLiteral("attaching a loop device needs root");
        return;
    }
    m_problem = EnterPrivateMounts();
    if (!m_problem.isEmpty())
        return;

    const bool exFat = kind == Kind::ExFat;
    const QString format = FindTool(exFat ? QStringLiteral("mkfs.exfat") : QStringLiteral("mkfs.vfat"));
    if (format.isEmpty()) {
        m_problem = exFat ? QStringLiteral("mkfs.exfat (exfatprogs) is not installed")
                          : QStringLiteral("mkfs.vfat (dosfstools) is not installed");
        return;
    }
    if (exFat) {
        m_serverProgram = QFile::encodeName(FindTool(QStringLiteral("mount.exfat-fuse")));
        if (m_serverProgram.isEmpty()) {
            m_problem = QStringLiteral("mount.exfat-fuse (exfat-fuse) is not installed");
            return;
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_problem = Reason(QStringLiteral("/dev/fuse"), errno);
            return;
        }
    }

    QFile image(QFile::decodeName(m_image));
    if (!QDir().mkpath(QFile::decodeName(m_mountPoint)) || !image.open(QIODevice::WriteOnly) ||
        !image.resize(qint64(megabytes) * 1024 * 1024)) {
        m_problem = QStringLiteral("cannot make the disk image: ") + image.errorString();
        return;
    }
    image.close();
    // FAT32, as sticks are sold, though so small a disk would get FAT16 by default.
    const QStringList arguments = exFat ? QStringList{QStringLiteral("-L"), QStringLiteral("TRELLIS")}
                                        : QStringList{QStringLiteral("-F"), QStringLiteral("32"),
                                                      QStringLiteral("-n"), QStringLiteral("TRELLIS")};
    m_problem = Run(format, arguments + QStringList{image.fileName()});
    if (m_problem.isEmpty())
        Mount();
}

RemovableDisk::~RemovableDisk()
{
    // A forked child has the parent's disk, not one of its own to take away.
    if (::getpid() != m_owner) {
        m_dir->setAutoRemove(false);
        return;
    }
    if (m_mounted)
        Unmount();
    // Detached with a file still open: the file system's process would serve it on.
    if (m_server > 0) {
        ::kill(m_server, SIGTERM);
        Reap(m_server);
    }
}

bool RemovableDisk::Mount()
{
    QByteArray device;
    const int loop = AttachLoop(m_image, &device, &m_problem);
    if (loop < 0)
        return false;
    // The test user's own files, open to all, as a desktop mounts a stick for its user.
    const QByteArray options =
        "uid=" + QByteArray::number(::geteuid()) + ",gid=" + QByteArray::number(::getegid()) + ",umask=0000";

    if (m_kind == Kind::Fat) {
        if (::mount(device.constData(), m_mountPoint.constData(), "vfat", MS_NOSUID | MS_NODEV,
                    options.constData()) != 0)
            m_problem = errno == ENODEV ? QStringLiteral("the kernel has no vfat file system")
                                        : Reason(QStringLiteral("mount vfat"), errno);
        ::close(loop);
        m_mounted = m_problem.isEmpty();
        return m_mounted;
    }

    // exfat-fuse stays in front (-d, its log to a file), a child of this process that the
    // kernel stops when the test's thread ends, so that a crashed test leaves no process
    // and no mount. SIGTERM, not SIGKILL: on SIGTERM it lets go of its FUSE connection
    // before it unmounts; killed while it is the last process of the mount namespace, its
    // own exit would unmount the disk and wait forever for itself to answer.
    const QString log = m_dir->path() + QStringLiteral("/exfat.log");
    const int logFd =
        ::open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    QByteArray inFront = "-d";
    QByteArray optionFlag = "-o";
    QByteArray optionText = options;
    char* argv[] = {
        m_serverProgram.data(), inFront.data(),      optionFlag.data(), optionText.data(),
        device.data(),          m_mountPoint.data(), nullptr,
    };
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls safe after a fork in a process with threads.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(logFd >= 0 ? logFd : null, 1);
        ::dup2(logFd >= 0 ? logFd : null, 2);
        // Nothing the test holds open (a lock above all) may stay held by this process.
        ::close_range(3, ~0U, 0);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    const int forkError = errno;
    if (logFd >= 0)
        ::close(logFd);
    if (child < 0) {
        m_problem = Reason(QStringLiteral("fork"), forkError);
        ::close(loop);
        return false;
    }
    m_server = child;

    struct stat folder
    {
    };
    struct stat point
    {
    };
    ::stat(QFile::encodeName(m_dir->path()).constData(), &folder);
    for (int i = 0;; ++i) {
        if (::waitpid(m_server, nullptr, WNOHANG) == m_server) {
            m_server = -1;
            m_problem = QStringLiteral("mount.exfat-fuse ended: ") + LogTail(log);
            break;
        }
        if (::stat(m_mountPoint.constData(), &point) == 0 && point.st_dev != folder.st_dev) {
            m_mounted = true;
            break;
        }
        if (i == 60000) {
            ::kill(m_server, SIGKILL);
            ::waitpid(m_server, nullptr, 0);
            m_server = -1;
            m_problem =
                QStringLiteral("mount.exfat-fuse did not mount the disk in 2 minutes: ") + LogTail(log);
            break;
        }
        ::usleep(2000);
    }
    // Kept open until the file system holds the device, which else would let go at once.
    ::close(loop);
    return m_mounted;
}

bool RemovableDisk::Unmount()
{
    m_mounted = false;
    if (::umount2(m_mountPoint.constData(), 0) != 0) {
        const int error = errno;
        ::umount2(m_mountPoint.constData(), MNT_DETACH);
        m_problem = error == EBUSY ? QStringLiteral("a file on the disk is still open")
                                   : Reason(QStringLiteral("unmount"), error);
        return false;
    }
    // The unmount has had exfat-fuse write out all it held; it ends now.
    if (m_server > 0) {
        Reap(m_server);
        m_server = -1;
    }
    return true;
}

bool RemovableDisk::Remount()
{
    if (::getpid() != m_owner) {
        m_problem = QStringLiteral("only the process that made the disk mounts it again");
        return false;
    }
    if (!m_mounted)
        return false;
    return Unmount() && Mount();
}

void RemovableDisk::Write(const QString& relative, const QByteArray& bytes) const
{
    const QString path = File(relative);
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray RemovableDisk::Read(const QString& relative) const
{
    QFile file(File(relative));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}
