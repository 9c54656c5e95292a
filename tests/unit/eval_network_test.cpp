// The evaluation network: accumulators kept up to date move by move (and
// rebuilt from the thread's cache across king buckets and the board's
// middle), the vector and plain passes, colour symmetry, the network file
// and the options that choose the evaluation; with the embedded network and
// with one of king buckets, a mirrored board and output buckets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>

#include "board/bitops.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "search/searchmove.h"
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

// A network of the engine's width with sixteen king buckets (four ranks from
// each side's back rank, files a-d, the board mirrored) and eight output
// buckets, its numbers drawn from seed: large enough that accumulators and
// sums wrap.
static const Network& bucketedNetwork() {
  static Network net;
  if (!net.featureWeights.empty()) return net;
  NetworkShape shape = plainShape(nnueHidden);
  shape.kingBuckets = 16;
  shape.outputBuckets = maxOutputBuckets;
  shape.mirrored = true;
  for (int s = 0; s < 64; s++) {
    const int rank = s / 8, file = s % 8;
    shape.kingBucket[s] = (uint8_t)(std::min(rank, 3) * 4 + (file < 4 ? file : 7 - file));
  }
  shapeNetwork(net, shape);
  std::mt19937 random(99);
  forEachNetworkBlock(net, [&](auto& numbers, const NetworkBlock& block) {
    const int bound = block.bytes == 4 ? 1 << 20 : numbers.size() == net.outputWeights.size() ? 127 : 400;
    for (auto& x : numbers) x = (int)(random() % (2 * bound + 1)) - bound;
  });
  return net;
}

// Makes net the network in use until the test's guard restores the embedded one.
static void useNetwork(const Network& net) {
  activeNetwork = net;
  networkSource = "a test's network";
}

// The networks every test of the passes runs with.
static std::vector<const Network*> testedNetworks() {
  static Network embedded;
  if (embedded.featureWeights.empty()) embedded = activeNetwork;
  return {&embedded, &bucketedNetwork()};
}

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
  EngineStateGuard guard;
  for (const Network* net : testedNetworks()) {
  useNetwork(*net);
  std::mt19937 random(7);
  static Accumulator fresh;
  int checked = 0, special = 0, passant = 0, castled960 = 0, rebuilt[2] = {0, 0};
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
        const Side mover = (ply - k) % 2 == 0 ? side ^ 1 : side;
        if (m && moveChangesKingView(activeNetwork, mover, m)) rebuilt[mover]++;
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
  // The bucketed network's kings crossed buckets and the middle, for both sides.
  if (net->shape.kingBuckets > 1) {
    EXPECT_GT(rebuilt[white], 100);
    EXPECT_GT(rebuilt[black], 100);
  }
  }
}

TEST(Network, VectorAndPlainPathsGiveTheSameNumbers) {
  // Over varied positions: the accumulator from nothing, after each legal
  // move, rebuilt from a cache, and the score, with each network and with
  // output weights at their limit, where sums grow largest.
  std::vector<Network> nets;
  for (const Network* net : testedNetworks()) {
    nets.push_back(*net);
    nets.push_back(*net);
    for (size_t i = 0; i < nets.back().outputWeights.size(); i++)
      nets.back().outputWeights[i] = (int16_t)(i % 3 == 0 ? -127 : 127);
  }
  static Accumulator native, plain, nativeAfter, plainAfter;
  static AccumulatorCache nativeCache, plainCache;
  for (const Network& net : nets) {
    clearAccumulatorCache(net, nativeCache);
    clearAccumulatorCache(net, plainCache);
    for (const std::string& fen : variedPositions()) {
      ASSERT_TRUE(setUp(fen));
      const Position& p = game.board.position;
      refreshAccumulator<NativeVectors>(net, p, native);
      refreshAccumulator<PlainVectors>(net, p, plain);
      ASSERT_TRUE(sameAccumulator(native, plain)) << fen;
      for (Side side = white; side <= black; side++) {
        refreshFromCache<NativeVectors>(net, nativeCache, p, side, nativeAfter);
        refreshFromCache<PlainVectors>(net, plainCache, p, side, plainAfter);
        ASSERT_EQ(std::memcmp(nativeAfter.values[side], native.values[side], sizeof native.values[side]), 0) << fen;
        ASSERT_EQ(std::memcmp(plainAfter.values[side], native.values[side], sizeof native.values[side]), 0) << fen;
        ASSERT_EQ(networkScore<NativeVectors>(net, native, side, popCount(p.occupied)),
                  networkScore<PlainVectors>(net, plain, side, popCount(p.occupied)))
            << fen;
      }
      AccumulatorUpdate update = {&net, &game.board.castling, {}, 3};
      kingViews(net, p, update.views);
      const Side side = p.sideToMove;
      generateAllMoves(game.board, side, 1);
      for (int i = 1; i <= (int)game.board.moveList[1][0]; i++) {
        const Move m = game.board.moveList[1][i];
        accumulatorAfterMove<NativeVectors>(update, native, nativeAfter, side, m);
        accumulatorAfterMove<PlainVectors>(update, native, plainAfter, side, m);
        ASSERT_TRUE(sameAccumulator(nativeAfter, plainAfter)) << fen;
      }
    }
  }
}

