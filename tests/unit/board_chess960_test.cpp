// Chess960: the castling field in both notations, castling into and through
// occupied and attacked squares, the rights a move keeps, the move texts and
// the root moves against Stockfish's.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "board/castling.h"
#include "board/consistency.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/validate.h"
#include "shell/gamemove.h"
#include "shell/options.h"
#include "test_support.h"

// Sets up a FEN as the game position with Chess960 on.
static bool setUp960(const std::string& fen) {
  setOption("UCI_Chess960", "true");
  return setUp(fen);
}

// The castling field of the game position as a FEN written in Chess960 shows it.
static std::string castlingField() {
  std::istringstream fields(writeFen(game.board, 1, true));
  std::string board, side, rights;
  fields >> board >> side >> rights;
  return rights;
}

// The texts of the legal moves of the side to move, sorted.
static std::vector<std::string> legalMoveTexts() {
  const Side side = game.board.position.sideToMove;
  generateAllMoves(game.board, side, 1);
  std::vector<Move> legal;
  for (Move i = 1; i <= game.board.moveList[1][0]; i++) {
    const Move m = game.board.moveList[1][i];
    if (makeMove(game.board, side, m, 1)) legal.push_back(m);
    unmakeMove(game.board, side, m, 1);
  }
  std::vector<std::string> texts;
  for (Move m : legal) texts.push_back(gameMoveText(m));
  std::sort(texts.begin(), texts.end());
  return texts;
}

