#include "platform/ini_file.h"

#include "change/file_replacement.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "platform/text_lines.h"

#include <QList>
#include <QStringDecoder>
// Values are UTF-8 text read as bytes; no wide-character conversion is wanted.
#define SI_NO_CONVERSION
// This is the one unit that instantiates the header-only implementation.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace {

bool LoadIniBytes(const QByteArray& bytes, CSimpleIniA& ini)
{
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetSpaces(false);
    return ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size())) >= 0;
}

bool LoadIni(const QString& path, CSimpleIniA& ini)
{
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    return LoadIniBytes(bytes, ini);
}

bool IsIniSpace(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray TrimIniSpace(QByteArray text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && IsIniSpace(text[b]))
        ++b;
    while (e > b && IsIniSpace(text[e - 1]))
        --e;
    return text.mid(b, e - b);
}

// Names compare as the reader compares them: ASCII letters without regard to case.
bool SameIniName(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// One line of the file with its own line end ("\r\n", "\n", "\r" or none), so that
// every line the write does not touch goes back byte for byte.
struct IniLine
{
    QByteArray text;
    QByteArray end;
    enum Kind
    {
        Other,
        Section,
        BrokenSection,
        Key
    } kind = Other;
    QByteArray name; // section name or key, trimmed
};

// A line the write adds ends as the files have always ended their lines.
IniLine NewIniLine(const QByteArray& text)
{
    IniLine line;
    line.text = text;
    line.end = QByteArrayLiteral("\r\n");
    return line;
}

QList<IniLine> SplitIniLines(const QByteArray& bytes)
{
    QList<IniLine> lines;
    qsizetype i = 0;
    while (i < bytes.size()) {
        IniLine line;
        qsizetype j = i;
        while (j < bytes.size() && bytes[j] != '\r' && bytes[j] != '\n')
            ++j;
        line.text = bytes.mid(i, j - i);
        if (j < bytes.size()) {
            const qsizetype endLength =
                (bytes[j] == '\r' && j + 1 < bytes.size() && bytes[j + 1] == '\n') ? 2 : 1;
            line.end = bytes.mid(j, endLength);
            j += endLength;
        }
        const QByteArray body = TrimIniSpace(line.text);
        if (body.startsWith('[')) {
            // The reader takes a "[" line without its "]" as the start of a section it
            // cannot name: the keys after it belong to no section the program asks for.
            const qsizetype close = body.indexOf(']');
            line.kind = close > 0 ? IniLine::Section : IniLine::BrokenSection;
            if (close > 0)
                line.name = TrimIniSpace(body.mid(1, close - 1));
        } else if (!body.isEmpty() && body[0] != ';' && body[0] != '#') {
            const qsizetype equals = body.indexOf('=');
            if (equals > 0) {
                line.kind = IniLine::Key;
                line.name = TrimIniSpace(body.left(equals));
            }
        }
        lines.append(line);
        i = j;
    }
    // The reader skips blanks and line ends after a "[" before it looks for the "]": a
    // "[" alone on its line takes the next line that is not blank as the section's name
    // (up to its "]", or no section without one).
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (lines[k].kind != IniLine::BrokenSection ||
            !TrimIniSpace(TrimIniSpace(lines[k].text).mid(1)).isEmpty())
            continue;
        qsizetype next = k + 1;
        while (next < lines.size() && TrimIniSpace(lines[next].text).isEmpty())
            ++next;
        if (next == lines.size())
            break;
        const QByteArray body = TrimIniSpace(lines[next].text);
        const qsizetype close = body.indexOf(']');
        lines[next].kind = close >= 0 ? IniLine::Section : IniLine::BrokenSection;
        lines[next].name = close >= 0 ? TrimIniSpace(body.left(close)) : QByteArray();
        k = next;
    }
    return lines;
}

// Whether the text ends in a "[" alone on its line, which would take a section line
// added after it as its own name.
bool EndsInOpenBracket(const QList<IniLine>& lines)
{
    for (qsizetype k = lines.size() - 1; k >= 0; --k) {
        const QByteArray body = TrimIniSpace(lines[k].text);
        if (body.isEmpty())
            continue;
        return lines[k].kind == IniLine::BrokenSection && TrimIniSpace(body.mid(1)).isEmpty() &&
               body.startsWith('[');
    }
    return false;
}