TEST(Network, MirroredPositionScoresTheSameForTheSideToMove) {
  EngineStateGuard guard;
  for (const Network* net : testedNetworks()) {
    useNetwork(*net);
    for (const std::string& fen : variedPositions()) {
      ASSERT_TRUE(setUp(fen));
      const int v = gameNetworkScore();
      ASSERT_TRUE(setUp(mirrorFen(fen)));
      ASSERT_EQ(gameNetworkScore(), v) << fen;
    }
  }
}

TEST(Network, FilesRoundTripInEveryShape) {
  // The bucketed network written and read back whole; the embedded network
  // (a file of version 1) written in the current version scores the same.
  std::unique_ptr<Network> back(new Network());
  std::string reason;
  const std::string bytes = serialiseNetwork(bucketedNetwork());
  ASSERT_EQ(bytes.size(), networkFileBytes(bucketedNetwork().shape));
  ASSERT_TRUE(parseNetwork((const unsigned char*)bytes.data(), bytes.size(), *back, reason)) << reason;
  EXPECT_TRUE(serialiseNetwork(*back) == bytes);
  EXPECT_EQ(std::memcmp(&back->shape.kingBucket, &bucketedNetwork().shape.kingBucket, 64), 0);
  EXPECT_TRUE(back->shape.mirrored);
  EXPECT_EQ(shapeName(back->shape), "(768x16 -> " + std::to_string(nnueHidden) + ")x2 -> 8 mirrored");
  const std::string embedded = serialiseNetwork(*testedNetworks()[0]);
  ASSERT_TRUE(parseNetwork((const unsigned char*)embedded.data(), embedded.size(), *back, reason)) << reason;
  for (const std::string& fen : variedPositions()) {
    ASSERT_TRUE(setUp(fen));
    ASSERT_EQ(networkEvaluation(*back, game.board.position), gameNetworkScore()) << fen;
  }
}

TEST(Network, FilesThatCannotBeUsedAreRefusedAndTheNetworkKept) {
  EngineStateGuard guard;
  const std::string good = serialiseNetwork(activeNetwork);
  ASSERT_EQ(good.size(), networkFileBytes(activeNetwork.shape));
  std::string damaged = good;
  damaged[nnueHeaderBytes + nnueShapeBytes + 1000] ^= 1;
  std::string foreign = good;
  foreign.replace(0, 4, "NNUE");
  // A network of another width, which this engine is not built for.
  static Network wider;
  shapeNetwork(wider, plainShape(nnueHidden + hiddenStep));
  const std::string otherWidth = serialiseNetwork(wider);
  std::string otherVersion = good;
  otherVersion[8] = 9;
  std::string badBucket = good;
  badBucket[nnueHeaderBytes + 8 + 10] = (char)maxKingBuckets;   // a king bucket beyond any network's
  std::string badOutputs = good;
  badOutputs[20] = 3;
  const struct {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {damaged, "checksum mismatch"},
      {good.substr(0, good.size() - 1), "size "},
      {good.substr(0, 20), "too short"},
      {good.substr(0, 40), "too short"},
      {good + "x", "size "},
      {foreign, "not a Kalvo network"},
      {otherWidth, "architecture (768 -> " + std::to_string(nnueHidden + hiddenStep) + ")x2 -> 1, this engine is built for"},
      {badBucket, "architecture of king bucket " + std::to_string(maxKingBuckets) + " of "},
      {badOutputs, "architecture of 3 output buckets"},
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
  for (int32_t& bias : other.outputBiases) bias += 400 * nnueQA * nnueQB / nnueScale;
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
