// The built-in defaults of a new phone book entry, with the texts of the string table.
#include "default_record.h"

#include <windows.h>

#include "module_state.h"
#include "record_defaults.h"
#include "resources/string_ids.h"

void InitDefaultRecord(PhoneBookRecord* record)
{
    char recordId[8], lastName[20], firstName[20], company[50], comments[128];
    char number[sizeof record->phones[0].number], location[8], protocol[16];
    LoadStringA(instanceHandle, IDS_DEFAULT_RECORD_ID, recordId, sizeof recordId);
    LoadStringA(instanceHandle, IDS_DEFAULT_LAST_NAME, lastName, sizeof lastName);
    LoadStringA(instanceHandle, IDS_DEFAULT_FIRST_NAME, firstName, sizeof firstName);
    LoadStringA(instanceHandle, IDS_DEFAULT_COMPANY, company, sizeof company);
    LoadStringA(instanceHandle, IDS_DEFAULT_COMMENTS, comments, sizeof comments);
    // The default number string is absent from the table, so the number stays empty.
    LoadStringA(instanceHandle, IDS_DEFAULT_NUMBER, number, sizeof number);
    LoadStringA(instanceHandle, IDS_DEFAULT_LOCATION, location, sizeof location);
    LoadStringA(instanceHandle, IDS_DEFAULT_PROTOCOL, protocol, sizeof protocol);
    records::FillDefaultRecord(record, {recordId, lastName, firstName, company, comments, number, location, protocol});
}
