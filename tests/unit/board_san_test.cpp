// Moves in standard algebraic notation: read on the board (as the book
// builder and the annotator read games), written (as the annotator writes
// its lines), and each checked against the other on every legal move of the
// perft positions.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/output.h"
#include "board/san.h"
#include "shell/gamemove.h"
#include "shell/options.h"
#include "test_support.h"

static const char* const start = startPositionFen;

struct SanCase {
  const char* fen;
  const char* san;
  const char* expected;   // long algebraic text, or "" when no move is found
  int status;
};

TEST(BoardSan, ResolvesMovesOnTheBoard) {
  const SanCase cases[] = {
      // Plain moves, check marks and annotations.
      {start, "e4", "e2e4", sanFound},
      {start, "e3", "e2e3", sanFound},
      {start, "Nf3", "g1f3", sanFound},
      {start, "Nf3+!?", "g1f3", sanFound},
      {start, "e5", "", sanIllegal},
      {start, "Ke2", "", sanIllegal},
      {start, "Nd2", "", sanIllegal},
      // Captures, with or without the mark, en passant.
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "exd5", "e4d5", sanFound},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "ed5", "e4d5", sanFound},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6", sanFound},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6e.p.", "e5d6", sanFound},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "exd6", "", sanIllegal},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "Qxf7#", "h5f7", sanFound},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "Bxf7+", "c4f7", sanFound},
      // Disambiguation by file, by rank, by both.
      {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rd1", "", sanAmbiguous},
      {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rad1", "a1d1", sanFound},
      {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "Rhd1", "h1d1", sanFound},
      {"4k3/8/8/R7/8/8/4K3/R7 w - - 0 1", "Ra3", "", sanAmbiguous},
      {"4k3/8/8/R7/8/8/4K3/R7 w - - 0 1", "R1a3", "a1a3", sanFound},
      {"4k3/8/8/R7/8/8/4K3/R7 w - - 0 1", "R5xa3", "a5a3", sanFound},
      {"4k3/8/8/8/8/Q7/4K3/Q1Q5 w - - 0 1", "Qab2", "", sanAmbiguous},
      {"4k3/8/8/8/8/Q7/4K3/Q1Q5 w - - 0 1", "Qa1b2", "a1b2", sanFound},
      {"4k3/8/8/8/8/Q7/4K3/Q1Q5 w - - 0 1", "Qcb2", "c1b2", sanFound},
      // A pinned knight does not make the other one ambiguous.
      {"4k3/8/5b2/6N1/7K/2N5/8/8 w - - 0 1", "Ne4", "c3e4", sanFound},
      {"4k3/8/8/6N1/7K/2N5/8/8 w - - 0 1", "Ne4", "", sanAmbiguous},
      // Promotions, to every piece, with capture, without "=".
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=Q", "b7b8q", sanFound},
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=N", "b7b8n", sanFound},
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8R+", "b7b8r", sanFound},
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "bxa8=B", "b7a8b", sanFound},
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8", "b7b8q", sanFound},
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=K", "", sanUnreadable},
      {"4k3/8/8/8/8/8/1P6/4K3 w - - 0 1", "b3=Q", "", sanIllegal},
      {"4k3/8/8/8/8/8/8/4K2n b - - 0 1", "Nf2=Q", "", sanUnreadable},
      // Castling, both notations, both sides, rights and safety.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", "e1g1", sanFound},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O", "e1c1", sanFound},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "0-0+", "e1g1", sanFound},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", "e8c8", sanFound},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Kg1", "", sanIllegal},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "O-O", "", sanIllegal},
      {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "O-O", "", sanIllegal},
      // Texts that are not moves.
      {start, "", "", sanUnreadable},
      {start, "Z4", "", sanUnreadable},
      {start, "e9", "", sanUnreadable},
      {start, "Nf", "", sanUnreadable},
      {start, "--", "", sanUnreadable},
      {start, "O-O-O-O", "", sanUnreadable},
      {start, "Ng1f3x", "", sanUnreadable},
  };
  for (const SanCase& c : cases) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    int status = -1;
    const Move move = moveFromSan(game.board, c.san, status);
    EXPECT_EQ(status, c.status) << c.san << " in " << c.fen;
    EXPECT_EQ(move == 0 ? std::string() : moveText(move), c.expected) << c.san << " in " << c.fen;
  }
}

