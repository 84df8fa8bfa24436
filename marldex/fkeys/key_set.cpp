// The key set the Function Keys dialog owns, and the checks run on it before a save.
#include "core/shared_dialogs.h"
#include "fkeys/fkeys.h"
#include "resources/fkeys_ids.h"
#include "resources/string_ids.h"

// Keeps the key set in a global block that stays locked from AllocKeySet to FreeKeySet, so keySet
// is a stable address in between. ClearKeySet and FindCommandWithoutKey use keySet unchecked and
// need a successful AllocKeySet first.
HGLOBAL keySetMemory;
FunctionKeySet* keySet;

bool AllocKeySet(HWND dialog)
{
    // The block is not zeroed, so its entries are undefined until they are filled, for instance by
    // ClearKeySet.
    keySetMemory = GlobalAlloc(GMEM_MOVEABLE, sizeof(FunctionKeySet));
    if (!keySetMemory) {
        ShowErrorMessage(dialog, IDS_MEMORY_ALLOC_ERROR);
        return false;
    }
    keySet = static_cast<FunctionKeySet*>(GlobalLock(keySetMemory));
    if (!keySet) {
        GlobalFree(keySetMemory);
        // Keeps a later FreeKeySet from freeing the block twice.
        keySetMemory = nullptr;
        ShowErrorMessage(dialog, IDS_MEMORY_LOCK_ERROR);
        return false;
    }
    return true;
}

void FreeKeySet()
{
    // OK and Cancel free the set before the dialog's WM_DESTROY frees it again.
    if (!keySetMemory)
        return;
    GlobalUnlock(keySetMemory);
    GlobalFree(keySetMemory);
    keySetMemory = nullptr;
    keySet = nullptr;
}

void ClearKeySet()
{
    for (FunctionKeyEntry& key : keySet->keys) {
        key.keyCode = kNoKey;
        key.label[0] = '\0';
        key.colour = 0;
        key.command[0] = '\0';
    }
}

bool CheckDuplicateKeyNames(HWND dialog)
{
    for (int i = 0; i < kKeysPerPage; ++i) {
        char name[kKeyNameLength + 1];
        GetDlgItemTextA(dialog, IDC_FK_KEY_FIRST + i, name, sizeof name);
        for (int j = 0; j < kKeysPerPage; ++j) {
            char other[kKeyNameLength + 1];
            GetDlgItemTextA(dialog, IDC_FK_KEY_FIRST + j, other, sizeof other);
            // Blank rows are not duplicates of each other, and case is ignored, so "f1" clashes
            // with "F1".
            if (j == i || other[0] == '\0' || lstrcmpiA(name, other) != 0)
                continue;
            ShowFormattedMessage(dialog, IDS_DUPLICATE_KEY_NAME, IDS_FUNCTION_KEYS_CAPTION, name, MB_OK);
            SendDlgItemMessageA(dialog, IDC_FK_KEY_FIRST + i, EM_SETSEL, 0, -1);
            SetFocus(GetDlgItem(dialog, IDC_FK_KEY_FIRST + i));
            return false;
        }
    }
    return true;
}

// Returns true when a problem was found, the reverse of CheckDuplicateKeyNames. It reads the set,
// not the controls, so edits must be stored first.
bool FindCommandWithoutKey(HWND dialog)
{
    for (int i = 0; i < kFunctionKeys; ++i) {
        const FunctionKeyEntry& key = keySet->keys[i];
        if (key.keyCode == kNoKey && key.command[0] != '\0') {
            ShowNumberMessage(dialog, IDS_KEY_NAME_MISSING, IDS_FUNCTION_KEYS_CAPTION, i + 1, MB_OK);
            return true;
        }
    }
    return false;
}
