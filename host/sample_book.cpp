// sample_book.exe PHONEBOOK [MODULEDIR]: fills a new or empty phone book with the demo's
// entries, the people, companies and bulletin boards a terminal program's user would dial;
// with MODULEDIR, also gives the library's folder the terminal emulations, startup scripts
// and function keys those entries name, where there are none of that name yet.
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include "dirstore.h"

namespace {

// Type codes: below 100 data numbers (0 the default line, 1..10 connection types).
constexpr uint16_t kData = 0;
// The host's outcome text names exactly 100 as fax and 200 as voice; another nonzero code is shown
// as a connection type with its number.
constexpr uint16_t kFax = 100;
constexpr uint16_t kVoice = 200;
// 115,200 less 65,536 is 49,664. The full rate does not fit the 16-bit field, and the braces of
// the table below would refuse it as a narrowing conversion.
constexpr uint16_t kBaud115200 = 49664;  // 115,200 as the record keeps it, its low word

// The values go into the record as they are, so the order of the names is part of what is stored:
// kNone is 0 and kSpace is 4.
enum Parity : uint16_t { kNone, kOdd, kEven, kMark, kSpace };
// Stored by value too, from 0 for kNoFlow to 2 for kHardware.
enum Flow : uint16_t { kNoFlow, kXonXoff, kHardware };

// A null number marks an unused slot. An empty number is not the same: it still makes a phone in
// the record.
struct SamplePhone {
    const char* number;
    uint16_t typeCode;
    const char* location;
};

// The table fills these members by position, so a new or moved member means changing every row.
// The lengths noted are not checked when compiling; SetText cuts a longer text without a word.
struct SampleEntry {
    const char* recordId;  // at most 8 characters
    const char* lastName;  // at most 20
    const char* firstName; // at most 20
    const char* company;   // at most 50
    // Lines within a comment are parted by a carriage return and a line feed, as in the rows that
    // have two.
    const char* comments;
    uint16_t baudRate;
    Parity parity;
    uint16_t dataBits;
    uint16_t stopBits;     // 0 one, 2 two
    Flow flow;
    const char* protocol;
    // Rows that list fewer than four leave the rest zeroed, with null numbers, and that is where
    // MakeRecord stops. Used slots must therefore come first, with no gap between them, and each
    // needs a location, since SetText reads it without a null check.
    SamplePhone phones[4];
};

// Rows are added in this order: the settings for new entries first, then the others alphabetically
// by record ID. Between them they use all five parities, the three kinds of flow control and the
// five protocols, with one to four numbers each and some names left empty, so a change here can
// take away a case the demo shows. Keep the record IDs distinct.
const SampleEntry kEntries[] = {
    {"Defaults", "", "", "", "Settings for new entries", 57600, kNone, 8, 0, kHardware, "Zmodem",
     {{"", kData, "Work"}}},
    {"ACMEBBS", "Acme Support BBS", "", "Acme Modem Corporation",
     "Firmware updates in file area 3.\r\nSysop: Dana", 57600, kNone, 8, 0, kHardware, "Zmodem",
     {{"1-800-555-0142", kData, "Main"}, {"1-800-555-0143", kData, "Backup"}, {"1-800-555-0199", kVoice, "Sales"}}},
    {"ANDERSN", "Andersen", "Karin", "Nordlys Shipping A/S", "Prefers Kermit over the satellite link",
     9600, kEven, 7, 0, kXonXoff, "Kermit",
     {{"+47 22 55 01 30", kData, "Office"}, {"+47 22 55 01 31", kFax, "Office"}, {"+47 915 55 013", kVoice, "Mobile"}}},
    {"ARCHIVE", "Public Archive", "", "State University Library",
     "Catalogue login: guest\r\nNo uploads", 19200, kNone, 8, 0, kXonXoff, "Kermit",
     {{"555-0110", kData, "Campus"}, {"555-0111", kData, "Campus"}}},
    {"BAKERT", "Baker", "Thomas", "Baker & Sons Accounting", "Quarterly figures by Xmodem",
     2400, kNone, 8, 0, kNoFlow, "Xmodem",
     {{"555-0123", kData, "Work"}, {"555-0124", kFax, "Work"}, {"555-0188", kVoice, "Home"}}},
    {"BLUEMOON", "Blue Moon BBS", "", "", "Night owls' board, open 22:00 to 06:00",
     14400, kNone, 8, 0, kHardware, "Zmodem",
     {{"555-0177", kData, "Night"}}},
    {"CHEN", "Chen", "Li", "Pacific Rim Imports", "", 38400, kNone, 8, 0, kHardware, "Ymodem",
     {{"+1 415 555 0161", kData, "Work"}, {"+1 415 555 0162", kFax, "Work"}, {"+1 415 555 0163", kVoice, "Home"}}},
    {"CITYNET", "CityNet", "", "City of Harborview Information Network",
     "Council minutes and permits", 9600, kNone, 8, 0, kNoFlow, "ASCII",
     {{"555-0100", kData, "Hall"}, {"555-0101", 1, "Hall"}}},
    {"COLLINS", "Collins", "Margaret", "", "Sister; sends recipes as text files", 2400, kNone, 8, 0, kNoFlow, "ASCII",
     {{"555-0145", kVoice, "Home"}, {"555-0146", kData, "Home"}}},
    {"DELGADO", "Delgado", "Ramon", "Delgado Engineering", "Drawings by Zmodem, crash recovery on",
     kBaud115200, kNone, 8, 0, kHardware, "Zmodem",
     {{"+34 91 555 0172", kData, "Office"}, {"+34 91 555 0173", kFax, "Office"}, {"+34 655 550 172", kVoice, "Mobile"}}},
    {"DUBOIS", "Dubois", "Claire", "Atelier Dubois", "", 9600, kEven, 7, 2, kXonXoff, "Kermit",
     {{"+33 1 55 55 01 80", kData, "Paris"}, {"+33 4 55 55 01 81", kData, "Lyon"}}},
    {"EASTLAB", "East Lab", "", "Meridian Research Institute", "Instrument uploads, 7E1 only",
     4800, kEven, 7, 0, kXonXoff, "Kermit",
     {{"555-0190", 2, "Lab"}, {"555-0191", 2, "Lab"}, {"555-0192", kVoice, "Desk"}}},
    {"FISCHER", "Fischer", "Jonas", "Fischer Werkzeugbau GmbH", "Orders before 14:00",
     19200, kNone, 8, 0, kHardware, "Ymodem",
     {{"+49 711 555 0120", kData, "Werk"}, {"+49 711 555 0121", kFax, "Werk"}}},
    {"GARCIA", "Garcia", "Elena", "", "", 57600, kNone, 8, 0, kHardware, "Zmodem",
     {{"555-0137", kData, "Home"}, {"555-0138", kVoice, "Mobile"}}},
    {"GRIDWX", "Grid Weather", "", "Grid Weather Services",
     "Hourly bulletins; log in as WX", 1200, kNone, 8, 0, kNoFlow, "ASCII",
     {{"555-0155", kData, "Main"}}},
    {"HANSEN", "Hansen", "Erik", "Hansen Marine Electronics", "", 300, kNone, 8, 2, kNoFlow, "Xmodem",
     {{"555-0166", kData, "Shop"}, {"555-0167", kFax, "Shop"}, {"555-0168", kVoice, "Shop"}}},
    {"HQ", "Head Office", "", "Telvane Communications Ltd", "Switchboard; ask for extension 400",
     57600, kNone, 8, 0, kHardware, "Zmodem",
     {{"9,555-0400", kData, "HQ"}, {"9,555-0401", 3, "HQ"}, {"9,555-0402", kFax, "HQ"}, {"9,555-0403", kVoice, "HQ"}}},
    {"IBARRA", "Ibarra", "Lucia", "Ibarra Legal Services", "Documents by fax only", 9600, kNone, 8, 0, kNoFlow, "ASCII",
     {{"555-0113", kFax, "Office"}, {"555-0114", kFax, "Branch"}}},
    {"JOHNSON", "Johnson", "Robert", "Lakeside Hardware", "", 2400, kNone, 8, 0, kNoFlow, "Xmodem",
     {{"555-0126", kData, "Store"}, {"555-0127", kVoice, "Store"}}},
    {"KOWALSKI", "Kowalski", "Piotr", "Vistula Freight", "Manifests nightly at 02:00",
     38400, kOdd, 8, 0, kHardware, "Ymodem",
     {{"+48 22 555 01 50", kData, "Depot"}, {"+48 22 555 01 51", kData, "Depot"}, {"+48 22 555 01 52", kFax, "Depot"}}},
    {"LIBRARY", "County Library", "", "Harborview County Library", "Catalogue and renewals",
     2400, kNone, 8, 0, kXonXoff, "ASCII",
     {{"555-0105", kData, "Main"}, {"555-0106", kData, "Branch"}}},
    {"MARTIN", "Martin", "Sophie", "", "", 14400, kNone, 8, 0, kHardware, "Zmodem",
     {{"555-0158", kData, "Home"}, {"555-0159", kVoice, "Home"}}},
    {"MILLER", "Miller", "James", "Miller Farm Supply", "Old modem: 1200 baud, 7 bits, mark parity",
     1200, kMark, 7, 0, kNoFlow, "Xmodem",
     {{"555-0131", kData, "Barn"}, {"555-0132", kVoice, "House"}}},
    {"NAKAMURA", "Nakamura", "Hiroshi", "Sakura Semiconductor", "Test reports by Kermit",
     19200, kNone, 8, 0, kHardware, "Kermit",
     {{"+81 3 5555 0147", kData, "Tokyo"}, {"+81 6 5555 0148", kData, "Osaka"}, {"+81 3 5555 0149", kFax, "Tokyo"}}},
    {"NORTHBBS", "Northern Lights BBS", "", "", "Games and message bases", 9600, kNone, 8, 0, kHardware, "Zmodem",
     {{"555-0181", kData, "Node 1"}, {"555-0182", kData, "Node 2"}, {"555-0183", kData, "Node 3"}}},
    {"OKAFOR", "Okafor", "Chinedu", "Lagos Data Systems", "", 4800, kNone, 8, 0, kXonXoff, "Ymodem",
     {{"+234 1 555 0130", kData, "Office"}, {"+234 803 555 0131", kVoice, "Mobile"}}},
    {"PATEL", "Patel", "Anita", "Patel Pharmacy", "Prescriptions by fax", 9600, kNone, 8, 0, kNoFlow, "ASCII",
     {{"555-0115", kFax, "Shop"}, {"555-0116", kVoice, "Shop"}, {"555-0117", kData, "Home"}}},
    {"QUINN", "Quinn", "", "", "Only a surname on file", 2400, kSpace, 7, 0, kNoFlow, "ASCII",
     {{"555-0119", kVoice, "Home"}}},
    {"ROSSI", "Rossi", "Marco", "Rossi Tessuti S.p.A.", "Swatches catalogue in the files area",
     57600, kNone, 8, 0, kHardware, "Zmodem",
     {{"+39 02 5555 0160", kData, "Milano"}, {"+39 02 5555 0161", kFax, "Milano"}}},
    {"SMITH", "Smith", "John", "Smith & Wesley Insurance", "", 9600, kNone, 8, 0, kHardware, "Zmodem",
     {{"555-0134", kData, "Work"}, {"555-0135", kVoice, "Home"}}},
    {"SMITHA", "Smith", "Alice", "", "Cousin", 14400, kNone, 8, 0, kHardware, "Ymodem",
     {{"555-0139", kData, "Home"}}},
    {"TANAKA", "", "Yuki", "Studio Tanaka", "First name only", 38400, kNone, 8, 0, kHardware, "Zmodem",
     {{"555-0171", kData, "Studio"}, {"555-0172", kFax, "Studio"}}},
    {"UNIONCU", "Union Credit Union", "", "Harborview Union Credit Union", "Account line: 7 bits, odd parity",
     1200, kOdd, 7, 2, kNoFlow, "ASCII",
     {{"555-0107", 4, "Branch"}}},
    {"VOGEL", "Vogel", "Anna", "Vogel Verlag", "Manuscripts", 19200, kNone, 8, 0, kXonXoff, "Kermit",
     {{"+49 30 5555 0175", kData, "Berlin"}, {"+49 30 5555 0176", kFax, "Berlin"}, {"+49 151 5555 0177", kVoice, "Mobile"}}},
    {"WALKER", "Walker", "Grace", "Walker Veterinary Clinic", "", 600, kNone, 8, 0, kNoFlow, "Xmodem",
     {{"555-0128", kData, "Clinic"}, {"555-0129", kVoice, "Clinic"}}},
    {"XENON", "Xenon Labs", "", "Xenon Laboratories Inc.", "Dial-in for instrument data",
     kBaud115200, kNone, 8, 0, kHardware, "Zmodem",
     {{"555-0193", kData, "Lab"}, {"555-0194", 5, "Lab"}}},
    {"YOUNG", "Young", "Oliver", "", "", 110, kNone, 7, 2, kNoFlow, "ASCII",
     {{"555-0150", kData, "Teletype"}}},
    {"ZHANG", "Zhang", "Wei", "Zhang Electronics Trading", "Price lists every Monday",
     75, kNone, 7, 2, kNoFlow, "ASCII",
     {{"+86 21 5555 0185", kData, "Shanghai"}, {"+86 21 5555 0186", kFax, "Shanghai"}, {"+86 21 5555 0187", kVoice, "Shanghai"}}},
};

// Copies at most the field's size less one, so that every text keeps its NUL.
template <size_t N>
void SetText(char (&field)[N], const char* text)
{
    // For a field of 9 bytes this copies at most 8 characters and fills what a shorter text leaves
    // with zeros.
    std::strncpy(field, text, N - 1);
    // Needed when the text has N - 1 characters or more, since strncpy then writes no terminator:
    // eight letters fill bytes 0 to 7 of a 9-byte field, and this sets byte 8.
    field[N - 1] = '\0';
}

// Turns a table row into the record the store takes. What the row does not give is either fixed
// for all entries or derived from its parity, flow control and protocol.
PhoneBookRecord MakeRecord(const SampleEntry& entry)
{
    // Zeroing matters beyond tidiness: phoneCount must start at 0 for the loop below, and fields
    // not set here are stored as zeros.
    PhoneBookRecord record{};
    SetText(record.recordId, entry.recordId);
    SetText(record.lastName, entry.lastName);
    SetText(record.firstName, entry.firstName);
    SetText(record.company, entry.company);
    SetText(record.comments, entry.comments);
    for (const SamplePhone& phone : entry.phones) {
        // Tests for a null pointer, not for empty text. The Defaults row has an empty number with
        // the location Work and so gets a phoneCount of 1; ACMEBBS has three numbers and stops at
        // its fourth slot with 3. HQ uses all four, and there the loop simply runs out.
        if (!phone.number)
            break;
        // The count before the increment is the index of the free slot, so the slots fill from 0
        // and phoneCount is right after each pass.
        PhoneEntry& slot = record.phones[record.phoneCount++];
        SetText(slot.number, phone.number);
        slot.typeCode = phone.typeCode;
        SetText(slot.location, phone.location);
    }
    record.hostWord885 = 40;
    // Already in its stored 16-bit form: XENON passes 49,664 here for 115,200.
    record.baudRate = entry.baudRate;
    record.dataBits = entry.dataBits;
    record.parity = entry.parity;
    record.stopBits = entry.stopBits;
    record.flowControl = entry.flow;
    // Rows without parity get the ANSI emulation and the login script, the others VT100 and the
    // bulletin board script: GRIDWX gets ansi.emu and login.scp, EASTLAB with even parity
    // vt100.emu and bbs.scp. These names must match kModuleFiles, or the entries name files that
    // this program does not provide.
    SetText(record.emulationFile, entry.parity == kNone ? "ansi.emu" : "vt100.emu");
    SetText(record.startupScript, entry.parity == kNone ? "login.scp" : "bbs.scp");
    SetText(record.functionKeyFile, "office.key");
    // On just for rows with neither XON/XOFF nor hardware flow control, such as GRIDWX.
    record.localEcho = entry.flow == kNoFlow;
    record.breakTime = 40;
    SetText(record.protocolName, entry.protocol);
    record.asciiTabWidth = 8;
    record.defaultConnect = 1;
    // The comparison is exact, case included, so a row that spelled the protocol differently would
    // have this switched off.
    record.autoZmodemDownload = std::strcmp(entry.protocol, "Zmodem") == 0;
    return record;
}

// A file for the library's folder: a bare name, joined to the folder when written, and its whole
// content.
struct ModuleFile {
    const char* name;
    const char* text;
};

const ModuleFile kModuleFiles[] = {
    {"ansi.emu", "; ANSI X3.64 terminal\n"},
    {"vt100.emu", "; DEC VT100 terminal\n"},
    {"wyse50.emu", "; Wyse 50 terminal\n"},
    {"login.scp", "; log in to a host that asks for a name and a password\n"},
    {"bbs.scp", "; answer a bulletin board's questions up to its main menu\n"},
    {"office.key",
     "@FKKey1='F1'\n@FKLbl1='Login'\n@FKClr1='255'\n@F1='guest^M'\n"
     "@FKKey2='F2'\n@FKLbl2='Mail'\n@FKClr2='65280'\n@F2='mail^M'\n"
     "@FKKey3='F3'\n@FKLbl3='Files'\n@FKClr3='16711680'\n@F3='files^M'\n"
     "@FKKey4='Alt-X'\n@FKLbl4='Log off'\n@FKClr4='0'\n@Alt-X='bye^M'\n"},
};

// Writes the files that are not there yet and stops at the first failure, leaving those already
// written in place. The folder must exist, because fopen does not make one.
bool WriteModuleFiles(const std::string& folder)
{
    for (const ModuleFile& file : kModuleFiles) {
        std::string path = folder + "\\" + file.name;
        // A name already taken is skipped, so a file the user has changed keeps its content;
        // opening it for writing would empty it.
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            continue;
        // Text mode turns each line feed into a carriage return and line feed on Windows, so the
        // table needs plain line feeds only.
        std::FILE* out = std::fopen(path.c_str(), "wt");
        // The order counts: writing is tried only on an open file. The result of fclose is tested
        // as well, because buffered text may reach the disk only then, and a full disk may first
        // show there.
        if (!out || std::fputs(file.text, out) < 0 || std::fclose(out) != 0) {
            std::fprintf(stderr, "sample_book: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

// Ends with 0 when the book was filled or already had entries, 1 when a file or the store failed,
// and 2 for a wrong number of arguments.
int main(int count, char** arguments)
{
    if (count != 2 && count != 3) {
        std::fputs("usage: sample_book.exe PHONEBOOK [MODULEDIR]\n", stderr);
        return 2;
    }
    // Done before the first store call, so a failure here leaves the phone book untouched. It also
    // means the files are provided even when the book turns out to have entries already.
    if (count == 3 && !WriteModuleFiles(arguments[2]))
        return 1;
    const char* path = arguments[1];
    DWORD entries = 0;
    // Asking for the count also makes the book when the path names none, and it then reports 0
    // entries, so a new book and an empty one take the same way from here.
    WORD status = GETNUMPHONEBOOKENTRIES(path, &entries);
    if (status != DIRSTORE_OK) {
        std::fprintf(stderr, "sample_book: %s: store status %u\n", path, status);
        return 1;
    }
    // Makes a second run harmless: the samples are not added twice, and a user's own book is not
    // mixed with them. It counts as success, so a setup script can call this program each time.
    if (entries > 0) {
        std::printf("%s already has %lu entries; left as it is\n", path, static_cast<unsigned long>(entries));
        return 0;
    }
    for (const SampleEntry& entry : kEntries) {
        PhoneBookRecord record = MakeRecord(entry);
        // One call for each entry, so that a failure can be told with the record ID it concerns.
        // The record is built afresh each time, and nothing carries over from the row before.
        status = ADDPHONEBOOKENTRY(path, &record);
        if (status != DIRSTORE_OK) {
            std::fprintf(stderr, "sample_book: adding %s: store status %u\n", entry.recordId, status);
            // Nothing is undone: the entries added before this one stay in the book.
            return 1;
        }
    }
    // The count comes from the table's size, so it follows when rows are added, and it includes
    // the Defaults entry.
    std::printf("%s: %zu sample entries\n", path, sizeof kEntries / sizeof kEntries[0]);
    return 0;
}
