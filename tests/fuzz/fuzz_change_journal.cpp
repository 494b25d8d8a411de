// The record of a change of several files, on any bytes, as someone other than this
// program could write it: reading never fails but by refusing or finding it damaged,
// what it accepts names only the program's own scratch files beside their targets in
// clean folders, and the start's recovery run on it in a scratch tree changes nothing
// outside the program folder where no mark of the user's lies (a folder of the user's
// beside it, and one further away, keep every file and byte). "%OUT%" and "%FAR%" in the
// input stand for those two folders' paths, and a check field "*" for the check the
// program would write there, so that whole records reach the recovery.
#include "change/change_journal.h"
#include "change/change_recovery.h"
#include "change/file_change_set.h"
#include "change/scratch_files.h"
#include "fuzz_support.h"
#include "platform/errors.h"

#include <map>
#include <QCryptographicHash>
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

QByteArray Digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Each check field "*" (the body's, then each record's) becomes the check the program
// writes there.
QByteArray WithChecks(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    QByteArray body, bodyCheck;
    bool inBody = true;
    for (QByteArray& line : lines) {
        if (inBody) {
            if (line == "check\t*") {
                bodyCheck = Digest(body);
                line = "check\t" + bodyCheck;
                inBody = false;
            } else {
                body += line + '\n';
            }
        } else if (line.endsWith("\t*")) {
            const QByteArray content = line.chopped(2);
            line = content + '\t' + Digest(bodyCheck + '\n' + content);
        }
    }
    return lines.join('\n');
}

// A program folder, a folder of the user's beside it and one further away, each with
// files, and the program folder with files named like the program's scratch files (in
// the others no mark of the user's lies, so nothing may act there).
void MakeTree(const QString& program, const QStringList& others)
{
    QDir(FuzzFolder() + QStringLiteral("tree")).removeRecursively();
    for (const QString& folder : QStringList{program} + others) {
        Put(folder + QStringLiteral("a.txt"), "a");
        Put(folder + QStringLiteral("Data/b.txt"), "b");
        if (folder != program)
            continue;
        Put(folder + QStringLiteral("a.txt.trellis-save-abc123"), "new a");
        Put(folder + QStringLiteral("a.txt.trellis-kept-abc123"), "kept a");
        Put(folder + QStringLiteral("x.db.trellis-stage-AAAAAA"), "stage");
        Put(folder + QStringLiteral("x.db.trellis-stage-AAAAAA-journal"), "stage journal");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString tree = FuzzFolder() + QStringLiteral("tree/");
    const QString program = tree + QStringLiteral("program/");
    const QString out = tree + QStringLiteral("out/");
    const QString far = tree + QStringLiteral("far/");
    QByteArray bytes = FuzzBytes(data, size);
    bytes.replace("%OUT%", QDir::cleanPath(out).toUtf8()).replace("%FAR%", QDir::cleanPath(far).toUtf8());
    bytes = WithChecks(bytes);

    ChangeJournal journal;
    QString problem;
    if (ChangeJournal::Read(bytes, &journal, &problem) == ChangeJournal::ReadResult::Usable) {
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
