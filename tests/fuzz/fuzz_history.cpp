// The drawing-history reader: lines, labels, dates and drawn numbers of any file.
#include "fuzz_support.h"
#include "lottery/drawing_history.h"
#include "platform/errors.h"

// Checks each line the loader returns. A line must hold no line break, and its date and numbers
// may raise only EConvertError.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = WriteFuzzFile(QStringLiteral("history.dat"), FuzzBytes(data, size));
    const QStringList lines = LoadDrawingLines(path);
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));
        try {
            ParseDrawingDate(DrawingLabel(line));
        } catch (const EConvertError&) {
        }
        try {
            DrawingNumbers(line);
        } catch (const EConvertError& e) {
            FUZZ_CHECK(e.Message().size() < 2000);
        }
    }
    const int count = static_cast<int>(lines.size());
    // With count lines, a window of 20 ending at the last line holds min(count, 20) lines: 3 lines
    // give 3, 50 give 20, and none gives an empty window even though count - 1 is -1.
    FUZZ_CHECK(DrawingWindow(lines, count - 1, 20).size() == std::min(count, 20));
    FUZZ_CHECK(LastDrawingNumbers(lines, 5).size() == std::min(count, 5));
    return 0;
}
