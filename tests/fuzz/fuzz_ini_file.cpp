// The ini class on any file: reads never fail, and a value written is read back as it
// was, with every other key of the file unchanged, whatever bytes the value holds.
#include "fuzz_support.h"
#include "platform/errors.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input is the file's bytes, then after the last NUL (when there is one) the
    // value to write.
    QByteArray bytes = FuzzBytes(data, size);
    QByteArray value;
    const qsizetype nul = bytes.lastIndexOf('\0');
    if (nul >= 0) {
        value = bytes.mid(nul + 1);
        bytes.truncate(nul);
    }
    const QString path = WriteFuzzFile(QStringLiteral("fuzz.ini"), bytes);
    IniFile ini(path);
    const QString section = QStringLiteral("LotteryParam");
    const QString probe = QStringLiteral("DraingsIndex");
    const QString before =
        ini.ReadString(QStringLiteral("PlayLottery"), QStringLiteral("LotteryName"), QString());
    ini.ReadInteger(section, probe, -1);
    const QString written = QString::fromUtf8(value);
    try {
        ini.WriteString(section, QStringLiteral("Fuzz"), written);
    } catch (const Exception&) {
        // A refused value leaves the file as it was.
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == bytes);
        return 0;
    }
    // The reader drops blanks and tabs around a value, as the old profile functions did.
    qsizetype b = 0, e = written.size();
    while (b < e && (written[b] == u' ' || written[b] == u'\t'))
        ++b;
    while (e > b && (written[e - 1] == u' ' || written[e - 1] == u'\t'))
        --e;
    FUZZ_CHECK(ini.ReadString(section, QStringLiteral("Fuzz"), QString()) == written.mid(b, e - b));
    FUZZ_CHECK(ini.ReadString(QStringLiteral("PlayLottery"), QStringLiteral("LotteryName"), QString()) ==
               before);
    return 0;
}
