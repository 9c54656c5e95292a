// Game analysis from the command line, "kalvo annotate IN.pgn": every game
// of a PGN file searched move by move and written back with the evaluation
// of each move, the marks of its inaccuracies, mistakes and blunders with
// the better lines, a summary per player and, when asked, an evaluation
// graph per game; a game that cannot be read is reported and copied.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "shell/gameanalysis.h"

// How the games are annotated.
struct AnnotateSettings {
  AnalysisLimit limit;            // each position's search
  std::string svgFolder;          // where each game's graph goes; empty for none
  bool progressInPlace = false;   // the progress line is redrawn in place (on a terminal)
  int progressSeconds = 5;        // else a progress line this often
};

// Runs "kalvo annotate" with the arguments after the word: the PGN on
// standard output or in --out's file, the progress and the reports on
// standard error. The exit status: 0, 1 when a game was refused, 2 when the
// command line or a file was.
int runAnnotate(int argc, char** argv);
// Annotates every game of in onto out, with the reports and the progress on
// err; returns the number of games refused (copied as they were).
int annotateGames(const AnnotateSettings& settings, std::istream& in, std::ostream& out, std::ostream& err);
