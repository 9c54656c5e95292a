#include "shell/annotate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "board/clock.h"
#include "board/numbers.h"
#include "board/output.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/evalgraph.h"
#include "shell/options.h"
#include "shell/pgnwrite.h"
#include "shell/version.h"

// Each position's search when the command line sets no limit: a node count
// plays alike on any machine.
static const uint64_t defaultNodes = 1000000;
// Bounds of the command line's numbers.
static const int64_t longestMoveTime = 86400000;
static const int64_t mostNodes = INT64_C(1000000000000000);

static const char* const annotateUsage =
    "usage: kalvo annotate IN.pgn [--out OUT.pgn] [--movetime MS | --nodes N | --depth D]\n"
    "                             [--threads T] [--hash MB] [--svg DIR]\n";

// ---------------------------------------------------------------------------
// The command line.

// What the command line asks for.
struct AnnotateCommand {
  std::string input;        // "-": standard input
  std::string output;       // empty: standard output
  AnnotateSettings settings;
  int64_t threads = 1;
  int64_t hashMegabytes = defaultHashMegabytes;
};

// One flag that takes a number, its bounds and where it goes.
struct NumberFlag {
  const char* name;
  int64_t lowest, highest;
  int64_t* target;
};

// The help: the usage and a line for each flag, its default printed from the code's.
static std::string annotateHelp() {
  return std::string(annotateUsage) +
         "Analyses every game of IN.pgn (- for standard input) and writes it back with the\n"
         "evaluation of each move ({ [%eval 0.35] }), its inaccuracies (?!), mistakes (?)\n"
         "and blunders (?\?) with the better line, and a summary per player.\n"
         "  --out OUT.pgn   the annotated games (default: standard output)\n"
         "  --movetime MS   milliseconds of search per position\n"
         "  --nodes N       nodes of search per position (default " + std::to_string(defaultNodes) + ")\n"
         "  --depth D       iterations of search per position\n"
         "  --threads T     search threads (default 1)\n"
         "  --hash MB       transposition table megabytes (default " + std::to_string(defaultHashMegabytes) + ")\n"
         "  --svg DIR       an evaluation graph per game, DIR/game-001.svg, ...\n";
}

// Reads the arguments after "annotate"; false with the message in error.
static bool readAnnotateCommand(int argc, char** argv, AnnotateCommand& c, std::string& error) {
  int64_t moveTime = 0, nodes = 0, depth = 0;
  const NumberFlag numbers[] = {
      {"--movetime", 1, longestMoveTime, &moveTime}, {"--nodes", 1, mostNodes, &nodes},
      {"--depth", 1, maxPly - 1, &depth},            {"--threads", 1, maxSearchThreads, &c.threads},
      {"--hash", 1, largestReadNumber, &c.hashMegabytes}};
  for (int i = 2; i < argc; i++) {
    std::string word = argv[i], value;
    const size_t equals = word.find('=');
    const bool flag = word.size() > 2 && word.compare(0, 2, "--") == 0;
    if (flag && equals != std::string::npos) {
      value = word.substr(equals + 1);
      word.resize(equals);
    } else if (flag && i + 1 < argc) {
      value = argv[++i];
    } else if (flag) {
      error = word + " needs a value";
      return false;
    }
    if (!flag) {
      if (!c.input.empty()) {
        error = "one PGN file only (" + c.input + ", " + word + ")";
        return false;
      }
      c.input = word;
      continue;
    }
    if (word == "--out" || word == "--svg") {
      (word == "--out" ? c.output : c.settings.svgFolder) = value;
      continue;
    }
    const NumberFlag* n = nullptr;
    for (const NumberFlag& f : numbers)
      if (word == f.name) n = &f;
    if (!n) {
      error = "unknown flag " + word;
      return false;
    }
    int64_t x = 0;
    if (!parseInteger(value, x) || x < n->lowest || x > n->highest) {
      error = word + " takes a whole number from " + std::to_string(n->lowest) +
              (n->highest < largestReadNumber ? " to " + std::to_string(n->highest) : std::string(" up"));
      return false;
    }
    *n->target = x;
  }
  if (c.input.empty()) {
    error = "no PGN file named";
    return false;
  }
  if ((moveTime > 0) + (nodes > 0) + (depth > 0) > 1) {
    error = "--movetime, --nodes and --depth: one of them";
    return false;
  }
  AnalysisLimit& limit = c.settings.limit;
  limit.moveTime = moveTime;
  limit.nodes = (uint64_t)nodes;
  limit.depth = (int)depth;
  if (moveTime == 0 && nodes == 0 && depth == 0) limit.nodes = defaultNodes;
  return true;
}

// ---------------------------------------------------------------------------
// The progress line.

