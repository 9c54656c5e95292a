#include "train/dataset.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "board/fen.h"
#include "common/textdata.h"

// Bytes that decide a file's kind: one record.
static const size_t sniffBytes = sizeof(PackedPosition);
// Records read from a file at a time.
static const size_t recordsPerRead = 1 << 16;

// Whether a record can be trained on: its men readable, its result and side in range.
static bool recordIsReadable(const PackedPosition& r) {
  PackedMan men[32];
  return r.result <= 2 && r.sideToMove <= 1 && unpackMen(r, men) >= 0;
}

static bool readTextFile(const std::string& path, bool needScores, TrainSet& set, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::unique_ptr<Board> board(new Board());
  std::string line, reason;
  long number = 0;
  while (std::getline(in, line)) {
    number++;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    PackedPosition record;
    bool scored = false;
    if (!readTrainLine(line, *board, record, scored, reason)) {
      error = path + ", line " + std::to_string(number) + ": " + reason;
      return false;
    }
    if (!scored && needScores) {
      set.unscored++;
      continue;
    }
    set.positions.push_back(record);
  }
  if (in.bad()) {
    error = "error reading " + path;
    return false;
  }
  return true;
}

static bool readRecordFile(FILE* f, const std::string& path, TrainSet& set, std::string& error) {
  // Room for every record of the file at once: a set of tens of gigabytes
  // is never held twice while its vector grows.
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long bytes = std::ftell(f);
    if (bytes > 0) set.positions.reserve(set.positions.size() + (size_t)bytes / sizeof(PackedPosition));
    std::rewind(f);
  }
  std::vector<PackedPosition> chunk(recordsPerRead);
  size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size() * sizeof(PackedPosition), f)) > 0) {
    const size_t whole = n / sizeof(PackedPosition);
    for (size_t i = 0; i < whole; i++) {
      if (recordIsReadable(chunk[i])) set.positions.push_back(chunk[i]);
      else set.refused++;
    }
    // A short read leaves a partial record only at the end of the file.
    set.trailingBytes += (long)(n - whole * sizeof(PackedPosition));
  }
  if (std::ferror(f)) {
    error = "error reading " + path;
    return false;
  }
  return true;
}

bool looksLikeText(const unsigned char* bytes, size_t size) {
  for (size_t i = 0; i < size; i++) {
    const unsigned char c = bytes[i];
    if ((c < 32 || c > 126) && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

bool readTrainLine(const std::string& line, Board& board, PackedPosition& record, bool& scored,
                   std::string& error) {
  TextDataLine fields;
  if (!readTextDataLine(line, fields, error)) return false;
  const char* problem = nullptr;
  if (!readFen(board, fields.fen, &problem)) {
    error = std::string("not a position: ") + (problem ? problem : "bad FEN");
    return false;
  }
  scored = fields.scored;
  record = packPosition(board, 1, fields.score, fields.result);
  return true;
}

void reserveForFiles(const std::vector<std::string>& paths, TrainSet& set) {
  size_t records = set.positions.size();
  for (const std::string& path : paths)
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      if (std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) > 0) records += (size_t)std::ftell(f) / sizeof(PackedPosition);
      std::fclose(f);
    }
  set.positions.reserve(records);
}

bool readTrainFile(const std::string& path, bool needScores, TrainSet& set, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot read " + path;
    return false;
  }
  unsigned char start[sniffBytes];
  const size_t got = std::fread(start, 1, sizeof start, f);
  if (looksLikeText(start, got)) {
    std::fclose(f);
    return readTextFile(path, needScores, set, error);
  }
  std::rewind(f);
  const bool ok = readRecordFile(f, path, set, error);
  std::fclose(f);
  return ok;
}
