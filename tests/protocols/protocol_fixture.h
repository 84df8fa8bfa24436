// The protocol dialogs' tests: the dialogs run from the test's own copy of the library's
// code, over the built-in default record.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/module_state.h"
#include "dialog_driver.h"
#include "marldex.h"
#include "resources/protocol_ids.h"
#include "settings/protocol_settings.h"

class ProtocolTest : public ::testing::Test {
protected:
    // The working record is the default record; settingsScratch is empty.
    void SetUp() override;

    // Runs templateName with procedure while script acts on it; the dialog's result.
    INT_PTR Run(const char* templateName, DLGPROC procedure, DialogScript& script);
    INT_PTR RunSelectProtocol(DialogScript& script) { return Run("SelectProtocol", SELECTPROTOCOLDLGPROC, script); }
    // A settings dialog run on its own over text in settingsScratch.
    INT_PTR RunSettings(const char* templateName, DLGPROC procedure, const std::string& text, DialogScript& script);
};

// The check marks of a group of buttons, as "0100" for its second button checked.
std::string Checked(const DialogView& dialog, std::initializer_list<int> ids);

// The dialog's help context number, 0 for none.
UINT_PTR HelpContext(const DialogView& dialog);
