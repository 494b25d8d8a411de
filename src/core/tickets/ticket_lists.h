#pragma once

#include "tickets/hit_pairs.h"

#include <array>
#include <QString>
#include <QStringList>

// Helpers of the commands that exchange or report on the whole ticket set: the file
// names the user picks and the "Numbers Hits" report (whole-file copies: CopyFileOver).

// The chosen name with ext appended unless it already ends in exactly ext (compared
// case-sensitively, so "a.tck" becomes "a.tck.Tck").
QString WithExtension(const QString& name, const QString& ext);

// The lines of the "Numbers Hits" report from pairs sorted hottest first: a heading, an
// empty line, the ten first numbers hot to cold, a rule, then one line per number with
// its count.
QStringList NumbersHitsLines(const std::array<HitPair, 80>& pairs);
