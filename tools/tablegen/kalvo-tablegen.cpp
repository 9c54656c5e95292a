// kalvo-tablegen: builds the endgame table files by retrograde analysis.
//
//   kalvo-tablegen [-o DIR] [CLASS ...]           generate classes into DIR
//   kalvo-tablegen --verify [-o DIR] [CLASS ...]  check the files in DIR
//
// With no class named, all 21 classes are handled.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "egtb/classes.h"
#include "egtb/tables.h"
#include "search/init.h"
#include "tablegen/generate.h"
#include "tablegen/verify.h"

// Number of a class named in any letter case ("KQK", "kpkrab", ...), -1 when unknown.
static int tableClassNumber(const std::string& name) {
  std::string upper = name;
  for (char& ch : upper) ch = (char)std::toupper((unsigned char)ch);
  return endgameClassNumber(upper);
}

static void usage() {
  std::fprintf(stderr, "usage: kalvo-tablegen [--verify] [-o DIR] [CLASS ...]\nclasses:");
  for (const EndgameClass& c : endgameClasses) std::fprintf(stderr, " %s", c.name);
  std::fprintf(stderr, "\n");
}

int main(int argc, char** argv) {
  bool verify = false;
  std::string dir = ".";
  std::vector<int> wanted;
  for (int a = 1; a < argc; a++) {
    std::string arg = argv[a];
    if (arg == "--verify") {
      verify = true;
    } else if (arg == "-o") {
      if (a + 1 >= argc) {
        usage();
        return 1;
      }
      dir = argv[++a];
    } else if (arg == "-h" || arg == "--help") {
      usage();
      return 0;
    } else {
      int k = tableClassNumber(arg);
      if (k < 0) {
        std::fprintf(stderr, "kalvo-tablegen: unknown class %s\n", arg.c_str());
        usage();
        return 1;
      }
      wanted.push_back(k);
    }
  }
  if (wanted.empty())
    for (int k = 0; k < endgameClassCount; k++) wanted.push_back(k);

  initTables();
  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&]() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };

  if (verify) {
    long faults = verifyTableClasses(dir, wanted, stdout, stderr);
    std::printf("verified in %.1f s: %s\n", elapsed(), faults ? "FAILED" : "all classes ok");
    return faults ? 1 : 0;
  }
  bool ok = generateTableClasses(dir, wanted, stdout, stderr);
  std::printf("generated in %.1f s\n", elapsed());
  return ok ? 0 : 1;
}
