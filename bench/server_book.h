// Generated server phone books for the benchmarks.
#pragma once

#include <cstddef>
#include <string>

#include "server/odbc_connection.h"

namespace bench {

// The connection in MARLDEX_TEST_SERVER, as scripts/pg-server sets it; ends the benchmark
// when there is none.
std::string TestServer();

// A schema named name for count generated entries, its tables made by the store and its
// rows written by plain multi-row INSERTs in one transaction, each with its keys, order keys
// and checksum as the store writes them; and a link file to it in build/bench-data, whose
// path it returns. A schema of that name is made anew.
std::string MakeServerBook(dirstore::OdbcConnection& admin, const std::string& connection, const std::string& name,
                           size_t count);

}  // namespace bench
