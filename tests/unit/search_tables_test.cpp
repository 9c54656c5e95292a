// The search's tables: transposition-table bounds, replacement and aging,
// move ordering and its statistics, the repetition walk, and quiescence
// and ProbCut edge cases.
#include <gtest/gtest.h>

#include "board/output.h"
#include "board/plystate.h"
#include "search/alphabeta.h"
#include "search/correction.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/pool.h"
#include "search/quiesce.h"
#include "search/repetition.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/gamemove.h"
#include "test_support.h"

static const int probePly = 3;

// A key in the same bucket as every other key built here, told apart by n.
static HashKey bucketKey(int n) { return ((HashKey)(n + 1) << 40) | 0x1234u; }

// Whether white's table holds the key.
static bool stored(HashKey key) {
  TransFields f;
  return lookUpTransEntry(white, key, f);
}

// The move the last probeKey found, 0 when it found none.
static Move probedMove;

static int probeKey(HashKey key, int depth, int alpha, int beta) {
  game.board.plyStack[probePly].hashKey = key;
  probedMove = 0;
  return probeTransTable(game.board, white, depth, probePly, alpha, beta, nullptr, &probedMove);
}

class TransTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initTestEngine();
    transTableBuckets = 1024;
    transTableMask = 1023;
    resizeTransTable();
    searchGeneration = 7;
  }
  void at(HashKey key) { game.board.plyStack[probePly].hashKey = key; }
};

TEST_F(TransTableTest, LowerBoundCutsOnlyAtItsDepthButAlwaysGivesTheMove) {
  const Move move = makeMoveWord(sq("e2"), sq("e4"), pawn, 0, 0);
  at(bucketKey(0));
  storeLower(game.board, white, 5, probePly, move, 120);
  EXPECT_EQ(probeKey(bucketKey(0), 5, 50, 100), 120);
  EXPECT_EQ(probeKey(bucketKey(0), 6, 50, 100), noTransCutoff);
  EXPECT_EQ(probedMove, move);
  // Inside the window a lone lower bound ends nothing.
  EXPECT_EQ(probeKey(bucketKey(0), 5, 100, 200), noTransCutoff);
}

TEST_F(TransTableTest, ExactAndUpperBounds) {
  at(bucketKey(1));
  storeExact(game.board, white, 4, probePly, 0, 37);
  EXPECT_EQ(probeKey(bucketKey(1), 4, -100, 100), 37);
  EXPECT_EQ(probeKey(bucketKey(1), 5, -100, 100), noTransCutoff);
  at(bucketKey(2));
  storeUpper(game.board, white, 3, probePly, -80);
  EXPECT_EQ(probeKey(bucketKey(2), 3, -50, 50), -80);
  EXPECT_EQ(probeKey(bucketKey(2), 3, -90, 50), noTransCutoff);
  EXPECT_EQ(probedMove, 0u);
  // The other side's table does not know the position.
  game.board.plyStack[probePly].hashKey = bucketKey(1);
  EXPECT_EQ(probeTransTable(game.board, black, 1, probePly, -100, 100), noTransCutoff);
}

// Mates are stored counted from the node and read back counted from the root
// of the reader: the same position two plies nearer the root is mated two
// plies sooner. Scores that are not mates read back unchanged.
TEST_F(TransTableTest, MateScoresMoveWithThePly) {
  const int storePly = 7;
  at(bucketKey(4));
  game.board.plyStack[storePly].hashKey = bucketKey(4);
  storeExact(game.board, white, 4, storePly, 0, mateScore - 12);   // mates at ply 12: five plies on
  EXPECT_EQ(probeKey(bucketKey(4), 4, -100, 100), mateScore - 12 + storePly - probePly);
  game.board.plyStack[storePly].hashKey = bucketKey(5);
  storeLower(game.board, white, 4, storePly, 0, matedScore(10));   // mated at ply 10
  EXPECT_EQ(probeKey(bucketKey(5), 4, -infinityScore, matedScore(5)), matedScore(10 - storePly + probePly));
  storeUpper(game.board, white, 4, storePly, matedScore(10));
  EXPECT_EQ(probeKey(bucketKey(5), 4, -mateZone, 100), matedScore(10 - storePly + probePly));
  game.board.plyStack[storePly].hashKey = bucketKey(6);
  storeExact(game.board, white, 4, storePly, 0, 250);
  EXPECT_EQ(probeKey(bucketKey(6), 4, -100, 100), 250);
}

