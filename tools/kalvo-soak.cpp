// Long-run soak test of the engine binary through its protocols.
//
//   kalvo-soak ENGINE xboard [PLIES]
//     one xboard game in force mode of PLIES quiet moves, with
//     "undo" and "remove" along the way, then the engine moves from the final
//     position; its move must be legal.
//   kalvo-soak ENGINE uci [GAMES] [BASE_MS] [INC_MS]
//     GAMES self-play games through "position startpos moves ..."
//     and "go wtime ... btime ... winc ... binc ...": every move must be legal,
//     no move may come later than its clock allows plus a margin, and the
//     process must neither die nor grow.
//
// The driver keeps its own board with the engine's perft-tested generator.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/numbers.h"
#include "board/output.h"
#include "board/plystate.h"
#include "board/rules.h"
#include "search/init.h"
#include "search/repetition.h"
#include "shell/fen.h"
#include "shell/gameend.h"
#include "shell/gamemove.h"
#include "shell/shellstate.h"

// The runs without their numbers: the xboard game's plies, and the UCI
// games with their base time and increment.
static const int defaultXboardPlies = 700;
static const int defaultUciGames = 200;
static const int defaultBaseMs = 2000;
static const int defaultIncrementMs = 20;
static const int lateMarginMs = 150;   // allowance for process and pipe latency
static const int maxGamePlies = 300;

static pid_t enginePid;
static FILE* toEngine;
static FILE* fromEngine;

static void startEngine(const char* path) {
  int in[2], out[2];
  if (pipe(in) || pipe(out)) exit(2);
  enginePid = fork();
  if (enginePid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    execl(path, path, (char*)nullptr);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  toEngine = fdopen(in[1], "w");
  fromEngine = fdopen(out[0], "r");
}

static void send(const std::string& line) {
  fprintf(toEngine, "%s\n", line.c_str());
  fflush(toEngine);
}

// Reads lines until one starts with prefix; returns it, or "" when the engine died.
static std::string waitFor(const std::string& prefix) {
  char buffer[65536];
  while (fgets(buffer, sizeof buffer, fromEngine)) {
    std::string line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind(prefix, 0) == 0) return line;
  }
  return "";
}

