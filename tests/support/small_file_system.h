#pragma once

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Moves the test process into a mount namespace of its own, once (as root, or in a user
// namespace where the system allows one): mounts made there are seen by no other process
// and vanish with it. Returns "" or what failed.
QString EnterPrivateMounts();

// A small real file system of the test's own: a tmpfs mounted on an empty folder in a
// private mount namespace of the test process (as root, or in a user namespace where
// the system allows one), which Fill() fills to the last block, as a user's full disk.
// Where no tmpfs can be mounted, Mounted() is false and the test skips.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(int kilobytes = 1024);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return m_mounted; }
    // Why it could not be mounted.
    const QString& Problem() const { return m_problem; }
    // With a trailing "/".
    const QString& Path() const { return m_path; }
    QString File(const QString& relative) const { return m_path + relative; }
    void Write(const QString& relative, const QByteArray& bytes) const;
    QByteArray Read(const QString& relative) const;
    // Takes every free block with the file "filler".
    void Fill() const;
    // Every file under the folder, relative paths, sorted; "filler" left out.
    QStringList Files() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QString m_problem;
    bool m_mounted = false;
};

// A file bind-mounted over itself in the test's private mount namespace (as above): it
// reads as before, but a rename over it or its removal is refused ("Device or resource
// busy"), for root too, as a folder that refuses a change would. Unmounted when it goes.
// Where no mount can be made, Mounted() is false and the test skips.
// With readOnly, a file or folder becomes read-only as a read-only mount is (a USB stick
// with its write switch on): every write, creation, rename or removal in it is refused
// with "Read-only file system", for root too.
class FileMountPoint
{
public:
    explicit FileMountPoint(const QString& file, bool readOnly = false);
    ~FileMountPoint();
    FileMountPoint(const FileMountPoint&) = delete;
    FileMountPoint& operator=(const FileMountPoint&) = delete;

    bool Mounted() const { return m_mounted && m_problem.isEmpty(); }
    const QString& Problem() const { return m_problem; }

private:
    QByteArray m_file;
    QString m_problem;
    bool m_mounted = false;
};
