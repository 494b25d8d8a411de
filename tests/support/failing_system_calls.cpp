// The definitions below stand in for libc's own: no fortified inline wrapper may take
// their names first.
#undef _FORTIFY_SOURCE

#include "support/failing_system_calls.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace failing_system_calls {
namespace {

// The hooks read this flag without the lock, so while disarmed they neither resolve paths nor
// contend for g_lock.
std::atomic<bool> g_armed{false};
std::mutex g_lock;
std::string g_folder; // with a trailing "/"
int g_failAt = 0;
// The count of calls under the folder since Arm, which FailsNow compares with g_failAt.
int g_counted = 0;
std::string g_failed;
// Holds one entry per counted call, such as "write of <path>", kept until the next Arm.
std::vector<std::string> g_calls;

std::string PathOfDescriptor(int fd)
{
    // Under /proc/self/fd, each descriptor appears as a link whose target names the open file.
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    // readlink writes no terminator, so its length n bounds the string. A failure or empty result
    // gives "", which never matches the folder prefix and so is never counted.
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// Builds the path a call names: absolute paths stand as given, and relative ones are joined to the
// working folder (AT_FDCWD) or to the folder that dirFd has open. "." and ".." are not resolved.
std::string PathAt(int dirFd, const char* path)
{
    if (!path)
        return std::string();
    if (path[0] == '/')
        return path;
    std::string folder;
    if (dirFd == AT_FDCWD) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd))
            folder = cwd;
    } else {
        folder = PathOfDescriptor(dirFd);
    }
    return folder + '/' + path;
}

// Whether this call, on path, is the one to fail; counts it when it lies under the folder.
bool FailsNow(const char* call, const std::string& path)
{
    const std::lock_guard<std::mutex> hold(g_lock);
    // Only paths that begin with the armed folder, trailing "/" included, are recorded and
    // counted.
    if (path.compare(0, g_folder.size(), g_folder) != 0)
        return false;
    g_calls.push_back(std::string(call) + " of " + path);
    // With failAt 2: the first call under the folder makes the count 1 and passes, and the second
    // makes it 2 and fails. Later calls never equal 2 again, so the failure happens once. With
    // failAt 0 nothing fails, since the count starts at 1.
    if (++g_counted != g_failAt)
        return false;
    g_failed = g_calls.back();
    return true;
}

bool FailsOnPath(const char* call, int dirFd, const char* path)
{
    // errno is saved because readlink and getcwd may change it, and a call that passes must reach
    // the real function with the caller's errno untouched.
    const int saved = errno;
    const bool fails = g_armed.load() && FailsNow(call, PathAt(dirFd, path));
    errno = saved;
    return fails;
}

bool FailsOnDescriptor(const char* call, int fd)
{
    const int saved = errno;
    const bool fails = g_armed.load() && FailsNow(call, PathOfDescriptor(fd));
    errno = saved;
    return fails;
}

template <typename F> F RealOf(const char* name)
{
    // RTLD_NEXT skips this executable's own definition and finds the next one, normally libc's.
    // Without it there is nothing to forward to, so the process aborts.
    void* real = ::dlsym(RTLD_NEXT, name);
    if (!real)
        ::abort();
    return reinterpret_cast<F>(real);
}

mode_t ModeOf(int flags, va_list args)
{
    // The mode argument exists only with O_CREAT or O_TMPFILE. O_TMPFILE is tested as a whole mask
    // because it shares bits with O_DIRECTORY.
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

} // namespace

void Arm(const QString& folder, int failAt)
{
    // Symbolic links are resolved so that the folder matches the resolved paths that /proc gives
    // for descriptors. If the folder does not exist, the canonical path is empty and the cleaned
    // path is used instead.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const std::lock_guard<std::mutex> hold(g_lock);
    g_folder = QFile::encodeName(canonical.isEmpty() ? QDir::cleanPath(folder) : canonical).toStdString() + '/';
    g_failAt = failAt;
    g_counted = 0;
    g_failed.clear();
    g_calls.clear();
    // The flag is set last, after the state it guards is ready.
    g_armed = true;
}

void Disarm()
{
    // The record is kept, so Counted, Calls and Failed still report on the run after Disarm.
    g_armed = false;
}

int Counted()
{
    const std::lock_guard<std::mutex> hold(g_lock);
    return g_counted;
}

QStringList Calls()
{
    const std::lock_guard<std::mutex> hold(g_lock);
    QStringList calls;
    for (const std::string& call : g_calls)
        calls << QString::fromStdString(call);
    return calls;
}

QString Failed()
{
    const std::lock_guard<std::mutex> hold(g_lock);
    return QString::fromStdString(g_failed);
}

} // namespace failing_system_calls

// Each hook resolves its real function on first use into a function-local static, which C++
// initialises once even across threads.
#define REAL(name) static const auto real = failing_system_calls::RealOf<decltype(&::name)>(#name)
// Makes the hook fail as the disk would: errno is EIO and the call returns its own error value.
#define FAIL_WITH(result)                                                                                    \
    do {                                                                                                     \
        errno = EIO;                                                                                         \
        return result;                                                                                       \
    } while (false)

using failing_system_calls::FailsOnDescriptor;
using failing_system_calls::FailsOnPath;

