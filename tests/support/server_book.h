// Server phone books for tests: a schema of its own on the test server (the one
// scripts/test starts and names in MARLDEX_TEST_SERVER) and a link file that leads to it.
#pragma once

#include <string>

// The test server's ODBC connection string; fails the test when there is none.
std::string TestServer();

// Makes a new, empty schema on the test server and writes a link file at linkPath whose
// connection leads to it; linkPath, or "" after a test failure.
std::string MakeServerBook(const std::string& linkPath);

// The connection string in a link file.
std::string LinkConnection(const std::string& linkPath);

// Runs a statement of the test's own on a connection of its own to the book a link file
// leads to, as another program would. The first failure's SQLSTATE and words, or "".
std::string RunOnServer(const std::string& linkPath, const std::string& sql);
