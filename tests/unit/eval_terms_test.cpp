// Numeric examples of the evaluation terms: the driver's boundaries, pawn
// structure and shelter, pieces, king safety, passed pawns and endgames.
#include <gtest/gtest.h>

#include "board/attacks.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "eval/endgame.h"
#include "eval/evalstate.h"
#include "eval/evaluate.h"
#include "eval/kingsafety.h"
#include "eval/passedpawns.h"
#include "eval/pawnhash.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "eval/weights.h"
#include "eval_test_support.h"
#include "test_support.h"

// The examples are written in the weights, so that they hold whatever the
// fit made of them. The operators stand beside ScorePair for the test macros.
static ScorePair operator+(ScorePair a, ScorePair b) { return {a.mg + b.mg, a.eg + b.eg}; }
static ScorePair operator-(ScorePair a, ScorePair b) { return {a.mg - b.mg, a.eg - b.eg}; }
static ScorePair operator*(int n, ScorePair a) { return {n * a.mg, n * a.eg}; }
static bool operator==(ScorePair a, ScorePair b) { return a.mg == b.mg && a.eg == b.eg; }
static std::ostream& operator<<(std::ostream& out, ScorePair a) { return out << "{" << a.mg << ", " << a.eg << "}"; }

namespace {

const int fullAlpha = -infinityScore, fullBeta = infinityScore;

int fullEval(Side side) { return evaluate(gameEval(), side, 1, fullAlpha, fullBeta); }

ScorePair weight(int index) { return evalWeights[index]; }
// The entry of a table of 64 that a man of side on square reads.
ScorePair table(int first, Side side, const char* square) { return evalWeights[first + boardEntry(side, sq(square))]; }
// The middlegame tempo, all that the start position's evaluation holds.
int tempo() { return weight(wTempo).mg; }

}  // namespace

