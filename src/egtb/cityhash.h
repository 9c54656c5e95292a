// The checksum Syzygy table files end with: Google's CityHash (version
// 1.0), its 256-bit CRC form over 16 MB pieces of a file and its 128-bit
// form over their results.
#pragma once

#include <cstddef>
#include <cstdint>

// The 128-bit CityHash of len bytes (low word first).
void cityHash128(const unsigned char* s, size_t len, uint64_t result[2]);
// The 256-bit CRC form of CityHash of len bytes.
void cityHashCrc256(const unsigned char* s, size_t len, uint64_t result[4]);
// The 128-bit CRC form: cityHash128 up to 900 bytes, else the upper half of
// cityHashCrc256.
void cityHashCrc128(const unsigned char* s, size_t len, uint64_t result[2]);
// The checksum of a table file's contents, its last 16 bytes left out.
void tableChecksum(const unsigned char* data, size_t size, uint64_t result[2]);
