// Another program using the same phone book: this test program started again with
// --other-program, doing one piece of work through the store before main and exiting.
#pragma once

#include <string>

// Runs the other program to its end; its exit code, 0 when its work succeeded.
// Actions, through the store's exports: "delete-first" (deletes physical position 1 and
// packs); with arg "ID" or "ID=Last name": "add" (adds an entry of that record ID and last
// name), "mark-entry" (deletes the entry of that record ID, no pack), "delete-entry" (the
// same, and packs), "rename-entry" (gives the entry of that record ID that last name);
// "add-many" with arg N (adds entries M1 to MN in one change); without the store:
// "open-read-shared"
// (opens the file sharing it for reading only), "rename" (renames it and back), "replace"
// (puts a copy in its place), "delete", each at once (arg "now") or retried for a while
// ("soon").
unsigned RunOtherProgram(const std::string& action, const std::string& path, const std::string& arg = "-");