struct Progress {
  std::ostream* err = nullptr;
  bool inPlace = false;    // redrawn in place, else a line every interval
  int64_t intervalMs = 0;
  int64_t startMs = 0;
  int64_t shownMs = 0;     // when a line was last printed
  int games = 0;           // games to analyse
  int game = 0;            // the one under way, from 1
  long moves = 0;          // moves of the games to analyse
  long movesDone = 0;
  long positions = 0;      // positions to search: a game's moves and its start
  long positionsDone = 0;
  bool onScreen = false;   // a line redrawn in place is showing
};

// Minutes and seconds: "1:05".
static std::string clockText(int64_t milliseconds) {
  const int64_t seconds = (milliseconds + 500) / 1000;
  char text[32];
  snprintf(text, sizeof text, "%lld:%02lld", (long long)(seconds / 60), (long long)(seconds % 60));
  return text;
}

static std::string progressLine(const Progress& p) {
  const int64_t elapsed = nowMilliseconds() - p.startMs;
  const double rate = elapsed > 0 ? p.movesDone * 1000.0 / (double)elapsed : 0;
  char text[200];
  snprintf(text, sizeof text, "annotate: game %d/%d, %ld/%ld moves, %.1f moves/s", p.game, p.games, p.movesDone,
           p.moves, rate);
  std::string line = text;
  if (p.positionsDone > 0)
    line += ", " + clockText(elapsed * (p.positions - p.positionsDone) / p.positionsDone) + " left";
  return line;
}

// Shows the progress: redrawn in place on a terminal, else a line every interval.
static void showProgress(Progress& p) {
  const int64_t now = nowMilliseconds();
  if (p.inPlace) {
    *p.err << "\r" << progressLine(p) << "\033[K" << std::flush;
    p.onScreen = true;
  } else if (now - p.shownMs >= p.intervalMs) {
    *p.err << progressLine(p) << std::endl;
    p.shownMs = now;
  }
}

// A position was searched: the first of a game starts it, each other ends a move.
static void positionSearched(Progress& p, bool gameStart) {
  p.positionsDone++;
  if (!gameStart) p.movesDone++;
  showProgress(p);
}

// The last line: what was done, and in what time.
static void finishProgress(Progress& p, int refused) {
  if (p.onScreen) *p.err << "\r\033[K";
  const int64_t elapsed = nowMilliseconds() - p.startMs;
  char text[200];
  snprintf(text, sizeof text, "annotate: %d %s, %ld moves in %s (%.1f moves/s)", p.games,
           p.games == 1 ? "game" : "games", p.movesDone, clockText(elapsed).c_str(),
           elapsed > 0 ? p.movesDone * 1000.0 / (double)elapsed : 0);
  *p.err << text;
  if (refused == 1) *p.err << "; 1 game refused, copied as it was";
  if (refused > 1) *p.err << "; " << refused << " games refused, copied as they were";
  *p.err << std::endl;
}

// ---------------------------------------------------------------------------
// What the analysis adds to a game.

// A score as the eval command of a comment gives it: pawns, or # and moves.
static std::string evalCommand(const WhiteScore& s) {
  char text[48];
  if (s.mate)
    snprintf(text, sizeof text, "[%%eval #%s%d]", s.centipawns < 0 && s.moves > 0 ? "-" : "", s.moves);
  else
    snprintf(text, sizeof text, "[%%eval %.2f]", s.centipawns / 100.0);
  return text;
}

// "1 blunder", "2 mistakes": [mark][one, several].
static std::string countOf(int n, MoveMark mark) {
  static const char* const words[moveMarkCount][2] = {
      {"", ""}, {"inaccuracy", "inaccuracies"}, {"mistake", "mistakes"}, {"blunder", "blunders"}};
  return std::to_string(n) + " " + words[mark][n == 1 ? 0 : 1];
}

// A player's part of the summary.
static std::string playerSummary(const char* colour, const std::string& name, const PlayerReview& r) {
  std::string text = colour;
  if (!name.empty() && name != "?") text += " (" + name + ")";
  if (r.moves == 0) return text + ": no moves.";
  char figures[120];
  snprintf(figures, sizeof figures, "; average centipawn loss %.0f; accuracy %.0f%%.", r.averageLoss, r.accuracy);
  return text + ": " + countOf(r.marks[inaccuracy], inaccuracy) + ", " + countOf(r.marks[mistake], mistake) + ", " +
         countOf(r.marks[blunder], blunder) + figures;
}

// The mark of each move: lichess's rule, but none where the move played is
// the one the search chose (the drop is then the search's own, seen deeper).
static std::vector<MoveMark> markMoves(const PlayedGame& played, const std::vector<PositionAnalysis>& a) {
  std::vector<MoveMark> marks;
  for (size_t i = 0; i < played.moves.size(); i++) {
    const Side mover = (Side)((played.firstPly + (int)i) & 1);
    const bool chosen = a[i].best == played.moves[i] || a[i].line.empty();
    marks.push_back(chosen ? noMark : judgeMove(a[i].score, a[i + 1].score, mover));
  }
  return marks;
}

