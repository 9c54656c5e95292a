// The book builder behind the kalvo-book tool: PGN games in, a book file out.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "shell/book.h"

// Plies kept from each game unless asked otherwise.
const int defaultMaxPlies = 24;
// Longest line the builder writes, in plies.
const int maxMaxPlies = 1000;
// Largest --min-count accepted.
const int maxMinCount = 1000000000;

// What to build: the book file, the games it is made of and what is kept.
struct BookOptions {
  std::string output = bookFileName; // the book file to write
  int maxPlies = defaultMaxPlies;    // plies kept from each game
  int minCount = 1;                  // lines that occur fewer times are dropped
  bool resultsOnly = false;          // only games that end 1-0, 0-1 or 1/2-1/2
  std::vector<std::string> inputs;   // PGN files; "-" is standard input
};

// Builds the book from the games of the inputs with the engine's tables
// filled, writing the report to out and progress and problems to err; returns
// the process exit code (0 book written, 1 nothing written).
int buildBook(const BookOptions& options, std::ostream& out, std::ostream& err);
