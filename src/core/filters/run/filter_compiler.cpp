/*
 * Turns rows of the Filters table into compiled filter records for a run. CompileFilterRows walks
 * the query, and ReadFilterRow copies each row's columns as text. CompileFilterRow then dispatches
 * on Condition_Type: type 1 reads a value list and positions, type 2 a composite memo keyed by the
 * tag, and type 3 a set or list memo chosen by caption. Conversion and condition-list errors
 * become an EFilterRowError that carries the row's caption, so the user learns which filter is at
 * fault.
 */
#include "filters/run/filter_compiler.h"

#include "common/number_list.h"
#include "filters/measures/composite_lists.h"
#include "filters/measures/condition_list_reading.h"
#include "filters/measures/history_lists.h"
#include "filters/measures/locked_lists.h"
#include "filters/measures/must_contain_lists.h"
#include "filters/measures/set_lists.h"
#include "platform/conversions.h"
#include "platform/query.h"

namespace {

QString RowMessage(EFilterRowError::Reason reason, const QString& caption)
{
    // EmptyCondition gives the "condition is empty" text and FormatError gives the format text,
    // each with the caption in place of %1.
    return reason == EFilterRowError::Reason::EmptyCondition
               ? QStringLiteral("Filter Name: [%1] condition is empty!").arg(caption)
               : QStringLiteral("Filter Name: [%1] condition format error!").arg(caption);
}

// Reads the condition list of a set or list row with the reader its caption names; a
// caption that names none leaves every list empty.
void ReadListCondition(const FilterRow& row, TFilters_Structure& record)
{
    const QString& caption = row.Condition_Caption;
    const QString& memo = row.Condition_Memo;
    // Captions are matched exactly, except that any caption starting with "Div" takes the set
    // reader, which covers "Divided by 3" to "Divided by 10".
    if (caption == QLatin1String("Range Filter") || caption == QLatin1String("Number Groups Filter") ||
        caption.startsWith(QLatin1String("Div")) || caption == QLatin1String("Multiple Filter") ||
        caption == QLatin1String("Hot-Cold Filter"))
        ParseSetItemsMemo(memo, record.ItemSets, record.ItemPositions, record.ItemAllowed,
                          record.Combination);
    else if (caption == QLatin1String("Must Contain the Numbers"))
        ParseMustContainMemo(memo, record.ItemSets, record.ItemPositions, record.Combination);
    else if (caption == QLatin1String("Locked Numbers"))
        ParseLockedNumbersMemo(memo, record.ItemKeys, record.ItemSets, record.ItemPositions,
                               record.ItemAllowed, record.Combination);
    else if (caption == QLatin1String("Delete History Drawings"))
        ParseHistoryDrawingsMemo(memo, record.ItemSets, record.Positions);
}

} // namespace

EFilterRowError::EFilterRowError(Reason reason, const QString& caption)
    : Exception(RowMessage(reason, caption)), m_reason(reason), m_caption(caption)
{}

bool LogicalConditionAccepted(const QString& LogicalConditionText)
{
    // Only the word check uses the trimmed text. The number-list fallback parses the raw text, so
    // " AND " is accepted as a word while a number list is read exactly as written.
    const QString trimmed = TrimText(LogicalConditionText);
    if (trimmed == QLatin1String("AND") || trimmed == QLatin1String("OR"))
        return true;
    try {
        ParseNumberList(LogicalConditionText);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

std::optional<TFilters_Structure> CompileFilterRow(const FilterRow& row)
{
    const QString& type = row.Condition_Type;
    // A row of any other type, such as "" or "4", is skipped without an error, and
    // CompileFilterRows appends nothing for it.
    if (type != QLatin1String("1") && type != QLatin1String("2") && type != QLatin1String("3"))
        return std::nullopt;
    // This is checked before any parsing, so an empty Condition is reported as EmptyCondition
    // rather than FormatError. It applies to types 2 and 3 too, even though they read
    // Condition_Memo.
    if (row.Condition.isEmpty())
        throw EFilterRowError(EFilterRowError::Reason::EmptyCondition, row.Condition_Caption);

    TFilters_Structure record;
    // Every text of a ticked row is read here, so a kind, a value list or a positions
    // list that does not read (positions " " after clearing, say) is reported as this
    // filter's format error instead of stopping the start with a bare conversion error.
    try {
        // The tag is read first for every type because type 2 passes it to the composite reader.
        // Being inside the try, a tag that does not convert is reported as this row's format
        // error.
        record.Tag = StrToInt(row.Condition_Tag);
        if (type == QLatin1String("1")) {
            record.Values = ParseNumberList(row.Condition);
            record.Positions = ParseNumberList(row.IncludePos);
        } else if (type == QLatin1String("2")) {
            ParseCompositeMemo(record.Tag, row.Condition_Memo, record.ItemKeys, record.ItemPositions,
                               record.ItemAllowed, record.Combination);
        } else {
            ReadListCondition(row, record);
        }
    } catch (const EConvertError&) {
        throw EFilterRowError(EFilterRowError::Reason::FormatError, row.Condition_Caption);
    } catch (const EConditionListError&) {
        throw EFilterRowError(EFilterRowError::Reason::FormatError, row.Condition_Caption);
    }
    // This cannot fail, because the check at the top admits only "1", "2" and "3".
    record.Type = StrToInt(type);
    record.Caption = row.Condition_Caption;
    // Any HoldRemove other than exactly "1" makes the record count the tickets whose test fails.
    record.Hold = row.HoldRemove == QLatin1String("1");
    record.HitCount = 0;
    // This must come after all the parsing above, because Allowed and Items are built from Values
    // and the item lists filled there.
    CompileFilterRecord(record);
    return record;
}

FilterRow ReadFilterRow(const Query& query)
{
    FilterRow row;
    row.Checked = query.FieldByName(QStringLiteral("Checked"));
    row.Condition_Caption = query.FieldByName(QStringLiteral("Condition_Caption"));
    row.Condition_Type = query.FieldByName(QStringLiteral("Condition_Type"));
    row.Condition_Tag = query.FieldByName(QStringLiteral("Condition_Tag"));
    row.Condition = query.FieldByName(QStringLiteral("Condition"));
    row.Condition_Memo = query.FieldByName(QStringLiteral("Condition_Memo"));
    row.IncludePos = query.FieldByName(QStringLiteral("IncludePos"));
    row.HoldRemove = query.FieldByName(QStringLiteral("HoldRemove"));
    return row;
}

void CompileFilterRows(Query& query, std::vector<TFilters_Structure>& into)
{
    // Rows for which CompileFilterRow returns no record drop out through the optional without
    // interrupting the loop.
    for (query.First(); !query.Eof(); query.Next())
        if (std::optional<TFilters_Structure> record = CompileFilterRow(ReadFilterRow(query)))
            into.push_back(std::move(*record));
}