// What the analysis adds to the game: an Annotator tag where it has none,
// each move's evaluation, each marked move's glyph, verdict and better line,
// and a summary of each player.
static GameNotes notesOf(const PgnGame& pgn, const PlayedGame& played, const std::vector<PositionAnalysis>& a,
                         const std::vector<MoveMark>& marks) {
  GameNotes notes;
  if (pgnTag(pgn, "Annotator").empty()) notes.tags.push_back({"Annotator", engineName + " " + engineVersion});
  for (size_t i = 0; i < played.moves.size(); i++) {
    MoveNotes n;
    const MoveMark mark = marks[i];
    if (mark != noMark) {
      n.glyph = markGlyph(mark);
      const Side mover = (Side)((played.firstPly + (int)i) & 1);
      n.comments.push_back("(" + scoreWords(a[i].score) + " → " + scoreWords(a[i + 1].score) + ") " +
                           markVerdict(a[i].score, a[i + 1].score, mover, mark) + ". " + a[i].line[0] + " was best.");
      n.line = a[i].line;
    }
    n.comments.push_back(evalCommand(a[i + 1].score));
    notes.moves.push_back(n);
  }
  std::vector<WhiteScore> scores;
  for (const PositionAnalysis& p : a) scores.push_back(p.score);
  PlayerReview reviews[2];
  reviewPlayers(scores, marks, (Side)(played.firstPly & 1), reviews);
  notes.finalComments = {playerSummary("White", pgnTag(pgn, "White"), reviews[white]),
                         playerSummary("Black", pgnTag(pgn, "Black"), reviews[black])};
  return notes;
}

// ---------------------------------------------------------------------------
// The evaluation graph.

// A tag's value, or the fallback when it has none or "?".
static std::string tagOr(const PgnGame& pgn, const char* name, const std::string& fallback) {
  const std::string value = pgnTag(pgn, name);
  return value.empty() || value == "?" ? fallback : value;
}

// The game's graph: its players and result, the event, the scores and the marks.
static EvalGraph graphOf(const PgnGame& pgn, const PlayedGame& played, const std::vector<PositionAnalysis>& a,
                         const std::vector<MoveMark>& marks) {
  EvalGraph g;
  g.title = tagOr(pgn, "White", "White") + " – " + tagOr(pgn, "Black", "Black") + ", " +
            tagOr(pgn, "Result", pgn.result.empty() ? "*" : pgn.result);
  for (const char* name : {"Event", "Site", "Date", "Round"}) {
    const std::string value = tagOr(pgn, name, "");
    if (value.empty()) continue;
    g.subtitle += (g.subtitle.empty() ? "" : ", ") + (std::string(name) == "Round" ? "round " + value : value);
  }
  g.firstPly = played.firstPly;
  g.marks = marks;
  for (size_t i = 0; i < played.moves.size(); i++) {
    const int ply = played.firstPly + (int)i;
    g.scores.push_back(a[i + 1].score);
    g.moveTexts.push_back(std::to_string(ply / 2 + 1) + (ply % 2 ? "... " : ". ") + pgn.moves[i]);
  }
  return g;
}

// Writes the game's graph into the folder; false with the reason in error.
static bool writeGraph(const std::string& folder, int number, const EvalGraph& g, std::string& error) {
  char name[32];
  snprintf(name, sizeof name, "/game-%03d.svg", number);
  const std::string path = folder + name;
  std::ofstream file(path, std::ios::binary);
  file << evalGraphSvg(g);
  file.close();
  if (file) return true;
  error = "cannot write " + path + ": " + strerror(errno);
  return false;
}

// ---------------------------------------------------------------------------
// The games.

// A game of the input, and whether and how it can be played.
struct InputGame {
  PgnGame pgn;
  std::vector<PgnProblem> problems;   // found in its text
  PlayedGame played;
  bool playable = false;
};

// Reads every game of the input.
static std::vector<InputGame> readGames(std::istream& in) {
  std::vector<InputGame> games;
  PgnReader reader;
  startPgnReader(reader, in);
  InputGame g;
  while (nextPgnGame(reader, g.pgn)) {
    g.problems = reader.problems;
    reader.problems.clear();
    games.push_back(g);
  }
  return games;
}

// Plays each game's main line, reporting those that cannot be read or played.
static int checkGames(std::vector<InputGame>& games, std::ostream& err) {
  int refused = 0;
  for (size_t i = 0; i < games.size(); i++) {
    InputGame& g = games[i];
    const std::string which = "game " + std::to_string(i + 1);
    for (const PgnProblem& p : g.problems) err << which << ", line " << p.line << ": " << p.message << "\n";
    if (!g.problems.empty()) {
      refused++;
      continue;
    }
    if (g.pgn.moves.empty()) continue;
    g.playable = playGame(g.pgn, g.played);
    if (!g.playable) {
      err << which << ", " << g.played.problem << "\n";
      refused++;
    }
  }
  err << std::flush;
  return refused;
}

