#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <QString>
#include <string_view>

class IniFile;

// How many tickets of the tickets file hold each run of one, two or three neighbouring
// digits. A combination of length k is an ordered k-tuple of digits 0 to 9 (so 3 7 and
// 7 3 differ and 0 0 is one); it is kept as its k digits read as a decimal number,
// which orders the combinations the way the list shows them (0 0, 0 1, ..., 9 9).
struct CombinationCounts
{
    static constexpr int kMaxLength = 3;
    int Length = 0; // 0: no length chosen, no combination
    std::array<std::int64_t, 1000> Counts{};
    std::int64_t Total = 0; // the sum of all counts
    std::int64_t Tickets = 0;

    // 10, 100 or 1000 for lengths 1 to 3; 0 for length 0.
    int Combinations() const;
};

// Counts over the bytes of a tickets file: every ticket, tagged or not, adds 1 to each
// combination it holds as a run of neighbouring numbers, however often it holds it. A
// number other than 0 to 9 (a two-digit number, say) never equals a digit and only
// breaks runs. The bytes are read by the shared tickets scanner; nothing is allocated
// per ticket. length is 0 to 3.
CombinationCounts CountCombinationsInBytes(std::string_view bytes, int length);

// The same over the tickets file at path, read in one pass over its mapping with the
// pages behind the scan released, so memory stays flat however long the file. A
// missing, empty or unreadable file holds no ticket: every count is 0.
CombinationCounts CountTicketCombinations(const QString& ticketsFile, int length);

// The text of combination `index` of the given length: its digits joined by single
// blanks ("0 7", "3 3 9").
QString CombinationText(int index, int length);

// A count's share of the total as "40.00%"; the ratio is rounded to single precision
// before it is scaled, as the list has always shown it. A total of 0 gives "0.00%".
QString CombinationShare(std::int64_t count, std::int64_t total);

// Replaces the rows of nsStat by one row per combination in order (row number from 1,
// combination text, count, share), all in one transaction on the given connection, so a
// failure midway keeps the previous rows. onRow is called after each row is written.
// A database failure raises EDatabaseError.
void WriteCombinationRows(const CombinationCounts& counts, const QString& connectionName,
                          const std::function<void()>& onRow = {});

// The window's choices, kept in the lottery's "Current_Set.ini" under the section
// "Multi-Number Combination of Stat" as 1/0 flags. A lottery without saved choices
// starts on pairs with only the counted combinations shown.
struct CombinationStatOptions
{
    bool One = false;
    bool Two = true;
    bool Three = false;
    bool OnlyAppeared = true;

    // The combination length the choices count: 3, 2 or 1, or 0 when none is chosen.
    int Length() const;
};

inline const QString kCombinationStatSection = QStringLiteral("Multi-Number Combination of Stat");

// Reads and writes the four choices in the order nsRadioButton1, nsRadioButton2,
// nsRadioButton3, onlyCheckBox, through an ini file already pointed at the state file.
CombinationStatOptions ReadCombinationStatOptions(const IniFile& ini);
void WriteCombinationStatOptions(IniFile& ini, const CombinationStatOptions& options);
