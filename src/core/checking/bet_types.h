#pragma once

#include <QString>
#include <QStringList>
#include <span>

// The bet types of the daily-numbers games. The same name can mean different rules in a
// three- and a four-position game ("6-Way Box"), so a rule is the kind together with the
// game size it was chosen for.
enum class BetKind
{
    None,
    Straight,
    ThreeWayBox,
    SixWayBox,
    FrontPair,
    BackPair,
    SplitPair,
    FourWayBox,
    TwelveWayBox,
    TwentyFourWayBox,
};

// A bet type resolved once for a whole check, so the per-ticket test compares no text.
struct BetRule
{
    BetKind Kind = BetKind::None;
    int GameSize = 0;
};

// The bet type names a game offers, in list order; none for a game size other than 3 or 4.
QStringList BetTypeNames(int gameSize);

// The rule a name stands for in a game of the given size; Kind None for a name the game
// does not offer.
BetRule BetRuleOf(const QString& betType, int gameSize);

// The three help lines of a bet type, empty when the game does not offer it.
QStringList BetTypeHelpLines(const QString& betType, int gameSize);

// Whether the ticket wins against the drawing. Straight and the pairs compare the drawn
// positions only (a bonus number on either side does not spoil a match); the box kinds
// take their value pattern from positions 1 to the game size and then count every
// number of both lists, bonus numbers included. A position a list lacks never matches.
bool TicketWinsBetType(const BetRule& rule, std::span<const int> drawing, std::span<const int> ticket);
bool TicketWinsBetType(std::span<const int> drawing, std::span<const int> ticket, const QString& betType,
                       int gameSize);

// Whether the first four numbers are two values standing twice each (1 1 2 2, 1 2 1 2);
// false for three-and-one, for any other pattern and for a list of fewer than four.
bool IsTwoPairs(std::span<const int> numbers);
