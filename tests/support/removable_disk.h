#pragma once

#include <memory>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

// A real removable disk as a USB stick has, for the test alone: an image file formatted
// exFAT (mounted by exfat-fuse) or FAT32 (mounted by the kernel's vfat), both through a
// loop device, in the test process's private mount namespace. Such a disk has no hard
// links, keeps file times in steps of a second or two, and numbers its files anew at each
// mount. Files are the test user's own. It needs root, a loop device, and /dev/fuse
// (exFAT) or vfat in the kernel (FAT); where any is missing, Mounted() is false and the
// test skips. Made in the test's main thread: the exFAT process ends with that thread.
// Only the process that made it unmounts it; a forked child leaves it alone.
class RemovableDisk
{
public:
    enum class Kind
    {
        ExFat,
        Fat
    };

    explicit RemovableDisk(Kind kind, int megabytes = 16);
    ~RemovableDisk();
    RemovableDisk(const RemovableDisk&) = delete;
    RemovableDisk& operator=(const RemovableDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    // Why it could not be mounted (or mounted again).
    const QString& Problem() const { return m_problem; }
    // With a trailing "/".
    const QString& Path() const { return m_path; }
    QString File(const QString& relative) const { return m_path + relative; }
    // Makes the folders on the way.
    void Write(const QString& relative, const QByteArray& bytes) const;
    QByteArray Read(const QString& relative) const;
    // Unmounts and mounts the same image again, as a stick pulled out and put back: the
    // files stay, their inode numbers need not. Nothing on the disk may be open. False,
    // with Problem(), where it could not.
    bool Remount();

private:
    bool Mount();
    // False where a file on the disk is still open: the disk is then only detached, and
    // the image may still change.
    bool Unmount();

    Kind m_kind;
    pid_t m_owner;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QString m_problem;
    QByteArray m_image;
    QByteArray m_mountPoint;
    QByteArray m_serverProgram;
    // exFAT: the file system's own process, a child of the test's.
    pid_t m_server = -1;
    bool m_mounted = false;
};
