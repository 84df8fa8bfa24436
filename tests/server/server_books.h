// What the server tests share: their entries, server books on a schema of their own, and
// checks on the server's own tables.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "dirstore.h"

// An entry whose last name tells which ID it belongs to, so that a wrong write shows.
PhoneBookRecord Entry(const std::string& recordId, const std::string& lastName);
PhoneBookRecord Entry(const std::string& recordId);

// A server book of the running test's own (a link file in its folder), empty.
std::string NewServerBook(const char* name = "book.pbk");
// Points a link file at another connection string.
void WriteLink(const std::string& path, const std::string& connection);

// The record IDs in a tag's order (null: physical order), with their deletion flags as
// "*" before the ID.
std::vector<std::string> Ids(const std::string& path, const char* tag = nullptr, WORD* status = nullptr);

// This test program started again with arguments (its workers run before main); the
// process's handle, or null after a test failure.
HANDLE StartThisProgram(const std::string& arguments);

// Whether a condition in SQL holds on the book's schema, asked on a connection of its own.
bool HoldsOnServer(const std::string& path, const std::string& condition);
