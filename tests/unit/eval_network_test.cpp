// The evaluation network: accumulators kept up to date move by move, the
// vector and plain forward passes, colour symmetry, the network file and the
// options that choose the evaluation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "board/makemove.h"
#include "board/movegen.h"
#include "search/searchmove.h"
#include "search/think.h"
#include "eval/accumulator.h"
#include "eval/evaluate.h"
#include "eval/evaluator.h"
#include "eval/network.h"
#include "eval/nnue.h"
#include "eval_test_support.h"
#include "shell/options.h"
#include "test_support.h"

// The network's score of the game position for the side to move.
static int gameNetworkScore() { return networkEvaluation(activeNetwork, game.board.position); }

// Writes bytes to a file of the test's own and returns its path.
static std::string writeFile(const std::string& suffix, const std::string& bytes) {
  const std::string path = testFilePath("net", suffix);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(Network, AccumulatorsFollowMovesAndTakeBacks) {
  // Random walks through the search's make and take-back from every
  // position of the perft suite (castling, en passant, promotions) and of
  // the Chess960 castling positions (king and rook landing on each other's
  // squares or staying), with take-backs and null moves: the accumulators of
  // the ply reached equal those computed from the men on the board. As in a
  // search, only some positions are evaluated: the others' accumulators
  // wait, and a later evaluation makes up several moves at once.
  struct Start {
    std::string fen;
    bool chess960;
  };
  std::vector<Start> starts;
  for (const PerftCase& c : loadPerftSuite()) starts.push_back({c.fen, false});
  ASSERT_FALSE(starts.empty());
  // En passant for each side, which walks from the suite rarely reach.
  starts.push_back({"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", false});
  starts.push_back({"rnbqkbnr/pppp1ppp/8/8/3Pp3/5N2/PPP1PPPP/RNBQKB1R b KQkq d3 0 3", false});
  for (const PerftCase& c : loadPerftFile("chess960-castling.epd")) starts.push_back({c.fen, true});
  std::mt19937 random(7);
  static Accumulator fresh;
  int checked = 0, special = 0, passant = 0, castled960 = 0;
  for (const Start& c : starts) {
    setOption("UCI_Chess960", c.chess960 ? "true" : "false");
    ASSERT_TRUE(setUp(c.fen)) << c.fen;
    SearchThread& t = rootThread();
    Board& b = t.board;
    setRootAccumulator(t);
    Move made[plyStackSize];
    int ply = 1;
    // Make and unmake leave the position's side to move as it was at the root.
    Side side = b.position.sideToMove;
    for (int step = 0; step < 60; step++) {
      if (ply > 1 && (random() % 4 == 0 || ply >= 40)) {
        ply--;
        side ^= 1;
        if (made[ply])
          unmakeSearchMove(t, side, made[ply], ply);
        else
          unmakeSearchNull(t, side, ply);
      } else {
        generateAllMoves(b, side, ply);
        std::vector<Move> legal;
        for (int i = 1; i <= (int)b.moveList[ply][0]; i++) {
          const Move m = b.moveList[ply][i];
          if (makeMove(b, side, m, ply)) legal.push_back(m);
          unmakeMove(b, side, m, ply);
        }
        const bool pass = legal.empty() || random() % 10 == 0;
        if (pass && b.plyStack[ply].inCheck) break;
        if (pass) {
          made[ply] = 0;
          makeSearchNull(t, side, ply);
        } else {
          // Prefer the moves that change most: captures, promotions, castling.
          Move m = legal[random() % legal.size()];
          for (Move x : legal)
            if ((x & (tacticalMask | castleFlag)) && random() % 3 == 0) m = x;
          // En passant is rare in a walk: always taken when there.
          for (Move x : legal)
            if (x & enPassantFlag) m = x;
          made[ply] = m;
          ASSERT_TRUE(makeSearchMove(t, side, m, ply));
        }
        ply++;
        side ^= 1;
      }
      if (random() % 3 != 0) continue;
      // The moves this evaluation makes up: those into the plies still waiting.
      for (int k = ply; k > 1 && !t.plies[k].accumulatorReady; k--) {
        const Move m = made[k - 1];
        special += (m & (promotionFlag | castleFlag | enPassantFlag)) != 0;
        passant += (m & enPassantFlag) != 0;
        castled960 += c.chess960 && (m & castleFlag);
      }
      refreshAccumulator(activeNetwork, b.position, fresh);
      ASSERT_TRUE(sameAccumulator(plyAccumulator(t, side, ply), fresh)) << c.fen << " after step " << step;
      checked++;
    }
  }
  EXPECT_GT(checked, 2000);
  EXPECT_GT(special, 50);
  EXPECT_GE(passant, 2);
  EXPECT_GT(castled960, 40);
}

TEST(Network, VectorAndPlainPathsGiveTheSameScores) {
  // Over varied positions with the embedded network, then with output
  // weights at their limit, where sums grow largest.
  static Network extreme;
  extreme = activeNetwork;
  for (int i = 0; i < 2 * nnueHidden; i++) extreme.outputWeights[i] = (int16_t)(i % 3 == 0 ? -127 : 127);
  for (const std::string& fen : variedPositions()) {
    ASSERT_TRUE(setUp(fen));
    Accumulator acc;
    for (const Network* net : {&activeNetwork, &extreme}) {
      refreshAccumulator(*net, game.board.position, acc);
      for (Side side = white; side <= black; side++)
        ASSERT_EQ(networkOutput(*net, acc, side), networkOutputPlain(*net, acc, side)) << fen;
    }
  }
}

TEST(Network, MirroredPositionScoresTheSameForTheSideToMove) {
  for (const std::string& fen : variedPositions()) {
    ASSERT_TRUE(setUp(fen));
    const int v = gameNetworkScore();
    ASSERT_TRUE(setUp(mirrorFen(fen)));
    ASSERT_EQ(gameNetworkScore(), v) << fen;
  }
}

TEST(Network, FilesThatCannotBeUsedAreRefusedAndTheNetworkKept) {
  EngineStateGuard guard;
  const std::string good = serialiseNetwork(activeNetwork);
  ASSERT_EQ(good.size(), nnueHeaderBytes + nnuePayloadBytes);
  std::string damaged = good;
  damaged[nnueHeaderBytes + 1000] ^= 1;
  std::string foreign = good;
  foreign.replace(0, 4, "NNUE");
  std::string otherShape = good;
  otherShape[17] = 2;   // another accumulator size
  std::string otherVersion = good;
  otherVersion[8] = 9;
  const struct {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {damaged, "checksum mismatch"},
      {good.substr(0, good.size() - 1), "size "},
      {good.substr(0, 20), "too short"},
      {good + "x", "size "},
      {foreign, "not a Kalvo network"},
      {otherShape, "architecture "},
      {otherVersion, "format version 9"},
      {"", "too short"},
  };
  ASSERT_TRUE(setUp(startPositionFen));
  const int before = gameNetworkScore();
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(loadNetworkFile(writeFile(".nnue", c.bytes), why)) << c.reason;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_EQ(gameNetworkScore(), before);
    EXPECT_EQ(networkSource, internalNetworkName);
  }
  std::string why;
  EXPECT_FALSE(loadNetworkFile(testFilePath("net", ".missing"), why));
  // A good file loads; "<internal>" goes back to the embedded network.
  static Network other;
  other = activeNetwork;
  other.outputBias += 400 * nnueQA * nnueQB / nnueScale;
  const std::string path = writeFile(".nnue", serialiseNetwork(other));
  ASSERT_TRUE(setOption("EvalFile", path));
  EXPECT_EQ(networkSource, path);
  EXPECT_EQ(gameNetworkScore(), before + 400);
  ASSERT_TRUE(setOption("EvalFile", internalNetworkName));
  EXPECT_EQ(gameNetworkScore(), before);
  // Through the option a refusal is one line that says why.
  runCommand("uci");
  const std::string bad = writeFile(".nnue", damaged);
  EXPECT_EQ(runCommand("setoption name EvalFile value " + bad),
            "info string EvalFile " + bad + ": checksum mismatch; the network in use stays (<internal>)\n");
  EXPECT_EQ(gameNetworkScore(), before);
}

