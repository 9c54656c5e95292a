#include "shell/config.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "board/numbers.h"
#include "egtb/tables.h"
#include "eval/pawnhash.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/options.h"
#include "shell/shellstate.h"

static const char* const configName = "kalvo.cfg";
static const char* const backupName = "kalvo.cfg.bak";
// Files of this size or less are replaced by the default file.
static const long shortFileSize = 110;
// The default file, seven lines ending in CR LF, 153 bytes.
static const char defaultConfig[] =
    "HashSize=1048576\r\n"
    ";1 unit=32 bytes. Default=32M\r\n"
    "PSize=262144\r\n"
    ";1 unit=16 bytes. Default=4M\r\n"
    "Resign=750\r\n"
    "EGTB_path=\\\r\n"
    "; Default  (\\) - in engine folder\r\n";
// Hash sizes the engine works with: at least one bucket of four entries per
// side table (8 units), at least one pawn entry; and no more than the
// tables can address.
static const long long minHashSize = 8;
static const long long maxHashSize = 1LL << 25;   // 1 GiB in all
static const long long minPawnSize = 1;
static const long long maxPawnSize = 1LL << 24;
// Transposition entries per bucket times the two side tables.
static const long long unitsPerBucket = 8;
// Values used when a size is not a decimal integer: the engine's defaults,
// which the default file also gives.
static const long long defaultHashSize = defaultTransTableBuckets * unitsPerBucket;
static const long long defaultPawnSize = defaultPawnHashEntries;
static_assert(defaultHashSize == 1048576 && defaultPawnSize == 262144, "the default file gives the engine's sizes");

// Size of a file, -1 when it does not exist.
static long fileSize(const char* name) {
  struct stat info;
  if (stat(name, &info) != 0) return -1;
  return (long)info.st_size;
}

static std::string readWholeFile(const char* name) {
  std::string text;
  FILE* f = fopen(name, "rb");
  if (!f) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  fclose(f);
  return text;
}

static bool writeWholeFile(const char* name, const std::string& text) {
  FILE* f = fopen(name, "wb");
  if (!f) return false;
  const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  return fclose(f) == 0 && ok;
}

static long long clampSize(long long v, long long low, long long high) { return v < low ? low : v > high ? high : v; }

// Applies the key=value lines of a configuration text.
static void applyConfig(const std::string& text, long long& hashSize, long long& pawnSize) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    int64_t n = 0;
    const bool numeric = parseInteger(value, n);
    if (key == "HashSize") {
      hashSize = numeric ? n : defaultHashSize;
    } else if (key == "PSize") {
      pawnSize = numeric ? n : defaultPawnSize;
    } else if (key == "Resign") {
      // A negative or unreadable threshold would resign won games: off.
      session.resignEnabled = numeric && n > 0;
      if (session.resignEnabled) session.resignThreshold = (int)clampSize(n, 1, infinityScore);
    } else if (key == "EGTB_path") {
      // The folder, ending in a backslash, becomes the table path option.
      std::string folder = value;
      if (folder.empty() || folder.back() != '\\') folder += '\\';
      setOption("kalvoegtbpath", folder);
    }
    if (hashSize <= 0) hashSize = 1;
  }
}

void applyConfigText(const std::string& text) {
  long long hashSize = 1, pawnSize = 1;
  session.resignEnabled = false;
  applyConfig(text, hashSize, pawnSize);
  // Sizes the tables cannot work with are raised (or lowered) to the nearest
  // workable one.
  hashSize = clampSize(hashSize, minHashSize, maxHashSize);
  pawnSize = clampSize(pawnSize, minPawnSize, maxPawnSize);
  transTableBuckets = (long)(hashSize / unitsPerBucket);
  transTableMask = transTableBuckets - 1;
  pawnHashEntries = (long)pawnSize;
  pawnHashMask = pawnHashEntries - 1;
}

void readConfig() {
  const long size = fileSize(configName);
  std::string text;
  if (size > shortFileSize) {
    text = readWholeFile(configName);
  } else {
    // A short file is replaced by the default one; what it held is kept
    // beside it so that no setting is lost without a trace.
    if (size > 0) writeWholeFile(backupName, readWholeFile(configName));
    text = defaultConfig;
    // When the folder cannot be written the defaults still apply.
    if (writeWholeFile(configName, text) && fileSize(configName) > shortFileSize) text = readWholeFile(configName);
  }
  applyConfigText(text);
  resizeTransTable();
  resizePawnHashes();
}
