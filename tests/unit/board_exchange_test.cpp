// Exchange evaluation, the pin test, check evasions, checking moves and the
// validation of moves from outside.
#include <gtest/gtest.h>

#include <set>

#include "board/attacks.h"
#include "board/evasions.h"
#include "board/exchange.h"
#include "board/validate.h"
#include "board_helpers.h"
#include "test_support.h"

// The generated move of the side to move written as text.
static Move generated(const std::string& text) {
  generateAllMoves(game.board, game.board.position.sideToMove, 1);
  const Move m = findInRow(game.board.moveList[1], text);
  EXPECT_NE(m, 0u) << text << " not generated; have " << rowText(game.board.moveList[1]);
  return m;
}

TEST(StaticExchange, Examples) {
  struct Case {
    const char* fen;
    const char* move;
    int expected;
  };
  const Case cases[] = {
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 400},            // undefended knight
      {"4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 300},          // defended by a pawn
      {"4k3/8/5n2/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", -1100},         // queen for a pawn
      {"3rk3/8/8/3p4/8/8/3R4/3R2K1 w - - 0 1", "d2d5", 100},         // the d1 rook joins behind
      {"r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q", 1800},           // capture-promotion
      {"r3k3/1P6/1n6/8/8/8/8/4K3 w - - 0 1", "b7a8q", 700},          // ... recaptured
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0},              // en passant counts 0
      {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 100},             // a free pawn
      {"3qk3/8/8/3p4/8/8/3R4/3QK3 w - - 0 1", "d2d5", 100},           // queens x-ray both ways
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", 0},                  // a quiet move
      {"4k3/1r6/8/8/8/8/8/R3K3 w - - 0 1", "a1a7", -600},             // to a guarded square
      {"1k6/8/8/8/8/8/8/B3K2R w - - 0 1", "h1h8", 600 - 600},         // rook for the king's guard
      {"4k3/8/8/2b5/8/4B3/8/4K3 b - - 0 1", "c5e3", 400},             // bishop trade
      {"4k3/8/8/2b5/8/4B3/5P2/4K3 b - - 0 1", "c5e3", 0},             // bishop trade, recaptured
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    const Move m = generated(c.move);
    EXPECT_EQ(staticExchange(game.board.position, game.board.position.sideToMove, m), c.expected) << c.fen << " " << c.move;
  }
}

TEST(PinTest, Examples) {
  ASSERT_TRUE(setUp("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1"));
  EXPECT_EQ(isPinned(game.board.position, white, sq("e1"), sq("e2")), 1);
  EXPECT_EQ(isPinned(game.board.position, white, sq("e1"), sq("e3")), 0);   // the knight stands nearer the king
  EXPECT_EQ(isPinned(game.board.position, white, sq("e1"), sq("d2")), 0);
  ASSERT_TRUE(setUp("4r1k1/8/8/8/8/8/8/4K3 w - - 0 1"));
  EXPECT_EQ(isPinned(game.board.position, white, sq("e1"), sq("e4")), 1);   // what stands on the square is not looked at
  ASSERT_TRUE(setUp("4b1k1/8/8/8/8/8/4N3/4K3 w - - 0 1"));
  EXPECT_EQ(isPinned(game.board.position, white, sq("e1"), sq("e2")), 0);   // a bishop does not pin on a file
  ASSERT_TRUE(setUp("4r1k1/8/8/4p3/8/8/4N3/4K3 w - - 0 1"));
  EXPECT_EQ(isPinned(game.board.position, white, sq("e1"), sq("e2")), 0);   // another man in between
  ASSERT_TRUE(setUp("4k3/8/8/b7/8/8/3N4/4K3 w - - 0 1"));
  EXPECT_EQ(isPinned(game.board.position, white, sq("e1"), sq("d2")), 1);   // diagonal
  ASSERT_TRUE(setUp("4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1"));
  EXPECT_EQ(isPinned(game.board.position, black, sq("e8"), sq("e4")), 1);   // an uncovering knight
  EXPECT_EQ(isPinned(game.board.position, white, sq("a1"), sq("e4")), 0);
}

