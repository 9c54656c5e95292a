// Position keys, material counters, make and unmake, and the from-scratch
// board check.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "board/attacks.h"
#include "board/castling.h"
#include "board/consistency.h"
#include "board/keys.h"
#include "board/output.h"
#include "board/rules.h"
#include "board_helpers.h"
#include "test_support.h"

// The generated move of the side to move at ply written as text (fails the
// test when there is none).
static Move generated(const std::string& text, Side side, int ply) {
  generateAllMoves(game.board, side, ply);
  Move m = findInRow(game.board.moveList[ply], text);
  EXPECT_NE(m, 0u) << text << " not generated; have " << rowText(game.board.moveList[ply]);
  return m;
}

TEST(HashKeys, ConstantListIsDistributedInOrder) {
  initTestEngine();
  EXPECT_EQ(pieceKeys[0][0], hashKeyList[0]);
  EXPECT_EQ(pieceKeys[12][0], hashKeyList[12]);
  EXPECT_EQ(pieceKeys[0][1], hashKeyList[13]);
  EXPECT_EQ(pieceKeys[11][63], hashKeyList[63 * 13 + 11]);
  EXPECT_EQ(sideKey, hashKeyList[832]);
  EXPECT_EQ(pawnKeys[white][1], pawnKeyList[2]);
  EXPECT_EQ(pawnKeys[black][63], pawnKeyList[127]);
  std::set<uint64_t> keys;
  for (int i = 0; i < 833; i++) {
    EXPECT_EQ(hashKeyList[i] >> 63, 0u) << i;
    keys.insert(hashKeyList[i]);
  }
  EXPECT_EQ(keys.size(), 833u);
  std::set<uint32_t> distinctPawnKeys(pawnKeyList, pawnKeyList + 128);
  EXPECT_EQ(distinctPawnKeys.size(), 128u);
}

TEST(HashKeys, StartPositionRecord) {
  ASSERT_TRUE(setUp(startPositionFen));
  const PlyState& ps = game.board.plyStack[1];
  EXPECT_EQ(ps.materialBalance, 0);
  EXPECT_EQ(ps.material[white], 31);
  EXPECT_EQ(ps.material[black], 31);
  EXPECT_EQ(ps.epSquare, 0);
  EXPECT_EQ(ps.castleRights, 15);
  EXPECT_EQ(ps.kingSquare[white], sq("e1"));
  EXPECT_EQ(ps.kingSquare[black], sq("e8"));
  EXPECT_EQ(ps.inCheck, 0);
  EXPECT_EQ(positionInconsistency(game.board, 1, white), "");
}

TEST(HashKeys, OnlyKingsAndEmptyBoard) {
  ASSERT_TRUE(setUp("8/8/3k4/8/8/4K3/8/8 b - - 0 1"));
  EXPECT_EQ(game.board.plyStack[1].materialBalance, 0);
  EXPECT_EQ(game.board.plyStack[1].material[white], 0);
  EXPECT_EQ(game.board.plyStack[1].material[black], 0);
  EXPECT_EQ(computePawnKey(game.board.position), 0u);
  const Position saved = game.board.position;
  game.board.position = Position();
  EXPECT_EQ(computeHashKey(game.board.position, white, 0, 0), 0u);
  EXPECT_EQ(computeHashKey(game.board.position, black, 0, 0), sideKey);
  game.board.position = saved;
}

