#pragma once

#include "change/change_files.h"

#include <functional>
#include <QString>

// A test's own layer for the changes of several files it runs, handed to the code under
// test in place of the program's: it sees every point a change passes (and may fail there,
// or end the process as a kill would), stands for a disk without hard links, or keeps the
// user's key elsewhere. What it is not told, it does as the program's layer does.
class TestChangeFiles final : public ChangeFiles
{
public:
    // Called with each point's name; null passes every point by.
    std::function<void(const QString& point)> onPoint;
    // False: every kept copy a copy, as on a disk without hard links (FAT, exFAT).
    bool keptCopiesByLink = true;
    // The key's file (another user's key, or a path that cannot be made); empty: the
    // program's place in the user's data folder.
    QString keyFile;

    void PassPoint(const QString& point) override
    {
        if (onPoint)
            onPoint(point);
    }
    bool KeptCopiesByLink() const override { return keptCopiesByLink; }
    QString ChangeKeyFile() const override
    {
        return keyFile.isEmpty() ? SystemChangeFiles().ChangeKeyFile() : keyFile;
    }
};