// The capture search stores at depth 0: its bounds settle other capture
// searches but no search with depth left; the static evaluation comes back
// with any probe, and a store without one keeps the one there.
TEST_F(TransTableTest, CaptureSearchEntriesAndStoredEvaluations) {
  at(bucketKey(7));
  storeLower(game.board, white, 0, probePly, 0, 90, -45);
  int eval = 0;
  EXPECT_EQ(probeTransTable(game.board, white, 0, probePly, 10, 50, &eval), 90);
  EXPECT_EQ(eval, -45);
  EXPECT_EQ(probeTransTable(game.board, white, 1, probePly, 10, 50, &eval), noTransCutoff);
  EXPECT_EQ(eval, -45);
  storeUpper(game.board, white, 3, probePly, 20);
  EXPECT_EQ(probeTransTable(game.board, white, 3, probePly, 30, 60, &eval), 20);
  EXPECT_EQ(eval, -45);
  TransFields f;
  ASSERT_TRUE(lookUpTransEntry(white, bucketKey(7), f));
  EXPECT_EQ(f.lowerDepth, 0);
  EXPECT_EQ(f.upperDepth, 3);
  EXPECT_EQ(f.moveDepth, 0);
  // No evaluation stored: none comes back; extreme values keep their sign.
  at(bucketKey(8));
  storeExact(game.board, white, 2, probePly, 0, -32000);
  EXPECT_EQ(probeTransTable(game.board, white, 2, probePly, -100, 100, &eval), -32000);
  EXPECT_EQ(eval, noEvaluation);
  storeExact(game.board, white, 2, probePly, 0, 31000, -31999);
  EXPECT_EQ(probeTransTable(game.board, white, 2, probePly, -100, 100, &eval), 31000);
  EXPECT_EQ(eval, -31999);
}

TEST_F(TransTableTest, DeeperInformationSurvivesAShallowerStore) {
  const Move deepMove = makeMoveWord(sq("b1"), sq("c3"), knight, 0, 0), shallowMove = makeMoveWord(sq("g1"), sq("f3"), knight, 0, 0);
  at(bucketKey(3));
  storeLower(game.board, white, 9, probePly, deepMove, 300);
  searchGeneration = 8;
  storeLower(game.board, white, 7, probePly, shallowMove, 100);
  TransFields e;
  ASSERT_TRUE(lookUpTransEntry(white, bucketKey(3), e));
  EXPECT_EQ(e.lowerBound, 300);
  EXPECT_EQ(e.lowerDepth, 9);
  EXPECT_EQ(e.move, deepMove);
  EXPECT_EQ(e.storedDepth, 9);
  EXPECT_EQ(e.age, 8);
  EXPECT_TRUE(e.lowerByMove);
  // An upper bound joins the entry without touching its move.
  storeUpper(game.board, white, 2, probePly, 500);
  ASSERT_TRUE(lookUpTransEntry(white, bucketKey(3), e));
  EXPECT_EQ(e.upperBound, 500);
  EXPECT_EQ(e.upperDepth, 2);
  EXPECT_EQ(e.move, deepMove);
  EXPECT_TRUE(e.lowerByMove);
  // A null move's bound keeps the move but is not what the move scored.
  storeNullLower(game.board, white, 12, probePly, 400);
  ASSERT_TRUE(lookUpTransEntry(white, bucketKey(3), e));
  EXPECT_EQ(e.lowerBound, 400);
  EXPECT_EQ(e.move, deepMove);
  EXPECT_EQ(e.storedDepth, 12);
  EXPECT_FALSE(e.lowerByMove);
  storeLower(game.board, white, 12, probePly, shallowMove, 350);
  ASSERT_TRUE(lookUpTransEntry(white, bucketKey(3), e));
  EXPECT_EQ(e.move, shallowMove);
  EXPECT_TRUE(e.lowerByMove);
  // Negative bounds keep their sign through the packed words.
  storeUpper(game.board, white, 20, probePly, -31000);
  ASSERT_TRUE(lookUpTransEntry(white, bucketKey(3), e));
  EXPECT_EQ(e.upperBound, -31000);
}

