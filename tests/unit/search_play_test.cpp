// The engine's move through the protocol: mates found and announced, the
// root without moves, a single legal move, repetition in long games, and
// complete self-play games checked move by move.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/output.h"
#include "board/plystate.h"
#include "search/alphabeta.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/pv.h"
#include "search/repetition.h"
#include "search/search.h"
#include "search/think.h"
#include "search/timecontrol.h"
#include "search/transtable.h"
#include "shell/shellstate.h"
#include "shell/engineturn.h"
#include "test_support.h"

static std::string lastInfoLine(const std::string& out) {
  std::string last;
  for (const std::string& line : linesOf(out))
    if (line.rfind("info depth", 0) == 0) last = line;
  return last;
}

TEST(SearchPlay, FindsKnownMates) {
  struct Case {
    const char* fen;
    const char* score;
    const char* move;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "score mate 1 ", "bestmove a1a8"},
      {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "score mate 2 ", "bestmove d5f6"},
      {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", "score mate 2 ", "bestmove g2g1"},
      {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", "score mate 3 ", "bestmove f8c5"},
      {"6k1/8/6K1/8/8/8/8/R7 b - - 0 1", "score mate -2 ", "bestmove g8f8"},
  };
  for (const Case& c : cases) {
    // The same search twice: the second starts with the table the first
    // filled, its mates stored at other plies, and must show the same distance.
    const std::string position = std::string("position fen ") + c.fen;
    for (int round = 0; round < 2; round++) {
      const std::string out = round == 0 ? engineMove(position, "go depth 8 wtime 600000 btime 600000")
                                         : playMove(position, "go depth 8 wtime 600000 btime 600000");
      EXPECT_NE(lastInfoLine(out).find(c.score), std::string::npos) << c.fen << " round " << round << "\n" << out;
      bool played = false;
      for (const std::string& line : linesOf(out))
        played |= line == c.move || line.rfind(std::string(c.move) + " ponder ", 0) == 0;
      EXPECT_TRUE(played) << c.fen << "\n" << out;
    }
  }
}

// Sacrifices whose point is a quiet threat a few plies later: the defender
// stands a queen or a rook up, far above beta, while the attack goes on, so
// shallow pruning at its nodes must not hide the threat.
TEST(SearchPlay, SacrificeBeforeAQuietThreatIsSeen) {
  struct Case {
    const char* fen;
    const char* go;
    const char* score;
    const char* move;
  } cases[] = {
      // Qxg7+ Kxg7 Bf6+ Kg8 Rh4 and Rh8 mate.
      {"r3r1k1/pp1q1pp1/4b1p1/3p2B1/3Q1R2/8/PPP3PP/4R1K1 w - - 0 1", "go depth 12", "score mate 4 ", "d4g7"},
      // Re2 Bxe2 Ne4, and the queen and knight mate the king on c1.
      {"1rb1r1k1/p1p2ppp/5n2/2pP4/5P2/2QB4/qNP3PP/2KRB2R b - - 0 1", "go depth 13", "score mate 5 ", "e8e2"},
  };
  for (const Case& c : cases) {
    const std::string out = engineMove(std::string("position fen ") + c.fen, c.go);
    EXPECT_NE(lastInfoLine(out).find(c.score), std::string::npos) << c.fen << "\n" << out;
    EXPECT_NE(out.find(std::string("bestmove ") + c.move), std::string::npos) << c.fen << "\n" << out;
  }
}

// The table keeps its mates counted from the node: after a search of a mate
// in three, the next move of the same game finds the entries two plies
// nearer the root and must still show the mate in two.
TEST(SearchPlay, MateDistanceExactThroughTableHitsOfAnEarlierMove) {
  const std::string fen = "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1";
  const std::string first = engineMove("position fen " + fen, "go depth 10");
  EXPECT_NE(lastInfoLine(first).find("score mate 3 "), std::string::npos) << first;
  const std::string next = playMove("position fen " + fen + " moves f8c5 d4c5", "go depth 8");
  EXPECT_NE(lastInfoLine(next).find("score mate 2 "), std::string::npos) << next;
  EXPECT_NE(next.find("bestmove f6b6"), std::string::npos) << next;
}

// The move played and the first move of the last thinking line.
static void expectOneBestMoveShownLast(const std::string& out, const std::string& what) {
  int bestMoves = 0;
  std::string played;
  for (const std::string& line : linesOf(out))
    if (line.rfind("bestmove ", 0) == 0) {
      bestMoves++;
      played = line.substr(9, line.find(' ', 9) - 9);
    }
  EXPECT_EQ(bestMoves, 1) << what << "\n" << out;
  const std::string last = lastInfoLine(out);
  const size_t pv = last.find(" pv ");
  ASSERT_NE(pv, std::string::npos) << what << "\n" << out;
  EXPECT_EQ(last.substr(pv + 4, played.size()), played) << what << "\n" << out;
}

// A position whose score moves between iterations searches some of them
// again in a wider window; wherever the search ends, in a first search or a
// re-search, it plays one move and its last line shows it.
TEST(SearchPlay, WindowResearchesEndWithTheMoveShown) {
  const std::string position = "position fen r1b1kb1r/3q1ppp/pBp1pn2/8/Np3P2/5B2/PPP3PP/R2Q1RK1 w kq - 0 1";
  const std::string full = engineMove(position, "go depth 12");
  EXPECT_GT(mainThread().root.windowFailures, 0) << full;
  expectOneBestMoveShownLast(full, "depth 12");
  for (const char* nodes : {"3000", "30000", "120000", "250000", "400000", "700000"}) {
    const std::string out = engineMove(position, std::string("go nodes ") + nodes);
    expectOneBestMoveShownLast(out, nodes);
  }
  // A stop that arrives during the search.
  expectOneBestMoveShownLast(engineMove(position, "go infinite", {"stop"}), "stop");
}

// Iterations go on past a depth of fifty plies: the lines are longer than
// the old ply limit, and a node at the limit ends on its evaluation.
// The lines of several: per iteration the lines 1..k with different first
// moves, scores best first; the move played is the last first line's.
struct ShownLine {
  int depth, multiPv, score;
  std::string move;
};
static std::vector<ShownLine> shownLines(const std::string& out) {
  std::vector<ShownLine> lines;
  const std::regex form(
      "info depth (\\d+) seldepth \\d+ multipv (\\d+) score cp (-?\\d+) ((lower|upper)bound )?nodes \\d+ (nps \\d+ )?"
      "hashfull \\d+ (tbhits \\d+ )?time \\d+ pv (\\S+) .*");
  std::smatch m;
  for (const std::string& line : linesOf(out))
    if (std::regex_match(line, m, form)) lines.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), m[8]});
  return lines;
}

