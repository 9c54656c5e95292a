// A game's evaluation graph as an SVG picture, drawn as lichess draws its
// own: white's winning chances after each move on a scale from -1.05 to
// 1.05, white's side of the zero line light and black's dark, the marked
// moves as dots of their mark's colour.
#pragma once

#include <string>
#include <vector>

#include "shell/gamereview.h"

// What the graph shows.
struct EvalGraph {
  std::string title;                  // the players and the result
  std::string subtitle;               // the event and the date; empty for none
  int firstPly = 0;                   // the half-moves before the first move, from a game's start
  std::vector<WhiteScore> scores;     // the score after each move: [move]
  std::vector<MoveMark> marks;        // [move]
  std::vector<std::string> moveTexts; // each move as PGN writes it ("14... Qd8"): [move]
};

// The graph as an SVG document.
std::string evalGraphSvg(const EvalGraph& graph);
