// Reading a book's file directly, before or beside SQLite.
#pragma once

#include <cstdint>
#include <string>

namespace dirstore {

// Up to limit bytes from the start of an existing file, fewer when it is shorter; its size
// in fileSize when asked. A file another program holds without sharing is "busy".
std::string ReadFileStart(const std::string& path, uint64_t limit, uint64_t* fileSize = nullptr);

// The file's identity (its volume's serial number and its file index), the same under every
// name of the file; false when it has none.
bool FileIdentity(const std::string& path, uint32_t* volume, uint64_t* index);

}  // namespace dirstore
