/*
 * Gives tests a throw-away program folder. The constructor makes a QTemporaryDir and, when asked,
 * copies the Data and Drawings trees and three ini files from the installation data into it. Write
 * and Read then work on paths relative to that folder, and the folder goes away with the
 * QTemporaryDir when the object is destroyed.
 */
#include "support/core_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

QString InstallDataFolder()
{
    return QStringLiteral(TRELLIS_INSTALL_DATA_DIR "/");
}

QString TestDataFolder()
{
    return QStringLiteral(TRELLIS_TEST_DATA_DIR "/");
}

namespace {

// Copies recursively, making each target folder before filling it. An executable file is skipped
// unless its suffix is mdb.
void CopyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& info : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + info.fileName();
        if (info.isDir()) {
            CopyTree(info.filePath(), target);
        } else if (!info.isExecutable() || info.suffix() == QLatin1String("mdb")) {
            if (!QFile::copy(info.filePath(), target))
                throw std::runtime_error("cannot copy installation data");
            // Each copy is made owner read/write, so tests can change or replace it whatever mode
            // the installed file had.
            QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
}

} // namespace

TempProgramFolder::TempProgramFolder(bool withInstallData) : m_dir(std::make_unique<QTemporaryDir>())
{
    if (!m_dir->isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_path = m_dir->path() + QLatin1Char('/');
    if (withInstallData) {
        for (const char* part : {"Data", "Drawings"})
            CopyTree(InstallDataFolder() + QLatin1String(part), m_path + QLatin1String(part));
        // Unlike the trees, a failed copy of one of these files raises no error.
        for (const char* file : {"Lottery_Set.ini", "Current_Set.ini", "read2.ini"})
            QFile::copy(InstallDataFolder() + QLatin1String(file), m_path + QLatin1String(file));
    }
}

void TempProgramFolder::Write(const QString& relative, const QByteArray& bytes) const
{
    const QString path = m_path + relative;
    // The parent folders are made first, so a relative path such as "Data/x.txt" works in an empty
    // folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray TempProgramFolder::Read(const QString& relative) const
{
    QFile f(m_path + relative);
    // A file that cannot be opened reads as an empty array, so a test cannot tell a missing file
    // from an empty one here.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
