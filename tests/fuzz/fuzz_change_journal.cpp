// The record of a change of several files, on any bytes: reading never fails but by
// refusing, and what it accepts names only the program's own scratch files beside their
// targets in clean folders, and is written back to bytes that read the same.
#include "fuzz_support.h"
#include "platform/change_journal.h"
#include "platform/file_replacement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const QStringList steps = {QStringLiteral("load filters")};
    ChangeJournal journal;
    if (!ChangeJournal::Read(bytes, steps, &journal).isEmpty())
        return 0;
    for (const ChangeJournal::Entry& e : journal.entries) {
        FUZZ_CHECK(!e.name.isEmpty() && !e.name.contains(QLatin1Char('/')) && e.name != QLatin1String("..") &&
                   e.name != QLatin1String("."));
        FUZZ_CHECK(!e.folder.split(QLatin1Char('/')).contains(QStringLiteral("..")));
        if (!e.scratch.isEmpty())
            FUZZ_CHECK(IsUnfinishedSaveName(e.name, e.scratch));
        if (!e.kept.isEmpty())
            FUZZ_CHECK(IsScratchName(e.name, e.kept, ScratchKind::KeptCopy));
        FUZZ_CHECK(e.old.Known() == e.keptCopy.Known());
    }
    ChangeJournal again;
    FUZZ_CHECK(ChangeJournal::Read(journal.Bytes(), steps, &again).isEmpty());
    FUZZ_CHECK(again.Bytes() == journal.Bytes());
    return 0;
}
