// Square masks, rotated layouts, sliding attacks, the attack tests
// and the square-pair geometry tables.
#include <gtest/gtest.h>

#include <random>

#include "board/attacks.h"
#include "board_helpers.h"
#include "test_support.h"

TEST(BoardMasks, MasksAndRotatedPositions) {
  initTestEngine();
  EXPECT_EQ(squareMask[63], 1ull << 63);
  EXPECT_EQ(squareClearMask[0], ~1ull);
  // The layout examples: file-major, a1-h8 and a8-h1 diagonals.
  struct { const char* square; int r90, a1h8, a8h1; } cases[] = {
      {"a1", 0, 28, 63}, {"h1", 56, 63, 35}, {"a8", 7, 0, 28},
      {"h8", 63, 35, 0}, {"e4", 35, 39, 32}};
  for (const auto& c : cases) {
    const Square s = sq(c.square);
    EXPECT_EQ(r90Mask[s], 1ull << c.r90) << c.square;
    EXPECT_EQ(a1h8Mask[s], 1ull << c.a1h8) << c.square;
    EXPECT_EQ(a8h1Mask[s], 1ull << c.a8h1) << c.square;
    EXPECT_EQ(r90ClearMask[s], ~r90Mask[s]);
  }
  // Each layout is a permutation of the 64 bits.
  Bitboard r90 = 0, a1h8 = 0, a8h1 = 0;
  for (Square s = 0; s < 64; s++) {
    r90 |= r90Mask[s];
    a1h8 |= a1h8Mask[s];
    a8h1 |= a8h1Mask[s];
  }
  EXPECT_EQ(r90, ~0ull);
  EXPECT_EQ(a1h8, ~0ull);
  EXPECT_EQ(a8h1, ~0ull);
}

TEST(BoardMasks, StartPositionRotatedOccupancyAndPieceAt) {
  ASSERT_TRUE(setUp(startPositionFen));
  EXPECT_EQ(game.board.position.occupiedR90, 0xC3C3C3C3C3C3C3C3ull);   // bits 0, 1, 6, 7 of every byte
  EXPECT_EQ(pieceAt(game.board.position, sq("e4")), 0);
  EXPECT_EQ(pieceAt(game.board.position, sq("e1")), 6);
  EXPECT_EQ(pieceAt(game.board.position, sq("d8")), -5);
  EXPECT_EQ(pieceAt(game.board.position, sq("b8")), -2);
  EXPECT_EQ(pieceAt(game.board.position, sq("h2")), 1);
}

TEST(AttackTables, SlidingAttackExamples) {
  // Rook a1 on an otherwise quiet board (kings out of its lines).
  ASSERT_TRUE(setUp("8/8/8/4k3/8/8/6K1/R7 w - - 0 1"));
  EXPECT_EQ(rookAttacks(game.board.position, sq("a1")), squares("a2 a3 a4 a5 a6 a7 a8 b1 c1 d1 e1 f1 g1 h1"));
  EXPECT_EQ(a8h1AttacksOf(game.board.position, sq("a1")), 0u);
  EXPECT_EQ(a1h8AttacksOf(game.board.position, sq("a1")), squares("b2 c3 d4 e5"));   // stops at the king

  // Rook d4 with men on d6 and f4.
  ASSERT_TRUE(setUp("7k/8/3p4/8/3R1p2/8/8/K7 w - - 0 1"));
  const Bitboard r = rookAttacks(game.board.position, sq("d4"));
  EXPECT_EQ(r, squares("d5 d6 e4 f4 d3 d2 d1 c4 b4 a4"));
  EXPECT_EQ(fileAttacksOf(game.board.position, sq("d4")), squares("d1 d2 d3 d5 d6"));
  EXPECT_EQ(rankAttacksOf(game.board.position, sq("d4")), squares("a4 b4 c4 e4 f4"));
}

