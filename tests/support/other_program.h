// Another program using the same phone book: this test program started again with
// --other-program, doing one piece of work through the store before main and exiting.
#pragma once

#include <string>

// Runs the other program to its end; its exit code, 0 when its work succeeded.
// Actions, through the store's exports: "delete-first" (deletes physical position 1 and
// packs), "add" (adds an entry whose record ID is arg), "rename" (arg "ID=Name": gives the
// entry ID the last name Name), "delete" (deletes the entry whose record ID is arg, and packs).
unsigned RunOtherProgram(const std::string& action, const std::string& path, const std::string& arg = "-");
