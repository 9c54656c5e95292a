// Tuning data from games already played: the quiet positions of PGN games,
// labelled with each game's result and, where the game records one, the
// engine's score for the move.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct GamePositionsOptions {
  std::string out;                  // the file written
  std::vector<std::string> inputs;  // PGN files
  long positions = 0;               // most lines to write; 0 for no limit
  int skipPlies = 0;                // plies from each game's start whose positions are left out
  bool scores = false;              // each line also gives the recorded score
};

// The score in an engine's move comment ("+0.34/14 0.512s", "-1.20/9",
// "+M5/20", "-M3"; in pawns from the mover's view, as fastchess and
// cutechess write them) in centipawns, mates as writtenScoreLimit; false
// when the comment does not start with a score.
bool scoreFromComment(const std::string& comment, int& score);
// Writes the quiet positions (not in check, the move played neither a
// capture nor a promotion, the capture search within quietMargin of the
// static evaluation) of every game of the inputs that ends 1-0, 0-1 or
// 1/2-1/2, as "<FEN> [<result>]" lines, or "<FEN> [<result>] <score>" with
// options.scores where the move's comment gives a score (white's view).
// A move that cannot be played ends its game there, with a warning on err.
// Returns the exit code: 0 done, 1 an unreadable input or unwritable output.
int writeGamePositions(const GamePositionsOptions& options, std::ostream& err);