TEST(SearchPlay, SeveralLinesEachIterationBestFirst) {
  runCommand("uci");
  runCommand("setoption name MultiPV value 3");
  const std::string out = playMove("position startpos", "go depth 6");
  const std::vector<ShownLine> lines = shownLines(out);
  ASSERT_EQ(lines.size(), 12u) << out;   // depths 3 to 6, three lines each
  for (size_t i = 0; i < lines.size(); i += 3) {
    EXPECT_EQ(lines[i].depth, (int)(3 + i / 3)) << out;
    for (int k = 0; k < 3; k++) EXPECT_EQ(lines[i + k].multiPv, k + 1) << out;
    EXPECT_GE(lines[i].score, lines[i + 1].score) << out;
    EXPECT_GE(lines[i + 1].score, lines[i + 2].score) << out;
    EXPECT_NE(lines[i].move, lines[i + 1].move) << out;
    EXPECT_NE(lines[i].move, lines[i + 2].move) << out;
    EXPECT_NE(lines[i + 1].move, lines[i + 2].move) << out;
  }
  EXPECT_NE(out.find("bestmove " + lines[9].move), std::string::npos) << out;
  // No more lines than legal moves: two here.
  runCommand("setoption name MultiPV value 4");
  const std::vector<ShownLine> two = shownLines(playMove("position fen 7k/8/8/8/8/8/8/K6R b - - 0 1", "go depth 4"));
  ASSERT_EQ(two.size(), 4u);
  EXPECT_EQ(two[3].multiPv, 2);
  // Stopped at any time, in the middle of an iteration too, one move is
  // played, the first line's, and the last lines shown are in order of
  // score, each of another move.
  runCommand("setoption name MultiPV value 3");
  for (const char* go : {"go nodes 5000", "go nodes 20000", "go nodes 60000", "go nodes 150000", "go nodes 400000",
                         "go infinite"}) {
    const bool infinite = std::string(go) == "go infinite";
    const std::string stopped =
        playMove("position startpos", go, infinite ? std::vector<std::string>{"stop"} : std::vector<std::string>{});
    const std::vector<ShownLine> shown = shownLines(stopped);
    ASSERT_FALSE(shown.empty()) << stopped;
    size_t last = 0;
    for (size_t i = 0; i < shown.size(); i++)
      if (shown[i].multiPv == 1) last = i;
    EXPECT_NE(stopped.find("bestmove " + shown[last].move), std::string::npos) << go << "\n" << stopped;
    for (size_t i = last + 1; i < shown.size(); i++) {
      EXPECT_EQ(shown[i].multiPv, (int)(i - last + 1)) << go << "\n" << stopped;
      EXPECT_GE(shown[i - 1].score, shown[i].score) << go << "\n" << stopped;
      for (size_t j = last; j < i; j++) EXPECT_NE(shown[i].move, shown[j].move) << go << "\n" << stopped;
    }
  }
}

