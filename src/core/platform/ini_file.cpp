#include "platform/ini_file.h"

#include "platform/conversions.h"
#include "platform/text_lines.h"

#include <QFile>
// Values are UTF-8 text read as bytes; no wide-character conversion is wanted.
#define SI_NO_CONVERSION
// This is the one unit that instantiates the header-only implementation.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace {

bool LoadIni(const QString& path, CSimpleIniA& ini)
{
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetSpaces(false);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size())) >= 0;
}

} // namespace

QString IniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    CSimpleIniA ini;
    if (!LoadIni(m_path, ini))
        return fallback;
    const char* value = ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return value ? QString::fromUtf8(value) : fallback;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    const QString text = ReadString(section, key, QString());
    if (text.isNull())
        return fallback;
    return StrToIntDef(TrimText(text), fallback);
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
    CSimpleIniA ini;
    LoadIni(m_path, ini);
    const QByteArray sectionText = section.toUtf8();
    for (const auto& [key, value] : values)
        ini.SetValue(sectionText.constData(), key.toUtf8().constData(), value.toUtf8().constData());
    std::string out;
    ini.Save(out);
    // The files have always had Windows line ends; keep them that way.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(out.size() + out.size() / 16));
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r'))
            bytes += '\r';
        bytes += out[i];
    }
    // A save flushes the file to disk, which can wait for every other file written
    // lately (a tickets file of millions of tickets): none is needed for no change.
    QFile current(m_path);
    if (current.open(QIODevice::ReadOnly) && current.size() == bytes.size() && current.readAll() == bytes)
        return;
    current.close();
    SaveFileBytes(m_path, bytes);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
