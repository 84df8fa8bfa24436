// Moments as pbook reads and prints them: milliseconds since 1970-01-01 00:00 UTC, as the
// store's history keeps them. No Win32, so that it also builds natively for fuzzing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pbook {

// "YYYY-MM-DD", then optionally " HH:MM", ":SS" and ".mmm" (1 to 3 digits), with "T" for
// the blank if need be and "Z" at the end, all UTC, from 1970 to 9999; or a span before
// now: digits and s, m, h or d ("30m", "7d"). False for anything else, or a span that
// reaches before 1970.
bool ParseMoment(std::string_view text, int64_t now, int64_t* moment);

// "YYYY-MM-DD HH:MM:SS.mmm" (UTC), which ParseMoment reads back to the same moment.
std::string FormatMoment(int64_t moment);

}  // namespace pbook
