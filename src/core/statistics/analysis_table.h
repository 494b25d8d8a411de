#pragma once

#include "statistics/per_drawing_analysis.h"

#include <QString>
#include <QStringList>
#include <vector>

// Replaces every row of an analysis table by the given rows, in order, in one
// transaction: a failure leaves the table as it was. Each row's texts fill the fields
// by index; fields past a row's end stay empty, texts past the table's last field are
// dropped. Raises EDatabaseError.
void ReplaceAnalysisTableRows(const QString& connection, const QString& table, const AnalysisRows& rows);

// One recompute of a statistics page: the range of the history between the From and
// To keys is measured by the page's analysis and written to `table`. Pages without a
// per-drawing analysis (and the report page, which passes the table computed before)
// get the range rows alone. When the analysis fails on a drawing, the table keeps the
// range rows without measures and the error is raised. Returns the number of rows.
int RecomputeStatisticTable(const QString& connection, const QString& table, int page, const QStringList& lines,
                            const QString& fromKey, const QString& toKey, const std::vector<int>& positions, int from,
                            AnalysisProgress* progress = nullptr);
