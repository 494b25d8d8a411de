#pragma once

#include <QString>

// Creates the folder at path and every missing folder above it, as QDir::mkpath does,
// but says why it could not: "" when the folder is there, else the system's reason for
// the first folder that could not be made ("Permission denied", "No space left on
// device", "File exists" for a file in its place, "Not a directory" for a file in the
// place of a folder above it).
QString MakeFolderPath(const QString& path);
