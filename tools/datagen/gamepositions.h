// Training data from games already played: the quiet positions of PGN games,
// labelled with each game's result and, where the game records one, the
// engine's score for the move.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct GamePositionsOptions {
  std::string out;                  // the file written, or appended to
  std::vector<std::string> inputs;  // PGN files
  long positions = 0;               // most positions the file holds when done; 0 for no limit
  int skipPlies = 0;                // plies from each game's start whose positions are left out
  bool text = false;                // text lines instead of 32-byte records
  bool scores = false;              // text lines also give the recorded score
};

// The score in an engine's move comment ("+0.34/14 0.512s", "-1.20/9",
// "+M5/20", "-M3"; in pawns from the mover's view, as fastchess and
// cutechess write them) in centipawns, mates as writtenScoreLimit; false
// when the comment does not start with a score.
bool scoreFromComment(const std::string& comment, int& score);
// Writes the quiet positions (not in check, the move played neither a
// capture nor a promotion, the capture search within quietMargin of the
// static evaluation) of every game of the inputs that ends 1-0, 0-1 or
// 1/2-1/2: as packed records of those whose move's comment gives a score
// (white's view), or with options.text as "<FEN> [<result>]" lines, with
// options.scores "<FEN> [<result>] <score>" where the comment gives one.
// The positions go after those of a file an earlier run left (its last
// whole one), and the first ones found, as many as the file held, are passed
// over: the same command run again goes on where it stopped and writes no
// position twice. A move that cannot be played ends its game there, with a
// warning on err. Returns the exit code: 0 done, 1 an unreadable input, an
// unwritable output or a file of the other form.
int writeGamePositions(const GamePositionsOptions& options, std::ostream& err);
