#include "datagen/datafile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "datagen/packed.h"

// Bytes read at a time while the lines of a text file are counted.
static const size_t readBytes = 1 << 16;

// Whether a file's first record can be one that kalvo-datagen wrote. A text
// file never passes: its 32nd byte, the record's reserved one, is no zero.
static bool plausibleRecord(const PackedPosition& r) {
  PackedMan men[32];
  return r.reserved == 0 && r.result <= 2 && r.sideToMove <= 1 && unpackMen(r, men) >= 2;
}

bool trimDataFile(const std::string& path, bool text, long& count, std::string& error) {
  count = 0;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    error = "cannot read " + path + ": " + strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) return true;
  FILE* in = fopen(path.c_str(), "rb");
  if (!in) {
    error = "cannot read " + path + ": " + strerror(errno);
    return false;
  }
  // keep: the bytes of the whole positions, those before a partial one.
  off_t keep = 0;
  bool good = true;
  if (!text) {
    keep = st.st_size / packedBytes * packedBytes;
    PackedPosition first;
    if (keep > 0 && (fread(&first, sizeof first, 1, in) != 1 || !plausibleRecord(first))) {
      error = path + " does not hold 32-byte records (text lines are appended with --text)";
      good = false;
    }
    count = (long)(keep / packedBytes);
  } else {
    char buffer[readBytes];
    off_t at = 0;
    bool zero = false;
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, in)) > 0; at += (off_t)n)
      for (size_t i = 0; i < n; i++) {
        if (buffer[i] == '\n') {
          count++;
          keep = at + (off_t)i + 1;
        }
        zero = zero || buffer[i] == 0;
      }
    if (ferror(in)) {
      error = "cannot read " + path + ": " + strerror(errno);
      good = false;
    } else if (zero) {
      // Every record has a zero byte; no line of text does.
      error = path + " holds records, not text lines (records are appended without --text)";
      good = false;
    }
  }
  fclose(in);
  if (good && keep < st.st_size && truncate(path.c_str(), keep) != 0) {
    error = "cannot cut the partial position at the end of " + path + ": " + strerror(errno);
    good = false;
  }
  return good;
}

bool cutDataFile(const std::string& path, bool text, long count, std::string& error) {
  off_t keep = (off_t)count * packedBytes;
  if (text) {
    FILE* in = fopen(path.c_str(), "rb");
    if (!in) {
      error = "cannot read " + path + ": " + strerror(errno);
      return false;
    }
    char buffer[readBytes];
    long lines = 0;
    keep = 0;
    off_t at = 0;
    for (size_t n; lines < count && (n = fread(buffer, 1, sizeof buffer, in)) > 0; at += (off_t)n)
      for (size_t i = 0; i < n && lines < count; i++)
        if (buffer[i] == '\n') {
          lines++;
          keep = at + (off_t)i + 1;
        }
    fclose(in);
  }
  if (truncate(path.c_str(), keep) != 0) {
    error = "cannot cut " + path + ": " + strerror(errno);
    return false;
  }
  return true;
}
