// The book builder behind the kalvo-book tool: PGN games in, a book file out.
#pragma once

#include <ostream>

// Runs the builder with its command line
//   kalvo-book [-o FILE] [--max-plies N] [--min-count N] [--results-only] PGN ...
// writing the report to out and progress and problems to err; returns the
// process exit code (0 book written, 1 nothing written, 2 bad command line).
int runBookBuilder(int argc, char** argv, std::ostream& out, std::ostream& err);
