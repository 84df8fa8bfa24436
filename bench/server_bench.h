// The store's costs on server phone books, beside the same work done with plain ODBC
// statements on the same tables.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Measures each size on a schema of its own reached through connection; prints the table.
int RunServerBench(const std::string& connection, const std::vector<size_t>& sizes);
