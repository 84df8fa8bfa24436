// What the readers share: the empty contact, and small text helpers.
#include "raw_contact.h"

namespace contacts {

// Tells whether a contact is empty, where its line and notes do not count, and gives the readers
// text helpers that know only ASCII letters, blanks and line ends.
bool RawContact::HoldsNothing() const
{
    return recordId.empty() && lastName.empty() && firstName.empty() && fullName.empty() && company.empty() &&
           comments.empty() && phones.empty();
}

const char kHoldsNothing[] = "no name, company, comments or number";

// Only A to Z change, so the bytes of UTF-8 characters and the length stay as they are.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && Lower(a) == Lower(b);
}

size_t LineEnd(std::string_view text, size_t from)
{
    while (from < text.size() && text[from] != '\r' && text[from] != '\n')
        ++from;
    return from;
}

// The result points into the caller's bytes, which must outlive it.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace contacts