// What a search reports, line by line, to a reporter that takes bounds at
// once: one exact line per finished iteration and line place, and before it
// the bounds that its re-searches found, marked as bounds.
struct ReportedLine {
  int depth, multiPv, selDepth, score;
  LineBound bound;
};
static std::vector<ReportedLine> reported;
static std::vector<ReportedLine> reportsOf(const char* fen, int depth, int multiPv) {
  static const SearchReporter recorder = {
      [](const IterationReport& r) { reported.push_back({r.depth, r.multiPv, r.selDepth, r.score, r.bound}); },
      nullptr, 0};
  EXPECT_TRUE(setUp(fen));
  clearHashTables();
  clearSearchTables();
  clearSearchLimits();
  searchPool.limits.depth = depth;
  searchPool.limits.multiPv = multiPv;
  session.time = {fixedTimePerMove, 0, 0, 0, 0, 600000, 0};
  timeBudget(session.time);
  reported.clear();
  think(game.board, &recorder);
  return reported;
}

TEST(SearchPlay, OneLinePerIterationAndBoundsMarked) {
  const char* kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
  for (int multiPv : {1, 3}) {
    const std::vector<ReportedLine> lines = reportsOf(kiwipete, 11, multiPv);
    int bounds = 0, nextDepth = 3, nextPlace = 1, boundPlace = 1;
    for (const ReportedLine& l : lines) {
      if (multiPv == 1) {
        EXPECT_EQ(l.multiPv, 0);
      }
      if (l.bound != exactLine) {
        // A bound belongs to the iteration in progress and comes as its
        // lines are searched, before the iteration shows them all.
        bounds++;
        EXPECT_EQ(l.depth, nextDepth) << multiPv;
        if (multiPv > 1) {
          EXPECT_GE(l.multiPv, boundPlace) << multiPv;
        }
        boundPlace = l.multiPv;
        continue;
      }
      boundPlace = 1;
      EXPECT_EQ(l.depth, nextDepth) << multiPv;
      EXPECT_GE(l.selDepth, l.depth) << multiPv;
      if (multiPv > 1) {
        EXPECT_EQ(l.multiPv, nextPlace) << multiPv;
      }
      if (multiPv == 1 || nextPlace == multiPv) {
        nextDepth++;
        nextPlace = 1;
      } else {
        nextPlace++;
      }
    }
    EXPECT_EQ(nextDepth, 12) << multiPv;
    EXPECT_GT(bounds, 0) << multiPv;
  }
}

TEST(SearchPlay, IterationsGoBeyondFiftyPlies) {
  const std::string out = engineMove("position fen 8/8/4k3/8/8/4K3/8/8 w - - 0 1", "go depth 100");
  EXPECT_NE(out.find("info depth 100 "), std::string::npos) << out;
  EXPECT_NE(out.find("bestmove "), std::string::npos) << out;
}

