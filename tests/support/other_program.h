// Another program using the same phone book: this test program started again with
// --other-program, doing one piece of work through the store before main and exiting.
#pragma once

#include <string>

// Runs the other program to its end; its exit code, 0 when its work succeeded.
// Actions, through the store's exports: "delete-first" (deletes physical position 1 and
// packs); with arg "ID" or "ID=Last name": "add" (adds an entry of that record ID and last
// name), "delete" (deletes the entry of that record ID and packs), "rename" (gives the
// entry of that record ID that last name).
unsigned RunOtherProgram(const std::string& action, const std::string& path, const std::string& arg = "-");