int annotateGames(const AnnotateSettings& settings, std::istream& in, std::ostream& out, std::ostream& err) {
  std::vector<InputGame> games = readGames(in);
  const int refused = checkGames(games, err);
  Progress p;
  p.err = &err;
  p.inPlace = settings.progressInPlace;
  p.intervalMs = settings.progressSeconds * 1000;
  p.startMs = p.shownMs = nowMilliseconds();
  for (const InputGame& g : games) {
    if (!g.playable) continue;
    p.games++;
    p.moves += (long)g.played.moves.size();
    p.positions += (long)g.played.moves.size() + 1;
  }
  for (size_t i = 0; i < games.size(); i++) {
    const InputGame& g = games[i];
    if (!g.playable) {
      out << g.pgn.text << "\n\n" << std::flush;
      continue;
    }
    p.game++;
    bool gameStart = true;
    const std::vector<PositionAnalysis> analyses = analyseGame(g.played, settings.limit, [&] {
      positionSearched(p, gameStart);
      gameStart = false;
    });
    const std::vector<MoveMark> marks = markMoves(g.played, analyses);
    out << writePgnGame(g.pgn, notesOf(g.pgn, g.played, analyses, marks), g.played.firstPly) << std::flush;
    std::string error;
    if (settings.svgFolder.empty() ||
        writeGraph(settings.svgFolder, (int)i + 1, graphOf(g.pgn, g.played, analyses, marks), error))
      continue;
    err << (p.onScreen ? "\r\033[K" : "") << "kalvo annotate: " << error << "\n";
    p.onScreen = false;
  }
  finishProgress(p, refused);
  return refused;
}

// ---------------------------------------------------------------------------
// The command.

// The whole of a file, or of standard input for "-"; false when it cannot be read.
static bool readInput(const std::string& path, std::string& text) {
  std::ostringstream all;
  if (path == "-") {
    all << std::cin.rdbuf();
  } else {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    all << file.rdbuf();
  }
  text = all.str();
  return true;
}

// Refuses the command line: the message and the usage, status 2.
static int refuseAnnotate(const std::string& message) {
  std::cerr << "kalvo annotate: " << message << "\n" << annotateUsage;
  return 2;
}

// Runs the command read, with what the engine's layers print caught in
// engineLines; returns the exit status.
static int annotateCommand(AnnotateCommand& c, std::string& engineLines) {
  setOption("Threads", std::to_string(c.threads));
  const bool hashTaken = setOption("Hash", std::to_string(c.hashMegabytes));
  std::cerr << engineLines;
  engineLines.clear();
  if (!hashTaken) return refuseAnnotate("--hash " + std::to_string(c.hashMegabytes) + " is more than the table takes");
  std::string text;
  if (!readInput(c.input, text)) return refuseAnnotate("cannot read " + c.input + ": " + strerror(errno));
  if (!c.settings.svgFolder.empty() && mkdir(c.settings.svgFolder.c_str(), 0777) != 0 && errno != EEXIST)
    return refuseAnnotate("cannot make the folder " + c.settings.svgFolder + ": " + strerror(errno));
  std::ofstream file;
  if (!c.output.empty()) {
    file.open(c.output, std::ios::binary);
    if (!file) return refuseAnnotate("cannot write " + c.output + ": " + strerror(errno));
  }
  c.settings.progressInPlace = isatty(2);
  std::istringstream in(text);
  std::ostream& out = c.output.empty() ? std::cout : file;
  const int refused = annotateGames(c.settings, in, out, std::cerr);
  out.flush();
  if (!out) {
    std::cerr << "kalvo annotate: cannot write " << (c.output.empty() ? "standard output" : c.output) << "\n";
    return 2;
  }
  return refused > 0 ? 1 : 0;
}

int runAnnotate(int argc, char** argv) {
  for (int i = 2; i < argc; i++)
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
      std::cout << annotateHelp();
      return 0;
    }
  AnnotateCommand c;
  std::string error;
  if (!readAnnotateCommand(argc, argv, c, error)) return refuseAnnotate(error);
  // The engine answers the interrupt again (it ignores it for xboard), and
  // what its layers would print goes to the error stream: standard output
  // carries the games alone.
  signal(SIGINT, SIG_DFL);
  std::string engineLines;
  std::string* const sink = outputCapture;
  outputCapture = &engineLines;
  const int status = annotateCommand(c, engineLines);
  std::cerr << engineLines;
  outputCapture = sink;
  return status;
}