TEST(SearchPlay, MateInOneIsAnnouncedAfterTheMove) {
  const std::string out = engineMove("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "go depth 6");
  const std::vector<std::string> lines = linesOf(out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "bestmove a1a8");
  EXPECT_EQ(lines.back(), "1-0 {White Mates}");
  EXPECT_TRUE(session.mateFound);
  EXPECT_EQ(session.lastScore, mateInOneScore);
}

TEST(SearchPlay, RootWithoutLegalMovesPrintsItsScoreTheResultAndTheNullMove) {
  struct Case {
    const char* fen;
    const char* result;
  } cases[] = {
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "info depth 0 score mate 0\n1-0 {White Mates}\nbestmove 0000\n"},
      {"6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1", "info depth 0 score mate 0\n0-1 {Black Mates}\nbestmove 0000\n"},
      {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", "info depth 0 score cp 0\n1/2-1/2 {StaleMate}\nbestmove 0000\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engineMove(std::string("position fen ") + c.fen, "go wtime 300000 btime 300000"), c.result) << c.fen;
}

// The search returns what it found and prints nothing itself: the lines go
// through the reporter, and a root without moves is the caller's to announce.
TEST(SearchPlay, ThinkReturnsItsResultAndReportsOnlyThroughTheReporter) {
  struct Case {
    const char* fen;
    Move move;
    bool mate, checkmated;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", makeMoveWord(sq("a1"), sq("a8"), rook, 0, 0), true, false},
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 0, false, true},
      {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 0, false, false},
  };
  static int lines;
  static const SearchReporter counter = {[](const IterationReport&) { lines++; }, nullptr, 0};
  for (const Case& c : cases) {
    ASSERT_TRUE(setUp(c.fen));
    clearSearchLimits();
    searchPool.limits.depth = 6;
    session.time = {fixedTimePerMove, 0, 0, 0, 0, 60000, 0};
    timeBudget(session.time);
    std::string out;
    outputCapture = &out;
    lines = 0;
    const ThinkResult r = think(game.board, c.move ? &counter : nullptr);
    outputCapture = nullptr;
    EXPECT_EQ(out, "") << c.fen;
    EXPECT_EQ(r.move, c.move) << c.fen;
    EXPECT_EQ(r.mateFound, c.mate) << c.fen;
    EXPECT_EQ(r.checkmated, c.checkmated) << c.fen;
    if (c.move) {
      EXPECT_EQ(r.score, mateInOneScore) << c.fen;
      EXPECT_GE(r.depth, 3) << c.fen;
      EXPECT_GE(lines, 1) << c.fen;
    }
  }
}

// The reply the move's line expects is the search's: the same with a
// reporter as with none, and there in both.
TEST(SearchPlay, PonderReplyDoesNotDependOnTheReport) {
  static const SearchReporter silent = {[](const IterationReport&) {}, nullptr, 0};
  ThinkResult results[2];
  for (int i = 0; i < 2; i++) {
    ASSERT_TRUE(setUp("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"));
    clearHashTables();
    clearSearchTables();
    clearSearchLimits();
    searchPool.limits.depth = 7;
    session.time = {fixedTimePerMove, 0, 0, 0, 0, 60000, 0};
    timeBudget(session.time);
    results[i] = think(game.board, i == 0 ? &silent : nullptr);
  }
  EXPECT_NE(results[0].ponder, 0u);
  EXPECT_EQ(results[1].move, results[0].move);
  EXPECT_EQ(results[1].ponder, results[0].ponder);
}

// A single legal move on the clock: one short iteration shows its line and
// score; to a depth it is searched as any root is.
TEST(SearchPlay, SingleLegalMoveShowsALineBeforeItIsPlayed) {
  const std::string fen = "position fen 7k/8/8/8/8/8/8/K5R1 b - - 0 1";
  std::string out = engineMove(fen, "go wtime 300000 btime 300000");
  EXPECT_TRUE(std::regex_match(out, std::regex("info depth 3 seldepth \\d+ score cp -\\d+ nodes \\d+ (nps \\d+ )?hashfull \\d+ "
                                               "time \\d+ pv h8h7 [^\n]*\n"
                                               "bestmove h8h7 ponder [a-h][1-8][a-h][1-8]\n")))
      << out;
  EXPECT_LT(session.lastScore, -300);
  out = engineMove(fen, "go depth 8");
  EXPECT_NE(out.find("info depth 8 "), std::string::npos) << out;
}

TEST(SearchPlay, DepthBelowThreeIsSearchedToItself) {
  // Every search shows a line: a depth below the first iteration's is
  // searched to that depth, and a depth of 0 or less one ply deep.
  const std::string line =
      "info depth %d seldepth \\d+ score cp -?\\d+ nodes \\d+ (nps \\d+ )?hashfull \\d+ time \\d+ pv( [a-h][1-8][a-h][1-8]){1,} \n";
  struct Case {
    const char* go;
    int depths;
  } cases[] = {{"go depth 2", 2}, {"go depth 1", 1}, {"go depth 0", 1}, {"go depth -5", 1}};
  for (const Case& c : cases) {
    std::string expected;
    char buffer[200];
    for (int d = 1; d <= c.depths; d++) {
      snprintf(buffer, sizeof buffer, line.c_str(), d);
      expected += buffer;
    }
    expected += "bestmove [a-h][1-8][a-h][1-8]( ponder [a-h][1-8][a-h][1-8])?\n";
    const std::string out = engineMove("position startpos", c.go);
    EXPECT_TRUE(std::regex_match(out, std::regex(expected))) << c.go << "\n" << out;
  }
}

