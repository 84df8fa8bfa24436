// Fuzzes the moments pbook reads (history --since, restore --at): whatever reads is a
// moment from 1970 on that prints and reads back to itself, keeps the date it was written
// with, and a span lies before now.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pbook/moment.h"

namespace {

// A fixed now, so that a span's input always gives the same moment.
constexpr int64_t kNow = 1798934400000;  // 2027-01-03 00:00 UTC
constexpr int64_t kLast = 253402300799999;  // 9999-12-31 23:59:59.999 UTC

[[noreturn]] void Fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "moment: %s: '%.*s'\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    int64_t moment = -1;
    if (!pbook::ParseMoment(text, kNow, &moment))
        return 0;
    if (moment < 0 || moment > kLast)
        Fail("a moment out of range", text);
    std::string printed = pbook::FormatMoment(moment);
    int64_t again = -1;
    if (printed.size() != 23 || !pbook::ParseMoment(printed, kNow, &again) || again != moment)
        Fail("a printed moment does not read back to itself", text);
    bool isDate = text.size() > 4 && text[4] == '-';
    if (isDate && text.substr(0, 10) != std::string_view(printed).substr(0, 10))
        Fail("a date came back as another", text);
    if (!isDate && moment > kNow)
        Fail("a span lies after now", text);
    return 0;
}
