#pragma once

#include <cstddef>
#include <QString>
#include <span>
#include <vector>

class IniFile;
class RandomSource;

// Bonus numbers extend every ticket of the tickets file by numbers from a list the user
// types: in random mode each ticket gets Count distinct values drawn from the list, in
// combination mode each ticket becomes one ticket per choice of Count list entries.

// Every choice of k entries of a list, in lexicographic order of the chosen positions;
// the numbers keep the list's order and equal entries are not merged.
class BonusCombinations
{
public:
    int Size() const { return m_size; }
    std::size_t Count() const { return m_size == 0 ? 0 : m_values.size() / static_cast<std::size_t>(m_size); }
    std::span<const int> At(std::size_t i) const
    {
        return {m_values.data() + i * static_cast<std::size_t>(m_size), static_cast<std::size_t>(m_size)};
    }

private:
    friend BonusCombinations BuildBonusCombinations(const std::vector<int>& list, int k);
    int m_size = 0;
    std::vector<int> m_values; // the combinations one after the other
};

// The combinations of k entries of list; none when the list holds fewer than k entries.
// Raises ERangeError when there would be more than kMaxBonusCombinations of them.
BonusCombinations BuildBonusCombinations(const std::vector<int>& list, int k);

// Every bonus number stays within the three characters a number text may have in the
// tickets file, and the output is bounded, so a slip of the keyboard cannot fill the disk.
inline constexpr int kMaxBonusNumber = 999;
inline constexpr long long kMaxBonusCombinations = 100000;
inline constexpr long long kMaxBonusTickets = 50000000;

// Whether the dialog may accept the list and count: at least count entries, and in
// random mode at least count distinct values (a shorter list could never be drawn
// from), every number between 0 and kMaxBonusNumber.
bool BonusSettingsAcceptable(const std::vector<int>& list, int count, bool random);
// Why the dialog refuses the list and count, in a line for the user; empty when
// BonusSettingsAcceptable accepts them.
QString BonusSettingsRefusal(const std::vector<int>& list, int count, bool random);

// Stores the dialog's settings in section "AddBouns" of the lottery's state file: Count
// (the count list's item index), Bumbers (the list as typed) and RandomChecked (1 or 0),
// in one save, so the file never holds one setting of this close beside another of an
// earlier one.
void WriteBonusSettings(IniFile& stateIni, int countIndex, const QString& numbers, bool random);

struct BonusParams
{
    std::vector<int> List;
    int Count = 1;
    bool Random = true;
};

// Rewrites the tickets file with bonus numbers. The new file replaces the tickets file
// only when complete. Every number is written with at least two digits (5 as "05"),
// every ticket untagged; a stray line feed or NUL byte is read past. In random mode the
// drawn values follow the ticket's numbers in ascending order. The tickets file is read
// in place, without a scratch copy; a file at copyPath (the copy older versions made)
// left from before is removed. A missing or empty tickets file raises EFileError
// "Read File Error: " + ticketsPath and leaves the tickets file as it was; so do
// settings BonusSettingsAcceptable refuses (ERangeError) and an output above
// kMaxBonusTickets.
void AddBonusToTickets(const QString& ticketsPath, const QString& copyPath, const BonusParams& params,
                       RandomSource& random);
