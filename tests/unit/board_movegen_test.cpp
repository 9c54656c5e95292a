// The three move generators: emission order, promotions, en passant,
// castling conditions, restricted capture targets, and the row limit.
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/keys.h"
#include "board_helpers.h"
#include "shell/perft.h"
#include "test_support.h"

static std::string allMoves(Side side) {
  generateAllMoves(game.board, side, 1);
  return rowText(game.board.moveList[1]);
}
static std::string quietMoves(Side side) {
  generateQuietMoves(game.board, side, 1);
  return rowText(game.board.moveList[1]);
}
static std::string captures(Side side, Bitboard whiteTargets, Bitboard blackTargets) {
  generateCaptures(game.board, side, 1, whiteTargets, blackTargets);
  return rowText(game.board.tacticalList[1]);
}

TEST(MoveGen, StartPositionOrder) {
  ASSERT_TRUE(setUp(startPositionFen));
  const std::string expected =
      "b1a3 b1c3 g1f3 g1h3 a2a3 b2b3 c2c3 d2d3 e2e3 f2f3 g2g3 h2h3 "
      "a2a4 b2b4 c2c4 d2d4 e2e4 f2f4 g2g4 h2h4";
  EXPECT_EQ(allMoves(white), expected);
  EXPECT_EQ(quietMoves(white), expected);
  EXPECT_EQ(captures(white, game.board.position.whitePieces, game.board.position.blackPieces), "");
  EXPECT_EQ(allMoves(black),
            "b8a6 b8c6 g8f6 g8h6 a7a6 b7b6 c7c6 d7d6 e7e6 f7f6 g7g6 h7h6 "
            "a7a5 b7b5 c7c5 d7d5 e7e5 f7f5 g7g5 h7h5");
}

TEST(MoveGen, PromotionOrderInAllThreeGenerators) {
  // White pawn b7, black rook a8 and knight c8, b8 empty.
  ASSERT_TRUE(setUp("r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1"));
  const std::string kingMoves = "e1d1 e1f1 e1d2 e1e2 e1f2";
  EXPECT_EQ(allMoves(white), kingMoves +
                                 " b7b8q b7b8n b7b8r b7b8b b7a8q b7a8n b7a8r b7a8b"
                                 " b7c8q b7c8n b7c8r b7c8b");
  EXPECT_EQ(captures(white, game.board.position.whitePieces, game.board.position.blackPieces), "b7b8q b7a8q b7c8q");
  EXPECT_EQ(quietMoves(white), kingMoves + " b7b8n b7b8r b7b8b b7a8n b7a8r b7a8b b7c8n b7c8r b7c8b");

  // The words carry the flags and the types.
  generateAllMoves(game.board, white, 1);
  const Move push = findInRow(game.board.moveList[1], "b7b8q");
  EXPECT_EQ(push, makeMoveWord(sq("b7"), sq("b8"), pawn, 0, queen) | promotionFlag);
  const Move take = findInRow(game.board.moveList[1], "b7a8n");
  EXPECT_EQ(take, makeMoveWord(sq("b7"), sq("a8"), pawn, rook, knight) | promotionFlag | captureFlag);
  generateCaptures(game.board, white, 1, 0, game.board.position.blackPieces);
  EXPECT_EQ(game.board.tacticalList[1][3],
            makeMoveWord(sq("b7"), sq("c8"), pawn, knight, queen) | promotionFlag | captureFlag);

  // Black's mirror: lower-file pass first means b2xa1 before b2xc1.
  ASSERT_TRUE(setUp("4k3/8/8/8/8/8/1p6/R1N1K3 b - - 0 1"));
  EXPECT_EQ(allMoves(black),
            "e8d7 e8e7 e8f7 e8d8 e8f8 b2b1q b2b1n b2b1r b2b1b b2a1q b2a1n b2a1r b2a1b"
            " b2c1q b2c1n b2c1r b2c1b");
}

TEST(MoveGen, EnPassantForBothSides) {
  ASSERT_TRUE(setUp("4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1"));
  ASSERT_EQ(game.board.plyStack[1].epSquare, sq("e6"));
  generateAllMoves(game.board, white, 1);
  for (const char* text : {"d5e6", "f5e6"}) {
    const Move m = findInRow(game.board.moveList[1], text);
    EXPECT_EQ(m & (captureFlag | enPassantFlag), captureFlag | enPassantFlag) << text;
    EXPECT_EQ(moveCaptured(m), pawn) << text;
  }
  // Lower-file pass (from f5) before the higher-file pass (from d5).
  EXPECT_EQ(captures(white, 0, game.board.position.blackPieces), "f5e6 d5e6");

  ASSERT_TRUE(setUp("4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1"));
  EXPECT_EQ(captures(black, game.board.position.whitePieces, 0), "f4e3 d4e3");
  generateAllMoves(game.board, black, 1);
  EXPECT_NE(findInRow(game.board.moveList[1], "d4e3"), 0u);
  EXPECT_NE(findInRow(game.board.moveList[1], "f4e3"), 0u);
  // Without an en-passant square nothing is taken on e3.
  game.board.plyStack[1].epSquare = 0;
  EXPECT_EQ(captures(black, game.board.position.whitePieces, 0), "");
}