TEST(Evasions, Examples) {
  // Double check by the rook e8 and the knight d3: king moves only, although
  // the rook d1 could take the knight.
  ASSERT_TRUE(setUp("4r1k1/8/8/8/8/3n4/8/3RK3 w - - 0 1"));
  generateEvasions(game.board, white, 1);
  EXPECT_EQ(rowText(game.board.tacticalList[1]), "e1f1 e1d2");

  // Single check on the e-file: the bishop may block or take.
  ASSERT_TRUE(setUp("4r1k1/8/8/1B6/8/8/8/4K3 w - - 0 1"));
  generateEvasions(game.board, white, 1);
  EXPECT_EQ(rowText(game.board.tacticalList[1]), "e1d1 e1f1 e1d2 e1f2 b5e2 b5e8");
  // A knight pinned on d2 by the bishop a5 adds nothing.
  ASSERT_TRUE(setUp("4r1k1/8/8/bB6/8/8/3N4/4K3 w - - 0 1"));
  generateEvasions(game.board, white, 1);
  EXPECT_EQ(rowText(game.board.tacticalList[1]), "e1d1 e1f1 e1f2 b5e2 b5e8");

  // The pawn that has just stepped e2-e4 gives check; d4xe3 removes it.
  ASSERT_TRUE(setUp("8/8/8/3k4/3pP3/8/8/4K3 b - e3 0 1"));
  generateEvasions(game.board, black, 1);
  const Move ep = findInRow(game.board.tacticalList[1], "d4e3");
  EXPECT_EQ(ep, makeMoveWord(sq("d4"), sq("e3"), pawn, pawn, 0) | captureFlag | enPassantFlag);
  // An en-passant capture that blocks a bishop's check.
  ASSERT_TRUE(setUp("K7/8/8/2B5/4Pp2/8/8/6k1 b - e3 0 1"));
  ASSERT_EQ(game.board.plyStack[1].inCheck, 1);
  generateEvasions(game.board, black, 1);
  EXPECT_NE(findInRow(game.board.tacticalList[1], "f4e3"), 0u) << rowText(game.board.tacticalList[1]);

  // Without an en-passant square no en-passant evasion appears, even with the
  // checking pawn on a2 and a black pawn that could reach a1.
  ASSERT_TRUE(setUp("8/8/8/8/8/1k6/Pp6/4K3 b - - 0 1"));
  ASSERT_EQ(game.board.plyStack[1].epSquare, 0);
  generateEvasions(game.board, black, 1);
  for (Move i = 1; i <= game.board.tacticalList[1][0]; i++)
    EXPECT_FALSE(game.board.tacticalList[1][i] & enPassantFlag) << moveText(game.board.tacticalList[1][i]);
  EXPECT_EQ(findInRow(game.board.tacticalList[1], "b2a1q"), 0u);

  // Blocking by a double push; squares behind the lifted king count as attacked.
  ASSERT_TRUE(setUp("k7/8/8/8/r5K1/8/5P2/8 w - - 0 1"));
  generateEvasions(game.board, white, 1);
  EXPECT_EQ(rowText(game.board.tacticalList[1]), "g4f3 g4g3 g4h3 g4f5 g4g5 g4h5 f2f4");
  // Taking the checker or blocking with a promotion: four words each.
  ASSERT_TRUE(setUp("r6K/1P6/8/8/8/8/8/k7 w - - 0 1"));
  generateEvasions(game.board, white, 1);
  EXPECT_EQ(rowText(game.board.tacticalList[1]),
            "h8g7 h8h7 b7a8q b7a8n b7a8r b7a8b b7b8q b7b8n b7b8r b7b8b");
}