TEST(EvalDriver, StartPositionIsTheTempoForEitherSide) {
  ASSERT_TRUE(setUp(startPositionFen));
  EXPECT_EQ(fullEval(white), tempo());
  ASSERT_TRUE(setUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"));
  EXPECT_EQ(fullEval(black), tempo());
  // The console command always asks for white.
  EXPECT_EQ(linesOf(runCommand("eval"))[0], "Evaluation  " + std::to_string(tempo()));
}

TEST(EvalDriver, LazyExitBoundary) {
  EXPECT_TRUE(lazyCutoff(300, 99, 100));
  EXPECT_FALSE(lazyCutoff(299, 99, 100));
  EXPECT_TRUE(lazyCutoff(-101, 99, 100));
  EXPECT_FALSE(lazyCutoff(-100, 99, 100));

  // The same boundary on a real middlegame: a window far below returns the
  // lazy value s; shifted so that s - 200 = beta it still returns s, one
  // higher the full value comes back.
  ASSERT_TRUE(setUp("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
  const int full = fullEval(white);
  const int s = evaluate(gameEval(), white, 1, -infinityScore, -infinityScore + 1);
  ASSERT_NE(full, s) << "the piece terms should move this position";
  EXPECT_EQ(evaluate(gameEval(), white, 1, s - 201, s - 200), s);
  EXPECT_EQ(evaluate(gameEval(), white, 1, s - 200, s - 199), full);
  EXPECT_EQ(evaluate(gameEval(), white, 1, s + 200, s + 201), s);
  EXPECT_EQ(evaluate(gameEval(), white, 1, s + 199, s + 200), full);
  // A window wider than one never exits early.
  EXPECT_EQ(evaluate(gameEval(), white, 1, s - 1000, s - 200), full);
  // Nor does a side with 12 units or fewer (white: knight and two bishops).
  ASSERT_TRUE(setUp("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/7p/PPPBBPPP/4K3 w kq - 0 1"));
  const int reduced = fullEval(white);
  EXPECT_EQ(evaluate(gameEval(), white, 1, -infinityScore, -infinityScore + 1), reduced);
}

TEST(EvalDriver, OppositeBishopsHalveUpToAPawnDifferenceOfTwo) {
  // White bishop f1 (light), black bishop f8 (dark); five white pawns, three black.
  ASSERT_TRUE(setUp("4kb2/p1p1p3/8/8/8/8/PPPPP3/4KB2 w - - 0 1"));
  EXPECT_EQ(oppositeBishopCorrection(game.board.position, 101, 3, 3), 50);
  EXPECT_EQ(oppositeBishopCorrection(game.board.position, -101, 3, 3), -50);
  // Six white pawns against three.
  ASSERT_TRUE(setUp("4kb2/p1p1p3/8/8/8/8/PPPPP2P/4KB2 w - - 0 1"));
  EXPECT_EQ(oppositeBishopCorrection(game.board.position, 101, 3, 3), 101);
  // Bishops of the same colour (c8 is light).
  ASSERT_TRUE(setUp("2b1k3/p1p1p3/8/8/8/8/PPPPP3/4KB2 w - - 0 1"));
  EXPECT_EQ(oppositeBishopCorrection(game.board.position, 101, 3, 3), 101);
}

TEST(EvalDriver, DivisionsTruncateTowardZero) {
  gameEval().scale[white] = 64;
  gameEval().scale[black] = 8;
  EXPECT_EQ(applyDrawScales(gameEval(), -3), 0);
  EXPECT_EQ(applyDrawScales(gameEval(), -100), -12);
  EXPECT_EQ(applyDrawScales(gameEval(), 7), 7);
  gameEval().scale[white] = 0;
  EXPECT_EQ(applyDrawScales(gameEval(), 7), 0);
  gameEval().scale[white] = 8;
  EXPECT_EQ(applyDrawScales(gameEval(), 100), 12);
  EXPECT_EQ(interpolate(-25, 0, 1), -1);
  EXPECT_EQ(interpolate(0, -25, 23), -1);
  EXPECT_EQ(interpolate(-47, 0, 12), -23);
  EXPECT_EQ(interpolate(50, 100, 12), 75);
}

TEST(EvalDriver, KingsAndPawnsDoubleTheEndgameScore) {
  // Only the a-pawn, the kings far from it (their tables cancel). Endgame:
  // the pawn, the tempo, isolated on an open file, its table and its bonus as
  // a passed pawn on rank 2, whose road counts nothing there; doubled, and
  // with no pieces the phase is 0.
  ASSERT_TRUE(setUp("7k/8/8/8/8/8/P7/7K w - - 0 1"));
  const ScorePair sum = weight(wPawnValue) + weight(wTempo) + weight(wIsolatedPawn) + weight(wWeakPawnOpenFile) +
                        table(wPawnTable, white, "a2") + weight(wPassedPawn + 1);
  EXPECT_EQ(fullEval(white), 2 * sum.eg);
}

struct PawnCase {
  const char* fen;
  ScorePair score;
  int whitePassed, blackPassed;
};

TEST(EvalPawns, StructureExamples) {
  const ScorePair isolatedOpen = weight(wIsolatedPawn) + weight(wWeakPawnOpenFile);
  const PawnCase cases[] = {
      {startPositionFen, {0, 0}, 0, 0},
      // a2 and c2 isolated, b4 isolated, each on a file free in front; none
      // passed, none a candidate.
      {"4k3/8/8/8/1p6/8/P1P5/4K3 w - - 0 1",
       2 * isolatedOpen + table(wPawnTable, white, "a2") + table(wPawnTable, white, "c2") -
           (isolatedOpen + table(wPawnTable, black, "b4")),
       0, 0},
      // e4 and d5 are both passed (the bonus is the passed pawns' own term).
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1",
       isolatedOpen + table(wPawnTable, white, "e4") - (isolatedOpen + table(wPawnTable, black, "d5")), 16, 8},
      // Doubled e2/e3: both isolated, e2 doubled, e3 with a free file in front.
      {"4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1",
       2 * weight(wIsolatedPawn) + weight(wDoubledPawn) + weight(wWeakPawnOpenFile) +
           table(wPawnTable, white, "e2") + table(wPawnTable, white, "e3"),
       16, 0},
      // e3 supported from d2 and f2; d2 and f2 can step up to e3's level, so
      // none is backward: the tables alone.
      {"4k3/8/8/8/8/4P3/3P1P2/4K3 w - - 0 1",
       table(wPawnTable, white, "e3") + table(wPawnTable, white, "d2") + table(wPawnTable, white, "f2"),
       8 | 16 | 32, 0},
  };
  for (const PawnCase& c : cases) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    const ScorePair score = computePawnStructure(gameEval());
    EXPECT_EQ(score, c.score) << c.fen;
    EXPECT_EQ(gameEval().passedFiles[white], c.whitePassed) << c.fen;
    EXPECT_EQ(gameEval().passedFiles[black], c.blackPassed) << c.fen;
  }
}

TEST(EvalPawns, ShelterValues) {
  struct ShelterCase {
    const char* fen;
    int whiteKingside, blackKingside;
  };
  const ShelterCase cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 160, 160},
      {"4k3/5ppp/8/8/8/8/5PPP/4K3 w - - 0 1", 0, 0},
      {"4k3/5pp1/7p/8/8/6P1/5P1P/4K3 w - - 0 1", 20, 10},
      // A black pawn storming g4 against the white king side: 0 + storm of rank 5 (20).
      {"4k3/5ppp/8/8/6p1/8/5PPP/4K3 w - - 0 1", 20, 0},
      // Black pawns on f3 and g3 before an empty king side: g 2 * 40 + 30, f 40 + 30, h 40.
      {"4k3/8/8/8/8/5pp1/8/4K3 w - - 0 1", 220, 2 * 34 + 34 + 40},
      {"4k3/8/8/8/8/5ppp/8/4K3 w - - 0 1", 250, 2 * 34 + 34 + 34},
  };
  for (const ShelterCase& c : cases) {
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    computePawnStructure(gameEval());
    EXPECT_EQ(gameEval().shelter[white][shelterKingside], c.whiteKingside) << c.fen;
    EXPECT_EQ(gameEval().shelter[black][shelterKingside], c.blackKingside) << c.fen;
  }
  // No pawns at all: every value is 2 * 40 + 40 + 40.
  ASSERT_TRUE(setUp("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
  computePawnStructure(gameEval());
  for (int i = 0; i < 4; i++) EXPECT_EQ(gameEval().shelter[white][i], 160);
}

TEST(EvalPawns, ShelterPenaltyOfAKingOnTheEFile) {
  initTestEngine();
  const int ply = 10;
  gameEval().kingSq[white] = sq("e1");
  gameEval().shelter[white][shelterKingside] = 20;
  gameEval().shelter[white][shelterQueenside] = 60;
  gameEval().shelter[white][shelterEFile] = 100;
  gameEval().shelter[white][shelterDFile] = 0;
  game.board.plyStack[ply].castleRights = 1 | 2;
  EXPECT_EQ(shelterPenalty(gameEval(), white, ply), 60);
  game.board.plyStack[ply].castleRights = 2;
  EXPECT_EQ(shelterPenalty(gameEval(), white, ply), 80);
  game.board.plyStack[ply].castleRights = 0;
  EXPECT_EQ(shelterPenalty(gameEval(), white, ply), 100);
  gameEval().kingSq[white] = sq("g1");
  EXPECT_EQ(shelterPenalty(gameEval(), white, ply), 20);
  gameEval().kingSq[white] = sq("d1");
  EXPECT_EQ(shelterPenalty(gameEval(), white, ply), 0);
  gameEval().kingSq[black] = sq("e8");
  gameEval().shelter[black][shelterKingside] = 21;
  gameEval().shelter[black][shelterQueenside] = 60;
  gameEval().shelter[black][shelterEFile] = 100;
  game.board.plyStack[ply].castleRights = 4 | 1;
  EXPECT_EQ(shelterPenalty(gameEval(), black, ply), 60);   // (100 + 21) / 2
}

TEST(EvalPawns, HashHitGivesWhatAMissComputes) {
  initTestEngine();
  resizePawnHash(gameEval());
  for (const std::string& fen : variedPositions()) {
    ASSERT_TRUE(setUp(fen));
    if (!(game.board.position.whitePawns | game.board.position.blackPawns)) continue;
    const ScorePair fresh = computePawnStructure(gameEval());
    const int passed[2] = {gameEval().passedFiles[white], gameEval().passedFiles[black]};
    int shelter[8];
    for (int i = 0; i < 4; i++) shelter[i] = gameEval().shelter[white][i], shelter[4 + i] = gameEval().shelter[black][i];
    for (int round = 0; round < 2; round++) {   // the first may miss, the second hits
      gameEval().passedFiles[white] = gameEval().passedFiles[black] = -1;
      for (int i = 0; i < 4; i++) gameEval().shelter[white][i] = gameEval().shelter[black][i] = -1;
      const ScorePair cached = evaluatePawns(gameEval(), 1);
      EXPECT_EQ(cached.mg, fresh.mg) << fen;
      EXPECT_EQ(cached.eg, fresh.eg) << fen;
      EXPECT_EQ(gameEval().passedFiles[white], passed[0]) << fen;
      EXPECT_EQ(gameEval().passedFiles[black], passed[1]) << fen;
      for (int i = 0; i < 4; i++) {
        EXPECT_EQ(gameEval().shelter[white][i], shelter[i]) << fen;
        EXPECT_EQ(gameEval().shelter[black][i], shelter[4 + i]) << fen;
      }
    }
  }
}

TEST(EvalPawns, TableSizesAlwaysGiveAUsableTable) {
  initTestEngine();
  const long configured = pawnHashEntries;
  ASSERT_TRUE(setUp(startPositionFen));
  for (long entries : {3L * 65536, 1L, 0L, -5L, 100000L}) {
    pawnHashEntries = entries;
    resizePawnHash(gameEval());
    EXPECT_GE(pawnHashEntries, 1);
    EXPECT_EQ(pawnHashMask, pawnHashEntries - 1);
    EXPECT_EQ(fullEval(white), tempo());
    EXPECT_EQ(fullEval(white), tempo());
  }
  pawnHashEntries = configured;
  resizePawnHash(gameEval());
  EXPECT_EQ(pawnHashEntries, configured);
}

// Piece terms of the set-up position alone, with the working variables the
// driver would have set before them.
static ScorePair pieceTerms(const std::string& fen) {
  EXPECT_TRUE(setUpForTerms(fen)) << fen;
  gameEval().kingZone[white] = kingAttacks[gameEval().kingSq[white]] | squareMask[gameEval().kingSq[white]];
  gameEval().kingZone[black] = kingAttacks[gameEval().kingSq[black]] | squareMask[gameEval().kingSq[black]];
  evaluatePieces(gameEval(), 1);
  return {gameEval().mgScore, gameEval().egScore};
}

TEST(EvalPieces, KnightOutposts) {
  // Knight d5: its table, eight free squares, and the outpost once per pawn
  // behind it; pawns in front of it do not count.
  const ScorePair placed = table(wKnightTable, white, "d5") + 8 * weight(wKnightMobility);
  const ScorePair outpost = table(wKnightOutpost, white, "d5");
  const ScorePair twoDefenders = pieceTerms("7k/8/8/3N4/2P1P3/8/8/7K w - - 0 1");
  EXPECT_EQ(twoDefenders, placed + 2 * outpost);
  EXPECT_EQ(pieceTerms("7k/8/8/3N4/2P5/8/8/7K w - - 0 1"), placed + outpost);
  EXPECT_EQ(pieceTerms("7k/8/2P1P3/3N4/8/8/8/7K w - - 0 1"), placed);
  // The black mirror subtracts the same.
  EXPECT_EQ(pieceTerms("7k/8/8/2p1p3/3n4/8/8/7K w - - 0 1"), (ScorePair{0, 0} - twoDefenders));
}

TEST(EvalPieces, RooksQueensAndBishops) {
  // Knight b1 in the start position: a3 and c3, 8 to both; the whole start
  // position's piece terms cancel.
  const ScorePair start = pieceTerms(startPositionFen);
  EXPECT_EQ(start.mg, 0);
  EXPECT_EQ(start.eg, 0);
  // Rook a1 with its king on e1: the a-file and b1..e1 (11 squares), the
  // file open; half open with 10 squares; closed by its own pawn with 4.
  const ScorePair rookA1 = table(wRookTable, white, "a1");
  const ScorePair rookMove = weight(wRookMobility);
  EXPECT_EQ(pieceTerms("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), rookA1 + 11 * rookMove + weight(wRookOpenFile));
  EXPECT_EQ(pieceTerms("4k3/p7/8/8/8/8/8/R3K3 w - - 0 1"), rookA1 + 10 * rookMove + weight(wRookHalfOpenFile));
  EXPECT_EQ(pieceTerms("4k3/8/8/8/8/8/P7/R3K3 w - - 0 1"), rookA1 + 4 * rookMove);
  // Rook a7 (14 squares) with the black king on g8: seventh rank; with the
  // king on g6: not.
  const ScorePair rookA7 = table(wRookTable, white, "a7") + 14 * rookMove + weight(wRookOpenFile);
  EXPECT_EQ(pieceTerms("6k1/R7/8/8/8/8/8/4K3 w - - 0 1"), rookA7 + weight(wRookSeventh));
  EXPECT_EQ(pieceTerms("8/R7/6k1/8/8/8/8/4K3 w - - 0 1"), rookA7);
  // Queen sortie: d3 with a castling right.
  const ScorePair early = pieceTerms("r3k3/8/8/8/8/3Q4/8/4K2R w K - 0 1");
  const ScorePair late = pieceTerms("r3k3/8/8/8/8/3Q4/8/4K2R w - - 0 1");
  EXPECT_EQ(early - late, weight(wQueenSortie));
  // One light bishop f1 hemmed in by four own pawns on light squares: its
  // table, no mobility, the bad bishop four times.
  EXPECT_EQ(pieceTerms("4k3/8/8/8/8/8/P1P1P1P1/4KB2 w - - 0 1"),
            table(wBishopTable, white, "f1") + 4 * weight(wBadBishop));
  // Both bishops shut in on c1 and f1: tables, no mobility, the pair.
  EXPECT_EQ(pieceTerms("4k3/8/8/8/8/8/1PPPPPP1/2B1KB2 w - - 0 1"),
            table(wBishopTable, white, "c1") + table(wBishopTable, white, "f1") + weight(wBishopPair));
}

TEST(EvalKings, AttackBonusExamples) {
  EXPECT_EQ(attackBonus(4, 1), 0);
  EXPECT_EQ(attackBonus(5, 2), 50);
  EXPECT_EQ(attackBonus(7, 3), 105);
  // More attackers than the table has rows: read as sixteen.
  EXPECT_EQ(attackBonus(30, 25), 600);
}

// King terms of the set-up position alone.
static ScorePair kingTerms(const std::string& fen) {
  EXPECT_TRUE(setUpForTerms(fen)) << fen;
  computePawnStructure(gameEval());
  evaluateKings(gameEval(), 1);
  return {gameEval().mgScore, gameEval().egScore};
}

TEST(EvalKings, PlacementShutInRooksAndBackRank) {
  // No pawns: the king tables alone, less the black king's on e8; the rook
  // h1 is shut in by the king on g1 only.
  const ScorePair blackKing = table(wKingTable, black, "e8");
  EXPECT_EQ(kingTerms("4k3/8/8/8/8/8/8/6KR w - - 0 1"),
            table(wKingTable, white, "g1") + weight(wShutInRook) - blackKing);
  EXPECT_EQ(kingTerms("4k3/8/8/8/8/8/8/6RK w - - 0 1"), table(wKingTable, white, "h1") - blackKing);
  EXPECT_EQ(kingTerms("4k3/8/8/8/8/8/7R/7K w - - 0 1"), table(wKingTable, white, "h1") - blackKing);
  EXPECT_EQ(kingTerms("4k3/8/8/8/8/8/8/4K2R w - - 0 1"), table(wKingTable, white, "e1") - blackKing);
  // Back rank of the black king g8 shut by its own pawns (the kings' tables
  // cancel).
  EXPECT_EQ(kingTerms("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"), weight(wBackRank));
  EXPECT_EQ(kingTerms("6k1/5pp1/7p/8/8/8/8/R5K1 w - - 0 1"), (ScorePair{0, 0}));
  // Pawns on files a to c only: the one-wing table read mirrored.
  EXPECT_EQ(kingTerms("8/8/8/1K6/8/8/P7/6k1 w - - 0 1"),
            table(wKingTable, white, "b5") + table(wKingOneWingTable, white, "g5") -
                (table(wKingTable, black, "g1") + table(wKingOneWingTable, black, "b1")));
  EXPECT_EQ(kingTerms("6K1/8/8/8/1k6/8/P7/8 w - - 0 1"),
            table(wKingTable, white, "g8") + table(wKingOneWingTable, white, "b8") -
                (table(wKingTable, black, "b4") + table(wKingOneWingTable, black, "g4")));
}

TEST(EvalPassedPawns, RoadExamples) {
  // a7 with a6 king, black king h1: the bonus of rank 7, and the road
  // k = 780 - 20 + 210 = 970 at the full scale.
  for (Side side : {white, black}) {
    ASSERT_TRUE(setUpForTerms("8/P7/K7/8/8/8/8/7k w - - 0 1"));
    gameEval().passedFiles[white] = 1;
    evaluatePassedPawns(gameEval(), side, 1);
    EXPECT_EQ(gameEval().mgScore, weight(wPassedPawn + 6).mg);
    EXPECT_EQ(gameEval().egScore, weight(wPassedPawn + 6).eg + 970);
  }
  // Relative ranks 2 and 3: the bonuses alone, their roads scaled to nothing.
  ASSERT_TRUE(setUpForTerms("7k/8/8/8/8/1P6/P7/K7 w - - 0 1"));
  gameEval().passedFiles[white] = 1 | 2;
  evaluatePassedPawns(gameEval(), white, 1);
  EXPECT_EQ(gameEval().mgScore, weight(wPassedPawn + 1).mg + weight(wPassedPawn + 2).mg);
  EXPECT_EQ(gameEval().egScore, weight(wPassedPawn + 1).eg + weight(wPassedPawn + 2).eg);
  // Doubled passers: only the front one (e5) counts.
  ASSERT_TRUE(setUpForTerms("7k/8/8/4P3/8/8/4P3/K7 w - - 0 1"));
  gameEval().passedFiles[white] = 16;
  evaluatePassedPawns(gameEval(), white, 1);
  EXPECT_EQ(gameEval().mgScore, weight(wPassedPawn + 4).mg);
  // A black piece on the stop square: no 40, 50 or 600.
  // e5, stop e6 (black knight), white king a1 (d = 5 to e6), black king h8 (d = 3):
  // k = 80 + 10 - 50 + 90 = 130, scale 30: (30 * 130 + 32) / 64 = 61.
  ASSERT_TRUE(setUpForTerms("7k/8/4n3/4P3/8/8/8/K7 w - - 0 1"));
  gameEval().passedFiles[white] = 16;
  evaluatePassedPawns(gameEval(), white, 1);
  EXPECT_EQ(gameEval().egScore, weight(wPassedPawn + 4).eg + 61);
}

TEST(EvalPassedPawns, RuleOfTheSquare) {
  ASSERT_TRUE(setUpForTerms("7k/8/8/4P3/8/8/8/K7 w - - 0 1"));
  EXPECT_TRUE(kingInSquare(gameEval(), black, black, sq("e5")));   // 3 <= 4
  EXPECT_TRUE(kingInSquare(gameEval(), black, white, sq("e5")));   // 3 <= 3
  gameEval().kingSq[black] = sq("a2");
  EXPECT_FALSE(kingInSquare(gameEval(), black, black, sq("e5")));  // 6 > 4
  ASSERT_TRUE(setUpForTerms("k7/8/8/8/4p3/8/8/7K w - - 0 1"));
  EXPECT_TRUE(kingInSquare(gameEval(), white, white, sq("e4")));
  EXPECT_TRUE(kingInSquare(gameEval(), white, black, sq("e4")));
  gameEval().kingSq[white] = sq("a7");
  EXPECT_FALSE(kingInSquare(gameEval(), white, white, sq("e4")));
  gameEval().kingSq[white] = sq("a4");   // d(a4, e1) = 4: inside only when white is to move
  EXPECT_TRUE(kingInSquare(gameEval(), white, white, sq("e4")));
  EXPECT_FALSE(kingInSquare(gameEval(), white, black, sq("e4")));
}

TEST(EvalPassedPawns, PushSafety) {
  // e5 pushes to e6: free; attacked by d7 pawn and defended by nothing: unsafe.
  ASSERT_TRUE(setUp("4k3/8/8/4P3/8/8/8/4K3 w - - 0 1"));
  EXPECT_FALSE(pushUnsafe(game.board.position, sq("e5"), white));
  ASSERT_TRUE(setUp("4k3/3p4/8/4P3/8/8/8/4K3 w - - 0 1"));
  EXPECT_TRUE(pushUnsafe(game.board.position, sq("e5"), white));
  ASSERT_TRUE(setUp("4k3/8/4n3/4P3/8/8/8/4K3 w - - 0 1"));
  EXPECT_TRUE(pushUnsafe(game.board.position, sq("e5"), white));
  ASSERT_TRUE(setUp("4k3/8/8/8/4p3/8/3P4/4K3 w - - 0 1"));
  EXPECT_TRUE(pushUnsafe(game.board.position, sq("e4"), black));
}

struct ScaleCase {
  const char* fen;
  int whiteScale, blackScale;
};

TEST(EvalEndgame, DrawScales) {
  const ScaleCase cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},                 // bare kings
      {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", 0, 0},               // bishop alone
      {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", 8, 0},              // two knights
      {"4k3/4p3/8/8/8/8/8/1NNK4 w - - 0 1", 64, 64},           // two knights against a pawn
      {"4k3/8/8/8/8/8/8/1NNbK3 w - - 0 1", 8, 0},              // two knights against a bishop
      {"4k2r/8/8/8/8/8/8/3QK3 w - - 0 1", 64, 8},              // queen against rook
      {"4kbr1/8/8/8/8/8/8/3QK3 w - - 0 1", 8, 8},             // queen against rook and bishop
      {"1k6/8/8/8/P7/8/P7/2B1K3 w - - 0 1", 0, 0},             // wrong bishop, a-pawns
      {"1k6/8/8/8/P7/8/P7/3BK3 w - - 0 1", 64, 0},             // right bishop
      {"7k/8/8/8/8/8/8/KBN5 w - - 0 1", 64, 0},                // knight and bishop
      {"k7/8/8/8/8/8/P7/K7 w - - 0 1", 0, 0},                 // a-pawn, king in the corner
      {"8/8/8/8/4k3/8/4P3/4K3 w - - 0 1", 64, 0},             // pawns only, not a rook pawn
      {"4k3/8/8/8/8/8/4P3/2B1K2n w - - 0 1", 8, 0},           // king in front of the pawn, e8 light, bishop dark
      {"4k3/8/8/8/8/8/4P3/3BK2n w - - 0 1", 64, 0},           // the bishop covers e8's colour
      {"8/8/8/4k3/8/8/4PK2/r7 w - - 0 1", 8, 64},             // the same against a rook, no bishop
      {"8/8/8/4k3/8/4P3/8/2N1K3 w - - 0 1", 64, 0},            // knight and pawn: black units 0
      {"k7/P7/8/8/8/8/8/1N2K3 w - - 0 1", 4, 0},               // knight and a7 against the cornered king
      {"8/8/3KP3/8/8/8/8/k6r w - - 0 1", 64, 4},               // rook against a pawn that holds
      {"8/8/3KP3/8/8/8/8/k6r b - - 0 1", 64, 4},
      {"8/8/8/8/8/8/4P3/r3K2k w - - 0 1", 64, 64},             // the pawn too slow
  };
  for (const ScaleCase& c : cases) {
    ASSERT_TRUE(setUpForTerms(c.fen)) << c.fen;
    setDrawScales(gameEval(), game.board.position.sideToMove, 1);
    EXPECT_EQ(gameEval().scale[white], c.whiteScale) << c.fen;
    EXPECT_EQ(gameEval().scale[black], c.blackScale) << c.fen;
  }
}

TEST(EvalEndgame, PawnlessScores) {
  ASSERT_TRUE(setUp("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
  EXPECT_EQ(fullEval(white), 0);
  EXPECT_EQ(fullEval(black), 0);
  // Without pawns the material is the exchange values', and the tempo the
  // only weight. Rook and bishop against rook: (400 + tempo + 200 - 20) / 4,
  // the scale of 8 not applied.
  ASSERT_TRUE(setUp("3r3k/8/5K2/8/8/8/8/R1B5 w - - 0 1"));
  EXPECT_EQ(fullEval(white), (400 + tempo() + 200 - 20) / 4);
  // Knight and light bishop against the king on a8: 800 + tempo + 200 - 10 * 7.
  ASSERT_TRUE(setUp("k7/8/8/8/8/8/8/KBN5 w - - 0 1"));
  EXPECT_EQ(fullEval(white), 800 + tempo() + 200 - 70);
  // Mop-up never turns the sign: two queens each, the tempo less a centred
  // king and distance 4 (27) would be below zero, kept at +1.
  ASSERT_LT(tempo(), 27) << "the example needs a tempo below the mop-up's pull";
  ASSERT_TRUE(setUp("8/8/8/3k4/8/8/8/KQQ2qq1 w - - 0 1"));
  EXPECT_EQ(fullEval(white), 1);
  ASSERT_TRUE(setUp("8/8/8/3k4/8/8/8/KQQ2qq1 b - - 0 1"));
  EXPECT_EQ(fullEval(black), 1);
}
