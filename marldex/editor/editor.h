// The record editor's state and routines that its files share.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/shared_dialogs.h"
#include "core/value_tables.h"
#include "phonebook.h"
#include "record_id_rule.h"
#include "resources/editor_ids.h"

// Record editor dialog (editor_dialog.cpp).
void ShowEditorTitle(HWND dialog);
void ClearEditorFields(HWND dialog);
// 0 Last name, 1 Company, 2 Number, 3 Baud rate, 4 Comments, 5 Record ID; others Company.
void FocusEditorField(HWND dialog, int which);
void ReadEditorControls(HWND dialog, PhoneBookRecord* record);
// What OK in edit mode came to: the editor stays open for another OK, the entry was stored
// (or its store reported), or the user left another program's delete as it is.
enum class EditOutcome { StayOpen, Stored, LeftDeleted };
EditOutcome SaveEditedRecord(HWND dialog);
void AddNewRecord(HWND dialog);

// The entry as the editor opened it (opened_entry.cpp).
void RememberOpenedEntry(const PhoneBookRecord& record);
enum class OpenedEntryCheck { Store, StayOpen, ShowOther, LeaveDeleted };
// Whether the working record may be stored over the entry under recordId: when another
// program changed or deleted it since it was opened (or since the user last chose), the
// user chooses. position gets the entry's physical position, 0 when it is gone; other
// gets the stored version, which ShowOther asks to show.
OpenedEntryCheck CheckOpenedEntry(HWND dialog, const char* recordId, DWORD* position, PhoneBookRecord* other);

// Phone number list (phone_table.cpp). Slot 8 is the spare of an exchange.
constexpr int kNumberTextSize = sizeof(PhoneEntry::number);
constexpr int kLocationTextSize = sizeof(PhoneEntry::location);
extern PhoneEntry editorPhones[PHONEBOOK_MAX_PHONES + 1];
extern WORD editorPhoneCount;
extern WORD editorCurrentPhone;
extern char numberText[kNumberTextSize];

void LoadPhonesFromRecord(HWND dialog, const PhoneBookRecord& record);
void StorePhonesToRecord(PhoneBookRecord* record);
void ResetPhoneTable(HWND dialog);
// All slots zero-filled, no numbers, then ResetPhoneTable.
void EmptyPhoneTable(HWND dialog);
void FillTypeCombo(HWND dialog);
void FillNumberCombo(HWND dialog);
void FillLocationCombo(HWND dialog);
void ReadPhoneControls(HWND dialog, PhoneEntry* slot);
uint16_t TypeIndexToCode(int position);
int TypeCodeToIndex(uint16_t code);
// The Number box's drop-down, pick and typing; the Type and Location picks; the buttons.
void OnNumberNotification(HWND dialog, WORD code);
void OnTypeOrLocationPicked(HWND dialog);
void OnAddPhoneClicked(HWND dialog);
void OnRemovePhoneClicked(HWND dialog);
void OnUpdatePhoneClicked(HWND dialog);
void SetOpeningPhoneButtons(HWND dialog);

// Communication parameter choices (serial_choices.cpp).
void FillComboFromTable(HWND dialog, int id, const ValueTableEntry* table);
int FindTableIndex(const ValueTableEntry* table, uint16_t value);
void ShowSerialChoices(HWND dialog);
// Direct, Call, Answer: defaultConnect 0, 1, 2.
constexpr RadioGroup kConnectButtons = {IDC_ED_DIRECT, 3};
void ShowParityCheckAndConnect(HWND dialog);
// baudRate to stopBits and noParityCheck.
void ReadSerialChoices(HWND dialog, PhoneBookRecord* record);
void ReadDefaultConnect(HWND dialog, PhoneBookRecord* record);

// Record ID proposal (record_id.cpp).
extern WORD recordIdTyped;
extern WORD settingRecordId;

void ClearRecordIdFlags();
void OnRecordIdChanged(HWND dialog);
void ProposeRecordId(HWND dialog);
// The proposal's rule is shared with the store's readers of contacts.
using records::MakeRecordIdProposal;
using records::RemoveChars;

// Connection type names (connect_types.cpp).
constexpr int kConnectTypes = 10;
constexpr int kConnectTypeNameSize = 31;
extern char connectTypeNames[kConnectTypes][kConnectTypeNameSize];

void LoadConnectTypeNames();
