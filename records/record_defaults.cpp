// The built-in defaults of a new phone book entry.
#include "record_defaults.h"

#include "default_texts.h"
#include "field_copy.h"

namespace records {

// Builds the start state of a new entry: FillDefaultRecord copies the caller's texts into a
// record, each up to a fixed size, and sets the line, terminal and ASCII settings to the numbers
// written here. kDefaultTexts is one ready set of texts for it, given in the member order of
// DefaultTexts, with an empty phone number.
const DefaultTexts kDefaultTexts = {
    DEFAULT_TEXT_RECORD_ID, DEFAULT_TEXT_LAST_NAME, DEFAULT_TEXT_FIRST_NAME, DEFAULT_TEXT_COMPANY,
    DEFAULT_TEXT_COMMENTS,  "",                     DEFAULT_TEXT_LOCATION,   DEFAULT_TEXT_PROTOCOL,
};

void FillDefaultRecord(PhoneBookRecord* record, const DefaultTexts& texts)
{
    CopyCut(record->recordId, texts.recordId, 8);
    CopyCut(record->lastName, texts.lastName, 20);
    CopyCut(record->firstName, texts.firstName, 20);
    CopyCut(record->company, texts.company, 50);
    CopyCut(record->comments, texts.comments, 128);

    // Empties the phones up to PHONEBOOK_MAX_PHONES, so a reused record keeps no old number, and
    // gives phone i the type code i. The first phone's texts must follow this loop, which would
    // wipe them.
    for (int i = 0; i < PHONEBOOK_MAX_PHONES; ++i) {
        record->phones[i].number[0] = '\0';
        record->phones[i].typeCode = static_cast<uint16_t>(i);
        record->phones[i].location[0] = '\0';
    }
    record->currentPhone = 0;
    record->phoneCount = 1;
    CopyCut(record->phones[0].number, texts.number, sizeof record->phones[0].number);
    CopyCut(record->phones[0].location, texts.location, 8);

    record->hostWord885 = 40;
    // Together with parity 0 and stop bits 0 below, the Phone Book's panel shows these values as
    // 2400/N/8/1.
    record->baudRate = 2400;
    record->dataBits = 8;
    record->parity = 0;
    record->stopBits = 0;
    record->flowControl = 2;
    record->hostWord883 = 0;
    record->noParityCheck = 0;

    CopyCut(record->emulationFile, "ansi.emu", sizeof record->emulationFile);

    record->localEcho = 1;
    record->breakTime = 40;
    record->convertUpperCase = 0;
    record->autoLinefeed = 0;
    record->inputFilter = 0;

    CopyCut(record->protocolName, texts.protocol, 16);

    record->asciiTabWidth = 8;
    record->asciiCharDelayMode = 0;
    record->asciiCharDelay = 0;
    record->asciiLineDelayMode = 0;
    record->asciiLineDelay = 0;
    record->asciiWaitChar = 0;
    record->asciiExpandTabs = 0;
    record->asciiBlankLines = 0;
    record->asciiOutputFilter = 0;

    record->startupScript[0] = '\0';
    record->defaultConnect = 1;
    record->autoZmodemDownload = 1;
}

}  // namespace records
