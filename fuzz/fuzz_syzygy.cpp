// A folder of Syzygy tables with one file damaged, loaded and probed: the
// damage is found and named, and nothing reads past a file.
//
// Input: byte 0 picks the fixture file to damage, byte 1 how (cut it at an
// offset, overwrite bytes from an offset, append bytes, or replace it with
// the input), bytes 2-3 the offset, the rest the bytes written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "board/fen.h"
#include "egtb/syzygy.h"
#include "fuzz_support.h"

static const char* const fixtureFiles[10] = {"KQvK.rtbw", "KQvK.rtbz", "KRvK.rtbw", "KRvK.rtbz", "KBvK.rtbw",
                                             "KBvK.rtbz", "KNvK.rtbw", "KNvK.rtbz", "KPvK.rtbw", "KPvK.rtbz"};

static std::string readWhole(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

static void writeWhole(const std::string& name, const std::string& content) {
  FILE* out = fopen(name.c_str(), "wb");
  if (!out) abort();
  fwrite(content.data(), 1, content.size(), out);
  fclose(out);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string folder;
  static std::string originals[10];
  quietEngine();
  if (folder.empty()) {
    const char* tmp = getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : P_tmpdir) + "/kalvo-fuzz-syzygy-XXXXXX";
    if (!mkdtemp(&name[0])) abort();
    folder = name;
    for (int i = 0; i < 10; i++) {
      originals[i] = readWhole(std::string(KALVO_FIXTURES_DIR) + "/syzygy/" + fixtureFiles[i]);
      if (originals[i].empty()) abort();
    }
  }
  if (size < 4) return 0;
  const int file = data[0] % 10;
  const std::string bytes((const char*)data + 4, size - 4);
  for (int i = 0; i < 10; i++) {
    std::string content = originals[i];
    if (i == file) {
      const size_t at = ((size_t)data[2] << 8 | data[3]) % (content.size() + 1);
      switch (data[1] % 4) {
        case 0: content.resize(at); break;
        case 1: content.replace(at, bytes.size(), bytes); break;
        case 2: content += bytes; break;
        default: content = bytes; break;
      }
    }
    writeWhole(folder + "/" + fixtureFiles[i], content);
  }
  std::string problem;
  const int men = initSyzygy(folder, problem);
  if (men != 0 || problem.empty()) {
    // Only a change that leaves the file as it was gets through the checks.
    Board* b = new Board();
    for (const char* fen : {"8/8/8/3k4/8/8/8/KQ6 w - - 0 1", "8/8/8/3k4/8/8/8/KR6 b - - 0 1",
                            "8/8/8/3k4/8/8/4P3/K7 w - - 0 1", "8/8/8/3k4/8/8/8/KN6 w - - 0 1"}) {
      if (!readFen(*b, fen)) abort();
      probeSyzygyWdl(*b, b->position.sideToMove, 1);
      SyzygyRootMove moves[256];
      probeSyzygyRoot(*b, b->position.sideToMove, moves, 256);
    }
    delete b;
  }
  std::string none;
  initSyzygy("", none);
  return 0;
}