TEST(MoveGen, CastlingConditions) {
  struct Case {
    const char* fen;
    const char* move;
    bool generated;
    int legal;   // makeMove's answer when generated
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true, 1},
      {"4kr2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false, 0},    // f1 attacked
      {"4r1k1/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false, 0},   // in check
      {"4k1r1/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true, 0},    // only g1 attacked
      {"4k2r/8/8/8/8/8/8/4K1NR w K - 0 1", "e1g1", false, 0},   // path not empty
      {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true, 1},    // b1 may be attacked
      {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false, 0},    // d1 attacked
      {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true, 0},    // c1 attacked
      {"r3k3/8/8/8/8/8/8/1N2K3 b q - 0 1", "e8c8", true, 1},
      {"r3k3/8/8/8/8/8/8/3RK3 b q - 0 1", "e8c8", false, 0},
      {"4k2r/8/8/8/8/8/8/4KR2 b k - 0 1", "e8g8", false, 0},
      {"4k2r/8/8/8/8/8/8/4K1R1 b k - 0 1", "e8g8", true, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    const Side side = game.board.position.sideToMove;
    generateAllMoves(game.board, side, 1);
    const Move m = findInRow(game.board.moveList[1], c.move);
    EXPECT_EQ(m != 0, c.generated) << c.fen;
    generateQuietMoves(game.board, side, 1);
    EXPECT_EQ(findInRow(game.board.moveList[1], c.move) != 0, c.generated) << c.fen;
    if (m) {
      EXPECT_EQ(m, (Move)(side == white ? (moveTo(m) == 6 ? whiteShortCastle : whiteLongCastle)
                                        : (moveTo(m) == 62 ? blackShortCastle : blackLongCastle)));
      EXPECT_EQ(makeMove(game.board, side, m, 1), c.legal) << c.fen;
      unmakeMove(game.board, side, m, 1);
    }
  }
  // A right standing without its rook generates nothing.
  ASSERT_TRUE(setUp("4k3/8/8/8/8/8/8/4K1R1 w - - 0 1"));
  game.board.plyStack[1].castleRights = 1;
  EXPECT_EQ(findInRow((generateAllMoves(game.board, white, 1), game.board.moveList[1]), "e1g1"), 0u);
}

TEST(MoveGen, CapturesOfARestrictedTargetSet) {
  // Black to move: the knight and the bishop can take the queen on c3, the
  // knight also the knight on e3; g2 promotes; e4xd3 is en passant.
  ASSERT_TRUE(setUp("4k3/8/8/b2n4/3Pp3/2Q1N3/6p1/4K3 b - d3 0 1"));
  EXPECT_EQ(captures(black, game.board.position.whiteQueens, 0), "d5c3 a5c3 g2g1q e4d3");
  EXPECT_EQ(captures(black, game.board.position.whitePieces, 0), "d5c3 d5e3 a5c3 g2g1q e4d3");
  // Target sets of the other side are ignored.
  EXPECT_EQ(captures(black, 0, game.board.position.whitePieces), "g2g1q e4d3");
  const Move ep = game.board.tacticalList[1][2];
  EXPECT_EQ(ep, makeMoveWord(sq("e4"), sq("d3"), pawn, pawn, 0) | captureFlag | enPassantFlag);
}

TEST(MoveGen, QuietAndCapturesTogetherAreAllMoves) {
  // Over the suite and every position one move deeper.
  int checked = 0;
  for (const auto& c : loadPerftSuite()) {
    ASSERT_TRUE(setUp(c.fen));
    const Side side = game.board.position.sideToMove;
    generateAllMoves(game.board, side, 1);
    const Move* row = game.board.moveList[1];
    for (Move i = 0; i <= row[0]; i++) {
      const Move m = i ? row[i] : 0;
      const int ply = i ? 2 : 1;
      const Side mover = i ? side ^ 1 : side;
      if (m && !makeMove(game.board, side, m, 1)) {
        unmakeMove(game.board, side, m, 1);
        continue;
      }
      generateAllMoves(game.board, mover, ply);
      std::vector<Move> all = rowWords(game.board.moveList[ply]);
      generateQuietMoves(game.board, mover, ply);
      std::vector<Move> parts = rowWords(game.board.moveList[ply]);
      generateCaptures(game.board, mover, ply, game.board.position.whitePieces, game.board.position.blackPieces);
      for (Move k = 1; k <= game.board.tacticalList[ply][0]; k++) parts.push_back(game.board.tacticalList[ply][k]);
      std::sort(parts.begin(), parts.end());
      EXPECT_EQ(parts, all) << c.fen << " after " << (m ? moveText(m) : "nothing");
      // Every move leaves from a square of the mover's men.
      for (Move w : all) EXPECT_TRUE(sidePieces(game.board.position, mover) & squareMask[moveFrom(w)]);
      checked++;
      if (m) unmakeMove(game.board, side, m, 1);
    }
  }
  EXPECT_GT(checked, 1000);
}

TEST(MoveGen, ManyQueensFitTheRow) {
  // 218 legal moves, far more than 127.
  ASSERT_TRUE(setUp("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1"));
  generateAllMoves(game.board, white, 1);
  EXPECT_EQ(game.board.moveList[1][0], 218u);
  const unsigned long long expected[] = {218, 99, 19073};
  for (int depth = 1; depth <= 3; depth++) {
    EXPECT_EQ(perftCount(game.board, white, depth, 1, nullptr), expected[depth - 1]) << "depth " << depth;
  }
}

TEST(MoveGen, GeneratorsStopAtTheRowLimit) {
  // Twenty-seven white queens around the edge have 278 queen moves; no
  // generator may write past its row, and perft must still run.
  initTestEngine();
  const Position saved = game.board.position;
  const PlyState savedState = game.board.plyStack[1];
  game.board.position = Position();
  game.board.position.whiteKing = squareMask[sq("a1")];
  game.board.position.blackKing = squareMask[sq("h8")];
  game.board.position.whiteQueens = squares("a8 b8 c8 d8 e8 f8 g8 a7 h7 a6 f6 h6 a5 h5 a4 h4 a3 h3 a2 h2 "
                                 "b1 c1 d1 e1 f1 g1 h1");
  rebuildDerivedSets(game.board.position);
  game.board.plyStack[1].epSquare = 0;
  game.board.plyStack[1].castleRights = 0;
  game.board.plyStack[1].kingSquare[white] = sq("a1");
  game.board.plyStack[1].kingSquare[black] = sq("h8");
  game.board.plyStack[1].hashKey = computeHashKey(game.board.position, white, 0, 0);
  game.board.plyStack[1].pawnKey = 0;
  game.board.plyStack[1].materialBalance = materialBalanceOf(game.board.position);
  game.board.plyStack[1].material[white] = nonPawnMaterial(game.board.position, white);
  game.board.plyStack[1].material[black] = nonPawnMaterial(game.board.position, black);

  int queenMoves = 0;
  for (Bitboard q = game.board.position.whiteQueens; q; q = clearFirst(q))
    queenMoves += popCount((rookAttacks(game.board.position, firstSquare(q)) | bishopAttacks(game.board.position, firstSquare(q))) &
                           ~game.board.position.whitePieces);
  ASSERT_GT(queenMoves, maxMovesPerPly);

  const Move sentinel = 0xDEADBEEF;
  game.board.moveList[2][0] = game.board.tacticalList[2][0] = sentinel;
  game.board.tacticalScore[2][0] = -7;
  generateAllMoves(game.board, white, 1);
  EXPECT_EQ(game.board.moveList[1][0], (Move)maxMovesPerPly);
  generateQuietMoves(game.board, white, 1);
  EXPECT_EQ(game.board.moveList[1][0], (Move)maxMovesPerPly);
  generateCaptures(game.board, white, 1, game.board.position.whitePieces, game.board.position.blackPieces);
  EXPECT_LE(game.board.tacticalList[1][0], (Move)maxMovesPerPly);
  generateChecks(game.board, white, 1, game.board.position.whitePieces, 0);
  EXPECT_LE(game.board.tacticalList[1][0], (Move)maxMovesPerPly);
  generateEvasions(game.board, black, 1);
  EXPECT_LE(game.board.tacticalList[1][0], (Move)maxMovesPerPly);
  EXPECT_EQ(game.board.moveList[2][0], sentinel);
  EXPECT_EQ(game.board.tacticalList[2][0], sentinel);
  EXPECT_EQ(game.board.tacticalScore[2][0], -7);

  // Perft runs on the truncated lists and leaves the board as it was (every
  // white move leaves black mated, so depth 2 counts nothing).
  const Position before = game.board.position;
  const uint64_t moves = perftCount(game.board, white, 1, 1, nullptr);
  EXPECT_GT(moves, 200u);
  EXPECT_LE(moves, (uint64_t)maxMovesPerPly);
  EXPECT_EQ(perftCount(game.board, white, 2, 1, nullptr), 0u);
  EXPECT_TRUE(samePosition(game.board.position, before));

  game.board.position = saved;
  game.board.plyStack[1] = savedState;
}
