#pragma once

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

// The condition-list files (".Ffl") in which the advanced condition editors save the
// list they hold and load it back: plain text, CR LF after every line. Line 1 is the
// ticked positions; the composite and number-set editors then write a line with the
// flag digit and the logical condition; every further line is one list entry. The file
// names no filter kind: any editor loads any file.

inline const QString kConditionListFileFilter = QStringLiteral("Filter file(*.Ffl)|*.Ffl");

// The chosen name with ".Ffl" appended unless it already ends with exactly ".Ffl".
QString ConditionListFileName(const QString& chosen);

// What an editor saves and loads. Logical is absent for the drawings editor's layout.
struct ConditionListFileContent
{
    QString PositionsText;      // ticked labels joined by one blank
    std::vector<int> Positions; // the positions line read as a number list (on load)
    struct Logical
    {
        bool Checked = false;
        QString Condition;
    };
    std::optional<Logical> LogicalLine;
    QStringList Entries;
};

// The file's lines for the content (the positions line is PositionsText).
QStringList ConditionListFileLines(const ConditionListFileContent& content);

// Writes the file through a temporary file renamed over the target. EFileError on failure.
void SaveConditionListFile(const QString& path, const ConditionListFileContent& content);

// Reads a file for an editor with `positionCount` position items, with or without the
// logical-condition line. The whole file is checked before anything is returned, so a
// failing load changes nothing: an empty file, a file of one line where a logical line
// is due, a positions line that is no number list or names a position without an item
// (ERangeError / EConvertError, naming the value), a logical line not starting with a
// digit (EConvertError).
ConditionListFileContent LoadConditionListFile(const QString& path, bool withLogicalLine, int positionCount);