TEST_F(TransTableTest, ReplacementTakesTheShallowestOfTheCurrentGeneration) {
  const int depths[4] = {6, 3, 3, 8};
  for (int i = 0; i < 4; i++) {
    at(bucketKey(10 + i));
    storeUpper(game.board, white, depths[i], probePly, 0);
  }
  at(bucketKey(20));
  storeUpper(game.board, white, 5, probePly, 0);
  EXPECT_FALSE(stored(bucketKey(11)));   // first of the two at depth 3
  EXPECT_TRUE(stored(bucketKey(12)));
  EXPECT_TRUE(stored(bucketKey(20)));
}

TEST_F(TransTableTest, AgeCountsAcrossTheWrapFromHundredToZero) {
  searchGeneration = 100;
  at(bucketKey(30));
  storeUpper(game.board, white, 40, probePly, 0);
  searchGeneration = 0;
  for (int i = 0; i < 3; i++) {
    at(bucketKey(31 + i));
    storeUpper(game.board, white, 1, probePly, 0);
  }
  at(bucketKey(40));
  storeUpper(game.board, white, 1, probePly, 0);
  EXPECT_FALSE(stored(bucketKey(30)));   // 100 generations old, deep or not
  for (int i = 0; i < 3; i++) EXPECT_TRUE(stored(bucketKey(31 + i)));
  // A probe hit refreshes the age and so protects the entry.
  searchGeneration = 50;
  probeKey(bucketKey(31), 1, -10, 10);
  at(bucketKey(41));
  storeUpper(game.board, white, 1, probePly, 0);
  EXPECT_TRUE(stored(bucketKey(31)));
}

TEST_F(TransTableTest, ClearedTableMatchesKeyZeroWithoutInformation) {
  clearTransTable();
  EXPECT_EQ(probeKey(0, 1, -10, 10), noTransCutoff);
  EXPECT_EQ(probedMove, 0u);
}

// Two threads writing one entry at once can leave its words from different
// stores: such an entry fails its check and reads as another position's.
TEST_F(TransTableTest, TornEntryIsIgnored) {
  at(bucketKey(5));
  storeExact(game.board, white, 6, probePly, makeMoveWord(sq("e2"), sq("e4"), pawn, 0, 0), 77);
  ASSERT_EQ(probeKey(bucketKey(5), 6, -100, 100), 77);
  TransEntry* bucket = transTable[white] + (0x1234u & (unsigned long)transTableMask) * bucketEntries;
  TransEntry* entry = nullptr;
  for (int i = 0; i < bucketEntries; i++)
    if ((bucket[i].check ^ bucket[i].data ^ bucket[i].bounds) == bucketKey(5)) entry = &bucket[i];
  ASSERT_NE(entry, nullptr);
  // The bounds of another store arrived, the rest did not.
  entry->bounds = entry->bounds ^ (1ull << 35);
  EXPECT_FALSE(stored(bucketKey(5)));
  EXPECT_EQ(probeKey(bucketKey(5), 6, -100, 100), noTransCutoff);
  EXPECT_EQ(probedMove, 0u);
}

TEST_F(TransTableTest, SizesThatAreNoPowerOfTwoAndEmptySizesStillWork) {
  transTableBuckets = 12288;   // UCI Hash 3
  transTableMask = 12287;
  resizeTransTable();
  for (int i = 0; i < 20000; i++) {
    at((HashKey)i * 0x9E3779B97F4A7C15ull);
    storeExact(game.board, white, 1 + i % 20, probePly, 0, i % 200);
    // The entry just stored answers its own probe.
    EXPECT_EQ(probeKey((HashKey)i * 0x9E3779B97F4A7C15ull, 1, -1000, 1000), i % 200) << i;
  }
  transTableBuckets = 0;
  resizeTransTable();
  EXPECT_EQ(transTableBuckets, 1);
  EXPECT_EQ(transTableMask, 0);
  at(bucketKey(1));
  storeExact(game.board, white, 3, probePly, 0, 11);
  EXPECT_EQ(probeKey(bucketKey(1), 3, -100, 100), 11);
}