static long residentKiB() {
  std::ifstream status("/proc/" + std::to_string(enginePid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return atol(line.c_str() + 6);
  return -1;
}

static std::vector<Move> legalMoves() {
  std::vector<Move> moves;
  const Side side = game.board.position.sideToMove;
  generateAllMoves(game.board, side, 1);
  for (Move i = 1; i <= game.board.moveList[1][0]; i++) {
    const Move m = game.board.moveList[1][i];
    if (makeMove(game.board, side, m, 1)) moves.push_back(m);
    unmakeMove(game.board, side, m, 1);
  }
  return moves;
}

static bool playText(const std::string& text) {
  for (Move m : legalMoves())
    if (moveText(m) == text) {
      playGameMove(m);
      return true;
    }
  return false;
}

static int fail(const std::string& why) {
  printf("FAILED: %s\n", why.c_str());
  kill(enginePid, SIGKILL);
  return 1;
}

static int soakXboard(int plies) {
  send("xboard");
  send("protover 2");
  send("new");
  send("force");
  setUpGamePosition(startPositionFen);
  std::vector<std::string> played;
  // Knight moves only, back and forth: no capture and no pawn move, so the
  // game runs past every record and every clock limit.
  const char* cycle[8] = {"g1f3", "g8f6", "b1c3", "b8c6", "f3g1", "f6g8", "c3b1", "c6b8"};
  int undos = 0;
  for (int i = 0; (int)played.size() < plies; i++) {
    std::string m = cycle[played.size() % 8];
    send(m);
    if (!playText(m)) return fail("driver could not play " + m);
    played.push_back(m);
    if (i % 97 == 96) {
      send("remove");
      send("ping " + std::to_string(i));
      if (waitFor("pong") != "pong " + std::to_string(i)) return fail("no pong after remove");
      // The engine keeps no position it did not record; replay from the start
      // on the driver's side to know where the engine stands.
      played.resize(played.size() - 2);
      undos++;
      setUpGamePosition(startPositionFen);
      for (const std::string& p : played) playText(p);
      if ((int)played.size() > 512) {
        // Beyond the records the engine's take-back changes nothing; resynchronise.
        send("new");
        send("force");
        for (const std::string& p : played) send(p);
      }
    }
  }
  send("sd 4");
  send("go");
  std::string reply = waitFor("move ");
  if (reply.empty()) return fail("engine died");
  if (!playText(reply.substr(5))) return fail("illegal engine move " + reply);
  send("quit");
  int status = 0;
  waitpid(enginePid, &status, 0);
  printf("xboard soak: %zu plies in force mode, %d removes, engine replied %s, exit %d\n",
         played.size(), undos, reply.c_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

static int soakUci(int games, int baseMs, int incMs) {
  send("uci");
  if (waitFor("uciok").empty()) return fail("no uciok");
  long firstRss = -1, lastRss = -1;
  int totalMoves = 0, worstLateMs = -1000000;
  int results[4] = {0, 0, 0, 0};   // white wins, black wins, draws, move cap
  for (int g = 0; g < games; g++) {
    setUpGamePosition(startPositionFen);
    std::string moves;
    long clock[2] = {baseMs, baseMs};
    int outcome = 3;
    for (int ply = 0; ply < maxGamePlies; ply++) {
      const Side side = game.board.position.sideToMove;
      send("position startpos" + (moves.empty() ? std::string() : " moves" + moves));
      send("go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) +
           " winc " + std::to_string(incMs) + " binc " + std::to_string(incMs));
      auto t0 = std::chrono::steady_clock::now();
      std::string reply = waitFor("bestmove ");
      long spent = (long)std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - t0).count();
      if (reply.empty()) return fail("engine died in game " + std::to_string(g + 1));
      std::string text = reply.substr(9);
      text = text.substr(0, text.find(' '));
      if (!playText(text)) return fail("illegal move " + text + " in game " + std::to_string(g + 1));
      const long late = spent - clock[side];
      if (late > worstLateMs) worstLateMs = (int)late;
      if (late > lateMarginMs) return fail("move " + text + " took " + std::to_string(spent) + " ms with " +
                                           std::to_string(clock[side]) + " ms on the clock");
      clock[side] += incMs - spent;
      moves += " " + text;
      totalMoves++;
      if (legalMoves().empty()) {
        outcome = game.board.plyStack[1].inCheck ? (side == white ? 0 : 1) : 2;
        break;
      }
      if (fiftyMoveDraw(game.board, game.board.position.sideToMove, 1) || gameRepetition(game.board) || insufficientMaterial()) {
        outcome = 2;
        break;
      }
    }
    results[outcome]++;
    lastRss = residentKiB();
    if (firstRss < 0) firstRss = lastRss;
  }
  send("quit");
  int status = 0;
  waitpid(enginePid, &status, 0);
  printf("uci soak: %d games, %d moves; white %d, black %d, draws %d, move cap %d\n", games, totalMoves,
         results[0], results[1], results[2], results[3]);
  printf("latest move relative to its clock: %d ms (margin %d ms)\n", worstLateMs, lateMarginMs);
  printf("resident memory after game 1: %ld KiB, after game %d: %ld KiB\n", firstRss, games, lastRss);
  if (lastRss > firstRss + 4096) return fail("resident memory grew");
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

// The number in argument i, or fallback when it is missing or not a number.
static int argumentOr(int argc, char** argv, int i, int fallback) {
  int n = fallback;
  return i < argc && parseInt(argv[i], n) ? n : fallback;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr,
            "usage: kalvo-soak ENGINE xboard [PLIES (default %d)] | ENGINE uci [GAMES (default %d)] [BASE_MS (default "
            "%d)] [INC_MS (default %d)]\n",
            defaultXboardPlies, defaultUciGames, defaultBaseMs, defaultIncrementMs);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  std::string sink;
  outputCapture = &sink;
  initTables();
  startEngine(argv[1]);
  if (strcmp(argv[2], "xboard") == 0) return soakXboard(argumentOr(argc, argv, 3, defaultXboardPlies));
  return soakUci(argumentOr(argc, argv, 3, defaultUciGames), argumentOr(argc, argv, 4, defaultBaseMs),
                 argumentOr(argc, argv, 5, defaultIncrementMs));
}
