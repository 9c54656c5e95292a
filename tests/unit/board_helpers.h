// Small helpers for the board-layer tests: square names, sets of squares and
// move lists as text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "board/bitops.h"
#include "board/makemove.h"
#include "board/masks.h"
#include "board/movegen.h"
#include "board/output.h"
#include "board/plystate.h"
#include "shell/gamemove.h"
#include "shell/shellstate.h"

// The set of the named squares, names separated by spaces.
inline Bitboard squares(const std::string& names) {
  Bitboard b = 0;
  for (size_t i = 0; i + 1 < names.size(); i++)
    if (names[i] >= 'a' && names[i] <= 'h' && names[i + 1] >= '1' && names[i + 1] <= '8')
      b |= 1ull << squareFromName(names.substr(i, 2).c_str());
  return b;
}

// Square names of a set in increasing order, separated by spaces.
inline std::string setText(Bitboard b) {
  std::string out;
  for (; b; b = clearFirst(b)) {
    if (!out.empty()) out += ' ';
    out += squareNames[firstSquare(b)];
  }
  return out;
}

// The moves of a row (count in slot 0) as long algebraic text in row order.
inline std::string rowText(const Move* row) {
  std::string out;
  for (Move i = 1; i <= row[0]; i++) {
    if (!out.empty()) out += ' ';
    out += moveText(row[i]);
  }
  return out;
}

// The moves of a row as a sorted list of words.
inline std::vector<Move> rowWords(const Move* row) {
  std::vector<Move> words(row + 1, row + 1 + row[0]);
  std::sort(words.begin(), words.end());
  return words;
}

// The moves of a row that makeMove accepts, as a sorted list of words.
inline std::vector<Move> legalWords(const Move* row, Side side, int ply) {
  std::vector<Move> words;
  for (Move i = 1; i <= row[0]; i++) {
    if (makeMove(game.board, side, row[i], ply)) words.push_back(row[i]);
    unmakeMove(game.board, side, row[i], ply);
  }
  std::sort(words.begin(), words.end());
  return words;
}

// The move of a row written as text, 0 when the row has none.
inline Move findInRow(const Move* row, const std::string& text) {
  for (Move i = 1; i <= row[0]; i++)
    if (moveText(row[i]) == text) return row[i];
  return 0;
}

// Every set and the side to move of two positions agree.
inline bool samePosition(const Position& a, const Position& b) {
  return std::memcmp(&a, &b, offsetof(Position, sideToMove)) == 0 && a.sideToMove == b.sideToMove;
}
