// The connection settings tests: the dialogs run from the test's own copy of the
// library's code, over a module directory that is the test's own folder.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/module_state.h"
#include "dialog_driver.h"

using Items = std::vector<std::string>;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Empty files of these names in the module directory.
    void AddFiles(std::initializer_list<const char*> names);
    // Runs templateName with procedure while script acts on it; the dialog's result.
    INT_PTR Run(const char* templateName, DLGPROC procedure, DialogScript& script);
};
