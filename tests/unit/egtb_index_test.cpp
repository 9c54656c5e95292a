// Symmetry transforms, king-pair numbers and the two index schemes.
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/masks.h"
#include "egtb/tables.h"
#include "test_support.h"

static PieceList listOf(std::initializer_list<std::pair<int, const char*>> men) {
  PieceList list;
  int n = 0;
  for (auto& m : men) list.entry[n].type = m.first, list.entry[n].square = sq(m.second), n++;
  for (; n < 6; n++) list.entry[n].type = 0, list.entry[n].square = 0;
  return list;
}

static bool inTriangle(Square s) {
  int f = s & 7, r = s >> 3;
  return f <= 3 && r <= f;
}

TEST(EgtbIndex, KingSymmetryBringsEverySquareIntoTheTriangle) {
  initTestEngine();
  for (Square s = 0; s < 64; s++) EXPECT_TRUE(inTriangle(squareTransform[kingSymmetry[s]][s])) << squareNames[s];
  EXPECT_EQ(kingSymmetry[sq("h8")], 4);
  EXPECT_EQ(kingSymmetry[sq("a5")], 2);
  EXPECT_EQ(squareTransform[4][sq("h8")], sq("a1"));
  EXPECT_EQ(squareTransform[2][sq("a5")], sq("d1"));
  EXPECT_EQ(squareTransform[1][sq("c5")], sq("e3"));
}

TEST(EgtbIndex, KingPairNumbers) {
  initTestEngine();
  int pawnlessMax = 0, pawnlessCount = 0, allMax = 0, allCount = 0;
  for (Square a = 0; a < 64; a++)
    for (Square b = 0; b < 64; b++) {
      if (kingPairPawnless[a][b]) pawnlessCount++, pawnlessMax = std::max(pawnlessMax, kingPairPawnless[a][b]);
      if (kingPairAll[a][b]) allCount++, allMax = std::max(allMax, kingPairAll[a][b]);
      if (kingPairAll[a][b]) {
        EXPECT_GT(kingDistance[a][b], 1);
      }
    }
  EXPECT_EQ(pawnlessCount, 462);
  EXPECT_EQ(pawnlessMax, 462);
  EXPECT_EQ(allCount, 3612);
  EXPECT_EQ(allMax, 3612);
  // The first pawnless pair is a1 with c1; the weak king stays on or below the diagonal.
  EXPECT_EQ(kingPairPawnless[sq("a1")][sq("c1")], 1);
  EXPECT_EQ(kingPairPawnless[sq("a1")][sq("a3")], 0);
  EXPECT_EQ(kingPairPawnless[sq("c3")][sq("c5")], 0);
  EXPECT_NE(kingPairPawnless[sq("c3")][sq("e3")], 0);
  EXPECT_EQ(kingPairAll[sq("a1")][sq("c1")], 1);
  EXPECT_EQ(kingPairAll[sq("a1")][sq("b2")], 0);
}

TEST(EgtbIndex, PawnSlots) {
  initTestEngine();
  const struct {
    const char* square;
    int slot;
  } cases[] = {{"a2", 0}, {"a7", 5}, {"b2", 6}, {"d7", 23}, {"c4", 14}, {"e4", pawnSlotMirror},
               {"h7", pawnSlotMirror}, {"a1", pawnSlotInvalid}, {"d8", pawnSlotInvalid}, {"h1", pawnSlotInvalid}};
  for (auto& c : cases) EXPECT_EQ(pawnSlot(sq(c.square)), c.slot) << c.square;
}

TEST(EgtbIndex, PawnlessIndexEdgeCases) {
  initTestEngine();
  // Strong king h8 is turned by a half turn: h8 -> a1, queen g7 -> b2, weak king f6 -> c3.
  int kk = kingPairPawnless[sq("a1")][sq("c3")];
  ASSERT_GT(kk, 0);
  EXPECT_EQ(pawnlessIndex(listOf({{king, "h8"}, {queen, "g7"}}), listOf({{king, "f6"}})), (kk - 1) * 64 + sq("b2"));
  // Strong king c3, weak king c5 above the diagonal: everything else is reflected too.
  kk = kingPairPawnless[sq("c3")][sq("e3")];
  EXPECT_EQ(pawnlessIndex(listOf({{king, "c3"}, {rook, "a8"}}), listOf({{king, "c5"}, {knight, "b7"}})),
            (kk - 1) * 4096 + sq("h1") * 64 + sq("g2"));
  // Two strong men: the third man takes the last place.
  kk = kingPairPawnless[sq("a1")][sq("h1")];
  EXPECT_EQ(pawnlessIndex(listOf({{king, "a1"}, {bishop, "c1"}, {knight, "e5"}}), listOf({{king, "h1"}})),
            (kk - 1) * 4096 + sq("c1") * 64 + sq("e5"));
  // No second strong man, neighbouring kings: no index.
  EXPECT_EQ(pawnlessIndex(listOf({{king, "a1"}}), listOf({{king, "h8"}, {queen, "d4"}})), noIndex);
  EXPECT_EQ(pawnlessIndex(listOf({{king, "d4"}, {queen, "a1"}}), listOf({{king, "e5"}})), noIndex);
}

