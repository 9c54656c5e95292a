#include "shell/bench.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "board/clock.h"
#include "board/numbers.h"
#include "board/output.h"
#include "eval/pawnhash.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/pv.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/fen.h"
#include "shell/shellstate.h"
#include "shell/tokens.h"

// Depth of every benchmark search unless the command line gives another.
static const int defaultBenchDepth = 9;
// Time large enough that the clock never ends a benchmark search.
static const int64_t benchMilliseconds = 1000000000000LL;
// The longest movetime a benchmark search takes: a day.
static const int64_t maxBenchMoveTime = 86400000;
// The word that names the positions below in place of a file.
static const char* const builtInPositions = "default";

// Openings, middlegames and endgames; none with a single legal move.
static const char* const benchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqkb1r/pppp1ppp/4pn2/8/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 0 3",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 0 5",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/4bppp/p1np1n2/1pp1p3/4P3/2P2N1P/PPBP1PP1/RNBQR1K1 w - - 0 10",
    "2rq1rk1/pp1bppbp/2np1np1/8/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - - 8 11",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 1 13",
    "r2qr1k1/pb1nbppp/1p2pn2/2p5/2PP4/P1NBPN2/1B3PPP/R2Q1RK1 w - - 3 12",
    "3r1rk1/p1q2ppp/1pn1pn2/2b5/2P5/P1N1PN2/1BQ2PPP/3R1RK1 w - - 0 17",
    "r1bqk2r/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R1BQK2R w KQkq - 2 7",
    "2r2rk1/1bqnbppp/pp1ppn2/8/2PNP3/1PN1B3/P3BPPP/2RQ1RK1 w - - 0 14",
    "r2q1rk1/ppp2ppp/2n1bn2/2bpp3/4P3/2PP1NP1/PP1N1PBP/R1BQ1RK1 w - - 0 8",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/1p1k4/p1p1p3/P1P1P3/1P1K4/8/8 w - - 0 1",
    "8/5pk1/6p1/7p/5P1P/6P1/3K4/8 w - - 0 1",
    "6k1/5p2/6p1/8/7p/8/6PP/6K1 b - - 0 1",
    "8/8/8/5k2/8/8/2KR4/8 w - - 0 1",
    "8/3k4/8/8/8/4B3/4KB2/8 w - - 0 1",
    "2r5/1p3kpp/p1n1p3/8/3P4/P3KN2/1P3PPP/2R5 w - - 0 25",
    "8/6pk/1p6/8/PP3p1p/5P2/4KP1q/3Q4 w - - 0 1",
    "5rk1/5ppp/p7/1p6/4R3/1P4P1/P4P1P/6K1 w - - 0 30",
    "r5k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
};

// What limits each search of the benchmark.
enum BenchLimit { depthLimit, moveTimeLimit, nodeLimit };

// The benchmark's arguments, Stockfish's: hash, threads, the limit's value,
// the positions ("default" or a file) and the limit's kind.
struct BenchSettings {
  int hashMegabytes = 0;                 // 0: the table a new engine has
  int threads = 1;
  int64_t limit = defaultBenchDepth;
  BenchLimit kind = depthLimit;
  std::string positionFile;              // empty: the positions above
};

static std::string usageText() {
  return "usage: kalvo bench [HASH_MB (default " + std::to_string(defaultHashMegabytes) + ")] [THREADS (default 1)] "
         "[LIMIT (default depth " + std::to_string(defaultBenchDepth) + ")] [default|FENFILE] [depth|movetime|nodes]";
}

// Reads a whole number from lowest to highest into value; false with why in error.
static bool readNumber(const std::string& text, const char* what, int64_t lowest, int64_t highest, int64_t& value,
                       std::string& error) {
  if (parseInteger(text, value) && value >= lowest && value <= highest) return true;
  error = std::string(what) + " \"" + text + "\" is not a whole number from " + std::to_string(lowest) + " to " +
          std::to_string(highest);
  return false;
}

// Reads the arguments after "bench": none, a depth alone (the old form), or
// Stockfish's order: hash, threads, limit, positions, the limit's kind.
static bool readBenchArguments(const std::vector<std::string>& args, BenchSettings& s, std::string& error) {
  if (args.size() == 1) return readNumber(args[0], "depth", 1, maxPly, s.limit, error);
  if (args.size() > 5) {
    error = "too many arguments";
    return false;
  }
  int64_t n = 0;
  if (args.size() > 0) {
    if (!readNumber(args[0], "hash", 1, maxHashMegabytes, n, error)) return false;
    s.hashMegabytes = (int)n;
  }
  if (args.size() > 1) {
    if (!readNumber(args[1], "threads", 1, maxSearchThreads, n, error)) return false;
    s.threads = (int)n;
  }
  if (args.size() > 3 && args[3] != builtInPositions) s.positionFile = args[3];
  if (args.size() > 4) {
    const std::string& kind = args[4];
    if (kind != "depth" && kind != "movetime" && kind != "nodes") {
      error = "the limit's kind \"" + kind + "\" is none of depth, movetime and nodes";
      return false;
    }
    s.kind = kind == "depth" ? depthLimit : kind == "movetime" ? moveTimeLimit : nodeLimit;
  }
  if (args.size() > 2) {
    const char* what = s.kind == depthLimit ? "depth" : s.kind == moveTimeLimit ? "movetime" : "nodes";
    const int64_t highest = s.kind == depthLimit ? maxPly : s.kind == moveTimeLimit ? maxBenchMoveTime : INT64_MAX;
    if (!readNumber(args[2], what, 1, highest, s.limit, error)) return false;
  }
  return true;
}

