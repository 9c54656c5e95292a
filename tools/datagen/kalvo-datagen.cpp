// kalvo-datagen: self-play games at a fixed node count per move, their quiet
// positions written with the games' results and the search's scores as
// training data.
//
//   kalvo-datagen --out FILE --positions N [--threads T] [--nodes K] [--seed S] [--skip P]
//                 [--text [--scores]] [--openings FILE]
//   kalvo-datagen --out FILE --pgn FILE [--pgn FILE ...] [--positions N] [--skip P] [--text [--scores]]
//
// Exit code: 0 done, 1 an error, 2 bad command line, 130 interrupted.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "board/numbers.h"
#include "datagen/gamepositions.h"
#include "datagen/generate.h"
#include "search/init.h"

static const char* const usageText =
    "usage: kalvo-datagen --out FILE --positions N [--threads T] [--nodes K] [--seed S] [--skip P]\n"
    "                     [--text [--scores]] [--openings FILE]\n"
    "       kalvo-datagen --out FILE --pgn FILE [--pgn FILE ...] [--positions N] [--skip P] [--text [--scores]]\n"
    "  --out FILE        the file written: 32-byte records (the position, the search's score for white,\n"
    "                    the result for white 0, 1 or 2); an existing file is appended to\n"
    "  --positions N     positions the file holds when done. A file an earlier run left (interrupted,\n"
    "                    or told a smaller N) is cut to its last whole position and continued; the\n"
    "                    new games are those of the seed mixed with the count it held, not the games\n"
    "                    already played\n"
    "  --threads T       games played at once (default 1)\n"
    "  --nodes K         nodes searched per move (default 5000)\n"
    "  --seed S          the games' seed (default 1); the same seed gives the same file\n"
    "  --skip P          leave out the positions of each game's first P searched plies (default 0)\n"
    "  --text            text lines instead of records: \"<FEN> [<result>]\", the result 1.0, 0.5 or 0.0\n"
    "                    for white\n"
    "  --scores          with --text, the search's score after the result: \"<FEN> [<result>] <score>\",\n"
    "                    in centipawns for white (records always hold it)\n"
    "  --openings FILE   EPD positions the games start from (default tests/data/openings-dev.epd)\n"
    "  --pgn FILE        no games are played: the positions come from these games, the scores from\n"
    "                    the engines' move comments (\"+0.34/14 0.5s\"; a record only where there is\n"
    "                    one); --positions is then a limit, and a file an earlier run left goes on\n"
    "                    after as many of the games' positions as it holds\n";

// Reads the options; false (with a message in error) on a bad command line.
static bool readOptions(int argc, char** argv, DatagenOptions& options, std::vector<std::string>& games,
                        std::string& error) {
  for (int i = 1; i < argc; i++) {
    const std::string name = argv[i];
    if (name == "--scores" || name == "--text") {
      (name == "--text" ? options.text : options.scores) = true;
      continue;
    }
    if (name != "--out" && name != "--positions" && name != "--threads" && name != "--nodes" && name != "--seed" &&
        name != "--skip" && name != "--openings" && name != "--pgn") {
      error = "unknown option " + name;
      return false;
    }
    if (i + 1 >= argc) {
      error = "option " + name + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    int64_t n = 0;
    const bool number = parseInteger(value, n);
    bool good = true;
    if (name == "--out") {
      options.out = value;
      good = !value.empty();
    } else if (name == "--pgn") {
      games.push_back(value);
      good = !value.empty();
    } else if (name == "--openings") {
      options.openings = value;
      good = !value.empty();
    } else if (name == "--positions") {
      good = number && n >= 1 && n <= 4000000000LL;
      options.positions = (long)n;
    } else if (name == "--threads") {
      good = number && n >= 1 && n <= 256;
      options.threads = (int)n;
    } else if (name == "--nodes") {
      good = number && n >= 1 && n <= 1000000000LL;
      options.play.nodes = (uint64_t)n;
    } else if (name == "--skip") {
      good = number && n >= 0 && n <= 1000;
      options.play.skipPlies = (int)n;
    } else {
      good = number && n >= 0;
      options.play.seed = (uint64_t)n;
    }
    if (!good) {
      error = "bad value for " + name + ": \"" + value + "\"";
      return false;
    }
  }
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
  for (int i = 1; i < argc; i++)
    if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      std::cout << usageText;
      return 0;
    }
  DatagenOptions options;
  std::vector<std::string> games;
  std::string error;
  if (!readOptions(argc, argv, options, games, error)) {
    std::cerr << "kalvo-datagen: " << error << "\n" << usageText;
    return 2;
  }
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
