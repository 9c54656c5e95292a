// Reading games from PGN text: tag pairs and the main line's moves, with
// comments, variations, annotation glyphs and move numbers left out.
#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

// One game as written: its tags and the move texts of its main line.
struct PgnGame {
  std::vector<std::pair<std::string, std::string>> tags;   // name, value, in file order
  std::vector<std::string> moves;   // move texts of the main line, in order
  std::vector<int> moveLines;       // line of each move text: [move index]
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
