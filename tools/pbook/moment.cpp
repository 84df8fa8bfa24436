// Reading and printing moments in UTC, with the civil calendar's day counts.
#include "moment.h"

namespace pbook {
namespace {

// Converts between text and moments, which are milliseconds since 1970-01-01 00:00 UTC.
// ParseMoment picks a calendar date or a span counted back from the caller's now; both are read
// through Reader and refused unless the whole text fits. FormatMoment goes the other way, by day
// number and time within the day. The two calendar functions undo each other, so their constants
// must stay in step.
constexpr int64_t kSecond = 1000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;
// More digits in a span could overflow, and reach before 1970 anyway.
constexpr size_t kMostSpanDigits = 9;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    // month indexes the table, so callers must have checked that it is 1 to 12.
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a date from 1970 on (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, so a leap day comes last and does not shift the months. For
    // 2000-03-01, era is 5 and dayOfEra 0, giving 5 * 146097 - 719468 = 11017.
    int y = year - (month <= 2 ? 1 : 0);
    int era = y / 400;
    int yearOfEra = y - era * 400;
    int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<int64_t>(era) * 146097 + dayOfEra - 719468;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

// The date of a day counted from 1970-01-01 (H. Hinnant's civil_from_days).
Civil CivilFromDays(int64_t days)
{
    days += 719468;
    // Division truncates towards zero, so negative days are moved down first to make era round
    // down.
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. On an era's last day, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    int64_t shifted = (5 * dayOfYear + 2) / 153;
    int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// A cursor over text it does not own. A failed Take leaves the position alone, so alternatives can
// be tried in turn; a failed Number may have moved it.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ == text_.size(); }

    bool Take(char c)
    {
        if (AtEnd() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }

    // Between least and most decimal digits; *digits says how many there were.
    bool Number(size_t least, size_t most, int64_t* value, size_t* digits = nullptr)
    {
        size_t start = at_;
        *value = 0;
        while (!AtEnd() && at_ - start < most && text_[at_] >= '0' && text_[at_] <= '9')
            *value = *value * 10 + (text_[at_++] - '0');
        if (digits)
            *digits = at_ - start;
        return at_ - start >= least;
    }

    bool Field(size_t digits, int64_t least, int64_t most, int64_t* value)
    {
        // The width is exact: "7" is no month, while "07" is.
        return Number(digits, digits, value) && *value >= least && *value <= most;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

bool ParseSpan(std::string_view text, int64_t now, int64_t* moment)
{
    // Needs a text that is not empty, which ParseMoment ensures; the last character is the unit.
    Reader reader(text.substr(0, text.size() - 1));
    int64_t count = 0;
    if (!reader.Number(1, kMostSpanDigits, &count) || !reader.AtEnd())
        return false;
    int64_t unit = 0;
    switch (text.back()) {
    case 's': unit = kSecond; break;
    case 'm': unit = kMinute; break;
    case 'h': unit = kHour; break;
    case 'd': unit = kDay; break;
    default: return false;
    }
    // Refuses a span that reaches before 1970. Nine digits of days come to about 8.6e16 ms, which
    // fits in 64 bits.
    if (now < count * unit)
        return false;
    *moment = now - count * unit;
    return true;
}

bool ParseDateAndTime(std::string_view text, int64_t* moment)
{
    Reader reader(text);
    int64_t year = 0, month = 0, day = 0;
    // The order matters: year and month are in range before DaysInMonth uses them for the day's
    // limit.
    if (!reader.Field(4, 1970, 9999, &year) || !reader.Take('-') || !reader.Field(2, 1, 12, &month) ||
        !reader.Take('-') || !reader.Number(2, 2, &day) || day < 1 ||
        day > DaysInMonth(static_cast<int>(year), static_cast<int>(month)))
        return false;
    int64_t hour = 0, minute = 0, second = 0, millisecond = 0;
    if (reader.Take(' ') || reader.Take('T')) {
        if (!reader.Field(2, 0, 23, &hour) || !reader.Take(':') || !reader.Field(2, 0, 59, &minute))
            return false;
        if (reader.Take(':')) {
            if (!reader.Field(2, 0, 59, &second))
                return false;
            size_t digits = 0;
            if (reader.Take('.') && !reader.Number(1, 3, &millisecond, &digits))
                return false;
            // Scales a short fraction to milliseconds: ".5" gives 5, then 50, then 500. Without a
            // fraction digits is 0 and nothing is scaled.
            for (; digits && digits < 3; ++digits)
                millisecond *= 10;
        }
    }
    // Optional, also after a date alone, so the result is not tested.
    reader.Take('Z');
    if (!reader.AtEnd())
        return false;
    int64_t days = DaysFromCivil(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    *moment = days * kDay + hour * kHour + minute * kMinute + second * kSecond + millisecond;
    return true;
}

}  // namespace

bool ParseMoment(std::string_view text, int64_t now, int64_t* moment)
{
    if (text.empty())
        return false;
    // A date starts with four digits and a dash; a span is digits and its unit alone.
    if (text.size() > 4 && text[4] == '-')
        return ParseDateAndTime(text, moment);
    return ParseSpan(text, now, moment);
}

std::string FormatMoment(int64_t moment)
{
    // Rounds down for moments before 1970: -1 gives day -1 and 86399999 ms within it, printed as
    // 1969-12-31 23:59:59.999.
    int64_t days = moment / kDay - (moment % kDay < 0 ? 1 : 0);
    int64_t inDay = moment - days * kDay;
    Civil date = CivilFromDays(days);
    const int64_t fields[] = {date.year, date.month, date.day, inDay / kHour, inDay / kMinute % 60,
                              inDay / kSecond % 60, inDay % kSecond};
    const int widths[] = {4, 2, 2, 2, 2, 2, 3};
    const char separators[] = "-- ::.";
    std::string text;
    for (size_t i = 0; i < 7; ++i) {
        std::string digits = std::to_string(fields[i]);
        if (digits.size() < static_cast<size_t>(widths[i]))
            text.append(widths[i] - digits.size(), '0');
        text += digits;
        if (i < 6)
            text += separators[i];
    }
    return text;
}

}  // namespace pbook
