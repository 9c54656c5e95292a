// Moves in standard algebraic notation, as the book builder reads them.
#include <gtest/gtest.h>

#include <string>

#include "board/output.h"
#include "book/notation.h"
#include "test_support.h"

static const char* const start = startPositionFen;

struct SanCase {
  const char* fen;
  const char* san;
  const char* expected;   // long algebraic text, or "" when no move is found
  int status;
};

TEST(BookSan, ResolvesMovesOnTheBoard) {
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
