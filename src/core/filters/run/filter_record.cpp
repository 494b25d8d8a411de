/*
 * Reads logical-condition text into a combination list and decides whether a group with a given
 * number of counting members satisfies it. It also builds the compiled lookup forms a record's
 * ticket tests use. CompileFilterRecord must run after a record's lists are filled, because it
 * derives Allowed and Items from them.
 */
#include "filters/run/filter_record.h"

#include "common/number_list.h"

std::vector<int> ReadLogicalCondition(const QString& LogicalConditionText)
{
    if (LogicalConditionText.isEmpty() || LogicalConditionText == QLatin1String("AND"))
        return {AllMustPass};
    if (LogicalConditionText == QLatin1String("OR"))
        return {AnyMayPass};
    return ParseNumberList(LogicalConditionText);
}

bool CombinationHolds(const std::vector<int>& combination, int members, int counted)
{
    // The sentinels act only as the sole entry. {AnyMayPass} holds for any count of 1 or more, but
    // {2, AnyMayPass} holds only when exactly 2 members count.
    if (combination.size() == 1) {
        if (combination.front() == AllMustPass)
            return counted == members;
        if (combination.front() == AnyMayPass)
            return counted >= 1;
    }
    // An empty combination list matches no count, so it never holds.
    for (int allowed : combination)
        if (allowed == counted)
            return true;
    return false;
}

void CompileAllowedValues(TFilters_Structure& record)
{
    record.Allowed = ValueSet(record.Values);
}

void CompileFilterRecord(TFilters_Structure& record)
{
    CompileAllowedValues(record);
    record.Items = CompileConditionItems(record);
}

bool IsDefinedFilterKind(int tag)
{
    return tag >= 1 && tag <= 56 && tag != 40;
}
