/*
 * Finds runs in a selection and turns them into measures, series and tests. ForEachRun is the
 * single scanner. Each measure passes it a callback that keeps the longest length, counts runs, or
 * counts runs of exactly n. The series and test functions only wrap those measures in
 * MeasureSeries or values.Contains.
 */
#include "filters/measures/run_measures.h"

#include "filters/measures/measure_forms.h"

#include <algorithm>
#include <cstdint>

namespace {

bool Keeps(RunRule rule, int a, int b)
{
    switch (rule) {
    case RunRule::Ascending:
        // Widening to 64 bits keeps a + 1 from overflowing when a is the largest int.
        return std::int64_t(b) == std::int64_t(a) + 1;
    case RunRule::Odd:
        // A negative odd number leaves remainder -1, so odd is tested as nonzero rather than as
        // equal to 1.
        return a % 2 != 0 && b % 2 != 0;
    case RunRule::Even:
        return a % 2 == 0 && b % 2 == 0;
    }
    return false;
}

// Calls f with the length of every run, left to right: the pieces of two or more
// numbers left when the selection is cut between every pair that breaks the rule.
template <typename F> void ForEachRun(std::span<const int> s, RunRule rule, F f)
{
    std::size_t start = 0;
    // A last single number cannot start a run, hence start + 1. After a run the scan resumes at
    // the number that broke it, so runs never overlap; e.g. 3 4 5 9 10 reports 3, then 2.
    while (start + 1 < s.size()) {
        std::size_t length = 1;
        while (start + length < s.size() && Keeps(rule, s[start + length - 1], s[start + length]))
            ++length;
        if (length >= 2) {
            f(static_cast<int>(length));
            start += length;
        } else {
            // A number whose next neighbour breaks the rule starts no run and is stepped over.
            ++start;
        }
    }
}

} // namespace

int LongestRunMeasure(std::span<const int> selection, RunRule rule)
{
    int longest = 0;
    ForEachRun(selection, rule, [&](int length) { longest = std::max(longest, length); });
    return longest;
}

int SuccessiveGroupsMeasure(std::span<const int> selection)
{
    int runs = 0;
    ForEachRun(selection, RunRule::Ascending, [&](int) { ++runs; });
    return runs;
}

int SuccessiveNMeasure(std::span<const int> selection, int n)
{
    int runs = 0;
    // A longer run does not count. For example, 1 2 3 7 8 with n = 2 gives 1, though its longest
    // run is 3 and it has two runs.
    ForEachRun(selection, RunRule::Ascending, [&](int length) { runs += length == n; });
    return runs;
}

QStringList SuccessiveSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions,
                         [](std::span<const int> s) { return LongestRunMeasure(s, RunRule::Ascending); });
}

QStringList SuccessiveGroupsSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions, SuccessiveGroupsMeasure);
}

QStringList OddSuccessiveSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions,
                         [](std::span<const int> s) { return LongestRunMeasure(s, RunRule::Odd); });
}

QStringList EvenSuccessiveSeries(QStringList drawings, std::vector<int> positions)
{
    return MeasureSeries(drawings, positions,
                         [](std::span<const int> s) { return LongestRunMeasure(s, RunRule::Even); });
}

QStringList SuccessiveNSeries(QStringList drawings, std::vector<int> positions, int n)
{
    return MeasureSeries(drawings, positions,
                         [n](std::span<const int> s) { return SuccessiveNMeasure(s, n); });
}

bool SuccessiveTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(LongestRunMeasure(selection, RunRule::Ascending));
}

bool SuccessiveGroupsTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(SuccessiveGroupsMeasure(selection));
}

bool OddSuccessiveTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(LongestRunMeasure(selection, RunRule::Odd));
}

bool EvenSuccessiveTest(std::span<const int> selection, const ValueSet& values)
{
    return values.Contains(LongestRunMeasure(selection, RunRule::Even));
}

bool SuccessiveNTest(std::span<const int> selection, const ValueSet& values, int n)
{
    return values.Contains(SuccessiveNMeasure(selection, n));
}