// Three white queens against four black rooks and four bishops: the capture
// search that orders the root moves alone runs to millions of nodes.
static const char* crowdedBoard = "3q1rk1/BrpRBr2/BrNQ4/pPPQ4/1PNQ4/4b3/8/K3bRbb b - - 0 1";

TEST(SearchPlay, CaptureSearchOfTheRootMovesStopsWithTheClock) {
  ASSERT_TRUE(setUp(crowdedBoard));
  generateAllMoves(game.board, black, 1);
  std::vector<Move> legal;
  for (Move i = 1; i <= game.board.moveList[1][0]; i++) {
    const Move m = game.board.moveList[1][i];
    if (makeMove(game.board, black, m, 1)) legal.push_back(m);
    unmakeMove(game.board, black, m, 1);
  }
  // An allowance of nothing: the first clock reading stops the search, and
  // every legal move stays in the list.
  session.time.mode = fixedTimePerMove;
  session.time.moveTime = 0;
  timeBudget(session.time);
  startSearchClock();
  SearchThread& t = rootThread();
  t.board.nodeCount = 0;
  prepareRootMoves(t, black);
  EXPECT_TRUE(searchPool.stop);
  EXPECT_LT(t.board.nodeCount, 2u * (uint64_t)nodesPerCheck);
  std::vector<Move> kept;
  for (int i = 0; i < t.root.moveCount; i++) kept.push_back(t.root.moves[i].move);
  std::sort(kept.begin(), kept.end());
  std::sort(legal.begin(), legal.end());
  EXPECT_EQ(kept, legal);

  const std::string out = engineMove(std::string("position fen ") + crowdedBoard, "go movetime 500");
  const std::vector<std::string> lines = linesOf(out);
  ASSERT_FALSE(lines.empty());
  bool isLegal = false;
  for (Move m : legal) isLegal |= lines.back().rfind("bestmove " + moveText(m), 0) == 0;
  EXPECT_TRUE(isLegal) << out;
}

// A search that ended on its node limit leaves its count behind: the next
// one's capture search over the root moves (here past the first clock
// reading) must not take it for its own and stop before its first iteration.
TEST(SearchPlay, NodeLimitCountsOnlyTheSearchsOwnNodes) {
  const std::string start = "position fen 3r4/4k3/1nq2ppB/2p1p2n/pP5P/P4PP1/2Q1P2K/3R1R2 b - - 1 1";
  runCommand("uci");
  runCommand("ucinewgame");
  playMove(start, "go nodes 50000");
  playMove(start + " moves d8g8", "go nodes 50000");
  const std::string last = lastInfoLine(playMove(start + " moves d8g8 h6e3", "go nodes 50000"));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(last, m, std::regex("^info depth (\\d+) "))) << last;
  EXPECT_GE(std::stoi(m[1]), 5) << last;
}

// Knights out and back: the start position returns every four plies.
static std::string knightShuffle(int rounds) {
  std::string moves;
  for (int i = 0; i < rounds; i++) moves += " g1f3 g8f6 f3g1 f6g8";
  return moves;
}

TEST(SearchPlay, GameRepetitionNeedsTheThirdOccurrence) {
  runCommand("uci");
  runCommand("position startpos moves" + knightShuffle(1));
  EXPECT_FALSE(gameRepetition(game.board));
  runCommand("position startpos moves" + knightShuffle(2));
  EXPECT_TRUE(gameRepetition(game.board));
}

TEST(SearchPlay, SearchTakesARepetitionOfAGamePositionAsDraw) {
  // Black, a queen down, can return to the first position of the game: one
  // earlier occurrence is enough for the search to score it 0.
  const std::string out = engineMove("position fen 6k1/8/8/8/8/8/8/3Q2K1 w - - 0 1 moves d1d2 g8h8 d2d1",
                                     "go depth 5 wtime 600000 btime 600000");
  EXPECT_NE(out.find("bestmove h8g8\n"), std::string::npos) << out;
  EXPECT_NE(lastInfoLine(out).find("score cp 0 "), std::string::npos) << out;
}

