/*
 * Selects the lines of a complete ticket list whose numbers add up to one of the chosen sums,
 * turns them into a tickets file, and gives the 3x3 grid's lines and mirrored digits. HasWantedSum
 * parses each trimmed line and looks up its total among the sums. SumLines and CountSumLines each
 * read the whole list again. BuildTicketsFromSums hands the kept lines to ImportTicketsTextBytes
 * through memory, so the tickets file is touched only after every line has been judged.
 */
#include "tickets/ticket_building.h"

#include "common/number_list.h"
#include "filters/measures/sum_measures.h"
#include "lottery/drawing_history.h"
#include "platform/conversions.h"
#include "platform/errors.h"
#include "platform/mapped_file.h"
#include "platform/text_lines.h"
#include "tickets/tickets_file.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <QFileInfo>

namespace {

QStringList LoadCompleteList(const QString& listPath)
{
    // The readability check comes first, so an unreadable list raises EFileError naming the path
    // and the reason before any line is loaded.
    if (const QString reason = UnreadableFileReason(listPath); !reason.isEmpty())
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(listPath, reason));
    return LoadTextLines(listPath);
}

bool HasWantedSum(const QString& line, const std::vector<int>& sums)
{
    const std::vector<int> numbers = ParseNumberList(TrimText(line));
    // The total is kept as long long, so a line with many numbers does not overflow int; each int
    // sum is widened for the comparison.
    const long long total = std::accumulate(numbers.begin(), numbers.end(), 0LL);
    return std::find(sums.begin(), sums.end(), total) != sums.end();
}

} // namespace

QList<QStringList> GridLines(const std::array<QString, 9>& c)
{
    return {
        {c[0], c[1], c[2]}, {c[3], c[4], c[5]}, {c[6], c[7], c[8]}, // rows
        {c[0], c[3], c[6]}, {c[1], c[4], c[7]}, {c[2], c[5], c[8]}, // columns
        {c[0], c[4], c[8]}, {c[6], c[4], c[2]},                     // diagonals
    };
}

int MirrorDigit(int digit)
{
    // Adding 5 and wrapping past 9 keeps digits in 0..9: 3 gives 8, and 7 gives 12 - 10 = 2.
    const int v = digit + 5;
    return v < 10 ? v : v - 10;
}

QStringList SumLines(const QString& listPath, const std::vector<int>& sums)
{
    QStringList kept;
    for (const QString& line : LoadCompleteList(listPath))
        if (HasWantedSum(line, sums))
            kept.append(line);
    return kept;
}

int CountSumLines(const QString& listPath, const std::vector<int>& sums)
{
    int count = 0;
    for (const QString& line : LoadCompleteList(listPath))
        count += HasWantedSum(line, sums) ? 1 : 0;
    return count;
}

int BuildTicketsFromSums(const QString& listPath, const std::vector<int>& sums, const QString& ticketsPath)
{
    const QStringList lines = SumLines(listPath, sums);
    const QByteArray list = TextLinesBytes(lines);
    ImportTicketsTextBytes(std::string_view(list.constData(), static_cast<std::size_t>(list.size())),
                           ticketsPath);
    return static_cast<int>(lines.size());
}

std::vector<int> SumsOfLastDrawings(const QString& historyPath, int n, int match)
{
    if (!QFileInfo::exists(historyPath))
        return {};
    const QStringList lines = LoadDrawingLines(historyPath);
    if (lines.isEmpty())
        return {};
    QStringList drawings;
    // With std::max, at least one drawing is asked for even when n is zero or negative.
    for (const QString& numbers : LastDrawingNumbers(lines, std::max(n, 1)))
        drawings.append(TrimText(numbers));
    std::vector<int> positions;
    // A match below 1 leaves positions empty.
    for (int p = 1; p <= match; ++p)
        positions.push_back(p);
    return ReadingHistory(historyPath, [&] {
        std::vector<int> sums;
        for (const QString& sum : NumberSumSeries(drawings, positions))
            sums.push_back(StrToInt(sum));
        return sums;
    });
}