TEST(HashKeys, CastlingRightsAreHashed) {
  ASSERT_TRUE(setUp("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
  const HashKey withRights = game.board.plyStack[1].hashKey;
  ASSERT_TRUE(setUp("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"));
  EXPECT_EQ(game.board.plyStack[1].castleRights, 0);
  EXPECT_EQ(game.board.plyStack[1].hashKey ^ withRights, castleKeys[allRights]);
  // Every set of rights has a key of its own.
  for (int a = 0; a < 16; a++)
    for (int b = a + 1; b < 16; b++) EXPECT_NE(castleKeys[a], castleKeys[b]) << a << " " << b;
}

TEST(MakeMove, DoubleStepSetsEnPassantSquareAndKey) {
  ASSERT_TRUE(setUp(startPositionFen));
  const Move e4 = generated("e2e4", white, 1);
  EXPECT_EQ(makeMove(game.board, white, e4, 1), 1);
  const PlyState& n = game.board.plyStack[2];
  EXPECT_EQ(n.epSquare, sq("e3"));   // e3, though no black pawn can take
  EXPECT_EQ(n.hashKey, computeHashKey(game.board.position, black, 20, allRights));
  EXPECT_EQ(n.hashKey ^ pieceKeys[12][sq("e3")] ^ sideKey, computeHashKey(game.board.position, white, 0, allRights));
  EXPECT_EQ(n.pawnKey, computePawnKey(game.board.position));
  EXPECT_EQ(n.castleRights, 15);
  // The next move drops the en-passant key again.
  const Move nf6 = generated("g8f6", black, 2);
  EXPECT_EQ(makeMove(game.board, black, nf6, 2), 1);
  EXPECT_EQ(game.board.plyStack[3].epSquare, 0);
  EXPECT_EQ(game.board.plyStack[3].hashKey, computeHashKey(game.board.position, white, 0, allRights));
  unmakeMove(game.board, black, nf6, 2);
  unmakeMove(game.board, white, e4, 1);
  EXPECT_EQ(positionInconsistency(game.board, 1, white), "");
}

TEST(MakeMove, ShortCastling) {
  ASSERT_TRUE(setUp("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
  const Position before = game.board.position;
  EXPECT_EQ(makeMove(game.board, white, whiteShortCastle, 1), 1);
  EXPECT_EQ(pieceAt(game.board.position, sq("g1")), 6);
  EXPECT_EQ(pieceAt(game.board.position, sq("f1")), 4);
  EXPECT_EQ(pieceAt(game.board.position, sq("h1")), 0);
  EXPECT_EQ(pieceAt(game.board.position, sq("e1")), 0);
  EXPECT_EQ(game.board.plyStack[2].castleRights, 12);
  EXPECT_EQ(game.board.plyStack[2].kingSquare[white], sq("g1"));
  EXPECT_EQ(game.board.plyStack[2].hashKey, computeHashKey(game.board.position, black, 0, 12));
  EXPECT_EQ(positionInconsistency(game.board, 2, black), "");
  unmakeMove(game.board, white, whiteShortCastle, 1);
  EXPECT_TRUE(samePosition(game.board.position, before));
  // Black's long castling likewise, from a record set up for black to move.
  ASSERT_TRUE(setUp("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"));
  const Position blackBefore = game.board.position;
  EXPECT_EQ(makeMove(game.board, black, blackLongCastle, 1), 1);
  EXPECT_EQ(pieceAt(game.board.position, sq("c8")), -6);
  EXPECT_EQ(pieceAt(game.board.position, sq("d8")), -4);
  EXPECT_EQ(game.board.plyStack[2].castleRights, 3);
  EXPECT_EQ(positionInconsistency(game.board, 2, white), "");
  unmakeMove(game.board, black, blackLongCastle, 1);
  EXPECT_TRUE(samePosition(game.board.position, blackBefore));
}

TEST(MakeMove, EnPassantCaptureAndUnmake) {
  ASSERT_TRUE(setUp("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1"));
  const Move d5 = generated("d7d5", black, 1);
  ASSERT_EQ(makeMove(game.board, black, d5, 1), 1);
  EXPECT_EQ(game.board.plyStack[2].epSquare, sq("d6"));
  const Position before = game.board.position;
  const Move exd6 = generated("e5d6", white, 2);
  EXPECT_EQ(exd6 & (captureFlag | enPassantFlag), captureFlag | enPassantFlag);
  EXPECT_EQ(moveCaptured(exd6), pawn);
  ASSERT_EQ(makeMove(game.board, white, exd6, 2), 1);
  EXPECT_EQ(pieceAt(game.board.position, sq("d5")), 0);
  EXPECT_EQ(pieceAt(game.board.position, sq("e5")), 0);
  EXPECT_EQ(pieceAt(game.board.position, sq("d6")), 1);
  EXPECT_EQ(game.board.plyStack[3].materialBalance, game.board.plyStack[2].materialBalance + 100);
  EXPECT_EQ(positionInconsistency(game.board, 3, black), "");
  unmakeMove(game.board, white, exd6, 2);
  EXPECT_TRUE(samePosition(game.board.position, before));
  EXPECT_EQ(pieceAt(game.board.position, sq("d5")), -1);
  unmakeMove(game.board, black, d5, 1);
}

TEST(MakeMove, CapturePromotionMaterial) {
  ASSERT_TRUE(setUp("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1"));
  const Move bxa8n = generated("b7a8n", white, 1);
  ASSERT_EQ(makeMove(game.board, white, bxa8n, 1), 1);
  EXPECT_EQ(game.board.plyStack[2].materialBalance, game.board.plyStack[1].materialBalance + 900);
  EXPECT_EQ(game.board.plyStack[2].material[white], game.board.plyStack[1].material[white] + 3);
  EXPECT_EQ(game.board.plyStack[2].material[black], game.board.plyStack[1].material[black] - 5);
  EXPECT_EQ(pieceAt(game.board.position, sq("a8")), 2);
  EXPECT_EQ(positionInconsistency(game.board, 2, black), "");
  unmakeMove(game.board, white, bxa8n, 1);
  EXPECT_EQ(positionInconsistency(game.board, 1, white), "");
  EXPECT_EQ(pieceAt(game.board.position, sq("a8")), -4);
  EXPECT_EQ(pieceAt(game.board.position, sq("b7")), 1);
}

TEST(MakeMove, RookTakenOnItsCornerTakesItsRight) {
  // The knight takes the rook on h8: black's king-side right goes with it.
  ASSERT_TRUE(setUp("4k2r/8/6N1/8/8/8/8/4K3 w k - 0 1"));
  const Move nxh8 = generated("g6h8", white, 1);
  ASSERT_EQ(makeMove(game.board, white, nxh8, 1), 1);
  EXPECT_EQ(game.board.plyStack[2].castleRights, 0);
  generateAllMoves(game.board, black, 2);
  EXPECT_EQ(findInRow(game.board.moveList[2], "e8g8"), 0u) << rowText(game.board.moveList[2]);
  unmakeMove(game.board, white, nxh8, 1);

  // a1xa8 and c8xa8 put another black rook on a8; black may not castle
  // with it, although neither the king nor a rook has left e8 or a8.
  ASSERT_TRUE(setUp("r1r1k2r/8/8/8/8/8/6q1/R3K3 w Qkq - 0 1"));
  const Move rxa8 = generated("a1a8", white, 1);
  ASSERT_EQ(makeMove(game.board, white, rxa8, 1), 1);
  EXPECT_EQ(game.board.plyStack[2].castleRights, 4);   // white's own right left with the rook
  const Move rxa8Again = generated("c8a8", black, 2);
  ASSERT_EQ(makeMove(game.board, black, rxa8Again, 2), 1);
  const Move kd1 = generated("e1d1", white, 3);
  ASSERT_EQ(makeMove(game.board, white, kd1, 3), 1);
  generateAllMoves(game.board, black, 4);
  EXPECT_EQ(findInRow(game.board.moveList[4], "e8c8"), 0u) << rowText(game.board.moveList[4]);
  EXPECT_NE(findInRow(game.board.moveList[4], "e8g8"), 0u);
  unmakeMove(game.board, white, kd1, 3);
  unmakeMove(game.board, black, rxa8Again, 2);
  unmakeMove(game.board, white, rxa8, 1);
  EXPECT_EQ(positionInconsistency(game.board, 1, white), "");
}

TEST(MakeMove, IllegalMoveIsReportedAndUndone) {
  // The bishop on e2 is pinned by the rook on e7.
  ASSERT_TRUE(setUp("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1"));
  const Position before = game.board.position;
  const Move bd3 = generated("e2d3", white, 1);
  EXPECT_EQ(makeMove(game.board, white, bd3, 1), 0);
  unmakeMove(game.board, white, bd3, 1);
  EXPECT_TRUE(samePosition(game.board.position, before));
  // The king may not step along the checking line either.
  const Move kd1 = generated("e1d1", white, 1);
  EXPECT_EQ(makeMove(game.board, white, kd1, 1), 1);
  unmakeMove(game.board, white, kd1, 1);
}

TEST(MakeMove, HalfmoveClock) {
  ASSERT_TRUE(setUp("4k3/8/8/3p4/8/8/4P3/4K1N1 w - - 0 1"));
  game.board.plyStack[1].halfmoveClock = 7;
  struct { const char* move; int expected; } cases[] = {{"g1f3", 8}, {"e2e3", 0}, {"e2e4", 0}};
  for (const auto& c : cases) {
    const Move m = generated(c.move, white, 1);
    makeMove(game.board, white, m, 1);
    EXPECT_EQ(game.board.plyStack[2].halfmoveClock, c.expected) << c.move;
    unmakeMove(game.board, white, m, 1);
  }
  // A capture resets it; a quiet reply counts on from the ply before.
  const Move e4 = generated("e2e4", white, 1);
  makeMove(game.board, white, e4, 1);
  const Move dxe4 = generated("d5e4", black, 2);
  makeMove(game.board, black, dxe4, 2);
  EXPECT_EQ(game.board.plyStack[3].halfmoveClock, 0);
  const Move nf3 = generated("g1f3", white, 3);
  makeMove(game.board, white, nf3, 3);
  EXPECT_EQ(game.board.plyStack[4].halfmoveClock, 1);
  unmakeMove(game.board, white, nf3, 3);
  unmakeMove(game.board, black, dxe4, 2);
  unmakeMove(game.board, white, e4, 1);
  game.board.plyStack[1].halfmoveClock = 0;
}

// The fifty-move rule draws from the hundredth half-move on, unless the
// move that reached it mated; a check with a way out still draws.
TEST(GameRules, FiftyMoveDrawYieldsToMate) {
  struct {
    const char* fen;
    int clock;
    bool draw;
  } cases[] = {
      {"1R5k/8/6K1/8/8/8/8/8 b - - 0 1", 100, false},   // mated
      {"1R5k/8/6K1/8/8/8/8/8 b - - 0 1", 120, false},
      {"7k/8/6K1/8/8/8/8/1R6 b - - 0 1", 99, false},
      {"7k/8/6K1/8/8/8/8/1R6 b - - 0 1", 100, true},
      {"R6k/8/8/8/8/8/8/6K1 b - - 0 1", 100, true},     // in check, with a way out
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    game.board.plyStack[1].halfmoveClock = c.clock;
    EXPECT_EQ(fiftyMoveDraw(game.board, black, 1), c.draw) << c.fen << " clock " << c.clock;
  }
  game.board.plyStack[1].halfmoveClock = 0;
}

TEST(MakeMove, RandomGamesKeepEveryIncrementalFieldExact) {
  // Random legal games to near the top of the ply stack from varied starts,
  // checking every set, key and counter after each make and each unmake.
  std::mt19937 random(2024);
  const char* starts[] = {startPositionFen,
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"};
  for (int round = 0; round < 60; round++) {
    ASSERT_TRUE(setUp(starts[round % 4]));
    Side side = game.board.position.sideToMove;
    Move played[maxMakePly + 1];
    int ply = 1;
    for (; ply <= 45; ply++) {
      generateAllMoves(game.board, side, ply);
      std::vector<Move> legal = legalWords(game.board.moveList[ply], side, ply);
      ASSERT_EQ(positionInconsistency(game.board, ply, side), "") << "after unmakes at ply " << ply;
      if (legal.empty()) break;
      played[ply] = legal[random() % legal.size()];
      ASSERT_EQ(makeMove(game.board, side, played[ply], ply), 1);
      side ^= 1;
      ASSERT_EQ(positionInconsistency(game.board, ply + 1, side), "")
          << "game " << round << " after " << moveText(played[ply]) << " at ply " << ply;
    }
    while (--ply >= 1) {
      side ^= 1;
      unmakeMove(game.board, side, played[ply], ply);
      ASSERT_EQ(positionInconsistency(game.board, ply, side), "") << "unmake at ply " << ply;
    }
  }
}

TEST(BoardCheck, StrayOccupiedBitIsReportedOncePerCall) {
  ASSERT_TRUE(setUp(startPositionFen));
  const HashKey key = game.board.plyStack[1].hashKey;
  std::string out;
  outputCapture = &out;
  game.board.position.occupied |= squareMask[sq("e4")];
  const HashKey found = computeHashKey(game.board.position, white, 0, allRights);
  outputCapture = nullptr;
  game.board.position.occupied &= squareClearMask[sq("e4")];
  EXPECT_EQ(out, "Error in BitBoards!\r\n");
  EXPECT_EQ(found, key);   // the men that are there still count

  // A pawn-set bit outside the occupancy is reported by the pawn key.
  const uint32_t pawnKey = computePawnKey(game.board.position);
  out.clear();
  outputCapture = &out;
  game.board.position.whitePawns |= squareMask[sq("e5")];
  EXPECT_EQ(computePawnKey(game.board.position), pawnKey);
  game.board.position.whitePawns &= squareClearMask[sq("e5")];
  outputCapture = nullptr;
  EXPECT_EQ(out, "Error in BitBoards!\r\n");

  // A consistent board prints nothing.
  out.clear();
  outputCapture = &out;
  computeHashKey(game.board.position, white, 0, allRights);
  computePawnKey(game.board.position);
  outputCapture = nullptr;
  EXPECT_EQ(out, "");
  EXPECT_EQ(positionInconsistency(game.board, 1, white), "");
}

TEST(Castling, RightsOnBoardNeedKingAndRookAtHome) {
  struct Case {
    const char* fen;
    int rights;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", allRights},
      {"r3k3/8/8/8/8/8/8/4K2R w - - 0 1", whiteShortRight | blackLongRight},
      {"1r2k1r1/8/8/8/8/8/8/R4K1R w - - 0 1", 0},      // rooks and a king off their squares
      {"r3k2r/8/8/8/8/8/8/r3K2R w - - 0 1", whiteShortRight | blackRights},   // a black rook on a1
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    EXPECT_EQ(castlingRightsOnBoard(game.board.position), c.rights) << c.fen;
  }
}

TEST(BoardCheck, DebugMakeAndUnmakeStopOnAnInconsistentBoard) {
#ifdef NDEBUG
  GTEST_SKIP() << "the checks are compiled only into debug builds";
#else
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  ASSERT_TRUE(setUp(startPositionFen));
  const Move move = generated("e2e4", white, 1);
  // A man missing from the occupancy: make names the set that disagrees.
  game.board.position.occupied &= squareClearMask[sq("a1")];
  EXPECT_DEATH(makeMove(game.board, white, move, 1), "inconsistent position at ply 2, side 1: occupied");
  game.board.position.occupied |= squareMask[sq("a1")];
  // The same for unmake; and a side out of range is refused.
  makeMove(game.board, white, move, 1);
  game.board.position.whitePawns ^= squareMask[sq("h2")];
  EXPECT_DEATH(unmakeMove(game.board, white, move, 1), "inconsistent position at ply 1, side 0: whitePieces");
  game.board.position.whitePawns ^= squareMask[sq("h2")];
  unmakeMove(game.board, white, move, 1);
  EXPECT_DEATH(makeMove(game.board, 2, move, 1), "check failed: makeArguments");
#endif
}
