#include "common/number_list.h"

#include "platform/conversions.h"
#include "platform/errors.h"

#include <cstdint>

namespace {

void AppendItem(QStringView item, std::vector<int>& out)
{
    const qsizetype dash = item.indexOf(u'-');
    if (dash < 0) {
        out.push_back(StrToInt(item));
        return;
    }
    const int a = StrToInt(item.left(dash));
    const int b = StrToInt(item.mid(dash + 1));
    if (a > b)
        return;
    // Counted with what the list holds already, so many wide ranges cannot add up to
    // more than one range may hold.
    if (std::int64_t(b) - std::int64_t(a) + 1 + std::int64_t(out.size()) > kMaxListItems)
        throw EConvertError(item.toString());
    for (std::int64_t v = a; v <= b; ++v)
        out.push_back(static_cast<int>(v));
}

} // namespace

std::vector<int> ParseNumberList(QString text)
{
    std::vector<int> result;
    if (text.isEmpty() || text == QLatin1String("null"))
        return result;
    if (!text.contains(u' ')) {
        AppendItem(text, result);
        return result;
    }
    // Every blank ends an item, so leading, trailing and doubled blanks give empty items,
    // which fail to convert.
    text.append(u' ');
    const QStringView view(text);
    qsizetype start = 0;
    for (int count = 0; count < kMaxListItems; ++count) {
        const qsizetype blank = view.indexOf(u' ', start);
        if (blank < 0)
            break;
        AppendItem(view.mid(start, blank - start), result);
        start = blank + 1;
    }
    return result;
}

QString NumberListToText(const std::vector<int>& numbers)
{
    QString text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i)
            text += u' ';
        text += QString::number(numbers[i]);
    }
    return text;
}
