// kalvo-datagen: self-play games at a node count per move, their quiet
// positions written with the games' results and the search's scores as
// training data, in shards that many machines can write apart.
//
//   kalvo-datagen --out FILE (--positions N | --games G) [--shard K/N] [--workers W] [--nodes K]
//                 [--soft-nodes K] [--seed S] [--openings FILE] [--random-plies A-B] ... [--text [--scores]]
//   kalvo-datagen --out FILE --pgn FILE [--pgn FILE ...] [--positions N] [--skip P] [--text [--scores]]
//
// Exit code: 0 done, 1 an error, 2 bad command line, 130 interrupted.
#include <deque>
#include <iostream>
#include <string>
#include <vector>

#include "common/flags.h"
#include "datagen/gamepositions.h"
#include "datagen/generate.h"
#include "search/init.h"

static const char* const synopsis =
    "usage: kalvo-datagen --out FILE (--positions N | --games G) [--shard K/N] [--workers W]\n"
    "                     [--nodes K] [--soft-nodes K] [--seed S] [--skip P] [--openings FILE]\n"
    "                     [--random-plies A-B] [--start-margin CP] [adjudication flags] [--text [--scores]]\n"
    "       kalvo-datagen --out FILE --pgn FILE [--pgn FILE ...] [--positions N] [--skip P] [--text [--scores]]\n";

// The flags that play games, which --pgn does not take.
static const char* const playingFlags[] = {"--games",       "--shard",      "--workers",    "--threads",
                                           "--nodes",       "--soft-nodes", "--seed",       "--openings",
                                           "--random-plies", "--start-margin", "--win-score", "--win-plies",
                                           "--draw-from",   "--draw-score", "--draw-plies"};

// A help text followed by its default, kept for as long as the program runs.
static const char* withDefault(const std::string& text, long value) {
  static std::deque<std::string> texts;
  texts.push_back(text + " (default " + std::to_string(value) + ")");
  return texts.back().c_str();
}

// Reads "K/N" with 1 <= K <= N into index and count.
static FlagReader shardFlag(int& index, int& count) {
  return [&index, &count](const std::string& value, std::string& why) {
    const size_t slash = value.find('/');
    int64_t k = 0, n = 0;
    if (slash != std::string::npos && readWholeNumber(value.substr(0, slash), 1, 1000000, k, why) &&
        readWholeNumber(value.substr(slash + 1), 1, 1000000, n, why) && k <= n) {
      index = (int)k;
      count = (int)n;
      return true;
    }
    why = "\"" + value + "\" (K/N with 1 <= K <= N is needed)";
    return false;
  };
}

// Reads "A-B" with 0 <= A <= B into low and high.
static FlagReader rangeFlag(int& low, int& high) {
  return [&low, &high](const std::string& value, std::string& why) {
    const size_t dash = value.find('-');
    int64_t a = 0, b = 0;
    if (dash != std::string::npos && readWholeNumber(value.substr(0, dash), 0, 100, a, why) &&
        readWholeNumber(value.substr(dash + 1), 0, 100, b, why) && a <= b) {
      low = (int)a;
      high = (int)b;
      return true;
    }
    why = "\"" + value + "\" (A-B with 0 <= A <= B <= 100 is needed)";
    return false;
  };
}

