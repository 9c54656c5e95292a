// Games in Portable Game Notation as they are read: the tag pairs, every
// element of the move text in its order (moves, comments, glyphs,
// variations), the main line's moves, and the game's text as it was.
#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

// The kinds of element of a move text.
enum PgnElementKind {
  pgnMove,             // a move's text without its number ("Nf3", "e8=Q+", "exd5!?")
  pgnGlyph,            // an annotation glyph: a NAG ("$6"; "?!" written alone is read as "$6")
  pgnComment,          // the text between { and }
  pgnLineComment,      // the text after ; to the end of its line
  pgnEscape,           // a line that starts with %, without the %
  pgnVariationStart,   // (
  pgnVariationEnd      // )
};

// One element of a move text.
struct PgnElement {
  PgnElementKind kind;
  std::string text;    // empty for ( and )
  int line;            // the line it starts on
  int depth;           // 0 on the main line, 1 inside a variation of it, ...; ( and ) have the depth around them
};

// One game as written.
struct PgnGame {
  std::vector<std::pair<std::string, std::string>> tags;   // name, value, in file order
  std::vector<PgnElement> elements;     // the move text, in order, the result left out
  std::vector<std::string> moves;       // move texts of the main line, in order
  std::vector<int> moveLines;           // line of each move text: [move index]
  std::vector<int> moveElements;        // index in elements of each move text: [move index]
  std::vector<std::string> comments;    // the first comment after each move, empty when none: [move index]
  std::string result;                   // the game's termination marker, empty when none
  int firstLine;                        // line where the game starts
  std::string text;                     // the game's text as it was read, from its first character to its last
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
  std::string text;                    // what the game being read has read so far
  std::vector<PgnProblem> problems;    // found since the caller last emptied them
};

// Starts reading a stream.
void startPgnReader(PgnReader& reader, std::istream& in);
// Reads the next game; false at the end of the input. Problems in the text
// are added to reader.problems and reading goes on after them.
bool nextPgnGame(PgnReader& reader, PgnGame& game);
// The value of a tag of the game, empty when it has none.
std::string pgnTag(const PgnGame& game, const std::string& name);
// The NAG of a move's suffix annotation ("!" is $1, "?" $2, "!!" $3, "??"
// $4, "!?" $5, "?!" $6), 0 for any other text.
int suffixGlyph(const std::string& text);
