// Finding and reading the table files in the folder egtbPath.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Folder of the table files as a path for this system ("." when egtbPath is "\").
std::string tableFolder();
// Path of the regular file in the table folder whose name matches name without
// regard to letter case, or "" when there is none.
std::string findTableFile(const std::string& name);
// Size in bytes of a file, -1 when it cannot be examined.
long long tableFileSize(const std::string& path);
// The byte at offset of a file, -1 when it cannot be read.
int readTableByte(const std::string& path, long long offset);
// Reads exactly size bytes from the start of a file; false when fewer are there.
bool readTableFile(const std::string& path, size_t size, std::vector<uint8_t>& bytes);
