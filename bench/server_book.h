// Generated server phone books for the benchmarks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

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

// For each size, a server book of that many generated entries (a schema named prefix and the
// size) given to measure, then dropped; 0, or 1 when the server failed (said on standard
// error).
int MeasureServerBooks(const std::string& prefix, const std::vector<size_t>& sizes,
                       const std::function<void(const std::string& path, size_t count)>& measure);

}  // namespace bench