TEST(EgtbIndex, PawnlessIndexIsTheSameForAllSymmetricImages) {
  initTestEngine();
  // Kings not both on the long diagonal: every image of the position has one index.
  const char* placements[][4] = {{"e2", "g7", "b3", "h1"}, {"c3", "c5", "a8", "b7"}, {"h8", "b1", "d5", "e4"}};
  for (auto& p : placements) {
    int expected = pawnlessIndex(listOf({{king, p[0]}, {rook, p[2]}}), listOf({{king, p[1]}, {knight, p[3]}}));
    ASSERT_NE(expected, noIndex);
    for (int t = 0; t < 8; t++) {
      PieceList s = listOf({{king, p[0]}, {rook, p[2]}}), w = listOf({{king, p[1]}, {knight, p[3]}});
      for (int i = 0; i < 2; i++) s.entry[i].square = squareTransform[t][s.entry[i].square];
      for (int i = 0; i < 2; i++) w.entry[i].square = squareTransform[t][w.entry[i].square];
      EXPECT_EQ(pawnlessIndex(s, w), expected) << p[0] << " transform " << t;
    }
  }
}

TEST(EgtbIndex, PawnIndexEdgeCases) {
  initTestEngine();
  int kp = kingPairAll[sq("e1")][sq("e8")];
  // K+P against K.
  EXPECT_EQ(pawnIndex(listOf({{king, "e1"}, {pawn, "a2"}}), listOf({{king, "e8"}}), false), 0 * 3612 + (kp - 1));
  // A pawn on the e- to h-files mirrors the whole position.
  EXPECT_EQ(pawnIndex(listOf({{king, "d1"}, {pawn, "h2"}}), listOf({{king, "d8"}}), false),
            pawnIndex(listOf({{king, "e1"}, {pawn, "a2"}}), listOf({{king, "e8"}}), false));
  // Black as the strong side plays up the board: a black pawn on a7 is slot 0.
  EXPECT_EQ(pawnIndex(listOf({{king, "e8"}, {pawn, "a7"}}), listOf({{king, "e1"}}), true), 0 * 3612 + (kp - 1));
  // A pawn on the first or last rank has no index.
  EXPECT_EQ(pawnIndex(listOf({{king, "e1"}, {pawn, "a8"}}), listOf({{king, "e3"}}), false), noIndex);
  EXPECT_EQ(pawnIndex(listOf({{king, "e1"}, {rook, "a8"}}), listOf({{king, "e3"}, {pawn, "h1"}}), false), noIndex);
  // K+P against K+X: slot x 231168 + pair x 64 + square of X.
  kp = kingPairAll[sq("a1")][sq("h8")];
  EXPECT_EQ(pawnIndex(listOf({{king, "a1"}, {pawn, "b3"}}), listOf({{king, "h8"}, {knight, "c6"}}), false),
            7 * 231168 + (kp - 1) * 64 + sq("c6"));
  // K+X against K+P: the weak pawn decides the slot.
  EXPECT_EQ(pawnIndex(listOf({{king, "a1"}, {rook, "c6"}}), listOf({{king, "h8"}, {pawn, "b3"}}), false),
            7 * 231168 + (kp - 1) * 64 + sq("c6"));
  // Other material has no pawn index.
  EXPECT_EQ(pawnIndex(listOf({{king, "a1"}, {pawn, "b3"}, {pawn, "c3"}}), listOf({{king, "h8"}}), false), noIndex);
  EXPECT_EQ(pawnIndex(listOf({{king, "a1"}, {rook, "b3"}}), listOf({{king, "h8"}}), false), noIndex);
}

TEST(EgtbIndex, PieceListsFollowTheListOrder) {
  ASSERT_TRUE(setUp("8/8/8/3k4/8/8/1N6/KBQ5 w - - 0 1"));
  PieceList w, b;
  buildPieceList(game.board.position, white, w);
  buildPieceList(game.board.position, black, b);
  EXPECT_EQ(pieceLetters(w), "KQBN");
  EXPECT_EQ(pieceLetters(b), "K");
  EXPECT_EQ(w.entry[1].square, sq("c1"));
  EXPECT_EQ(w.entry[4].type, 0);
  EXPECT_EQ(pieceCount(w), 4);
}
