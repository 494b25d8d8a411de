// The number-list parser: any text either reads or raises EConvertError, and a list
// that reads is written back to a text that reads as the same list.
#include "common/number_list.h"
#include "fuzz_support.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(FuzzBytes(data, size));
    std::vector<int> numbers;
    try {
        numbers = ParseNumberList(text);
    } catch (const EConvertError& e) {
        FUZZ_CHECK(e.Message().size() < 2000);
        return 0;
    }
    FUZZ_CHECK(numbers.size() <=
               static_cast<std::size_t>(kMaxListItems) + static_cast<std::size_t>(text.size()));
    if (numbers.empty())
        return 0;
    FUZZ_CHECK(ParseNumberList(NumberListToText(numbers)) == numbers);
    return 0;
}
