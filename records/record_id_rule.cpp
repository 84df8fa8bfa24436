// The record ID that the editor proposes for a new entry from its names or company.
#include "record_id_rule.h"

#include <cstring>

#include "field_copy.h"

namespace records {
namespace {

constexpr size_t kRecordIdLength = sizeof(PhoneBookRecord::recordId) - 1;

}  // namespace

void RemoveChars(char* text, const char* set)
{
    char* kept = text;
    for (; *text != '\0'; ++text) {
        if (std::strchr(set, *text) == nullptr)
            *kept++ = *text;
    }
    *kept = '\0';
}

void MakeRecordIdProposal(const char* lastName, const char* firstName, const char* company,
                          char (&proposal)[sizeof(PhoneBookRecord::recordId)])
{
    char candidate[sizeof(PhoneBookRecord::company) + sizeof(PhoneBookRecord::lastName)] = "";
    if (lastName[0] == '\0' && firstName[0] == '\0') {
        CopyCut(candidate, company, sizeof candidate);
    } else if (lastName[0] == '\0') {
        CopyCut(candidate, firstName, sizeof candidate);
    } else {
        candidate[0] = firstName[0];
        CopyCut(candidate + (firstName[0] != '\0' ? 1 : 0), lastName, sizeof candidate - 1);
    }
    RemoveChars(candidate, " ");
    // A long candidate loses its vowels, all but a leading one, before it is cut.
    if (std::strlen(candidate) > kRecordIdLength)
        RemoveChars(candidate + 1, "aeiouAEIOU");
    CopyCut(proposal, candidate, sizeof proposal);
}

}  // namespace records