// Side tables of a huge page (2 MB) and more start on a huge page's boundary
// and are mapped and given back in whole huge pages: growing, shrinking and
// replacing them leaves every bucket, the first and the last, usable, and
// a clear writes over all of them.
TEST_F(TransTableTest, LargeTablesResizeAndReplaceCleanly) {
  const uintptr_t hugePage = 2u << 20;
  for (const long buckets : {16384L, 12288L, 65536L, 1024L, 40960L, 16383L}) {
    ASSERT_TRUE(replaceTransTable(buckets)) << buckets;
    ASSERT_EQ(transTableBuckets, buckets);
    if ((buckets + 1) * bucketEntries * sizeof(TransEntry) >= hugePage) {
      EXPECT_EQ((uintptr_t)transTable[white] % hugePage, 0u) << buckets;
      EXPECT_EQ((uintptr_t)transTable[black] % hugePage, 0u) << buckets;
    }
    for (const HashKey key : {(HashKey)0, (HashKey)(buckets - 1), (HashKey)(buckets - 1 + (1LL << 40))}) {
      at(key);
      storeExact(game.board, white, 5, probePly, 0, 42);
      storeExact(game.board, black, 5, probePly, 0, 43);
      EXPECT_EQ(probeKey(key, 5, -100, 100), 42) << buckets << " " << key;
    }
    clearTransTable();
    EXPECT_FALSE(stored((HashKey)(buckets - 1))) << buckets;
  }
  transTableBuckets = 1024;
  resizeTransTable();
}

// Moves of the game position in the order the picker hands them out.
static std::vector<std::string> pickerOrder(const std::string& fen, Move hashMove, int ply) {
  EXPECT_TRUE(setUp(fen)) << fen;
  SearchThread& t = rootThread();
  t.board.plyStack[ply] = t.board.plyStack[1];
  t.plies[ply].hashMove = hashMove;
  t.plies[ply].pickStage = 0;
  std::vector<std::string> order;
  for (Move m; (m = nextMove(t, t.board.position.sideToMove, ply)) != 0;) order.push_back(moveText(m));
  return order;
}

static int placeOf(const std::vector<std::string>& order, const std::string& move) {
  for (size_t i = 0; i < order.size(); i++)
    if (order[i] == move) return (int)i;
  return -1;
}

TEST(MoveOrdering, BandsComeOutInOrder) {
  clearSearchTables();
  // Pawn and rook can both take the queen on d5; a7a8 is a quiet promotion.
  const std::string fen = "r3k3/P1p5/8/3q4/2P5/8/8/3RK3 w - - 0 1";
  std::vector<std::string> order = pickerOrder(fen, 0, 2);
  EXPECT_LT(placeOf(order, "c4d5"), placeOf(order, "d1d5"));   // the cheaper attacker first
  EXPECT_LT(placeOf(order, "a7a8q"), 3);                         // before every quiet move
  EXPECT_LT(placeOf(order, "d1d5"), 3);
  const Move hashMove = findLegalMove(4, 12, 0);   // e1e2, a quiet move
  order = pickerOrder(fen, hashMove, 2);
  EXPECT_EQ(order[0], "e1e2");
}

TEST(MoveOrdering, LosingCapturesComeAfterEveryQuietMove) {
  clearSearchTables();
  // The rook can take a pawn defended by a pawn: a losing capture.
  const std::string fen = "4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1";
  std::vector<std::string> order = pickerOrder(fen, 0, 2);
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), "d1d5");
  const Move hashMove = findLegalMove(3, 35, 0);
  order = pickerOrder(fen, hashMove, 2);
  EXPECT_EQ(order.front(), "d1d5");
}

TEST(MoveOrdering, KillersOfThisPlyAndTwoPliesEarlier) {
  const std::string fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
  setUp(fen);
  clearSearchTables();
  SearchThread& t = mainThread();
  t.plies[3].killers[0] = findLegalMove(0, 8, 0);    // a1a2
  t.plies[1].killers[1] = findLegalMove(4, 12, 0);   // e1e2
  std::vector<std::string> order = pickerOrder(fen, 0, 3);
  EXPECT_EQ(order[0], "a1a2");
  EXPECT_EQ(order[1], "e1e2");
  // At ply 2 the killers of ply 0 are not consulted.
  clearSearchTables();
  t.plies[0].killers[0] = findLegalMove(4, 12, 0);
  order = pickerOrder(fen, 0, 2);
  EXPECT_NE(order[0], "e1e2");
}