// The file's bytes with key = value in the section: the key's line is rewritten in
// place (the last one when it occurs more than once, the one a reader takes), a new key
// goes after the last key of the section, a new section at the end. Every other line,
// the byte-order mark and each line's own line end stay as they were. The reader stops
// at a NUL byte, so only the text before one is searched and the rest is carried over.
QByteArray WithIniValue(const QByteArray& bytes, const QByteArray& section, const QByteArray& key,
                        const QByteArray& value)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    static const QByteArray crlf("\r\n");
    const qsizetype bodyStart = bytes.startsWith(bom) ? bom.size() : 0;
    qsizetype nul = bytes.indexOf('\0', bodyStart);
    if (nul < 0)
        nul = bytes.size();
    QList<IniLine> lines = SplitIniLines(bytes.mid(bodyStart, nul - bodyStart));

    qsizetype keyLine = -1, insertAfter = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == IniLine::BrokenSection) {
            inSection = false;
        } else if (lines[i].kind == IniLine::Section) {
            inSection = SameIniName(lines[i].name, section);
            if (inSection)
                insertAfter = i;
        } else if (inSection && lines[i].kind == IniLine::Key) {
            insertAfter = i;
            if (SameIniName(lines[i].name, key))
                keyLine = i;
        }
    }
    auto ensureEnded = [&](qsizetype i) {
        if (i >= 0 && i < lines.size() && lines[i].end.isEmpty())
            lines[i].end = crlf;
    };
    if (keyLine >= 0) {
        IniLine& line = lines[keyLine];
        line.text = line.text.left(line.text.indexOf('=') + 1) + value;
    } else if (insertAfter >= 0) {
        ensureEnded(insertAfter);
        lines.insert(insertAfter + 1, NewIniLine(key + '=' + value));
    } else {
        ensureEnded(lines.size() - 1);
        if (EndsInOpenBracket(lines))
            lines.append(NewIniLine(";"));
        lines.append(NewIniLine('[' + section + ']'));
        lines.append(NewIniLine(key + '=' + value));
    }
    QByteArray out = bytes.left(bodyStart);
    for (const IniLine& line : lines)
        out += line.text + line.end;
    out += bytes.mid(nul);
    return out;
}

} // namespace

IniFile IniFile::OfBytes(const QByteArray& bytes)
{
    IniFile ini;
    ini.m_bytes = bytes;
    return ini;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    CSimpleIniA ini;
    if (m_bytes ? !LoadIniBytes(*m_bytes, ini) : !LoadIni(m_path, ini))
        return fallback;
    const char* value = ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    if (!value)
        return fallback;
    // Decoded as written: a value that starts with U+FEFF keeps it (fromUtf8 would take
    // it for a byte-order mark and drop it). Found by fuzzing.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decode(QByteArrayView(value));
}

int IniFile::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    const QString text = ReadString(section, key, QString());
    if (text.isNull())
        return fallback;
    return StrToIntDef(TrimText(text), fallback);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int fallback, int min, int max) const
{
    const int value = ReadInteger(section, key, fallback);
    return value < min || value > max ? fallback : value;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool fallback) const
{
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return !ReadString(section, key, QString()).isNull();
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    WriteStrings(section, {{key, value}});
}

void IniFile::WriteStrings(const QString& section, const std::vector<std::pair<QString, QString>>& values)
{
    std::vector<IniValue> all;
    all.reserve(values.size());
    for (const auto& [key, value] : values)
        all.push_back({section, key, value});
    WriteValues(all);
}

void IniFile::WriteValues(const std::vector<IniValue>& values)
{
    bool exists = false;
    const QByteArray bytes = ReadForChange(values, exists);
    const QByteArray changed = WithValuesIn(bytes, values);
    // A save flushes the file to disk, which can wait for every other file written
    // lately (a tickets file of millions of tickets): none is needed for no change.
    if (exists && changed == bytes)
        return;
    ReplaceFileBytes(m_path, changed);
}

QByteArray IniFile::WithValues(const std::vector<IniValue>& values) const
{
    bool exists = false;
    return WithValuesIn(ReadForChange(values, exists), values);
}

QByteArray IniFile::ReadForChange(const std::vector<IniValue>& values, bool& exists) const
{
    // A line break would end the value early and let the rest of it read as a section
    // or key of its own; a NUL would end the whole file for its reader.
    const auto breaksLine = [](const QString& text) {
        return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
               text.contains(QChar(u'\0'));
    };
    for (const auto& [section, key, value] : values)
        if (breaksLine(value) || breaksLine(section) || breaksLine(key) ||
            section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('=')) || TrimText(key).isEmpty())
            throw EFileError(
                QStringLiteral("The setting %1 cannot be saved in %2: it does not fit on one line.")
                    .arg(BoundedText(key, 60), m_path));
    // Read once: the bytes changed are the bytes compared. A missing file is a new one; one
    // that cannot be read (a named pipe, a folder, no right to read it) is not written over.
    if (m_bytes) {
        exists = true;
        return *m_bytes;
    }
    QByteArray bytes;
    FileAccessFailure failure;
    exists = ReadFileBytes(m_path, bytes, &failure);
    if (!exists && !failure.Missing())
        throw EFileError(QStringLiteral("Cannot open file: %1\n%2").arg(m_path, failure.Reason()));
    return bytes;
}

QByteArray IniFile::WithValuesIn(QByteArray bytes, const std::vector<IniValue>& values)
{
    for (const auto& [section, key, value] : values)
        bytes = WithIniValue(bytes, section.toUtf8(), key.toUtf8(), value.toUtf8());
    return bytes;
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