TEST(Network, UseNnueChoosesTheEvaluation) {
  EngineStateGuard guard;
  for (const std::string& fen : {std::string(startPositionFen), std::string("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1")}) {
    ASSERT_TRUE(setUp(fen));
    Accumulator acc;
    refreshAccumulator(activeNetwork, game.board.position, acc);
    ASSERT_TRUE(setOption("Use NNUE", "true"));
    EXPECT_EQ(staticEvaluation(gameEval(), acc, white, 1, -infinityScore, infinityScore), gameNetworkScore());
    ASSERT_TRUE(setOption("Use NNUE", "false"));
    EXPECT_EQ(staticEvaluation(gameEval(), acc, white, 1, -infinityScore, infinityScore),
              evaluate(gameEval(), white, 1, -infinityScore, infinityScore));
  }
  // Without pawns the hand-written rules decide, network or not.
  ASSERT_TRUE(setOption("Use NNUE", "true"));
  ASSERT_TRUE(setUp("8/8/3k4/8/8/2NBK3/8/8 w - - 0 1"));
  Accumulator acc;
  refreshAccumulator(activeNetwork, game.board.position, acc);
  EXPECT_EQ(staticEvaluation(gameEval(), acc, white, 1, -infinityScore, infinityScore),
            evaluate(gameEval(), white, 1, -infinityScore, infinityScore));
}
