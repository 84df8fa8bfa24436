// The key names with their codes and the eight button colours.
#include "fkeys/key_set.h"

#include <cstring>

// Translates key names to codes and back, and colours to positions, by walking two constant tables
// from the front. Nothing here keeps state, so the functions can be called in any order. A lookup
// that finds nothing returns a marker value, and the caller must test for it. The array size is
// fixed at kKeyNames: with fewer rows, the tail would hold null names, which the comparison would
// dereference.
const KeyNameEntry KeyNameTable[kKeyNames] = {
    {"Alt-0", 700}, {"Alt-1", 701}, {"Alt-2", 702}, {"Alt-3", 703}, {"Alt-4", 704}, {"Alt-5", 705},
    {"Alt-6", 706}, {"Alt-7", 707}, {"Alt-8", 708}, {"Alt-9", 709}, {"Alt-A", 662}, {"Alt-B", 663},
    {"Alt-C", 664}, {"Alt-D", 665}, {"Alt-E", 666}, {"Alt-F", 667}, {"Alt-F1", 688},
    {"Alt-F10", 697}, {"Alt-F11", 698}, {"Alt-F12", 699}, {"Alt-F2", 689}, {"Alt-F3", 690},
    {"Alt-F4", 691}, {"Alt-F5", 692}, {"Alt-F6", 693}, {"Alt-F7", 694}, {"Alt-F8", 695},
    {"Alt-F9", 696}, {"Alt-G", 668}, {"Alt-H", 669}, {"Alt-I", 670}, {"Alt-J", 671}, {"Alt-K", 672},
    {"Alt-L", 673}, {"Alt-M", 674}, {"Alt-N", 675}, {"Alt-O", 676}, {"Alt-P", 677}, {"Alt-Q", 678},
    {"Alt-R", 679}, {"Alt-S", 680}, {"Alt-T", 681}, {"Alt-U", 682}, {"Alt-V", 683}, {"Alt-W", 684},
    {"Alt-X", 685}, {"Alt-Y", 686}, {"Alt-Z", 687}, {"AltDsh", 710}, {"AltEq", 711}, {"Break", 712},
    {"Bs", 8}, {"Ctl-A", 636}, {"Ctl-B", 637}, {"Ctl-C", 638}, {"Ctl-D", 639}, {"Ctl-E", 640},
    {"Ctl-F", 641}, {"Ctl-F1", 624}, {"Ctl-F10", 633}, {"Ctl-F11", 634}, {"Ctl-F12", 635},
    {"Ctl-F2", 625}, {"Ctl-F3", 626}, {"Ctl-F4", 627}, {"Ctl-F5", 628}, {"Ctl-F6", 629},
    {"Ctl-F7", 630}, {"Ctl-F8", 631}, {"Ctl-F9", 632}, {"Ctl-G", 642}, {"Ctl-H", 643},
    {"Ctl-I", 644}, {"Ctl-J", 645}, {"Ctl-K", 646}, {"Ctl-L", 647}, {"Ctl-M", 648}, {"Ctl-N", 649},
    {"Ctl-O", 650}, {"Ctl-P", 651}, {"Ctl-Q", 652}, {"Ctl-R", 653}, {"Ctl-S", 654}, {"Ctl-T", 655},
    {"Ctl-U", 656}, {"Ctl-V", 657}, {"Ctl-W", 658}, {"Ctl-X", 659}, {"Ctl-Y", 660}, {"Ctl-Z", 661},
    {"CtlEnd", 714}, {"CtlHome", 715}, {"CtlLeft", 716}, {"CtlPgDn", 717}, {"CtlPgUp", 718},
    {"CtlPrt", 719}, {"CtlRet", 720}, {"CtlRght", 721}, {"Del", 722}, {"DnArr", 723}, {"End", 724},
    {"Esc", 27}, {"F1", 600}, {"F10", 609}, {"F11", 610}, {"F12", 611}, {"F2", 601}, {"F3", 602},
    {"F4", 603}, {"F5", 604}, {"F6", 605}, {"F7", 606}, {"F8", 607}, {"F9", 608}, {"Home", 726},
    {"Ins", 727}, {"LfArr", 728}, {"Lfeed", 10}, {"Ltab", 729}, {"NL-0", 730}, {"NL-1", 731},
    {"NL-2", 732}, {"NL-3", 733}, {"NL-4", 734}, {"NL-5", 735}, {"NL-6", 736}, {"NL-7", 737},
    {"NL-8", 738}, {"NL-9", 739}, {"NL-Dot", 740}, {"NL-Dsh", 741}, {"NL-Pls", 742}, {"PgDn", 743},
    {"PgUp", 744}, {"Return", 13}, {"RiArr", 746}, {"Rtab", 9}, {"Sft-F1", 612}, {"Sft-F10", 621},
    {"Sft-F11", 622}, {"Sft-F12", 623}, {"Sft-F2", 613}, {"Sft-F3", 614}, {"Sft-F4", 615},
    {"Sft-F5", 616}, {"Sft-F6", 617}, {"Sft-F7", 618}, {"Sft-F8", 619}, {"Sft-F9", 620},
    {"UpArr", 748},
};

// The position's bits choose the components: 1 is red, 2 green, 4 blue. Position 3 is red plus
// green, 0x00FFFF, and 5 is red plus blue, 0xFF00FF. Reordering would break the match with the
// colour name strings.
const uint32_t ColourTable[kColours] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

namespace {

char AsciiLower(char c)
{
    // 'Q' is 16 past 'A' and becomes 'q'; digits, hyphens and other bytes pass through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only A..Z equal a..z: the names are ASCII, and a locale's rules must not join two.
bool AsciiEqualIgnoringCase(const char* a, const char* b)
{
    // Stops at the end of the shorter text, so neither is read past its terminator.
    for (; *a && *b; ++a, ++b) {
        if (AsciiLower(*a) != AsciiLower(*b))
            return false;
    }
    // Equal only if both texts ended together: "F1" against "F10" leaves '\0' against '0' and
    // fails.
    return *a == *b;
}

}  // namespace

// The whole name must match and blanks are not skipped, so callers trim first; " F1" gives kNoKey.
int16_t KeyNameToCode(const char* name)
{
    for (const KeyNameEntry& row : KeyNameTable) {
        if (AsciiEqualIgnoringCase(row.name, name))
            return row.code;
    }
    return kNoKey;
}

void KeyCodeToName(int code, char (&name)[kKeyNameLength + 1])
{
    // Cleared first, so a code without a row leaves empty text and not the caller's old contents.
    name[0] = '\0';
    for (const KeyNameEntry& row : KeyNameTable) {
        if (row.code == code) {
            // Fits because no name in the table exceeds kKeyNameLength; a longer new name would
            // overrun the buffer.
            std::strcpy(name, row.name);
            return;
        }
    }
}

// Needs an exact match: 0x00FFFF gives 3, while 0x00FFFE gives -1.
int ColourIndex(uint32_t colour)
{
    for (int i = 0; i < kColours; ++i) {
        if (ColourTable[i] == colour)
            return i;
    }
    return -1;
}
