/*
 * Compares the chosen numbers of each drawing in an oldest-first range with other drawings.
 * PriorDrawingsFields looks back by index from one drawing. CountCoOccurrences tallies the numbers
 * drawn beside one number, and AppearCountRow sorts those tallies into five groups.
 */
#include "statistics/repeat_analysis.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kSinglePriors = 4;
constexpr int kLargestPool = 5;

bool Holds(const std::vector<int>& drawing, int n)
{
    return std::find(drawing.begin(), drawing.end(), n) != drawing.end();
}

} // namespace

QStringList PriorDrawingsFields(const std::vector<std::vector<int>>& chosen, std::size_t j)
{
    // Indexes 0 to 3 hold the drawings one to four back. Pool k lands at kSinglePriors + k - 2, so
    // pools fill indexes 4 to 7.
    std::array<int, kSinglePriors + kLargestPool - 1> counts{};
    const std::vector<int>& current = chosen[j];
    for (std::size_t d = 1; d <= kSinglePriors; ++d) {
        if (j < d)
            break;
        for (const int x : current)
            counts[d - 1] += Holds(chosen[j - d], x) ? 1 : 0;
    }
    for (std::size_t k = 2; k <= kLargestPool; ++k) {
        // A pool of k needs j above k: for j = 3 only the pool of two is counted, and the pools of
        // three to five stay 0.
        if (j <= k)
            break;
        for (const int x : current) {
            bool pooled = false;
            for (std::size_t d = 1; d <= k && !pooled; ++d)
                pooled = Holds(chosen[j - d], x);
            counts[kSinglePriors + k - 2] += pooled ? 1 : 0;
        }
    }
    QStringList fields;
    for (const int c : counts)
        fields << QString::number(c);
    return fields;
}

std::map<int, int> CountCoOccurrences(int n, const std::vector<std::vector<int>>& chosen, int from)
{
    std::map<int, int> together;
    // Pre-filled so that a number never drawn beside n still lands in the first group.
    for (int k = 0; k <= from; ++k)
        if (k != n)
            together.emplace(k, 0);
    for (const std::vector<int>& drawing : chosen) {
        if (!Holds(drawing, n))
            continue;
        for (const int x : drawing) {
            const auto it = x == n ? together.end() : together.find(x);
            if (it != together.end())
                ++it->second;
        }
    }
    return together;
}

QStringList AppearCountRow(int n, const std::vector<std::vector<int>>& chosen, int from)
{
    constexpr int kGroups = 5; // never, once, twice, three times, four or more
    std::array<QString, kGroups> lists;
    for (const auto& [k, count] : CountCoOccurrences(n, chosen, from)) {
        // min folds counts of four and more into the last group. The map yields keys ascending, so
        // each list comes out ascending.
        QString& list = lists[static_cast<std::size_t>(std::min(count, kGroups - 1))];
        if (!list.isEmpty())
            list += u' ';
        list += QString::number(k);
    }
    QStringList row{QString::number(n)};
    for (const QString& list : lists)
        row << list;
    return row;
}