// Positions in check met in a shallow walk of the suite.
static void forEachPositionInCheck(void (*visit)(const std::string& fen, Side side, int ply)) {
  for (const auto& c : loadPerftSuite()) {
    ASSERT_TRUE(setUp(c.fen));
    const Side side = game.board.position.sideToMove;
    generateAllMoves(game.board, side, 1);
    for (Move i = 1; i <= game.board.moveList[1][0]; i++) {
      const Move m = game.board.moveList[1][i];
      if (makeMove(game.board, side, m, 1)) {
        generateAllMoves(game.board, side ^ 1, 2);
        for (Move k = 1; k <= game.board.moveList[2][0]; k++) {
          const Move r = game.board.moveList[2][k];
          if (makeMove(game.board, side ^ 1, r, 2)) {
            const PlyState& ps = game.board.plyStack[3];
            if (attackedBy(game.board.position, side ^ 1, ps.kingSquare[side]))
              visit(c.fen, side, 3);
          }
          unmakeMove(game.board, side ^ 1, r, 2);
        }
        const PlyState& ps = game.board.plyStack[2];
        if (attackedBy(game.board.position, side, ps.kingSquare[side ^ 1]))
          visit(c.fen, side ^ 1, 2);
      }
      unmakeMove(game.board, side, m, 1);
    }
  }
}

static int positionsInCheck;

static void compareEvasions(const std::string& fen, Side side, int ply) {
  positionsInCheck++;
  generateAllMoves(game.board, side, ply);
  const std::vector<Move> expected = legalWords(game.board.moveList[ply], side, ply);
  generateEvasions(game.board, side, ply);
  const std::vector<Move> words = rowWords(game.board.tacticalList[ply]);
  EXPECT_EQ(std::set<Move>(words.begin(), words.end()).size(), words.size()) << fen;
  EXPECT_EQ(legalWords(game.board.tacticalList[ply], side, ply), expected)
      << fen << " ply " << ply << ": " << rowText(game.board.tacticalList[ply]);
  // King moves are tested before they are written.
  for (Move w : words)
    if (movePiece(w) == king) {
      EXPECT_EQ(makeMove(game.board, side, w, ply), 1) << fen << " " << moveText(w);
      unmakeMove(game.board, side, w, ply);
    }
}

TEST(Evasions, SameLegalMovesAsTheFullGenerator) {
  positionsInCheck = 0;
  forEachPositionInCheck(compareEvasions);
  EXPECT_GT(positionsInCheck, 1000);
}

TEST(Checks, UncoveringKnightAndQueenScores) {
  // The knight e4 screens the rook e1 from the king e8: every knight move,
  // scored discoveredCheckMark; the rook itself has no checking move.
  ASSERT_TRUE(setUp("4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1"));
  for (int i = 0; i < moveRowSize; i++) game.board.tacticalScore[1][i] = 55;
  generateChecks(game.board, white, 1, game.board.position.whitePieces, game.board.position.blackPieces);
  EXPECT_EQ(rowText(game.board.tacticalList[1]), "e4d2 e4f2 e4c3 e4g3 e4c5 e4g5 e4d6 e4f6");
  for (Move i = 1; i <= game.board.tacticalList[1][0]; i++) EXPECT_EQ(game.board.tacticalScore[1][i], discoveredCheckMark);

  // Queen checks score 0 whatever the array held.
  ASSERT_TRUE(setUp("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1"));
  for (int i = 0; i < moveRowSize; i++) game.board.tacticalScore[1][i] = 55;
  generateChecks(game.board, white, 1, game.board.position.whitePieces, game.board.position.blackPieces);
  EXPECT_EQ(rowText(game.board.tacticalList[1]), "a1a4 a1e5 a1a8 a1h8");
  for (Move i = 1; i <= game.board.tacticalList[1][0]; i++) EXPECT_EQ(game.board.tacticalScore[1][i], 0);
}

