// The record of a change of several files, on any bytes, as someone other than this
// program for this user could write it: reading never fails but by refusing, what it
// accepts names only the program's own scratch files beside their targets in clean
// folders, and the start's recovery run on it in a scratch tree changes nothing outside
// the program folder (a folder of the user's beside it, and one further away, keep every
// file and byte). "%OUT%" and "%FAR%" in the input stand for those two folders' paths.
#include "fuzz_support.h"
#include "platform/change_journal.h"
#include "platform/change_key.h"
#include "platform/errors.h"
#include "platform/file_change_set.h"
#include "platform/scratch_files.h"

#include <map>
#include <QDir>
#include <QDirIterator>

namespace {

using Snapshot = std::map<QString, QByteArray>;

Snapshot Files(const QString& folder)
{
    Snapshot files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    return files;
}

void Put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

// A program folder, a folder of the user's beside it and one further away, each with
// files and with files named like the program's scratch files.
void MakeTree(const QString& program, const QStringList& others)
{
    QDir(FuzzFolder() + QStringLiteral("tree")).removeRecursively();
    for (const QString& folder : QStringList{program} + others) {
        Put(folder + QStringLiteral("a.txt"), "a");
        Put(folder + QStringLiteral("Data/b.txt"), "b");
        Put(folder + QStringLiteral("a.txt.trellis-save-abc123"), "new a");
        Put(folder + QStringLiteral("a.txt.trellis-kept-abc123"), "kept a");
        Put(folder + QStringLiteral("x.db.trellis-stage-AAAAAA"), "stage");
        Put(folder + QStringLiteral("x.db.trellis-stage-AAAAAA-journal"), "stage journal");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool keyed = [] {
        SetChangeKeyFile(FuzzFolder() + QStringLiteral("key/change.key"));
        return !ChangeKey().isEmpty();
    }();
    FUZZ_CHECK(keyed);
    const QString tree = FuzzFolder() + QStringLiteral("tree/");
    const QString program = tree + QStringLiteral("program/");
    const QString out = tree + QStringLiteral("out/");
    const QString far = tree + QStringLiteral("far/");
    QByteArray bytes = FuzzBytes(data, size);
    bytes.replace("%OUT%", QDir::cleanPath(out).toUtf8()).replace("%FAR%", QDir::cleanPath(far).toUtf8());

    ChangeJournal journal;
    QString problem;
    if (ChangeJournal::Read(bytes, ChangeKey(), &journal, &problem) == ChangeJournal::ReadResult::Usable) {
        FUZZ_CHECK(!journal.signedForUser);
        for (const ChangeJournal::Entry& e : journal.entries) {
            FUZZ_CHECK(!e.name.isEmpty() && !e.name.contains(QLatin1Char('/')) &&
                       e.name != QLatin1String("..") && e.name != QLatin1String("."));
            FUZZ_CHECK(!e.folder.split(QLatin1Char('/')).contains(QStringLiteral("..")));
            FUZZ_CHECK(IsUnfinishedSaveName(e.name, e.scratch));
            if (!e.mark.isEmpty())
                FUZZ_CHECK(IsScratchName(e.name, e.mark, ScratchKind::KeptCopy));
            if (e.kind == ChangeJournal::Entry::Kind::Stage)
                FUZZ_CHECK(!e.folder.startsWith(QLatin1Char('/')));
        }
    }

    // The start's recovery on it: whatever it does or refuses, nothing outside the
    // program folder changes.
    MakeTree(program, {out, far});
    const Snapshot outside = Files(out), further = Files(far);
    Put(program + QStringLiteral("trellisgram.journal"), bytes);
    ChangeSteps steps;
    steps.kinds = {QStringLiteral("load filters")};
    steps.run = [](const QString&, const QString&, const QStringList&, const QByteArray&) { std::abort(); };
    steps.committed = [](const QString&, const QByteArray&) { return false; };
    try {
        FinishInterruptedChange(program + QStringLiteral("trellisgram.journal"), steps);
    } catch (const Exception&) {
    }
    FUZZ_CHECK(Files(out) == outside);
    FUZZ_CHECK(Files(far) == further);
    return 0;
}