TEST(MoveOrdering, CutoffStatisticsAndHistoryPruning) {
  const std::string fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
  clearSearchTables();
  pickerOrder(fen, 0, 2);   // generate and hand out at ply 2
  SearchThread& t = mainThread();
  t.plies[2].pickStage = 0;
  t.board.plyStack[2].inCheck = 0;
  const Move earlier = makeMoveWord(sq("e8"), sq("d8"), king, 0, 0);   // black's e8d8 before the node
  t.plies[1].pieceTo = pieceToOf(black, earlier);
  const Move first = nextMove(t, white, 2), second = nextMove(t, white, 2), third = nextMove(t, white, 2);
  const Move searched[] = {first, second};
  recordCutoff(t, white, third, 2, 4, searched, 2, nullptr, 0);
  // The move that cut off gains in its main and continuation histories, the
  // quiet moves searched before it lose as much; it becomes the counter move.
  const int bonus = historyBonus(4);
  EXPECT_EQ(t.histories.main[white][moveFrom(third)][moveTo(third)], bonus);
  EXPECT_EQ(t.histories.main[white][moveFrom(first)][moveTo(first)], -bonus);
  EXPECT_EQ(t.histories.continuation[t.plies[1].pieceTo][pieceToOf(white, third)], bonus);
  EXPECT_EQ(t.histories.continuation[t.plies[1].pieceTo][pieceToOf(white, second)], -bonus);
  EXPECT_EQ(quietHistory(t, white, third, 2), 2 * bonus);
  EXPECT_EQ(t.histories.counterMoves[t.plies[1].pieceTo], third);
  EXPECT_EQ(t.histories.cutoffCount[movePiece(third) - 1][moveTo(third)], 1);
  EXPECT_EQ(t.histories.failCount[movePiece(first) - 1][moveTo(first)], 1);
  EXPECT_EQ(t.histories.failCount[movePiece(second) - 1][moveTo(second)], 1);
  EXPECT_EQ(t.histories.failCount[movePiece(third) - 1][moveTo(third)], 0);
  EXPECT_EQ(t.plies[2].killers[0], third);
  EXPECT_TRUE(historyPrunable(t, first, 6));      // never cut off, failed once
  EXPECT_FALSE(historyPrunable(t, third, 1));     // one cutoff, no failure
  // At a node in check no failure is charged.
  t.board.plyStack[2].inCheck = 1;
  recordCutoff(t, white, second, 2, 2, nullptr, 0, nullptr, 0);
  EXPECT_EQ(t.histories.failCount[movePiece(first) - 1][moveTo(first)], 1);
  EXPECT_EQ(t.plies[2].killers[0], second);
  EXPECT_EQ(t.plies[2].killers[1], third);
  t.board.plyStack[2].inCheck = 0;
  // However often a move cuts off or fails, its values stay within the limit
  // and come near it.
  for (int i = 0; i < 500; i++) recordCutoff(t, white, third, 2, 20 + i % 7, searched, 2, nullptr, 0);
  EXPECT_LE(t.histories.main[white][moveFrom(third)][moveTo(third)], historyLimit);
  EXPECT_GT(t.histories.main[white][moveFrom(third)][moveTo(third)], historyLimit * 9 / 10);
  EXPECT_GE(t.histories.main[white][moveFrom(first)][moveTo(first)], -historyLimit);
  EXPECT_LT(t.histories.main[white][moveFrom(first)][moveTo(first)], -historyLimit * 9 / 10);
  // A new search of the game keeps them, halved.
  const int kept = t.histories.main[white][moveFrom(third)][moveTo(third)];
  ageHistories(t.histories);
  EXPECT_EQ(t.histories.main[white][moveFrom(third)][moveTo(third)], kept / 2);
}