// The FEN of a line of a positions file: its first four fields and the
// clocks where they follow (an EPD line's operations are left out); empty
// for a blank line or a comment.
static std::string positionOfLine(const std::string& line) {
  const std::vector<std::string> fields = splitTokens(line);
  if (fields.empty() || fields[0][0] == '#') return std::string();
  std::string fen;
  for (size_t i = 0; i < fields.size() && i < 6; i++) {
    int64_t n = 0;
    if (i >= 4 && !parseInteger(fields[i], n)) break;
    fen += (i ? " " : "") + fields[i];
  }
  return fen;
}

// The positions of a file, one a line; false with why in error.
static bool readPositionFile(const std::string& name, std::vector<std::string>& positions, std::string& error) {
  std::ifstream in(name);
  if (!in) {
    error = "cannot read " + name;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); number++) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string fen = positionOfLine(line);
    if (fen.empty()) continue;
    const char* problem = nullptr;
    if (!setUpGamePosition(fen, &problem)) {
      error = name + " line " + std::to_string(number) + ": " + (problem ? problem : "not a position");
      return false;
    }
    positions.push_back(fen);
  }
  if (positions.empty()) error = "no position in " + name;
  return !positions.empty();
}

// Sets up the threads and the tables; false with why in error.
static bool prepareBench(const BenchSettings& s, std::string& error) {
  setSearchThreads(s.threads);
  if (s.hashMegabytes == 0) {
    resizeTransTable();
  } else if (!replaceTransTable(s.hashMegabytes * transTableBucketsPerMegabyte)) {
    error = "hash " + std::to_string(s.hashMegabytes) + " MB cannot be allocated on this machine";
    return false;
  }
  resizePawnHashes();
  return true;
}

// Searches one position from a new game under the benchmark's limit; the
// move found, with the time it took added to milliseconds.
static Move benchSearch(const std::string& fen, const BenchSettings& s, int64_t& milliseconds) {
  newGame();
  setUpGamePosition(fen);
  clearSearchLimits();
  session.time.mode = fixedTimePerMove;
  session.time.moveTime = s.kind == moveTimeLimit ? s.limit : benchMilliseconds;
  // A movetime is searched whole, as Stockfish's bench does.
  if (s.kind == moveTimeLimit) session.time.overhead = 0;
  if (s.kind == depthLimit) searchPool.limits.depth = (int)s.limit;
  if (s.kind == nodeLimit) searchPool.limits.nodes = (uint64_t)s.limit;
  timeBudget(session.time);
  searchGeneration = 1;
  const int64_t start = nowMilliseconds();
  const Move move = think(game.board, nullptr).move;
  milliseconds += nowMilliseconds() - start;
  return move;
}

int runBench(int argc, char** argv) {
  BenchSettings settings;
  std::string error;
  std::vector<std::string> positions(std::begin(benchPositions), std::end(benchPositions));
  if (!readBenchArguments(std::vector<std::string>(argv + 2, argv + argc), settings, error)) {
    fprintf(stderr, "kalvo bench: %s (%s)\n", error.c_str(), usageText().c_str());
    return 2;
  }
  if (!settings.positionFile.empty()) {
    positions.clear();
    if (!readPositionFile(settings.positionFile, positions, error)) {
      fprintf(stderr, "kalvo bench: %s\n", error.c_str());
      return 1;
    }
  }
  // One thread unless the arguments ask for more: the node count of one
  // thread is the signature.
  if (!prepareBench(settings, error)) {
    fprintf(stderr, "kalvo bench: %s\n", error.c_str());
    return 1;
  }
  uint64_t totalNodes = 0;
  int64_t totalMilliseconds = 0;
  const int count = (int)positions.size();
  char line[200];
  for (int i = 0; i < count; i++) {
    const Move move = benchSearch(positions[i], settings, totalMilliseconds);
    const uint64_t nodes = searchNodes();
    totalNodes += nodes;
    snprintf(line, sizeof line, "Position %2d/%d: bestmove %s nodes %" PRIu64, i + 1, count,
             move ? moveText(move).c_str() : "(none)", nodes);
    sendLine(line);
  }
  const uint64_t milliseconds = (uint64_t)totalMilliseconds;
  snprintf(line, sizeof line, "Nodes searched: %" PRIu64, totalNodes);
  sendLine(line);
  snprintf(line, sizeof line, "Nodes/second: %" PRIu64, totalNodes * 1000 / (milliseconds > 0 ? milliseconds : 1));
  sendLine(line);
  return 0;
}
