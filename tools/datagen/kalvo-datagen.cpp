// kalvo-datagen: self-play games at a node count per move, their quiet
// positions written with the games' results and the search's scores as
// training data, in shards that many machines can write apart.
//
//   kalvo-datagen --out FILE (--positions N | --games G) [--shard K/N] [--workers W] [--nodes K]
//                 [--soft-nodes K] [--seed S] [--openings FILE] [--random-plies A-B] ... [--text [--scores]]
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

// Kept by hand beside the table in datagenFlags, so a flag added there needs its place here too.
// The --win- and --draw- flags are summed up as "[adjudication flags]" and spelled out only in the
// table.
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

// Reads two whole numbers from lowest to highest, the first at most the
// second, written with separator between them ("3/8", "8-9"), into first
// and second; shown names the form in the refusal ("K/N").
static FlagReader orderedPairFlag(int& first, int& second, char separator, int lowest, int highest,
                                  const std::string& shown) {
  // The targets are captured by reference and must outlive the returned reader. The separator,
  // bounds and shown are copied, because the reader runs after this function has returned.
  return [&first, &second, separator, lowest, highest, shown](const std::string& value, std::string& why) {
    const size_t at = value.find(separator);
    int64_t a = 0, b = 0;
    // Without the npos test a bare "5" would pass as the pair 5 and 5, since substr(0, npos) and
    // substr(npos + 1) both give the whole value. The order is checked last: "9/8" has both
    // numbers within 1 to 1000000 and is still refused, while "8/8" passes.
    if (at != std::string::npos && readWholeNumber(value.substr(0, at), lowest, highest, a, why) &&
        readWholeNumber(value.substr(at + 1), lowest, highest, b, why) && a <= b) {
      // Both targets are set only after the whole pair has passed, so a refused value leaves them
      // as they were. The bounds are ints, so the casts lose nothing.
      first = (int)a;
      second = (int)b;
      return true;
    }
    // Replaces whatever reason a single number left in why with one for the pair. The two names
    // are cut out of shown, which must therefore be one letter, a separator and the second name:
    // "K/N" yields "1 <= K <= N <= 1000000".
    why = "\"" + value + "\" (" + shown + " with " + std::to_string(lowest) + " <= " + shown.substr(0, 1) +
          " <= " + shown.substr(2) + " <= " + std::to_string(highest) + " is needed)";
    return false;
  };
}