// After long searches every history value lies within its limit.
TEST(MoveOrdering, HistoriesStayInTheirBoundsAfterLongSearches) {
  const std::string out = engineMove("position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8",
                                     "go depth 12");
  playMove("position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8", "go depth 13");
  ASSERT_NE(out.find("bestmove"), std::string::npos);
  const SearchThread& t = mainThread();
  int largest = 0;
  const auto check = [&](const int16_t* values, size_t count) {
    for (size_t i = 0; i < count; i++) {
      const int v = values[i] < 0 ? -values[i] : values[i];
      if (v > largest) largest = v;
    }
  };
  const Histories& h = t.histories;
  check(&h.main[0][0][0], sizeof h.main / sizeof(int16_t));
  check(&h.continuation[0][0], sizeof h.continuation / sizeof(int16_t));
  check(&h.capture[0][0][0], sizeof h.capture / sizeof(int16_t));
  EXPECT_LE(largest, historyLimit);
  EXPECT_GT(largest, 0);
  largest = 0;
  check(&h.pawnCorrection[0][0], sizeof h.pawnCorrection / sizeof(int16_t));
  check(&h.pieceCorrection[0][0][0], sizeof h.pieceCorrection / sizeof(int16_t));
  EXPECT_LE(largest, correctionLimit);
  EXPECT_GT(largest, 0);
}

// The correction follows what the searches found, for the side they found it
// for, and however one-sided and large the results, stays in its bounds, as
// does the evaluation it corrects.
TEST(Correction, FollowsTheSearchesWithinItsBounds) {
  ASSERT_TRUE(setUp("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8"));
  SearchThread& t = rootThread();
  clearHistories(t.histories);
  EXPECT_EQ(evaluationCorrection(t, white, correctionSlots(t, 1)), 0);
  const int most = correctionLimit / 16 + 2 * correctionLimit / 24;
  for (int i = 0; i < 1000; i++) updateCorrection(t, white, correctionSlots(t, 1), 30, 20000);
  EXPECT_GT(evaluationCorrection(t, white, correctionSlots(t, 1)), most * 9 / 10);
  EXPECT_LE(evaluationCorrection(t, white, correctionSlots(t, 1)), most);
  EXPECT_EQ(evaluationCorrection(t, black, correctionSlots(t, 1)), 0);
  for (int i = 0; i < 1000; i++) updateCorrection(t, white, correctionSlots(t, 1), 30, -20000);
  EXPECT_LT(evaluationCorrection(t, white, correctionSlots(t, 1)), -most * 9 / 10);
  EXPECT_GE(evaluationCorrection(t, white, correctionSlots(t, 1)), -most);
  // Small results at small depth move it only a little.
  clearHistories(t.histories);
  updateCorrection(t, black, correctionSlots(t, 1), 1, 40);
  EXPECT_GE(evaluationCorrection(t, black, correctionSlots(t, 1)), 0);
  EXPECT_LE(evaluationCorrection(t, black, correctionSlots(t, 1)), 1);
  // A corrected evaluation never reaches the tables' win scores.
  EXPECT_LT(correctedEvaluation(syzygyWinScore - maxPly, most), syzygyWinScore - maxPly);
  EXPECT_GT(correctedEvaluation(-syzygyWinScore + maxPly, -most), -syzygyWinScore + maxPly);
}

TEST(Repetition, WalkComparesSameSidePositionsBackToTheLastIrreversibleMove) {
  initTestEngine();
  const int ply = 5;
  const HashKey key = 0xABCDEF;
  game.board.historyBase = 10;   // this node sits at index 14
  game.board.plyStack[ply].hashKey = key;
  for (int i = 0; i < keyHistorySize; i++) game.board.keyHistory[i] = (HashKey)i + 1;
  game.board.keyHistory[10] = key;
  game.board.plyStack[ply].halfmoveClock = 4;
  EXPECT_TRUE(isRepetition(game.board, ply));
  game.board.plyStack[ply].halfmoveClock = 3;   // a capture or pawn move lies between
  EXPECT_FALSE(isRepetition(game.board, ply));
  game.board.keyHistory[10] = 11;
  game.board.keyHistory[11] = key;   // an odd distance: the other side to move
  game.board.plyStack[ply].halfmoveClock = 14;
  EXPECT_FALSE(isRepetition(game.board, ply));
  // The deepest search write stays inside the history even at the capped clock.
  game.board.historyBase = maxGameClock;
  game.board.plyStack[49].hashKey = key;
  recordKey(game.board, 49);
  EXPECT_EQ(game.board.keyHistory[maxGameClock + 48], key);
}

