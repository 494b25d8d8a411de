#pragma once

#include "filters/run/filter_record.h"
#include "platform/errors.h"

#include <optional>
#include <QString>

class Query;

// One row of the Filters table as the start of a run reads it, every column as text.
struct FilterRow
{
    QString Checked;
    QString Condition_Caption;
    QString Condition_Type;
    QString Condition_Tag;
    QString Condition;
    QString Condition_Memo;
    QString IncludePos;
    QString HoldRemove;
};

// A ticked filter row that cannot take part in a run; Message() is what the user is told.
class EFilterRowError : public Exception
{
public:
    enum class Reason
    {
        EmptyCondition,
        FormatError
    };
    EFilterRowError(Reason reason, const QString& caption);
    Reason Why() const { return m_reason; }
    const QString& Caption() const { return m_caption; }

private:
    Reason m_reason;
    QString m_caption;
};

// Whether the start of a run accepts the logical-condition text: "AND" or "OR" once
// the outer blanks are trimmed, otherwise the untrimmed text must read as a number list.
bool LogicalConditionAccepted(const QString& LogicalConditionText);

// Compiles one row into a filter record with HitCount 0 and its Allowed values built.
// A row whose Condition_Type is none of "1", "2", "3" gives no record. Raises
// EFilterRowError for an empty Condition and for any text of the row that does not
// read (values, positions, kind), naming the row's caption.
std::optional<TFilters_Structure> CompileFilterRow(const FilterRow& row);

// Reads the current row of a query over Filters ("select * ...") by column name.
FilterRow ReadFilterRow(const Query& query);

// Compiles every row of the open query in its order, appending to `into`. Stops at the
// first faulty row with its EFilterRowError; the records before it stay in `into`.
void CompileFilterRows(Query& query, std::vector<TFilters_Structure>& into);
