// kalvo-datagen: self-play games at a fixed node count per move, their quiet
// positions written with the games' results and the search's scores as
// training data.
//
//   kalvo-datagen --out FILE --positions N [--threads T] [--nodes K] [--seed S] [--skip P]
//                 [--text [--scores]] [--openings FILE]
//   kalvo-datagen --out FILE --pgn FILE [--pgn FILE ...] [--positions N] [--skip P] [--text [--scores]]
//
// Exit code: 0 done, 1 an error, 2 bad command line, 130 interrupted.
#include <iostream>
#include <string>
#include <vector>

#include "common/flags.h"
#include "datagen/gamepositions.h"
#include "datagen/generate.h"
#include "search/init.h"

static const char* const synopsis =
    "usage: kalvo-datagen --out FILE --positions N [--threads T] [--nodes K] [--seed S] [--skip P]\n"
    "                     [--text [--scores]] [--openings FILE]\n"
    "       kalvo-datagen --out FILE --pgn FILE [--pgn FILE ...] [--positions N] [--skip P] [--text [--scores]]\n";

// The flags, read into options and games.
static FlagTable datagenFlags(DatagenOptions& options, std::vector<std::string>& games) {
  return {"kalvo-datagen",
          synopsis,
          {
              {"--out", "FILE",
               "the file written: 32-byte records (the position, the search's score for white,\n"
               "the result for white 0, 1 or 2); an existing file is appended to",
               textFlag(options.out)},
              {"--positions", "N",
               "positions the file holds when done. A file an earlier run left (interrupted,\n"
               "or told a smaller N) is cut to its last whole position and continued; the\n"
               "new games are those of the seed mixed with the count it held, not the games\n"
               "already played",
               wholeFlag(options.positions, 1, 4000000000LL)},
              {"--threads", "T", "games played at once (default 1)", wholeFlag(options.threads, 1, 256)},
              {"--nodes", "K", "nodes searched per move (default 5000)", wholeFlag(options.play.nodes, 1, 1000000000LL)},
              {"--seed", "S", "the games' seed (default 1); the same seed gives the same file",
               wholeFlag(options.play.seed, 0, INT64_MAX)},
              {"--skip", "P", "leave out the positions of each game's first P searched plies (default 0)",
               wholeFlag(options.play.skipPlies, 0, 1000)},
              {"--text", nullptr,
               "text lines instead of records: \"<FEN> [<result>]\", the result 1.0, 0.5 or 0.0\n"
               "for white",
               switchFlag(options.text)},
              {"--scores", nullptr,
               "with --text, the search's score after the result: \"<FEN> [<result>] <score>\",\n"
               "in centipawns for white (records always hold it)",
               switchFlag(options.scores)},
              {"--openings", "FILE", "EPD positions the games start from (default tests/data/openings-dev.epd)",
               textFlag(options.openings)},
              {"--pgn", "FILE",
               "no games are played: the positions come from these games, the scores from\n"
               "the engines' move comments (\"+0.34/14 0.5s\"; a record only where there is\n"
               "one); --positions is then a limit, and a file an earlier run left goes on\n"
               "after as many of the games' positions as it holds",
               textListFlag(games)},
          }};
}

// Checks the flags read together; false (with a message in error) when they do not go together.
static bool checkOptions(const DatagenOptions& options, const std::vector<std::string>& games, std::string& error) {
  if (!games.empty() && (options.threads != 1 || options.play.nodes != SelfPlayOptions().nodes ||
                         options.play.seed != SelfPlayOptions().seed || options.openings != defaultOpeningsPath)) {
    error = "--pgn plays no games: --threads, --nodes, --seed and --openings do not go with it";
    return false;
  }
  if (options.out.empty() || (options.positions == 0 && games.empty())) {
    error = "both --out and --positions are needed";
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
  if (!checkOptions(options, games, error)) return refuseCommandLine(flags, error);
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
