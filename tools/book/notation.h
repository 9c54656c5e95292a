// Chess notation as games are written down: reading PGN text (tag pairs and
// the main line's moves, with comments, variations, annotation glyphs and move
// numbers left out) and resolving moves in standard algebraic notation (Nf3,
// exd5, O-O, e8=Q+) on a board.
#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "board/board.h"
#include "board/types.h"

// One game as written: its tags and the move texts of its main line.
struct PgnGame {
  std::vector<std::pair<std::string, std::string>> tags;   // name, value, in file order
  std::vector<std::string> moves;   // move texts of the main line, in order
  std::vector<int> moveLines;       // line of each move text: [move index]
  std::vector<std::string> comments;  // the first comment after each move, empty when none: [move index]
  std::string result;               // the game's termination marker, empty when none
  int firstLine;                    // line where the game starts
};

// Something wrong in the text, and the line where it is.
struct PgnProblem {
  int line;
  std::string message;
};

// The state of reading one PGN stream.
struct PgnReader {
  std::istream* in;
  int line;                            // line of the next character, from 1
  bool atLineStart;                    // the next character starts a line
  int pending;                         // a character handed back, -1 when none
  std::vector<PgnProblem> problems;    // found since the caller last emptied them
};

// Starts reading a stream.
void startPgnReader(PgnReader& reader, std::istream& in);
// Reads the next game; false at the end of the input. Problems in the text
// are added to reader.problems and reading goes on after them.
bool nextPgnGame(PgnReader& reader, PgnGame& game);
// The value of a tag of the game, empty when it has none.
std::string pgnTag(const PgnGame& game, const std::string& name);

// Outcomes of reading a move.
const int sanFound = 0;       // exactly one legal move fits
const int sanUnreadable = 1;  // the text is not a move in this notation
const int sanIllegal = 2;     // no legal move of the side to move fits
const int sanAmbiguous = 3;   // more than one legal move fits

// The legal move of the side to move in record 1 of the board that text
// names, or 0 with the reason in status. Check and mate marks and annotations (!, ?) are allowed; the
// capture mark is not required; a promotion without a piece is to a queen.
Move moveFromSan(Board& b, const std::string& text, int& status);
// A few words for a status of moveFromSan.
const char* sanStatusText(int status);
