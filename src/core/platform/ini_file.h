#pragma once

#include <QString>
#include <utility>
#include <vector>

// The settings store of every window: an ini file whose Path is set right before use.
// Sections and keys compare without regard to letter case, values are stored as they
// are ("1"/"0" for flags), lines the program does not know are kept, and every write
// is saved at once, as the old profile functions did.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString& path) : m_path(path) {}

    void SetPath(const QString& path) { m_path = path; }
    const QString& Path() const { return m_path; }

    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;
    bool ValueExists(const QString& section, const QString& key) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Several keys of one section written in one save. Like every write, it leaves the
    // file untouched when it already holds these values: each save waits for the disk.
    void WriteStrings(const QString& section, const std::vector<std::pair<QString, QString>>& values);

private:
    QString m_path;
};
