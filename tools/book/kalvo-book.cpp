// kalvo-book: builds an opening book for the engine from PGN games.
//
//   kalvo-book [-o FILE] [--max-plies N] [--min-count N] [--results-only] PGN ...
//
// Exit code: 0 book written, 1 nothing written, 2 bad command line.
#include <iostream>

#include "book/bookbuild.h"
#include "common/flags.h"
#include "search/init.h"

// The flags and the games' files, read into options.
static FlagTable bookFlags(BookOptions& options) {
  FlagTable table = {
      "kalvo-book",
      "usage: kalvo-book [-o FILE] [--max-plies N] [--min-count N] [--results-only] PGN ...\n",
      {
          {"-o", "FILE", "book to write" + defaultNote(options.output), textFlag(options.output)},
          {"--max-plies", "N", "plies kept from each game" + defaultNote(options.maxPlies),
           wholeFlag(options.maxPlies, 1, maxMaxPlies)},
          {"--min-count", "N", "drop lines that occur fewer than N times in the input" + defaultNote(options.minCount),
           wholeFlag(options.minCount, 1, maxMinCount)},
          {"--results-only", nullptr, "keep only games that end 1-0, 0-1 or 1/2-1/2", switchFlag(options.resultsOnly)},
      }};
  table.operandName = "PGN";
  table.operandHelp = "game files; - reads standard input";
  table.readOperand = [&options](const std::string& file, std::string&) {
    options.inputs.push_back(file);
    return true;
  };
  return table;
}

int main(int argc, char** argv) {
  BookOptions options;
  FlagTable flags = bookFlags(options);
  if (const int exitCode = readCommandLine(argc, argv, flags); exitCode >= 0) return exitCode;
  if (options.inputs.empty()) return refuseCommandLine(flags, "no PGN file given");
  initTables();
  return buildBook(options, std::cout, std::cerr);
}
