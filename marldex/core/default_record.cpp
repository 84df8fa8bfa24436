// The built-in defaults of a new phone book entry.
#include "default_record.h"

#include <windows.h>

#include "module_state.h"
#include "resources/string_ids.h"

void InitDefaultRecord(PhoneBookRecord* record)
{
    LoadStringA(instanceHandle, IDS_DEFAULT_RECORD_ID, record->recordId, 8);
    LoadStringA(instanceHandle, IDS_DEFAULT_LAST_NAME, record->lastName, 20);
    LoadStringA(instanceHandle, IDS_DEFAULT_FIRST_NAME, record->firstName, 20);
    LoadStringA(instanceHandle, IDS_DEFAULT_COMPANY, record->company, 50);
    LoadStringA(instanceHandle, IDS_DEFAULT_COMMENTS, record->comments, 128);

    for (int i = 0; i < PHONEBOOK_MAX_PHONES; ++i) {
        record->phones[i].number[0] = '\0';
        record->phones[i].typeCode = static_cast<uint16_t>(i);
        record->phones[i].location[0] = '\0';
    }
    record->currentPhone = 0;
    record->phoneCount = 1;
    // The default number string is absent from the table, so the number stays empty.
    LoadStringA(instanceHandle, IDS_DEFAULT_NUMBER, record->phones[0].number,
                sizeof record->phones[0].number);
    LoadStringA(instanceHandle, IDS_DEFAULT_LOCATION, record->phones[0].location, 8);

    record->hostWord885 = 40;
    record->baudRate = 2400;
    record->dataBits = 8;
    record->parity = 0;
    record->stopBits = 0;
    record->flowControl = 2;
    record->hostWord883 = 0;
    record->noParityCheck = 0;

    lstrcpyA(record->emulationFile, "ansi.emu");

    record->localEcho = 1;
    record->breakTime = 40;
    record->convertUpperCase = 0;
    record->autoLinefeed = 0;
    record->inputFilter = 0;

    LoadStringA(instanceHandle, IDS_DEFAULT_PROTOCOL, record->protocolName, 16);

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
