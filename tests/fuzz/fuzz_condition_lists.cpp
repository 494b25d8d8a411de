// The condition-list readers of the advanced kinds and the condition-list files: any
// text reads or raises one of the program's exceptions; nothing spins or crashes.
#include "filters/editing/condition_list_file.h"
#include "filters/measures/composite_lists.h"
#include "filters/measures/history_lists.h"
#include "filters/measures/locked_lists.h"
#include "filters/measures/must_contain_lists.h"
#include "filters/measures/set_lists.h"
#include "fuzz_support.h"
#include "platform/errors.h"

// Runs one reader and absorbs only the program's own Exception type, so any other exception leaves
// the fuzz target uncaught and ends the run. A message of 2000 characters or more also aborts so
// that libFuzzer keeps the input.
template <class Read> void Try(Read&& read)
{
    try {
        read();
    } catch (const Exception& e) {
        FUZZ_CHECK(e.Message().size() < 2000);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    // Each kind from 22 to 24 gets fresh output vectors, so one kind's partial results never reach
    // the next.
    for (int kind = 22; kind <= 24; ++kind)
        Try([&] {
            std::vector<int> keys, combination;
            std::vector<std::vector<int>> positions, allowed;
            ParseCompositeMemo(kind, text, keys, positions, allowed, combination);
        });
    Try([&] {
        std::vector<int> combination;
        std::vector<std::vector<int>> sets, positions, allowed;
        ParseSetItemsMemo(text, sets, positions, allowed, combination);
    });
    Try([&] {
        std::vector<int> positions;
        std::vector<std::vector<int>> sets;
        ParseHistoryDrawingsMemo(text, sets, positions);
    });
    Try([&] {
        std::vector<int> keys, combination;
        std::vector<std::vector<int>> sets, positions, allowed;
        ParseLockedNumbersMemo(text, keys, sets, positions, allowed, combination);
    });
    Try([&] {
        std::vector<int> combination;
        std::vector<std::vector<int>> sets, positions;
        ParseMustContainMemo(text, sets, positions, combination);
    });
    // The list-file loader reads a file holding the very bytes the memo parsers saw, and it runs
    // twice with differing second and third arguments.
    const QString path = WriteFuzzFile(QStringLiteral("list.Ffl"), bytes);
    Try([&] { LoadConditionListFile(path, true, 4); });
    Try([&] { LoadConditionListFile(path, false, 3); });
    return 0;
}
