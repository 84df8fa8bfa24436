/* The phone book record shared by the host, MARLDEX and DIRSTORE: 1,099 bytes, packed,
   16-bit little-endian words. Its layout is a file and host format: never change it. */
#ifndef PHONEBOOK_H
#define PHONEBOOK_H

#include <stddef.h>
#include <stdint.h>

/* Fixes the byte image of one phone book record and proves it at compile time. PhoneEntry is
   nested as a fixed array inside PhoneBookRecord, both under one-byte packing, so each field
   starts where the previous one ends. The assertions then pin both sizes and the field offsets, so
   a layout change stops the build of any source that includes this header. Raising this count to 9
   would add 52 bytes and move everything after the array. */
#define PHONEBOOK_MAX_PHONES 8

#pragma pack(push, 1)

/* Packing matters here: with usual 2-byte alignment, typeCode would move from 41 to 42 and the
   size would grow from 52 to 54. */
typedef struct PhoneEntry {
    char number[41];
    uint16_t typeCode;   /* 0 default data, 1..10 host connection types, 100 fax, 200 voice */
    char location[9];    /* empty means unspecified */
} PhoneEntry;

/* Several 16-bit fields lie at odd offsets, such as currentPhone at 463, so read and write them
   through the struct, not through a plain uint16_t pointer. As a C string, a text fills at most
   its array size less one: 8 characters in recordId. */
typedef struct PhoneBookRecord {
    char recordId[9];
    char lastName[21];
    char firstName[21];
    char company[51];
    /* Takes up bytes 102 to 333; comments starts at 334 only while this keeps its size. */
    uint8_t hostArea1[232];
    char comments[129];
    uint16_t currentPhone;
    uint16_t phoneCount;
    /* All eight slots are present whatever phoneCount says: 467 + 8 * 52 = 883, where the next
       field begins. */
    PhoneEntry phones[PHONEBOOK_MAX_PHONES];
    uint16_t hostWord883;
    uint16_t hostWord885;
    /* 16 bits hold at most 65,535, hence 115,200 - 65,536 = 49,664; a reader has to map that value
       back. */
    uint16_t baudRate;          /* 115,200 is kept as its low word, 49,664 */
    uint16_t dataBits;
    uint16_t parity;            /* 0 none, 1 odd, 2 even, 3 mark, 4 space */
    uint16_t stopBits;          /* 0 one, 2 two */
    uint16_t flowControl;       /* 0 none, 1 Xon/Xoff, 2 hardware */
    uint16_t noParityCheck;
    char emulationFile[17];
    uint16_t convertUpperCase;
    uint16_t localEcho;
    uint16_t autoLinefeed;
    uint16_t breakTime;
    uint16_t inputFilter;
    char protocolName[17];
    uint16_t asciiCharDelayMode;
    uint16_t asciiCharDelay;
    uint16_t asciiLineDelayMode;
    uint16_t asciiLineDelay;
    uint16_t asciiWaitChar;
    uint16_t asciiExpandTabs;
    uint16_t asciiTabWidth;
    uint16_t asciiBlankLines;
    uint16_t asciiOutputFilter;
    char protocolSettings[65];
    char functionKeyFile[17];
    char startupScript[17];
    uint16_t defaultConnect;    /* 0 direct, 1 call, 2 answer */
    uint16_t autoZmodemDownload;
    /* Fills the record up to its full size: 1064 + 35 = 1099. */
    uint8_t hostArea2[35];
} PhoneBookRecord;

#pragma pack(pop)

/* The field name and offset are also turned into the message text, so a failure names the field
   that moved. */
#define PHONEBOOK_CHECK_OFFSET(type, field, at) \
    static_assert(offsetof(type, field) == (at), #field " must be at offset " #at)

static_assert(sizeof(PhoneEntry) == 52, "PhoneEntry must be 52 bytes");
PHONEBOOK_CHECK_OFFSET(PhoneEntry, number, 0);
PHONEBOOK_CHECK_OFFSET(PhoneEntry, typeCode, 41);
PHONEBOOK_CHECK_OFFSET(PhoneEntry, location, 43);

/* Catches a change in the length of the last field, which no offset check sees. The offset checks
   in turn catch two swapped fields of equal size, which leave this total unchanged. */
static_assert(sizeof(PhoneBookRecord) == 1099, "PhoneBookRecord must be 1,099 bytes");
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, recordId, 0);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, lastName, 9);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, firstName, 30);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, company, 51);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, hostArea1, 102);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, comments, 334);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, currentPhone, 463);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, phoneCount, 465);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, phones, 467);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, hostWord883, 883);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, hostWord885, 885);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, baudRate, 887);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, dataBits, 889);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, parity, 891);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, stopBits, 893);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, flowControl, 895);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, noParityCheck, 897);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, emulationFile, 899);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, convertUpperCase, 916);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, localEcho, 918);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, autoLinefeed, 920);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, breakTime, 922);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, inputFilter, 924);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, protocolName, 926);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, asciiCharDelayMode, 943);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, asciiCharDelay, 945);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, asciiLineDelayMode, 947);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, asciiLineDelay, 949);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, asciiWaitChar, 951);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, asciiExpandTabs, 953);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, asciiTabWidth, 955);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, asciiBlankLines, 957);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, asciiOutputFilter, 959);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, protocolSettings, 961);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, functionKeyFile, 1026);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, startupScript, 1043);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, defaultConnect, 1060);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, autoZmodemDownload, 1062);
PHONEBOOK_CHECK_OFFSET(PhoneBookRecord, hostArea2, 1064);

#undef PHONEBOOK_CHECK_OFFSET

#endif
