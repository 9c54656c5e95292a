// kalvo-book: builds an opening book for the engine from PGN games.
//
//   kalvo-book [-o FILE] [--max-plies N] [--min-count N] [--results-only] PGN ...
//
// Exit code: 0 book written, 1 nothing written, 2 bad command line.
#include <cstring>
#include <iostream>
#include <string>

#include "board/numbers.h"
#include "book/bookbuild.h"
#include "search/init.h"
#include "shell/interpreter.h"

static const char* const usageText =
    "usage: kalvo-book [-o FILE] [--max-plies N] [--min-count N] [--results-only] PGN ...\n"
    "  -o FILE          book to write (default book.bk)\n"
    "  --max-plies N    plies kept from each game (default 24)\n"
    "  --min-count N    drop lines that occur fewer than N times in the input\n"
    "  --results-only   keep only games that end 1-0, 0-1 or 1/2-1/2\n"
    "  PGN              game files; - reads standard input\n";

// Reads the options; false (with a message in error) on a bad command line.
static bool readOptions(int argc, char** argv, BookOptions& options, std::string& error) {
  bool optionsEnd = false;
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    if (optionsEnd || arg == "-" || arg.empty() || arg[0] != '-') {
      options.inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    if (arg == "--results-only") {
      options.resultsOnly = true;
      continue;
    }
    std::string name = arg, value;
    const size_t equals = arg.find('=');
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      hasValue = true;
    }
    if (name != "-o" && name != "--max-plies" && name != "--min-count") {
      error = "unknown option " + arg;
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= argc) {
        error = "option " + name + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (name == "-o") {
      if (value.empty()) {
        error = "option -o needs a file name";
        return false;
      }
      options.output = value;
      continue;
    }
    int n = 0;
    const int highest = name == "--max-plies" ? maxMaxPlies : maxMinCount;
    if (!parseInt(value, n) || n < 1 || n > highest) {
      error = "option " + name + " needs a whole number from 1 to " + std::to_string(highest) +
              ", not \"" + value + "\"";
      return false;
    }
    (name == "--max-plies" ? options.maxPlies : options.minCount) = n;
  }
  if (options.inputs.empty()) {
    error = "no PGN file given";
    return false;
  }
  return true;
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::cout << usageText;
      return 0;
    }
  }
  BookOptions options;
  std::string error;
  if (!readOptions(argc, argv, options, error)) {
    std::cerr << "kalvo-book: " << error << "\n" << usageText;
    return 2;
  }
  initTables();
  return buildBook(options, std::cout, std::cerr);
}
