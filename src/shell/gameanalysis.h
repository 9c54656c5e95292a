// A game's analysis: its main line read and played on the game board from
// the position its tags give (Chess960 too), then every position searched
// once, in order, for its score and its best line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/types.h"
#include "shell/gamereview.h"
#include "shell/pgn.h"

// Each position's search: one of its limits is set, the others are 0.
struct AnalysisLimit {
  int64_t moveTime = 0;   // milliseconds
  uint64_t nodes = 0;     // over every thread
  int depth = 0;          // iterations
};

// A game's main line as the game board plays it.
struct PlayedGame {
  std::string startFen;      // the position it starts from
  bool chess960 = false;     // played as Chess960 (its Variant tag)
  int firstPly = 0;          // the half-moves before its first move, from a game's start
  std::vector<Move> moves;   // its moves
  std::string problem;       // why it cannot be played ("move 14: Nf9 is not a legal move"); empty when it can
};

// The analysis of one position.
struct PositionAnalysis {
  WhiteScore score;                 // its score from white's point of view
  Move best = 0;                    // the move the search chose, 0 when the game is over
  std::vector<std::string> line;    // the best line's moves in algebraic notation, at most bestLinePlies
  int depth = 0;                    // the deepest iteration finished
};

// Plies of a best line that an analysis keeps (lichess keeps as many).
const int bestLinePlies = 12;

// Reads the game's position and main line: the FEN tag (or the standard
// start) and its move number, Chess960 when the Variant tag says so, every
// move read on the game board. False with played.problem set when the
// position cannot be set up, the variant is not chess or Chess960, or a
// move cannot be played.
bool playGame(const PgnGame& pgn, PlayedGame& played);
// Searches each position of the played game, from its start to the position
// after its last move, with the limit; positionDone is called after each
// one. The game board ends at the game's last position; the tables start
// afresh, so a game's analysis does not depend on the games before it.
std::vector<PositionAnalysis> analyseGame(const PlayedGame& played, const AnalysisLimit& limit,
                                          const std::function<void()>& positionDone);