TEST(SearchPlay, VeryLongQuietGameStaysInsideTheKeyHistory) {
  runCommand("uci");
  runCommand("position startpos moves" + knightShuffle(300));
  EXPECT_LE(game.board.plyStack[1].halfmoveClock, maxGameClock);
  EXPECT_TRUE(gameRepetition(game.board));
  const std::string out = engineMove("position startpos moves" + knightShuffle(300), "go depth 4");
  EXPECT_NE(out.find("bestmove "), std::string::npos) << out;
}

#include "shell/bench.h"

// The benchmark's node total is its signature: it must not depend on the run.
TEST(Bench, SignatureIsStableAcrossRuns) {
  initTestEngine();
  char program[] = "kalvo", command[] = "bench", depth[] = "4";
  char* argv[] = {program, command, depth};
  std::string first, second;
  outputCapture = &first;
  runBench(3, argv);
  outputCapture = &second;
  runBench(3, argv);
  outputCapture = nullptr;
  const std::vector<std::string> a = linesOf(first), b = linesOf(second);
  ASSERT_EQ(a.size(), 32u) << first;
  ASSERT_EQ(b.size(), 32u);
  EXPECT_TRUE(std::regex_match(a[30], std::regex("Nodes searched: [1-9][0-9]*"))) << a[30];
  EXPECT_TRUE(std::regex_match(a[31], std::regex("Nodes/second: [0-9]+"))) << a[31];
  for (int i = 0; i <= 30; i++) EXPECT_EQ(a[i], b[i]);
}

// What the search's clock checks saw of one move: the clock was put forward
// by jump at each check, and the node count noted at the first check that
// found the hard limit passed.
struct ClockWatch {
  int64_t jump;
  int checksPastLimit;
  uint64_t nodesAtLimit;
};
static ClockWatch watch;

// Plays the engine's move after go (from the position after 1. e4) with a
// clock that jumps ahead at every check of the search: how long the move
// takes in the search's own time then does not hang on the machine's load.
static std::string moveOnJumpingClock(const char* go, int64_t jump) {
  runCommand("uci");
  runCommand("position startpos moves e2e4");
  runCommand(go);
  watch = {jump, 0, 0};
  return turnWithCheck([] {
    searchPool.startMs -= watch.jump;
    searchPool.inputWaiting = true;
    if (timeUp() && watch.checksPastLimit++ == 0) watch.nodesAtLimit = searchNodes();
  });
}

// The clock as a GUI sees it: a fixed time is used to its end and not
// beyond, a tiny clock is answered at once, and a depth given once does not
// limit later timed searches. A move may not end before its hard limit is
// passed, and the first check that finds it passed stops it: the nodes
// after that check are only the searches' returns.
TEST(SearchPlay, MovesWithinTheTimeGiven) {
  std::string out = moveOnJumpingClock("go movetime 500", 10);
  EXPECT_EQ(searchPool.time.hard, 500 - session.time.overhead);
  EXPECT_FALSE(searchPool.time.softRules);
  EXPECT_GE(watch.checksPastLimit, 1) << out;
  EXPECT_LT(mainThread().board.nodeCount - watch.nodesAtLimit, (uint64_t)nodesPerCheck) << out;
  out = moveOnJumpingClock("go wtime 100 btime 100", 10);
  EXPECT_LT(searchPool.time.hard, 90);
  EXPECT_NE(out.find("bestmove "), std::string::npos) << out;
  if (watch.checksPastLimit > 0) {
    EXPECT_LT(mainThread().board.nodeCount - watch.nodesAtLimit, (uint64_t)nodesPerCheck) << out;
  }
  moveOnJumpingClock("go depth 3", 0);
  out = moveOnJumpingClock("go wtime 20000 btime 20000", 0);
  EXPECT_NE(out.find("info depth 6 "), std::string::npos) << out;
}

// A line cut after its first move still gives a reply: the one the
// transposition table keeps for the position the move reaches.
TEST(SearchPlay, PonderMoveComesFromTheTableWhenTheLineEndsAtTheMove) {
  const std::string out = engineMove("position startpos moves e2e4 e7e5", "go depth 8");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("bestmove (\\S+) ponder (\\S+)"))) << out;
  ASSERT_TRUE(setUp("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"));
  SearchThread& t = rootThread();
  const Move best = t.root.line[1];
  ASSERT_EQ(moveText(best), m[1].str());
  t.root.lineLength = 1;
  const Move reply = ponderMove(t, best);
  EXPECT_EQ(moveText(reply), m[2].str());
  // A move the table knows nothing after: no reply.
  clearTransTable();
  EXPECT_EQ(ponderMove(t, best), 0u);
}