TEST(Quiescence, MateAndCheckEdgeCases) {
  searchPool.stop = false;
  // Black to move, checkmated: at ply 3 the node scores 3 - mateScore.
  ASSERT_TRUE(setUp("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"));
  SearchThread& t = rootThread();
  Board& b = t.board;
  b.nodesToTimeCheck = 1000000;
  b.historyBase = 0;
  b.plyStack[3] = b.plyStack[1];
  b.plyStack[3].halfmoveClock = 0;
  EXPECT_EQ(quiesce(t, black, -infinityScore, infinityScore, 3, true, noStandPat), matedScore(3));
  // The alpha-beta search returns the mate at ply 2 as matedScore(2), but a clock
  // beyond 100 makes the same node a draw first.
  b.plyStack[2] = b.plyStack[1];
  b.plyStack[2].halfmoveClock = 0;
  EXPECT_EQ(search(t, black, -infinityScore, infinityScore, 2, 1, nullMoveAllowed, pvNode), matedScore(2));
  b.plyStack[2].halfmoveClock = 101;
  EXPECT_EQ(search(t, black, -infinityScore, infinityScore, 2, 1, nullMoveAllowed, pvNode), drawScore);
}

TEST(Quiescence, StandPatAndCapturesOnly) {
  // White can win a rook with a pawn: quiescence sees it; with the stand pat
  // already above beta it returns at once.
  searchPool.stop = false;
  ASSERT_TRUE(setUp("4k3/8/8/3r4/4P3/8/8/4K3 w - - 0 1"));
  SearchThread& t = rootThread();
  Board& b = t.board;
  b.nodesToTimeCheck = 1000000;
  b.historyBase = 0;
  b.plyStack[2] = b.plyStack[1];
  b.plyStack[2].halfmoveClock = 0;
  t.plies[2].accumulator = t.plies[1].accumulator;
  t.plies[2].accumulatorReady = true;
  const int e = quiesce(t, white, -infinityScore, infinityScore, 2, false, noStandPat);
  EXPECT_GT(e, 0);   // from a rook down to a pawn up
  // The table now settles the node; without it the stand pat does.
  EXPECT_EQ(quiesce(t, white, -infinityScore, -1000, 2, false, 500), e);
  clearTransTable();
  EXPECT_EQ(quiesce(t, white, -infinityScore, -1000, 2, false, 500), 500);
}

// Sets up fen for a node at ply 2 of the root thread, with an empty table.
static SearchThread& nodeAtPlyTwo(const std::string& fen) {
  searchPool.stop = false;
  clearTransTable();
  EXPECT_TRUE(setUp(fen));
  SearchThread& t = rootThread();
  Board& b = t.board;
  b.nodesToTimeCheck = 1000000;
  b.historyBase = 0;
  b.plyStack[2] = b.plyStack[1];
  b.plyStack[2].halfmoveClock = 0;
  t.plies[2].accumulator = t.plies[1].accumulator;
  t.plies[2].accumulatorReady = true;
  return t;
}

TEST(ProbCut, EndsNodesOnlyWithOrdinaryScores) {
  // A pawn takes a free queen: the node ends with a score above beta.
  const std::string queenFen = "4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1";
  SearchThread& t = nodeAtPlyTwo(queenFen);
  const int won = probCut(t, white, -500, 2, 5, 0, 0);
  EXPECT_GE(won, -500);
  EXPECT_LT(won, syzygyWinScore - maxPly);
  // The same capture says nothing where beta asks whether a mate is escaped:
  // the shallow search cannot see the mate the full one might find.
  nodeAtPlyTwo(queenFen);
  EXPECT_EQ(probCut(t, white, matedScore(6), 2, 5, 0, 0), searchTheNode);
  EXPECT_EQ(probCut(t, white, mateInOneScore - 20, 2, 5, 0, 0), searchTheNode);
  // A capture that mates on the back rank: the mate is the full search's to
  // find and score at its true distance, not ProbCut's.
  nodeAtPlyTwo("3r2k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  EXPECT_EQ(probCut(t, white, 0, 2, 5, 0, 0), searchTheNode);
}
