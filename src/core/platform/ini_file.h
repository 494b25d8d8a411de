#pragma once

#include <optional>
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// The settings store of every window: an ini file whose Path is set right before use.
// Sections and keys compare without regard to letter case, values are stored as they
// are ("1"/"0" for flags), and every write is saved at once, as the old profile
// functions did. A write changes only the line of its key (or adds one): every other
// line, a byte-order mark and each line's own line end are kept as they were.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString& path) : m_path(path) {}

    // Reads the given bytes as the file's, without touching any file: settings read once
    // and then asked for several keys, or a file's bytes before they are written. Only
    // the reads and WithValues serve such a store.
    static IniFile OfBytes(const QByteArray& bytes);

    void SetPath(const QString& path)
    {
        m_path = path;
        m_bytes.reset();
    }
    const QString& Path() const { return m_path; }

    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    // As ReadInteger, a value outside min to max also giving the fallback: for values
    // that index a list or size something on screen.
    int ReadInteger(const QString& section, const QString& key, int fallback, int min, int max) const;
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;
    bool ValueExists(const QString& section, const QString& key) const;

    // A value, section or key that would not stay on its one line (a CR, LF or NUL; a
    // "]" in a section, a "=" in a key) is refused with EFileError and the file is left
    // as it was, so no value can add a section or key of its own. A file that is there
    // but cannot be read (a named pipe, a folder) is refused with EFileError naming it
    // and the system's reason.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Several keys of one section written in one save. Like every write, it leaves the
    // file untouched when it already holds these values: each save waits for the disk.
    void WriteStrings(const QString& section, const std::vector<std::pair<QString, QString>>& values);
    // Keys of any sections written in one save, so a kill leaves the file wholly as it
    // was or wholly with every one of them: a setting of several keys is never half
    // stored. Values are refused as WriteString refuses them, before anything is saved.
    struct IniValue
    {
        QString section;
        QString key;
        QString value;
    };
    void WriteValues(const std::vector<IniValue>& values);
    // The file's bytes as WriteValues would leave them, without saving: for a change that
    // writes the file together with others. Raises as WriteValues does.
    QByteArray WithValues(const std::vector<IniValue>& values) const;

private:
    // The file's bytes, once the values are known to fit: empty with exists false for a
    // missing file; EFileError naming the file and the reason when it cannot be read.
    QByteArray ReadForChange(const std::vector<IniValue>& values, bool& exists) const;
    static QByteArray WithValuesIn(QByteArray bytes, const std::vector<IniValue>& values);

    QString m_path;
    std::optional<QByteArray> m_bytes; // the bytes read in place of the file's (OfBytes)
};
