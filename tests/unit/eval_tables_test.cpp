// The evaluation masks built at start-up.
#include <gtest/gtest.h>

#include <initializer_list>

#include "board/masks.h"
#include "eval/evaltables.h"
#include "eval/weights.h"
#include "test_support.h"

namespace {

Bitboard squares(std::initializer_list<const char*> names) {
  Bitboard b = 0;
  for (const char* n : names) b |= squareMask[sq(n)];
  return b;
}

}  // namespace

TEST(EvalMasks, PawnStructureMasksOfTheExamples) {
  initTestEngine();
  EXPECT_EQ(passedMasks[white][sq("e4")],
            squares({"d6", "d7", "d8", "e5", "e6", "e7", "e8", "f6", "f7", "f8"}));
  EXPECT_EQ(passedMasks[black][sq("e5")],
            squares({"d1", "d2", "d3", "e1", "e2", "e3", "e4", "f1", "f2", "f3"}));
  EXPECT_EQ(supportMasks[white][sq("e4")], squares({"d1", "d2", "d3", "d4", "f1", "f2", "f3", "f4"}));
  EXPECT_EQ(supportMasks[black][sq("e4")], squares({"d4", "d5", "d6", "d7", "d8", "f4", "f5", "f6", "f7", "f8"}));
  EXPECT_EQ(adjacentFiles[sq("a5")], squares({"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"}));
  EXPECT_EQ(adjacentFiles[sq("h2")], squares({"g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8"}));
  EXPECT_EQ(frontSquareSets[white][sq("c6")], squares({"c7", "c8"}));
  EXPECT_EQ(frontSquareSets[black][sq("c3")], squares({"c2", "c1"}));
  for (int f = 0; f < 8; f++) {
    EXPECT_EQ(frontSquareSets[white][56 + f], 0u);
    EXPECT_EQ(passedMasks[white][56 + f], 0u);
    EXPECT_EQ(frontSquareSets[black][f], 0u);
    EXPECT_EQ(passedMasks[black][f], 0u);
    EXPECT_EQ(supportMasks[white][56 + f], adjacentFiles[56 + f]);
    EXPECT_EQ(supportMasks[black][f], adjacentFiles[f]);
  }
}

TEST(EvalMasks, FixedMasks) {
  initTestEngine();
  EXPECT_EQ(darkSquares & squares({"a1", "c1", "h8"}), squares({"a1", "c1", "h8"}));
  EXPECT_EQ(lightSquares & squares({"a8", "h1", "b1", "a2"}), squares({"a8", "h1", "b1", "a2"}));
  EXPECT_EQ(lightSquares | darkSquares, ~0ull);
  EXPECT_EQ(lightSquares & darkSquares, 0u);
  EXPECT_EQ(rookTrapMasks[white][1], squares({"a1", "a2", "b2"}));
  EXPECT_EQ(rookTrapMasks[white][2], squares({"a1", "b1", "a2", "b2"}));
  EXPECT_EQ(rookTrapMasks[white][5], squares({"g1", "h1", "g2", "h2"}));
  EXPECT_EQ(rookTrapMasks[white][6], squares({"h1", "h2"}));
  EXPECT_EQ(rookTrapMasks[white][0] | rookTrapMasks[white][7], 0u);
  EXPECT_EQ(rookTrapMasks[black][1], squares({"a8", "a7", "b7"}));
  EXPECT_EQ(rookTrapMasks[black][6], squares({"h8", "h7"}));
  EXPECT_EQ(bishopTrapSets[white], squares({"a7", "b8", "h7", "g8"}));
  EXPECT_EQ(bishopTrapSets[black], squares({"a2", "b1", "h2", "g1"}));
}

TEST(EvalTables, BoardsReadWithRankEightOnTop) {
  // A table written as a board lands on the squares it shows.
  SquareTable written{};
  for (int i = 0; i < 64; i++) written[i] = i;
  const SquareTable bySquare = fromBoard(written);
  EXPECT_EQ(bySquare[sq("a8")], 0);
  EXPECT_EQ(bySquare[sq("h8")], 7);
  EXPECT_EQ(bySquare[sq("a1")], 56);
  EXPECT_EQ(mirrorFiles(bySquare)[sq("a1")], 63);
  // A weight table is read as written from either side's point of view.
  EXPECT_EQ(boardEntry(white, sq("a8")), 0);
  EXPECT_EQ(boardEntry(white, sq("h1")), 63);
  EXPECT_EQ(boardEntry(black, sq("a1")), 0);
  EXPECT_EQ(boardEntry(black, sq("h8")), 63);
  EXPECT_EQ(kbnLightCorner[sq("h1")], 100);
  EXPECT_EQ(kbnLightCorner[sq("a8")], 100);
  EXPECT_EQ(kbnDarkCorner[sq("a1")], 100);
  EXPECT_EQ(kbnDarkCorner[sq("h8")], 100);
  EXPECT_EQ(kbnDarkCorner[sq("b1")], 80);
  for (int s = 0; s < 64; s++) EXPECT_EQ(kbnDarkCorner[s], kbnLightCorner[s ^ 7]);
}