extern "C" {

int open(const char* path, int flags, ...)
{
    REAL(open);
    va_list args;
    va_start(args, flags);
    const mode_t mode = failing_system_calls::ModeOf(flags, args);
    va_end(args);
    // The mode is read before the check and is always passed on; the real open ignores it without
    // a creating flag.
    if (FailsOnPath("open", AT_FDCWD, path))
        FAIL_WITH(-1);
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    REAL(open64);
    va_list args;
    va_start(args, flags);
    const mode_t mode = failing_system_calls::ModeOf(flags, args);
    va_end(args);
    // The 64-bit variants are recorded under the same name as open, so tests see one name per kind
    // of call.
    if (FailsOnPath("open", AT_FDCWD, path))
        FAIL_WITH(-1);
    return real(path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...)
{
    REAL(openat);
    va_list args;
    va_start(args, flags);
    const mode_t mode = failing_system_calls::ModeOf(flags, args);
    va_end(args);
    if (FailsOnPath("open", dirFd, path))
        FAIL_WITH(-1);
    return real(dirFd, path, flags, mode);
}

int openat64(int dirFd, const char* path, int flags, ...)
{
    REAL(openat64);
    va_list args;
    va_start(args, flags);
    const mode_t mode = failing_system_calls::ModeOf(flags, args);
    va_end(args);
    if (FailsOnPath("open", dirFd, path))
        FAIL_WITH(-1);
    return real(dirFd, path, flags, mode);
}

ssize_t read(int fd, void* buffer, size_t size)
{
    REAL(read);
    if (FailsOnDescriptor("read", fd))
        FAIL_WITH(-1);
    return real(fd, buffer, size);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset)
{
    REAL(pread64);
    if (FailsOnDescriptor("pread64", fd))
        FAIL_WITH(-1);
    return real(fd, buffer, size, offset);
}

ssize_t write(int fd, const void* buffer, size_t size)
{
    REAL(write);
    if (FailsOnDescriptor("write", fd))
        FAIL_WITH(-1);
    return real(fd, buffer, size);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset)
{
    REAL(pwrite64);
    if (FailsOnDescriptor("pwrite64", fd))
        FAIL_WITH(-1);
    return real(fd, buffer, size, offset);
}

int fsync(int fd)
{
    REAL(fsync);
    if (FailsOnDescriptor("fsync", fd))
        FAIL_WITH(-1);
    return real(fd);
}

int fdatasync(int fd)
{
    REAL(fdatasync);
    if (FailsOnDescriptor("fdatasync", fd))
        FAIL_WITH(-1);
    return real(fd);
}

int ftruncate(int fd, off_t length)
{
    REAL(ftruncate);
    if (FailsOnDescriptor("ftruncate", fd))
        FAIL_WITH(-1);
    return real(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    REAL(ftruncate64);
    if (FailsOnDescriptor("ftruncate", fd))
        FAIL_WITH(-1);
    return real(fd, length);
}

int rename(const char* from, const char* to)
{
    REAL(rename);
    // Only the destination is checked, so a rename into the folder is counted while one out of it
    // is not.
    if (FailsOnPath("rename", AT_FDCWD, to))
        FAIL_WITH(-1);
    return real(from, to);
}

int renameat(int fromFd, const char* from, int toFd, const char* to)
{
    REAL(renameat);
    if (FailsOnPath("rename", toFd, to))
        FAIL_WITH(-1);
    return real(fromFd, from, toFd, to);
}

int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned flags)
{
    REAL(renameat2);
    if (FailsOnPath("rename", toFd, to))
        FAIL_WITH(-1);
    return real(fromFd, from, toFd, to, flags);
}

int link(const char* from, const char* to)
{
    REAL(link);
    // As with rename, only the destination path decides whether the call is counted.
    if (FailsOnPath("link", AT_FDCWD, to))
        FAIL_WITH(-1);
    return real(from, to);
}

int linkat(int fromFd, const char* from, int toFd, const char* to, int flags)
{
    REAL(linkat);
    if (FailsOnPath("link", toFd, to))
        FAIL_WITH(-1);
    return real(fromFd, from, toFd, to, flags);
}

int unlink(const char* path)
{
    REAL(unlink);
    if (FailsOnPath("unlink", AT_FDCWD, path))
        FAIL_WITH(-1);
    return real(path);
}

int unlinkat(int dirFd, const char* path, int flags)
{
    REAL(unlinkat);
    if (FailsOnPath("unlink", dirFd, path))
        FAIL_WITH(-1);
    return real(dirFd, path, flags);
}

int mkdir(const char* path, mode_t mode)
{
    REAL(mkdir);
    if (FailsOnPath("mkdir", AT_FDCWD, path))
        FAIL_WITH(-1);
    return real(path, mode);
}

int mkdirat(int dirFd, const char* path, mode_t mode)
{
    REAL(mkdirat);
    if (FailsOnPath("mkdir", dirFd, path))
        FAIL_WITH(-1);
    return real(dirFd, path, mode);
}

int rmdir(const char* path)
{
    REAL(rmdir);
    if (FailsOnPath("rmdir", AT_FDCWD, path))
        FAIL_WITH(-1);
    return real(path);
}

} // extern "C"
