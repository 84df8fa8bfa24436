// The function key tests' library state: a key set, and a module directory of the test's
// own so that key files never meet another test's.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/module_state.h"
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
