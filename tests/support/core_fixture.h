#pragma once

#include <memory>
#include <QString>
#include <QTemporaryDir>

// A throw-away program folder made from the built installation data (databases,
// lists, sample histories, ini files), so tests run on real files without touching
// the build's own folder. Path() ends with "/".
class TempProgramFolder
{
public:
    // withInstallData false gives an empty folder.
    explicit TempProgramFolder(bool withInstallData = true);
    const QString& Path() const { return m_path; }
    QString File(const QString& relative) const { return m_path + relative; }
    // Writes text (as given, no line-end conversion) to a file under the folder.
    void Write(const QString& relative, const QByteArray& bytes) const;
    QByteArray Read(const QString& relative) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// Where the build assembled the installation data.
QString InstallDataFolder();
// tests/data of the source tree, with a trailing "/".
QString TestDataFolder();