TEST(Checks, TargetsAndPawns) {
  // Black king e5. The knight checks from d3 and, taking a pawn, from c4; the
  // d-pawn by its double step; the g-pawn by taking the knight on f4; the
  // pawn on g7 is left to the capture generator. Captures of men in the
  // target set are left out.
  ASSERT_TRUE(setUp("8/6P1/8/4k3/2p2n2/6P1/1N1P4/4K3 w - - 0 1"));
  generateChecks(game.board, white, 1, 0, 0);
  EXPECT_EQ(rowText(game.board.tacticalList[1]), "b2d3 b2c4 d2d4 g3f4");
  generateChecks(game.board, white, 1, 0, game.board.position.blackPieces);
  EXPECT_EQ(rowText(game.board.tacticalList[1]), "b2d3 d2d4");
  generateChecks(game.board, white, 1, game.board.position.whitePieces, 0);   // black's targets do not count
  EXPECT_EQ(rowText(game.board.tacticalList[1]), "b2d3 b2c4 d2d4 g3f4");
}

TEST(Checks, EveryCheckingMoveIsGenerated) {
  int checkingMoves = 0;
  for (const auto& c : loadPerftSuite()) {
    ASSERT_TRUE(setUp(c.fen));
    const Side side = game.board.position.sideToMove;
    generateAllMoves(game.board, side, 1);
    const Move rootCount = game.board.moveList[1][0];
    for (Move i = 0; i <= rootCount; i++) {
      const Move m = i ? game.board.moveList[1][i] : 0;
      if (m && !makeMove(game.board, side, m, 1)) {
        unmakeMove(game.board, side, m, 1);
        continue;
      }
      // The side that gives check, at the root and one move deeper.
      const Side mover = m ? side ^ 1 : side;
      const int ply = m ? 2 : 1;
      const Square enemyKing =
          game.board.plyStack[ply].kingSquare[mover ^ 1];
      const Bitboard queenChecks = rookAttacks(game.board.position, enemyKing) | bishopAttacks(game.board.position, enemyKing);
      const std::string where = c.fen + " after " + (m ? moveText(m) : "nothing") + ": ";

      generateChecks(game.board, mover, ply, 0, 0);
      const std::vector<Move> checks = rowWords(game.board.tacticalList[ply]);
      for (Move k = 1; k <= game.board.tacticalList[ply][0]; k++) {
        const Move w = game.board.tacticalList[ply][k];
        if (game.board.tacticalScore[ply][k] == 0) {   // a direct check
          makeMove(game.board, mover, w, ply);
          EXPECT_EQ(attackedBy(game.board.position, mover, enemyKing), 1) << where << moveText(w);
          unmakeMove(game.board, mover, w, ply);
        } else {
          EXPECT_EQ(game.board.tacticalScore[ply][k], -100) << where << moveText(w);
          EXPECT_EQ(isPinned(game.board.position, mover ^ 1, enemyKing, moveFrom(w)), 1) << where << moveText(w);
        }
      }

      // King moves, promotions, en passant and queens uncovering a check are
      // not tried by this generator.
      generateAllMoves(game.board, mover, ply);
      const Move* row = game.board.moveList[ply];
      for (Move k = 1; k <= row[0]; k++) {
        const Move w = row[k];
        const bool excluded = movePiece(w) == king || (w & (promotionFlag | enPassantFlag)) ||
                              (movePiece(w) == queen && !(queenChecks & squareMask[moveTo(w)]));
        if (excluded) continue;
        const int legal = makeMove(game.board, mover, w, ply);
        const bool check = legal && attackedBy(game.board.position, mover, enemyKing);
        unmakeMove(game.board, mover, w, ply);
        if (!check) continue;
        checkingMoves++;
        EXPECT_TRUE(std::binary_search(checks.begin(), checks.end(), w)) << where << moveText(w);
      }
      if (m) unmakeMove(game.board, side, m, 1);
    }
  }
  EXPECT_GT(checkingMoves, 500);
}

