// FEN at the board level: what is read is written back the same, on a board
// of its own, without the game.
#include <gtest/gtest.h>

#include <memory>

#include "board/fen.h"
#include "test_support.h"

TEST(BoardFen, ReadThenWriteGivesTheSameText) {
  initTestEngine();
  std::unique_ptr<Board> b(new Board());
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w Kq f6 0 1",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 0 1", "4k3/8/8/8/8/8/8/4K2R b K - 0 1"}) {
    ASSERT_TRUE(readFen(*b, fen)) << fen;
    EXPECT_EQ(writeFen(*b, 1), fen);
  }
}

TEST(BoardFen, RefusedTextLeavesTheBoardAsItWas) {
  initTestEngine();
  std::unique_ptr<Board> b(new Board());
  ASSERT_TRUE(readFen(*b, startPositionFen));
  const char* problem = nullptr;
  for (const char* fen : {"8/8/8/8/8/8/8/8 w - - 0 1", "k7/8/8/8/8/8/8/KK6 w - - 0 1", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1"}) {
    EXPECT_FALSE(readFen(*b, fen, &problem)) << fen;
    EXPECT_NE(problem, nullptr) << fen;
    EXPECT_EQ(writeFen(*b, 1), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1") << fen;
  }
}
