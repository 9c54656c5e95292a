// Writing a game read from PGN back as PGN, with notes added to its main
// line: tags, comments and variations come out as they went in, move
// numbers are written afresh and the lines wrapped below 80 columns.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/pgn.h"

// What is added to one move of the main line.
struct MoveNotes {
  std::string glyph;                   // written onto the move ("??") unless the move has an assessment of its own
  std::vector<std::string> comments;   // after the move and its glyphs, before its own comments
  std::vector<std::string> line;       // a variation after the move's own: move texts from the position before it
};

// What is added to a game.
struct GameNotes {
  std::vector<std::pair<std::string, std::string>> tags;   // after the game's own tag pairs
  std::vector<MoveNotes> moves;   // [main-line move index]; moves beyond it get none
  std::vector<std::string> finalComments;   // after the move text, before the result
};

// The tag pair as PGN writes it: [Name "value"], the value's quotes and
// backslashes escaped.
std::string pgnTagPair(const std::string& name, const std::string& value);
// The game as PGN with the notes added, followed by a blank line. firstPly
// counts the half-moves before its first move from the start of a game (0,
// or 1 when black moves first from a FEN of move 1; the FEN's move number
// counts too).
std::string writePgnGame(const PgnGame& game, const GameNotes& notes, int firstPly);