// The flags, read into options and games.
static FlagTable datagenFlags(DatagenOptions& options, std::vector<std::string>& games) {
  // The readers in the table store straight into the caller's options and games, so both must
  // outlive it.
  SelfPlayOptions& play = options.play;
  Adjudication& a = play.adjudication;
  // The default notes are made from the values the options hold at this moment, so the table has
  // to be built before the command line is read into them.
  const std::string randomPlies = std::to_string(play.minRandomPlies) + "-" + std::to_string(play.maxRandomPlies);
  // The lower bounds carry meaning: --positions and --games start at 1, which leaves 0 in the
  // options to mean that the flag was not given, and checkOptions relies on that. --soft-nodes
  // starts at 0 because there 0 is a choice of its own. --workers and --threads write the same
  // field.
  return {"kalvo-datagen",
          synopsis,
          {
              {"--out", "FILE",
               "the file written: 32-byte records (the position, the search's score for white,\n"
               "the result for white 0, 1 or 2). Beside it, FILE.info says what made it and how\n"
               "far the run has come; a file with one is gone on with when the settings agree",
               textFlag(options.out)},
              {"--positions", "N", "stop once the file holds N positions",
               wholeFlag(options.positions, 1, 4000000000LL)},
              {"--games", "G",
               "the run's games, every shard together: stop once this shard's share of them is\n"
               "played",
               wholeFlag(options.games, 1, 4000000000LL)},
              {"--shard", "K/N",
               "write part K of N of the run: the games whose number leaves K - 1 when divided\n"
               "by N; the parts of one run hold each of its games once and join with cat\n"
               "(default 1/1)",
               orderedPairFlag(options.shardIndex, options.shardCount, '/', 1, 1000000, "K/N")},
              {"--workers", "W", "worker processes, one game at a time each" + defaultNote((double)options.workers),
               wholeFlag(options.workers, 1, 256)},
              {"--threads", "W", "the old name of --workers", wholeFlag(options.workers, 1, 256)},
              {"--nodes", "K", "nodes searched per move, at most" + defaultNote((double)play.nodes),
               wholeFlag(play.nodes, 1, 1000000000LL)},
              {"--soft-nodes", "K",
               "the iteration that passes K nodes is a move's last (0: none;\n"
               "--nodes still bounds the move)" +
                   defaultNote((double)play.softNodes),
               wholeFlag(play.softNodes, 0, 1000000000LL)},
              {"--seed", "S", "the run's seed; the same seed gives the same games" + defaultNote((double)play.seed),
               wholeFlag(play.seed, 0, INT64_MAX)},
              {"--skip", "P",
               "leave out the positions of each game's first P searched plies" + defaultNote((double)play.skipPlies),
               wholeFlag(play.skipPlies, 0, 1000)},
              {"--openings", "FILE", "EPD positions the games start from (default the start position)",
               textFlag(options.openings)},
              {"--random-plies", "A-B", "random plies played after the start, from A to B" + defaultNote(randomPlies),
               orderedPairFlag(play.minRandomPlies, play.maxRandomPlies, '-', 0, 100, "A-B")},
              {"--start-margin", "CP",
               "a start is played when a search scores it within CP, else drawn again" +
                   defaultNote((double)play.startMargin),
               wholeFlag(play.startMargin, 0, 30000)},
              {"--win-score", "CP",
               "a game is won once the score stays beyond CP ..." + defaultNote((double)a.winScore),
               wholeFlag(a.winScore, 1, 30000)},
              {"--win-plies", "P", "... for P plies in a row" + defaultNote((double)a.winPlies),
               wholeFlag(a.winPlies, 1, 1000)},
              {"--draw-from", "PLY",
               "from this ply on, a game is drawn once the score ..." + defaultNote((double)a.drawFromPly),
               wholeFlag(a.drawFromPly, 0, 1000)},
              {"--draw-score", "CP", "... stays within CP ..." + defaultNote((double)a.drawScore),
               wholeFlag(a.drawScore, 0, 30000)},
              {"--draw-plies", "P", "... for P plies in a row" + defaultNote((double)a.drawPlies),
               wholeFlag(a.drawPlies, 1, 1000)},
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
  // A --pgn file is what selects the mode that plays no games, here and again in main.
  if (!games.empty()) {
    // Asks whether the flag was given, not whether its value changed, so "--workers 1" is refused
    // beside --pgn although 1 is the default. A new playing flag must be added to playingFlags, or
    // it would be accepted here and have no effect.
    for (const char* name : playingFlags)
      if (flagGiven(flags, name)) {
        error = std::string("--pgn plays no games: ") + name + " does not go with it";
        return false;
      }
    // No bound is asked for in this mode, since the run ends with its input games; --positions may
    // still end it sooner.
    return true;
  }
  // With both at 0, runDone in generate.cpp would never be true and the workers would play without
  // end.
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
  // A negative result means go on; 0 or more is the exit code to leave with at once.
  if (const int exitCode = readCommandLine(argc, argv, flags); exitCode >= 0) return exitCode;
  std::string error;
  // Has to follow the reading, as it depends on which flags were given and on the values they
  // stored.
  if (!checkOptions(flags, options, games, error)) return refuseCommandLine(flags, error);
  // Done once for both modes, and before generateData forks, so that the worker processes inherit
  // what it sets up in memory.
  initTables();
  if (!games.empty()) {
    GamePositionsOptions g;
    g.out = options.out;
    g.inputs = games;
    g.positions = options.positions;
    // With --pgn the count runs over the plies of the PGN game, not over searched plies. Without
    // --skip the self-play default is handed over, replacing the 0 that GamePositionsOptions
    // starts with.
    g.skipPlies = options.play.skipPlies;
    g.text = options.text;
    g.scores = options.scores;
    return writeGamePositions(g, std::cerr);
  }
  // Of the two modes, only this one can end with 130, after SIGINT or SIGTERM; writeGamePositions
  // returns 0 or 1.
  return generateData(options, std::cerr);
}