TEST(Validate, Examples) {
  ASSERT_TRUE(setUp(startPositionFen));
  EXPECT_EQ(validateMove(game.board, white, makeMoveWord(sq("e2"), sq("e4"), pawn, 0, 0), 1), 1);
  EXPECT_EQ(validateMove(game.board, white, makeMoveWord(sq("e2"), sq("e3"), pawn, 0, 0), 1), 1);
  EXPECT_EQ(validateMove(game.board, white, makeMoveWord(sq("e2"), sq("e5"), pawn, 0, 0), 1), 0);
  EXPECT_EQ(validateMove(game.board, white, makeMoveWord(sq("b1"), sq("c3"), knight, 0, 0), 1), 1);
  EXPECT_EQ(validateMove(game.board, white, makeMoveWord(sq("b1"), sq("c3"), knight, pawn, 0), 1), 0);
  EXPECT_EQ(validateMove(game.board, white, makeMoveWord(sq("b1"), sq("d2"), knight, 0, 0), 1), 0);   // own man
  EXPECT_EQ(validateMove(game.board, white, makeMoveWord(sq("f1"), sq("c4"), bishop, 0, 0), 1), 0);   // e2 blocks
  EXPECT_EQ(validateMove(game.board, white, makeMoveWord(sq("b1"), sq("c3"), bishop, 0, 0), 1), 0);   // wrong type
  EXPECT_EQ(validateMove(game.board, white, makeMoveWord(sq("b1"), sq("c3"), 0, 0, 0), 1), 0);
  EXPECT_EQ(validateMove(game.board, black, makeMoveWord(sq("b1"), sq("c3"), knight, 0, 0), 1), 0);  // not black's
  EXPECT_EQ(validateMove(game.board, black, makeMoveWord(sq("e7"), sq("e5"), pawn, 0, 0), 1), 1);
  EXPECT_EQ(validateMove(game.board, white, makeMoveWord(sq("e2"), sq("e4"), pawn, 0, 0) | (Move)(70 << 8), 1), 0);

  // Castling: the generator's conditions plus a safe destination.
  struct { const char* fen; Move move; int expected; } castles[] = {
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", whiteShortCastle, 1},
      {"4k1r1/8/8/8/8/8/8/4K2R w K - 0 1", whiteShortCastle, 0},   // g1 attacked
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", whiteShortCastle, 0},      // no right
      {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", whiteLongCastle, 0},    // c1 attacked
      {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", whiteLongCastle, 1},    // b1 may be attacked
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", blackLongCastle, 1},
      {"r3k3/8/8/8/8/8/8/2R1K3 b q - 0 1", blackLongCastle, 0},
      {"4k2r/8/8/8/8/8/8/4K3 b k - 0 1", blackShortCastle, 1},
  };
  for (const auto& c : castles) {
    ASSERT_TRUE(setUp(c.fen));
    EXPECT_EQ(validateMove(game.board, game.board.position.sideToMove, c.move, 1), c.expected) << c.fen;
  }

  // En passant as the book writes it: captured type 0.
  ASSERT_TRUE(setUp("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"));
  const Move exd6 = makeMoveWord(sq("e5"), sq("d6"), pawn, 0, 0) | captureFlag | enPassantFlag;
  EXPECT_EQ(validateMove(game.board, white, exd6, 1), 1);
  game.board.plyStack[1].epSquare = 0;
  EXPECT_EQ(validateMove(game.board, white, exd6, 1), 0);
}

TEST(Validate, AcceptsEveryGeneratedMove) {
  for (const auto& c : loadPerftSuite()) {
    ASSERT_TRUE(setUp(c.fen));
    const Side side = game.board.position.sideToMove;
    generateAllMoves(game.board, side, 1);
    for (Move i = 1; i <= game.board.moveList[1][0]; i++) {
      Move m = game.board.moveList[1][i];
      if (m & enPassantFlag) m &= ~((Move)15 << 20);   // the book's form
      int expected = 1;
      if (m & castleFlag) {   // validation also wants a safe destination
        expected = makeMove(game.board, side, m, 1);
        unmakeMove(game.board, side, m, 1);
      }
      EXPECT_EQ(validateMove(game.board, side, m, 1), expected) << c.fen << " " << moveText(m);
    }
  }
}
