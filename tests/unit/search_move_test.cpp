// The search's make and take-back: what the node procedures rely on after
// makeSearchMove and makeSearchNull.
#include <gtest/gtest.h>

#include "board/consistency.h"
#include "search/ordering.h"
#include "search/searchmove.h"
#include "shell/gamemove.h"
#include "test_support.h"

// The bishop on b4 pins the knight on d2; the rook on a1 can check on a8.
static const char* pinFen = "4k3/8/8/8/1b6/8/3N4/R3K3 w - - 0 1";

TEST(SearchMove, IllegalMoveIsTakenBackAndLeavesTheRecordAlone) {
  ASSERT_TRUE(setUp(pinFen));
  SearchThread& t = rootThread();
  Board& b = t.board;
  const Bitboard occupied = b.position.occupied;
  const uint64_t nodes = b.nodeCount;
  t.plies[1].currentMove = 0;
  const Move pinned = makeMoveWord(sq("d2"), sq("f3"), knight, 0, 0);
  EXPECT_FALSE(makeSearchMove(t, white, pinned, 1));
  EXPECT_EQ(b.nodeCount, nodes + 1);   // counted like every make
  EXPECT_EQ(b.position.occupied, occupied);
  EXPECT_TRUE(positionIsConsistent(b, 1, white));
  EXPECT_EQ(t.plies[1].currentMove, 0u);
}

TEST(SearchMove, LegalMoveRecordsTheCheckAndThePreviousMove) {
  ASSERT_TRUE(setUp(pinFen));
  SearchThread& t = rootThread();
  Board& b = t.board;
  const Move check = findLegalMove(sq("a1"), sq("a8"), 0);
  ASSERT_NE(check, 0u);
  ASSERT_TRUE(makeSearchMove(t, white, check, 1));
  EXPECT_EQ(b.plyStack[2].inCheck, 1);
  EXPECT_EQ(t.plies[1].currentMove, check);
  EXPECT_EQ(t.plies[1].pieceTo, pieceToOf(white, check));
  EXPECT_TRUE(positionIsConsistent(b, 2, black));
  unmakeSearchMove(t, white, check, 1);
  EXPECT_TRUE(positionIsConsistent(b, 1, white));
  // A quiet move that gives no check clears the flag a check left.
  const Move quiet = findLegalMove(sq("a1"), sq("a2"), 0);
  ASSERT_TRUE(makeSearchMove(t, white, quiet, 1));
  EXPECT_EQ(b.plyStack[2].inCheck, 0);
  unmakeSearchMove(t, white, quiet, 1);
}

TEST(SearchMove, NullMoveLeavesNoPreviousMoveAndAnEmptyReply) {
  ASSERT_TRUE(setUp(pinFen));
  SearchThread& t = rootThread();
  Board& b = t.board;
  t.plies[1].pieceTo = pieceToOf(white, findLegalMove(sq("a1"), sq("a2"), 0));
  t.plies[2].bestMove = findLegalMove(sq("a1"), sq("a2"), 0);
  makeSearchNull(t, white, 1);
  EXPECT_EQ(t.plies[1].pieceTo, noPieceTo);
  EXPECT_EQ(t.plies[1].currentMove, 0u);
  EXPECT_EQ(t.plies[2].bestMove, 0u);
  EXPECT_NE(b.plyStack[2].hashKey, b.plyStack[1].hashKey);
  EXPECT_TRUE(positionIsConsistent(b, 2, black));
  unmakeSearchNull(t, white, 1);
  EXPECT_TRUE(positionIsConsistent(b, 1, white));
}