TEST(BoardSan, CastlingInChess960ByTheKingsDestination) {
  setOption("UCI_Chess960", "true");
  const SanCase cases[] = {
      // King b1, rooks a1 and h1: O-O-O leaves the king beside its rook's old
      // square; Kc1 is the king's step, not castling.
      {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "O-O-O", "b1c1", sanFound},
      {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "O-O", "b1g1", sanFound},
      {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "Kc1", "b1c1", sanFound},
      // King on g1 already: O-O moves the rook alone.
      {"4k3/8/8/8/8/8/8/R5KR w HA - 0 1", "O-O", "g1g1", sanFound},
      {"rk5r/8/8/8/8/8/8/4K3 b ha - 0 1", "O-O", "b8g8", sanFound},
  };
  for (const SanCase& c : cases) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    int status = -1;
    const Move move = moveFromSan(game.board, c.san, status);
    EXPECT_EQ(status, c.status) << c.san << " in " << c.fen;
    EXPECT_EQ(move == 0 ? std::string() : moveText(move), c.expected) << c.san << " in " << c.fen;
    if (c.status == sanFound) {
      EXPECT_EQ(move & castleFlag, c.san[0] == 'O' ? castleFlag : 0u) << c.san;
    }
  }
}

TEST(BoardSan, WritesMovesAsPgnDoes) {
  struct WriteCase {
    const char* fen;
    const char* move;   // long algebraic text
    const char* san;
  };
  const WriteCase cases[] = {
      {start, "e2e4", "e4"},
      {start, "g1f3", "Nf3"},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5", "exd5"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
      // Check and mate.
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", "Qxf7#"},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "c4f7", "Bxf7+"},
      // Disambiguation: by file, by rank, by both; a pinned knight needs none.
      {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1d1", "Rad1"},
      {"4k3/8/8/R7/8/8/4K3/R7 w - - 0 1", "a1a3", "R1a3"},
      {"4k3/8/8/8/8/Q7/4K3/Q1Q5 w - - 0 1", "a1b2", "Qa1b2"},
      {"4k3/8/8/8/8/Q7/4K3/Q1Q5 w - - 0 1", "c1b2", "Qcb2"},
      {"4k3/8/5b2/6N1/7K/2N5/8/8 w - - 0 1", "c3e4", "Ne4"},
      // Promotions, with capture and check.
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", "b8=Q+"},
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8n", "bxa8=N"},
      // Castling.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
      {"r3k2r/8/8/8/8/8/8/R2K3R b kq - 0 1", "e8c8", "O-O-O+"},
  };
  for (const WriteCase& c : cases) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    const Move move = legalMoveFromText(c.move);
    ASSERT_NE(move, 0u) << c.move << " in " << c.fen;
    EXPECT_EQ(sanText(game.board, game.board.position.sideToMove, 1, move), c.san) << c.move << " in " << c.fen;
  }
}

// Writes every legal move of the game position and reads it back: the same
// move, and no two moves with one text; returns the number of moves.
static size_t expectEveryMoveReadBack(const std::string& fen) {
  Board& b = game.board;
  const Side side = b.position.sideToMove;
  generateAllMoves(b, side, 1);
  std::vector<Move> legal;
  for (Move i = 1; i <= b.moveList[1][0]; i++) {
    const Move m = b.moveList[1][i];
    if (makeMove(b, side, m, 1)) legal.push_back(m);
    unmakeMove(b, side, m, 1);
  }
  std::set<std::string> texts;
  for (Move m : legal) {
    const std::string text = sanText(b, side, 1, m);
    texts.insert(text);
    int status = -1;
    EXPECT_EQ(moveFromSan(b, text, status), m) << text << " in " << fen;
  }
  EXPECT_EQ(texts.size(), legal.size()) << fen;
  return legal.size();
}

TEST(BoardSan, EveryMoveOfThePerftPositionsReadsBack) {
  size_t moves = 0;
  for (const PerftCase& c : loadPerftSuite()) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    moves += expectEveryMoveReadBack(c.fen);
  }
  setOption("UCI_Chess960", "true");
  for (const PerftCase& c : loadPerftFile("chess960-castling.epd")) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    moves += expectEveryMoveReadBack(c.fen);
  }
  // The two files hold some 190 positions.
  EXPECT_GT(moves, 3000u);
}