// Attacks of a slider found by stepping square by square, for comparison.
static Bitboard walkedAttacks(Square s, Bitboard occupied, bool diagonal) {
  static const int straight[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  static const int diagonals[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  const int(*steps)[2] = diagonal ? diagonals : straight;
  Bitboard b = 0;
  for (int d = 0; d < 4; d++) {
    int f = s % 8 + steps[d][0], r = s / 8 + steps[d][1];
    for (; f >= 0 && f < 8 && r >= 0 && r < 8; f += steps[d][0], r += steps[d][1]) {
      b |= 1ull << (8 * r + f);
      if (occupied & (1ull << (8 * r + f))) break;
    }
  }
  return b;
}

TEST(AttackTables, SlidingAttacksMatchWalkedRaysForRandomOccupancies) {
  initTestEngine();
  const Position saved = game.board.position;
  std::mt19937_64 random(12345);
  for (int trial = 0; trial < 400; trial++) {
    // Sparse and dense boards alike.
    Bitboard occ = random() & random();
    if (trial % 2) occ |= random();
    game.board.position = Position();
    game.board.position.whitePawns = occ;
    rebuildDerivedSets(game.board.position);
    for (Square s = 0; s < 64; s++) {
      ASSERT_EQ(rookAttacks(game.board.position, s), walkedAttacks(s, occ, false)) << "square " << s << " occ " << occ;
      ASSERT_EQ(bishopAttacks(game.board.position, s), walkedAttacks(s, occ, true)) << "square " << s << " occ " << occ;
    }
  }
  game.board.position = saved;
}

TEST(AttackTables, AttackersOfAndAttackTests) {
  // White pawn d3 and black pawn d5 both attack e4; knights, bishops, rooks
  // and kings of both colours are found too.
  ASSERT_TRUE(setUp("4k3/8/5n2/3p4/8/3P4/6B1/4K2R w - - 0 1"));
  const Bitboard a = attackersOf(game.board.position, sq("e4"));
  EXPECT_EQ(a, squares("d3 d5 f6 g2")) << setText(a);
  EXPECT_EQ(attackersOf(game.board.position, sq("f1")), squares("e1 g2 h1"));

  // A black rook on f8 attacks f1 through an empty file, not through a man.
  ASSERT_TRUE(setUp("5r1k/8/8/8/8/8/8/K7 w - - 0 1"));
  EXPECT_EQ(attackedByBlack(game.board.position, sq("f1")), 1);
  EXPECT_EQ(attackedBy(game.board.position, black, sq("f1")), 1);
  EXPECT_EQ(attackedByWhite(game.board.position, sq("f1")), 0);
  ASSERT_TRUE(setUp("5r1k/8/8/5P2/8/8/8/K7 w - - 0 1"));
  EXPECT_EQ(attackedByBlack(game.board.position, sq("f1")), 0);
  EXPECT_EQ(attackedByBlack(game.board.position, sq("f5")), 1);   // the man on the square does not shield it
}

TEST(AttackTables, AttackTestsAgreeWithAttackersOverTheSuite) {
  for (const auto& c : loadPerftSuite()) {
    ASSERT_TRUE(setUp(c.fen));
    for (Square s = 0; s < 64; s++) {
      const Bitboard a = attackersOf(game.board.position, s);
      ASSERT_EQ(attackedByWhite(game.board.position, s), (a & game.board.position.whitePieces) ? 1 : 0) << c.fen << " " << s;
      ASSERT_EQ(attackedByBlack(game.board.position, s), (a & game.board.position.blackPieces) ? 1 : 0) << c.fen << " " << s;
    }
  }
}

TEST(AttackTables, LinesBetweenAndDistances) {
  initTestEngine();
  EXPECT_EQ(directionOf[sq("e1")][sq("h4")], 11);
  EXPECT_EQ(between[sq("e1")][sq("h4")], squares("f2 g3"));
  EXPECT_EQ(directionOf[sq("e1")][sq("f3")], 0);
  EXPECT_EQ(between[sq("e1")][sq("f3")], 0u);
  EXPECT_EQ(directionOf[sq("e4")][sq("e4")], 0);
  EXPECT_EQ(directionOf[sq("e4")][sq("e8")], 1);
  EXPECT_EQ(directionOf[sq("e4")][sq("a4")], -10);
  EXPECT_EQ(directionOf[sq("e4")][sq("h1")], 9);
  EXPECT_EQ(directionOf[sq("e4")][sq("b7")], -9);
  EXPECT_EQ(between[sq("a1")][sq("b2")], 0u);   // neighbours
  EXPECT_EQ(between[sq("h8")][sq("h1")], squares("h2 h3 h4 h5 h6 h7"));
  EXPECT_EQ(kingDistance[sq("a1")][sq("h8")], 7);
  EXPECT_EQ(kingDistance[sq("e4")][sq("e4")], 0);
  EXPECT_EQ(kingDistance[sq("b2")][sq("d7")], 5);
  EXPECT_EQ(rayOf(-11, sq("d4")), squares("c3 b2 a1"));
  EXPECT_EQ(rookRays[sq("a1")], fileMask[0] | rankMask[0]);
  EXPECT_EQ(bishopRays[sq("a1")], squares("b2 c3 d4 e5 f6 g7 h8"));
  EXPECT_EQ(mailboxIndex[sq("a1")], 11);
  EXPECT_EQ(mailboxIndex[sq("h8")], 88);
  EXPECT_EQ(mailboxSquare[mailboxIndex[sq("c6")]], sq("c6"));
  EXPECT_EQ(mailboxSquare[10], -1);
  EXPECT_EQ(pawnAttacks[white][sq("a2")], squares("b3"));
  EXPECT_EQ(pawnAttacks[black][sq("h7")], squares("g6"));
  EXPECT_EQ(knightAttacks[sq("h8")], squares("f7 g6"));
}
