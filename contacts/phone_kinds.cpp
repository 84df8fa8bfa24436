// Phone kinds: the type code and the location a file's words give a number.
#include "phone_kinds.h"

#include <cstring>

namespace contacts {
namespace {

// Turns the words that describe a phone number into a type code, a location and a preferred flag.
// Both KindFrom functions sort each word, in lower case, through Classify, collect the type words
// in a TypeWords and let its Code settle on one type code after the last word. They differ in what
// happens to the rest: KindFromWords looks a word up in kPlaces and drops what it does not find
// there, while KindFromLabel keeps it as part of the location. TypeLabel goes the other way, from
// code to label.
struct PlaceWord {
    const char* word;
    const char* location;
    int rank;  // what a number is (a mobile) goes before where it is (work)
};

const PlaceWord kPlaces[] = {
    {"work", "Work", 1},     {"business", "Work", 1},   {"office", "Work", 1},     {"home", "Home", 1},
    {"private", "Home", 1},  {"personal", "Home", 1},   {"cell", "Mobile", 2},     {"mobile", "Mobile", 2},
    {"cellular", "Mobile", 2}, {"iphone", "Mobile", 2}, {"pager", "Pager", 2},     {"car", "Car", 2},
    {"video", "Video", 2},   {"textphone", "TTY/TDD", 2}, {"main", "Main", 1},     {"other", "Other", 1},
};

const char* const kVoiceWords[] = {"voice", "phone", "tel", "telephone"};

enum class Word { Fax, Data, Voice, Preferred, Connection, Other };

Word Classify(const std::string& lower)
{
    if (lower == "fax")
        return Word::Fax;
    if (lower == "modem" || lower == "data" || lower == "bbs" || lower == "isdn")
        return Word::Data;
    if (lower == "pref" || lower == "*")
        return Word::Preferred;
    if (lower == "connection")
        return Word::Connection;
    for (const char* voice : kVoiceWords) {
        if (lower == voice)
            return Word::Voice;
    }
    return Word::Other;
}

// The connection type a word names after "connection", or 0.
uint16_t ConnectionNumber(const std::string& word)
{
    // At most two digits reach stoi, so it cannot throw. "03" gives 3; "0" and "11" give 0, which
    // the callers take as no connection type.
    if (word.empty() || word.size() > 2 || word.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    int number = std::stoi(word);
    return number >= 1 && number <= kConnectionTypes ? static_cast<uint16_t>(number) : 0;
}

struct TypeWords {
    bool fax = false;
    bool data = false;
    uint16_t connection = 0;

    // Fax wins over a connection type, and that over data: "modem" with "connection 3" gives 3.
    // Voice is what remains when none of them was seen, so voice words need no flag.
    uint16_t Code() const
    {
        if (fax)
            return kFaxType;
        if (connection)
            return connection;
        return data ? kDataType : kVoiceType;
    }
};

std::vector<std::string> SplitBlanks(std::string_view text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

}  // namespace

PhoneKind KindFromWords(const std::vector<std::string>& words)
{
    PhoneKind kind;
    TypeWords types;
    int rank = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        std::string lower = Lower(words[i]);
        switch (Classify(lower)) {
        case Word::Fax:
            types.fax = true;
            break;
        case Word::Data:
            types.data = true;
            break;
        case Word::Preferred:
            kind.preferred = true;
            break;
        case Word::Connection:
            // The number is the word after this one, and ++i uses it up. Without a number from 1
            // to 10 the word is ignored.
            if (i + 1 < words.size() && ConnectionNumber(words[i + 1]))
                types.connection = ConnectionNumber(words[++i]);
            break;
        case Word::Voice:
            break;
        case Word::Other:
            for (const PlaceWord& place : kPlaces) {
                // The comparison is strict, so among equal ranks the first word stays: "home",
                // "work" gives Home, but "work", "cell" gives Mobile because 2 beats 1.
                if (lower == place.word && place.rank > rank) {
                    kind.location = place.location;
                    rank = place.rank;
                }
            }
            break;
        }
    }
    kind.typeCode = types.Code();
    return kind;
}

PhoneKind KindFromLabel(std::string_view label)
{
    PhoneKind kind;
    TypeWords types;
    label = Trim(label);
    // The star may touch the next word, as in "*Mobile", which SplitBlanks would leave in one
    // piece.
    if (!label.empty() && label[0] == '*') {
        kind.preferred = true;
        label.remove_prefix(1);
    }
    std::vector<std::string> words = SplitBlanks(label);
    for (size_t i = 0; i < words.size(); ++i) {
        std::string lower = Lower(words[i]);
        Word word = Classify(lower);
        if (word == Word::Fax)
            types.fax = true;
        else if (word == Word::Data)
            types.data = true;
        else if (word == Word::Preferred)
            kind.preferred = true;
        else if (word == Word::Connection && i + 1 < words.size() && ConnectionNumber(words[i + 1]))
            types.connection = ConnectionNumber(words[++i]);
        else if (word != Word::Voice) {
            // A "connection" with no usable number also ends up here, so "Connection 12" stays
            // whole as the location of a voice number. Runs of blanks between words become one
            // space.
            if (!kind.location.empty())
                kind.location += ' ';
            kind.location += words[i];
        }
    }
    kind.typeCode = types.Code();
    return kind;
}

std::string TypeLabel(uint16_t typeCode)
{
    // Codes 11 to 99 are labelled Data like 0, 100 to 199 Fax, and 200 up Voice; read back, such a
    // label gives 0, 100 or 200.
    if (typeCode >= 1 && typeCode <= kConnectionTypes)
        return "Connection " + std::to_string(typeCode);
    if (typeCode < kFaxType)
        return "Data";
    return typeCode < kVoiceType ? "Fax" : "Voice";
}

}  // namespace contacts
