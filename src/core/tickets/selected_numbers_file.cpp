/*
 * Saves the four position selections as four text lines and reads them back as number lists, one
 * per position. Each line is written as SelectionLines does it, each entry followed by a blank.
 */
#include "tickets/selected_numbers_file.h"

#include "common/number_list.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "platform/text_lines.h"
#include "tickets/digit_selection.h"


void SaveSelectedNumbersFile(const QString& path, const std::array<QStringList, 4>& lists)
{
    SaveTextLines(path, SelectionLines(4, lists));
}

std::array<std::vector<int>, 4> ReadSelectedNumbersFile(const QString& path)
{
    QByteArray bytes;
    FileAccessFailure failure;
    if (!ReadFileBytes(path, bytes, &failure))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, failure.Reason()));
    // Lines after the fourth are ignored, and a position with no line is parsed from empty text.
    const QStringList lines = SplitTextLines(QString::fromUtf8(bytes));
    std::array<std::vector<int>, 4> lists;
    for (int p = 0; p < 4; ++p) {
        try {
            // The first line that does not parse as a number list stops the reading.
            lists[p] = ParseNumberList(TrimText(p < lines.size() ? lines[p] : QString()));
        } catch (const EConvertError&) {
            break; // this position and the later ones stay empty
        }
    }
    return lists;
}
