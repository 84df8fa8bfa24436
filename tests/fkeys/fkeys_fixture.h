// The function key tests' library state: a key set, and a module directory of the test's
// own so that key files never meet another test's.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/module_state.h"
#include "dialog_driver.h"
#include "fkeys/fkeys.h"
#include "test_paths.h"

class KeyFileTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Names the file in workingRecord and reads it into the cleared key set.
    int Read(const std::string& name);
    int Write(const std::string& name);
    std::string Folder() const { return TestFolder(); }
    std::string Contents(const std::string& name) const { return ReadWholeFile(Folder() + name); }
    void Put(const std::string& name, const std::string& contents) const { WriteWholeFile(Folder() + name, contents); }
};

// The buttons that differ from a cleared key, one line each: "n key 'label' colour 'command'",
// "-" for no key.
std::string Describe(const FunctionKeySet& set);

// The Function Keys dialog over the record's functionKeyFile, in the test's own folder.
class FunctionKeysDialogTest : public testing::Test {
protected:
    void SetUp() override;

    void SetRecordFile(const char* name);
    std::string RecordFile() const;
    INT_PTR Run(DialogScript& script);
    std::string Folder() const { return TestFolder(); }
    std::string Contents(const std::string& name) const { return ReadWholeFile(Folder() + name); }
    void Put(const std::string& name, const std::string& contents) const { WriteWholeFile(Folder() + name, contents); }
    bool Exists(const std::string& name) const;
};

// The four lines (three without a key) the key file holds for button n, with CR LF.
std::string ButtonLines(int n, const std::string& key, const std::string& label, unsigned long colour,
                        const std::string& command);
// Buttons first..12 as written when they are empty.
std::string EmptyButtonLines(int first);
// The names of the files in folder (with its backslash), sorted.
std::vector<std::string> FileNames(const std::string& folder);