TEST(Chess960, CastlingFieldsInShredderAndXFenReadAlike) {
  // Each pair names the same rights: by the rooks' files, and in X-FEN,
  // which names a rook by its file only when another stands beyond it.
  struct Case {
    const char* shredder;
    const char* xfen;
  } cases[] = {
      {"bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge - 0 1", "bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w KQkq - 0 1"},
      {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w HAha - 0 1", "rr2k1rr/8/8/8/8/8/8/RR2K1RR w KQkq - 0 1"},
      {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBgb - 0 1", "rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBgb - 0 1"},
      {"r1r1k2r/8/8/8/8/8/8/R3K1RR w GAhc - 0 1", "r1r1k2r/8/8/8/8/8/8/R3K1RR w GQkc - 0 1"},
      {"1r4kr/8/8/8/8/8/8/1R4KR b HBhb - 0 1", "1r4kr/8/8/8/8/8/8/1R4KR b KQkq - 0 1"},
      {"2rk3r/8/8/8/8/8/8/1R1K2R1 b GBhc - 0 1", "2rk3r/8/8/8/8/8/8/1R1K2R1 b KQkq - 0 1"},
      {"4k3/8/8/8/8/8/8/RK5R w A - 0 1", "4k3/8/8/8/8/8/8/RK5R w Q - 0 1"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setUp960(c.shredder)) << c.shredder;
    const int rights = game.board.plyStack[1].castleRights;
    const CastlingSetup setup = game.board.castling;
    EXPECT_EQ(writeFen(game.board, 1, true), c.xfen);
    ASSERT_TRUE(setUp960(c.xfen)) << c.xfen;
    EXPECT_EQ(game.board.plyStack[1].castleRights, rights) << c.xfen;
    for (Side side = white; side <= black; side++)
      for (int wing = shortWing; wing <= longWing; wing++) {
        if (!(rights & setup.rules[side][wing].right)) continue;
        EXPECT_EQ(game.board.castling.rules[side][wing].rookFrom, setup.rules[side][wing].rookFrom) << c.xfen;
      }
    EXPECT_EQ(writeFen(game.board, 1, true), c.xfen);
    EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove)) << c.xfen;
  }
  // Without Chess960 only the rights of chess are read, in either notation,
  // and written as before.
  setOption("UCI_Chess960", "false");
  ASSERT_TRUE(setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1"));
  EXPECT_EQ(writeFen(game.board, 1), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  ASSERT_TRUE(setUp("bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w KQkq - 0 1"));
  EXPECT_EQ(game.board.plyStack[1].castleRights, 0);
  ASSERT_TRUE(setUp("rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBhb - 0 1"));
  EXPECT_EQ(writeFen(game.board, 1), "rr2k1rr/8/8/8/8/8/8/RR2K1RR w k - 0 1");
  // Letters without a rook on their file, or naming the king's file, go.
  ASSERT_TRUE(setUp960("4k3/8/8/8/8/8/8/RK5R w GEBA - 0 1"));
  EXPECT_EQ(castlingField(), "Q");
}

TEST(Chess960, CastlingIntoAndThroughOccupiedAndAttackedSquares) {
  // The castling move named as the king taking its rook: whether it is
  // generated (empty path, the king's square and the squares it crosses
  // safe) and whether it is legal (its destination safe once both men have
  // moved); validation agrees with both.
  struct Case {
    const char* fen;
    const char* move;
    bool generated, legal;
  } cases[] = {
      {"4rkr1/4p1p1/8/8/8/8/8/6KR w H - 0 1", "g1h1", true, true},      // the king stays on g1
      {"4k3/8/8/8/8/8/8/R4KR1 w GA - 0 1", "f1g1", true, true},         // king and rook change places
      {"4k3/8/8/8/8/8/8/R4KR1 w GA - 0 1", "f1a1", true, true},
      {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1a1", true, true},          // king b1 to c1, rook a1 to d1
      {"1r2k3/8/8/8/8/8/8/1RK4R w HB - 0 1", "c1b1", true, true},       // the king stays on c1
      {"rk5r/8/8/8/8/8/8/R3KR2 w FAha - 0 1", "e1f1", true, true},      // the rook stays on f1
      {"3rkr2/8/8/8/8/8/8/4K3 b fd - 0 1", "e8d8", true, true},         // the rook stays on d8
      {"4k3/8/8/8/8/8/8/q1RK3R w HC - 0 1", "d1c1", true, false},       // the king lands in the queen's line
      {"4k3/8/8/8/8/8/8/qR1K3R w HB - 0 1", "d1b1", true, false},       // the rook shielded c1 until it moved
      {"4k3/8/8/8/8/8/8/rR3K1R w HB - 0 1", "f1b1", true, false},
      {"4k3/8/8/8/8/8/8/1R2K1Rr w GB - 0 1", "e1g1", true, false},      // the rook beside h1 leaves g1 open
      {"r1k2r2/8/8/8/8/8/8/R2KR3 w EAfa - 0 1", "d1e1", false, false},  // f1 attacked on the way
      {"4k3/8/4r3/8/8/8/8/RK5R w HA - 0 1", "b1h1", false, false},      // e1 attacked on the way
      {"3rk3/8/8/8/8/8/8/R3K2R w HA - 0 1", "e1a1", false, false},      // d1 attacked
      {"4k3/8/8/8/8/8/4r3/R3K2R w HA - 0 1", "e1h1", false, false},     // in check
      {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w HAha - 0 1", "e1h1", false, false},  // another rook on g1
      {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w HAha - 0 1", "e1a1", false, false},  // another rook on b1
      {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBgb - 0 1", "e1b1", true, true},
      {"rk5r/8/8/8/8/8/8/RKR5 w CAha - 0 1", "b1a1", false, false},     // the other rook on the king's destination
      {"rk5r/8/8/8/8/8/8/RKR5 w CAha - 0 1", "b1c1", true, true},
      {"5rkr/8/8/8/8/8/8/R5K1 b hf - 0 1", "g8h8", false, false},       // the other rook on the rook's destination
      {"4k3/8/8/8/8/8/8/R1bRK2R w HD - 0 1", "e1d1", false, false},     // a bishop on the king's destination
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setUp960(c.fen)) << c.fen;
    Board& b = game.board;
    const Side side = b.position.sideToMove;
    const Square kingSquare = sq(c.move), rookSquare = sq(c.move + 2);
    const CastlingRule& rule = b.castling.rules[side][rookSquare > kingSquare ? shortWing : longWing];
    ASSERT_EQ(rule.rookFrom, rookSquare) << c.fen;
    ASSERT_TRUE(b.plyStack[1].castleRights & rule.right) << c.fen;
    generateAllMoves(b, side, 1);
    const Move* row = b.moveList[1];
    EXPECT_EQ(std::count(row + 1, row + 1 + row[0], rule.move) == 1, c.generated) << c.fen << " " << c.move;
    EXPECT_EQ(validateMove(b, side, rule.move, 1), c.legal ? 1 : 0) << c.fen << " " << c.move;
    EXPECT_EQ(legalMoveFromText(c.move) != 0, c.legal) << c.fen << " " << c.move;
    if (!c.generated) continue;
    const HashKey key = b.plyStack[1].hashKey;
    const Position before = b.position;
    EXPECT_EQ(makeMove(b, side, rule.move, 1), c.legal ? 1 : 0) << c.fen;
    EXPECT_TRUE(positionIsConsistent(b, 2, side ^ 1)) << c.fen;
    // The king on g or c, the rook beside it; the rights of the side gone.
    EXPECT_EQ(pieceAt(b.position, rule.kingTo), side == white ? king : -king) << c.fen;
    EXPECT_EQ(pieceAt(b.position, rule.rookTo), side == white ? rook : -rook) << c.fen;
    for (Square s : {rule.kingFrom, rule.rookFrom}) {
      if (s == rule.kingTo || s == rule.rookTo) continue;
      EXPECT_EQ(pieceAt(b.position, s), 0) << c.fen;
    }
    EXPECT_EQ(b.plyStack[2].castleRights & castleRightsOf(side), 0) << c.fen;
    EXPECT_EQ(popCount(b.position.occupied), popCount(before.occupied)) << c.fen;
    unmakeMove(b, side, rule.move, 1);
    EXPECT_TRUE(positionIsConsistent(b, 1, side)) << c.fen;
    EXPECT_EQ(b.plyStack[1].hashKey, key);
    EXPECT_EQ(b.position.occupied, before.occupied) << c.fen;
    EXPECT_EQ(pieceSet(b.position, side, rook), pieceSet(before, side, rook)) << c.fen;
  }
}

TEST(Chess960, RightsGoWithTheirKingOrRook) {
  // The castling field after a move: the king's move takes both rights, a
  // castling rook's move or capture its own; another rook's move none (it
  // may change which rook X-FEN names by its letter).
  struct Case {
    const char* fen;
    const char* move;
    const char* field;
  } cases[] = {
      {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBgb - 0 1", "a1a2", "GQgb"},
      {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBgb - 0 1", "g1g2", "Bgb"},
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "g1g2", "kq"},
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "b1b8", "Kk"},     // a castling rook takes the other's
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "h1h8", "Qq"},
      {"1r2k3/8/8/8/8/8/8/1RK4R w HB - 0 1", "c1b1", "-"},        // castling
      {"2rk3r/8/8/8/8/8/8/1R1K2R1 b GBhc - 0 1", "c8c1", "KQk"},   // b1 and g1 now the outermost rooks
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setUp960(c.fen)) << c.fen;
    ASSERT_TRUE(applyMoveText(c.move)) << c.fen << " " << c.move;
    EXPECT_EQ(castlingField(), c.field) << c.fen << " " << c.move;
    EXPECT_TRUE(positionIsConsistent(game.board, 1, game.board.position.sideToMove)) << c.fen;
  }
}

TEST(Chess960, CastlingTexts) {
  // In Chess960 castling is the king taking its own rook, O-O or O-O-O, or
  // the king's move of two squares or more to its destination; a king's step
  // onto the same square is an ordinary move. Chess keeps e1g1 alone.
  struct Case {
    bool chess960;
    const char* fen;
    const char* text;
    const char* written;   // the text of the move it names, "" for none
    bool castling;
  } cases[] = {
      {true, "4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1c1", "b1c1", false},
      {true, "4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1a1", "b1a1", true},
      {true, "4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "O-O-O", "b1a1", true},
      {true, "4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "O-O", "b1h1", true},
      {true, "4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1g1", "b1h1", true},
      {true, "4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1h1", "b1h1", true},
      {true, "4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1d1", "", false},
      {true, "4k3/8/8/8/8/8/8/RK5R w A - 0 1", "O-O", "", false},
      {true, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "e8h8", true},
      {true, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8a8", "e8a8", true},
      {false, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "e8g8", true},
      {false, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8h8", "", false},
      {false, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", "", false},
  };
  for (const Case& c : cases) {
    setOption("UCI_Chess960", c.chess960 ? "true" : "false");
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    const Move m = legalMoveFromText(c.text);
    EXPECT_EQ(m ? gameMoveText(m) : std::string(), c.written) << c.fen << " " << c.text;
    EXPECT_EQ((m & castleFlag) != 0, c.castling) << c.fen << " " << c.text;
  }
  // xboard pondering knows a predicted castling by its texts alone: the
  // king's step b1c1 goes between the same squares.
  setOption("UCI_Chess960", "true");
  ASSERT_TRUE(setUp("4k3/8/8/8/8/8/8/RK5R w HA - 0 1"));
  const Move longCastling = legalMoveFromText("b1a1");
  for (const char* text : {"O-O-O", "0-0-0", "b1a1"}) EXPECT_TRUE(textNamesCastling(text, longCastling)) << text;
  for (const char* text : {"O-O", "b1c1", "b1h1", "b1a1q"}) EXPECT_FALSE(textNamesCastling(text, longCastling)) << text;
  EXPECT_FALSE(textNamesCastling("b1c1", legalMoveFromText("b1c1")));
  // xboard writes Chess960 castling as O-O and O-O-O.
  session.protocol = xboardProtocol;
  EXPECT_EQ(gameMoveText(legalMoveFromText("b1a1")), "O-O-O");
  EXPECT_EQ(gameMoveText(legalMoveFromText("b1h1")), "O-O");
  EXPECT_EQ(gameMoveText(legalMoveFromText("b1c1")), "b1c1");
}

TEST(Chess960, RootMovesAreStockfishs) {
  // Stockfish 15.1's "go perft 1" with UCI_Chess960, sorted.
  struct Case {
    const char* fen;
    const char* moves;
  } cases[] = {
      {"1r2k3/8/8/8/8/8/8/1RK4R w HB - 0 1",
       "b1a1 b1b2 b1b3 b1b4 b1b5 b1b6 b1b7 b1b8 c1b1 c1c2 c1d1 c1d2 c1h1 h1d1 h1e1 h1f1 h1g1 h1h2 h1h3 h1h4 h1h5 "
       "h1h6 h1h7 h1h8"},
      {"4k3/8/8/8/8/8/8/qR1K3R w HB - 0 1",
       "b1a1 b1c1 d1c1 d1c2 d1d2 d1e1 d1e2 d1h1 h1e1 h1f1 h1g1 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8"},
      {"bbnrkrqn/1p1p1p1p/p3p3/2p3p1/5P2/1N1P3P/PPP1PQP1/BB1RKR1N w FDfd - 0 7",
       "a2a3 a2a4 b3a5 b3c1 b3c5 b3d2 b3d4 c2c3 c2c4 d1c1 d1d2 d3d4 e1d1 e1d2 e1f1 e2e3 e2e4 f1g1 f2c5 f2d4 f2e3 "
       "f2f3 f2g1 f2g3 f2h4 f4f5 f4g5 g2g3 g2g4 h1g3 h3h4"},
      {"rk5r/8/8/8/8/8/8/R3KR2 w FAha - 0 1",
       "a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1b1 a1c1 a1d1 e1a1 e1d1 e1d2 e1e2 e1f1 e1f2 f1f2 f1f3 f1f4 f1f5 f1f6 "
       "f1f7 f1f8 f1g1 f1h1"},
      {"2rk3r/8/8/8/8/8/8/1R1K2R1 b GBhc - 0 1",
       "c8a8 c8b8 c8c1 c8c2 c8c3 c8c4 c8c5 c8c6 c8c7 d8c7 d8c8 d8d7 d8e7 d8e8 h8e8 h8f8 h8g8 h8h1 h8h2 h8h3 h8h4 "
       "h8h5 h8h6 h8h7"},
      {"4k3/8/8/8/8/8/8/R4KR1 w GA - 0 1",
       "a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 a1b1 a1c1 a1d1 a1e1 f1a1 f1e1 f1e2 f1f2 f1g1 f1g2 g1g2 g1g3 g1g4 g1g5 "
       "g1g6 g1g7 g1g8 g1h1"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setUp960(c.fen)) << c.fen;
    std::string joined;
    for (const std::string& t : legalMoveTexts()) joined += (joined.empty() ? "" : " ") + t;
    EXPECT_EQ(joined, c.moves) << c.fen;
  }
}