// The flags, read into options and games.
static FlagTable datagenFlags(DatagenOptions& options, std::vector<std::string>& games) {
  SelfPlayOptions& play = options.play;
  Adjudication& a = play.adjudication;
  const std::string randomPlies = std::to_string(play.minRandomPlies) + "-" + std::to_string(play.maxRandomPlies);
  static std::string randomHelp;
  randomHelp = "random plies played after the start, from A to B (default " + randomPlies + ")";
  return {"kalvo-datagen",
          synopsis,
          {
              {"--out", "FILE",
               "the file written: 32-byte records (the position, the search's score for white,\n"
               "the result for white 0, 1 or 2). Beside it, FILE.info says what made it and how\n"
               "far the run has come; a file with one is gone on with when the settings agree",
               textFlag(options.out)},
              {"--positions", "N", "stop once the file holds N positions", wholeFlag(options.positions, 1, 4000000000LL)},
              {"--games", "G",
               "the run's games, every shard together: stop once this shard's share of them is\n"
               "played",
               wholeFlag(options.games, 1, 4000000000LL)},
              {"--shard", "K/N",
               "write part K of N of the run: the games whose number leaves K - 1 when divided\n"
               "by N; the parts of one run hold each of its games once and join with cat\n"
               "(default 1/1)",
               shardFlag(options.shardIndex, options.shardCount)},
              {"--workers", "W", withDefault("worker processes, one game at a time each", options.workers),
               wholeFlag(options.workers, 1, 256)},
              {"--threads", "W", "the old name of --workers", wholeFlag(options.workers, 1, 256)},
              {"--nodes", "K", withDefault("nodes searched per move, at most", (long)play.nodes),
               wholeFlag(play.nodes, 1, 1000000000LL)},
              {"--soft-nodes", "K",
               withDefault("the iteration that passes K nodes is a move's last (0: none;\n"
                           "--nodes still bounds the move)",
                           (long)play.softNodes),
               wholeFlag(play.softNodes, 0, 1000000000LL)},
              {"--seed", "S", withDefault("the run's seed; the same seed gives the same games", (long)play.seed),
               wholeFlag(play.seed, 0, INT64_MAX)},
              {"--skip", "P",
               withDefault("leave out the positions of each game's first P searched plies", play.skipPlies),
               wholeFlag(play.skipPlies, 0, 1000)},
              {"--openings", "FILE", "EPD positions the games start from (default the start position)",
               textFlag(options.openings)},
              {"--random-plies", "A-B", randomHelp.c_str(), rangeFlag(play.minRandomPlies, play.maxRandomPlies)},
              {"--start-margin", "CP",
               withDefault("a start is played when a search scores it within CP, else drawn again",
                           play.startMargin),
               wholeFlag(play.startMargin, 0, 30000)},
              {"--win-score", "CP", withDefault("a game is won once the score stays beyond CP ...", a.winScore),
               wholeFlag(a.winScore, 1, 30000)},
              {"--win-plies", "P", withDefault("... for P plies in a row", a.winPlies), wholeFlag(a.winPlies, 1, 1000)},
              {"--draw-from", "PLY", withDefault("from this ply on, a game is drawn once the score ...", a.drawFromPly),
               wholeFlag(a.drawFromPly, 0, 1000)},
              {"--draw-score", "CP", withDefault("... stays within CP ...", a.drawScore), wholeFlag(a.drawScore, 0, 30000)},
              {"--draw-plies", "P", withDefault("... for P plies in a row", a.drawPlies), wholeFlag(a.drawPlies, 1, 1000)},
              {"--text", nullptr,
               "text lines instead of records: \"<FEN> [<result>]\", the result 1.0, 0.5 or 0.0\n"
               "for white",
               switchFlag(options.text)},
              {"--scores", nullptr,
               "with --text, the search's score after the result: \"<FEN> [<result>] <score>\",\n"
               "in centipawns for white (records always hold it)",
               switchFlag(options.scores)},
              {"--pgn", "FILE",
               "no games are played: the positions come from these games, the scores from\n"
               "the engines' move comments (\"+0.34/14 0.5s\"; a record only where there is\n"
               "one); --positions is then a limit, and a file an earlier run left goes on\n"
               "after as many of the games' positions as it holds",
               textListFlag(games)},
          }};
}

// Checks the flags read together; false (with a message in error) when they do not go together.
static bool checkOptions(const FlagTable& flags, const DatagenOptions& options, const std::vector<std::string>& games,
                         std::string& error) {
  if (options.out.empty()) {
    error = "--out is needed";
    return false;
  }
  if (!games.empty()) {
    for (const char* name : playingFlags)
      if (flagGiven(flags, name)) {
        error = std::string("--pgn plays no games: ") + name + " does not go with it";
        return false;
      }
    return true;
  }
  if (options.positions == 0 && options.games == 0) {
    error = "--positions or --games is needed";
    return false;
  }
  return true;
}

int main(int argc, char** argv) {
  DatagenOptions options;
  std::vector<std::string> games;
  FlagTable flags = datagenFlags(options, games);
  if (const int exitCode = readCommandLine(argc, argv, flags); exitCode >= 0) return exitCode;
  std::string error;
  if (!checkOptions(flags, options, games, error)) return refuseCommandLine(flags, error);
  initTables();
  if (!games.empty()) {
    GamePositionsOptions g;
    g.out = options.out;
    g.inputs = games;
    g.positions = options.positions;
    g.skipPlies = options.play.skipPlies;
    g.text = options.text;
    g.scores = options.scores;
    return writeGamePositions(g, std::cerr);
  }
  return generateData(options, std::cerr);
}
