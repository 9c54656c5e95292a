// The FEN reader's tolerant scan and its refusal of positions that cannot be played.
#include <gtest/gtest.h>

#include "board/bitops.h"
#include "board/consistency.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "search/repetition.h"
#include "shell/fen.h"
#include "shell/shellstate.h"
#include "test_support.h"

struct FenCase {
  const char* fen;
  Side side;
  int castleRights;
  int epSquare;
};

TEST(Fen, TolerantScanFields) {
  const FenCase cases[] = {
      // The board field ends at the "k" on h1.
      {"8/8/8/8/8/8/8/K6k w - -", white, 0, 0},
      // The digits of the clocks are ignored; e3 is the en-passant square.
      {"4k3/8/8/8/4Pp2/8/8/4K3 b - e3 0 1", black, 0, 20},
      // A board ending with a digit ends there; the side letter is two further on.
      {"4k3/8/8/8/8/8/4K3/8 b - -", black, 0, 0},
      // Extra spaces inside the board field are skipped.
      {"r3k2r/8/8/8/ 8/8/8/R3K2R b KQkq -", black, 15, 0},
      // Two spaces before the side letter: not found, white to move, nothing else read.
      {"r3k2r/8/8/8/8/8/8/R3K2R  b KQkq -", white, 0, 0},
      // A letter and a digit after the fields change the en-passant square.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1 d6", white, 0, 43},
      // Castling letters that kings and rooks on their squares cannot honour are dropped.
      {"4k3/8/8/8/8/8/8/4K2R w KQkq -", white, 1, 0},
      {"r3k3/8/8/8/8/8/8/R4K2 b KQkq -", black, 8, 0},
      // An en-passant square without the pawn that passed over it is dropped.
      {"4k3/8/8/8/8/8/8/4K3 b - e3", black, 0, 0},
      {"4k3/8/8/8/4P3/8/8/4K3 w - e3", white, 0, 0},
      // A letter pair that is no square name gives no en-passant square.
      {"4k3/8/8/8/4P3/8/8/4K3 b - ex", black, 0, 0},
  };
  for (const FenCase& c : cases) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    EXPECT_EQ(game.board.position.sideToMove, c.side) << c.fen;
    EXPECT_EQ(game.board.plyStack[1].castleRights, c.castleRights) << c.fen;
    EXPECT_EQ(game.board.plyStack[1].epSquare, c.epSquare) << c.fen;
    EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove)) << c.fen;
  }
}

TEST(Fen, StartPositionState) {
  ASSERT_TRUE(setUp(startPositionFen));
  const PlyState& ps = game.board.plyStack[1];
  EXPECT_EQ(game.board.position.sideToMove, white);
  EXPECT_EQ(ps.castleRights, 15);
  EXPECT_EQ(ps.epSquare, 0);
  EXPECT_EQ(ps.kingSquare[white], sq("e1"));
  EXPECT_EQ(ps.kingSquare[black], sq("e8"));
  EXPECT_EQ(ps.materialBalance, 0);
  EXPECT_EQ(ps.material[white], 31);
  EXPECT_EQ(ps.material[black], 31);
  EXPECT_EQ(ps.inCheck, 0);
  EXPECT_EQ(pieceAt(game.board.position, sq("e1")), king);
  EXPECT_EQ(pieceAt(game.board.position, sq("d8")), -queen);
  EXPECT_EQ(pieceAt(game.board.position, sq("e4")), 0);
  EXPECT_EQ(game.board.plyStack[1].halfmoveClock, 0);
  EXPECT_EQ(game.board.keyHistory[0], ps.hashKey);
  EXPECT_EQ(game.recordTop, 0);
  EXPECT_FALSE(session.bookActive);
}

TEST(Fen, MaterialKingsAndCheck) {
  ASSERT_TRUE(setUp("6k1/5ppp/8/8/8/8/1q6/K2R4 w - - 0 1"));
  const PlyState& ps = game.board.plyStack[1];
  EXPECT_EQ(ps.kingSquare[white], sq("a1"));
  EXPECT_EQ(ps.kingSquare[black], sq("g8"));
  EXPECT_EQ(ps.materialBalance, 600 - 1200 - 300);
  EXPECT_EQ(ps.material[white], 5);
  EXPECT_EQ(ps.material[black], 9);
  EXPECT_EQ(ps.inCheck, 1);
  EXPECT_NE(ps.hashKey, 0u);
}

TEST(Fen, UnplayablePositionsLeaveTheBoardUnchanged) {
  ASSERT_TRUE(setUp("4k3/8/8/8/8/8/8/4K2R w K - 0 1"));
  const HashKey before = game.board.plyStack[1].hashKey;
  const char* bad[] = {
      "",                                        // nothing at all
      "8/8/8 w - -",                             // missing ranks, no kings
      "4k3/8/8/8/8/8/8/8 w - -",                 // no white king
      "4k3/8/8/8/8/8/8/3KK3 w - -",              // two white kings
      "3Pk3/8/8/8/8/8/8/4K3 w - -",              // a pawn on the last rank
      "4k3/8/8/8/8/8/8/p3K3 b - -",              // a pawn on the first rank
      "4k3/8/8/8/8/8/8/4K2r b - -",              // the side not to move is in check
      "4k3/4Q3/8/8/8/8/8/4K3 w - -",             // the black king in check, white to move
      "kK6/8/8/8/8/8/8/8 w - -",                 // kings side by side
      "4k3/pppppppp/p7/8/8/8/8/4K3 w - -",       // nine pawns
      "4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - -",      // a second queen with eight pawns
  };
  for (const char* fen : bad) {
    EXPECT_FALSE(setUp(fen)) << fen;
    EXPECT_EQ(game.board.plyStack[1].hashKey, before) << fen;
    EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove)) << fen;
  }
}

TEST(Fen, MoreMenThanAGameCanHaveAreRefused) {
  // Found by fuzzing: a text whose board holds twenty black men and sixteen
  // white pawns, many in contact, made the root's capture search run for
  // minutes; such material is refused like a missing king.
  ASSERT_TRUE(setUp("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
  static const char text[] = "n\377\377rbqkbnr/pzpp\000p\000=\000ppp/PPPPPPPP/[N\377\377\377\377pp`pp\000=/PPPPPPPP/\250 w\0016\000\000 KQ 0 q";
  EXPECT_FALSE(setUp(std::string(text, sizeof text - 1)));
  EXPECT_EQ(game.board.position.whitePawns, 0u);
}

TEST(Fen, OverfullRanksRunOnWithoutLeavingTheBoard) {
  // Nine men on rank 8 run past h8; a rank of 12 squares runs into the next.
  setUp("rnbqkbnrr/pppppppppppp/8/8/8/8/8/4K3 w - -");
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
  EXPECT_TRUE(setUp("k7/8/8/8/8/8/8/K5Q1 w"));
  EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove));
}
