#pragma once

#include <QString>
#include <QStringList>

// The video tutorial list "read2.ini" of the program folder: despite its name a plain
// text file, one video a line as "caption|address".
inline const QString kVideoListFile = QStringLiteral("read2.ini");

// One line split at its first "|": the caption before it and the address after it. A
// line without "|" has an empty caption and is all address.
struct VideoLink
{
    QString Caption;
    QString Address;
};
VideoLink SplitVideoLine(const QString& line);

// The entries the list's labels take, two a line in file order: caption, then address.
// A missing file gives none.
QStringList ReadVideoListEntries(const QString& path);
