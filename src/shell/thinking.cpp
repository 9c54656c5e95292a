#include "shell/thinking.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "board/output.h"
#include "search/scores.h"
#include "shell/gamemove.h"
#include "shell/shellstate.h"

// Mate scores are pushed this far from zero for display (32699 shows 32766).
static const int mateDisplayShift = 67;
// Display scores beyond this are printed as mates in UCI form.
static const int centipawnLimit = 32000;
// Mate distances in moves are counted from these display-score offsets.
static const int mateDisplayWin = 32768;
static const int mateDisplayLoss = 32767;
// Elapsed times beyond this many centiseconds (or negative) show as 0 in
// xboard's lines.
static const long maxShownTime = 1000000;
// UCI lines show a score outside the aspiration window, marked as a bound,
// from this time of the search on, as Stockfish's do: before it a re-search
// takes moments and its lines would only make the GUI's score flicker.
static const int64_t uciBoundLinesFromMs = 3000;
// xboard's lines cannot mark a bound: a re-search shows none.
static const int64_t neverMs = INT64_MAX;

// The score as lines show it.
static int displayScore(int score) {
  if (score > mateZone) return score + mateDisplayShift;
  if (score < -mateZone) return score - mateDisplayShift;
  return score;
}

// The elapsed time in centiseconds as xboard's lines show it.
static long shownCentiseconds(int64_t milliseconds) {
  const int64_t elapsed = milliseconds / 10;
  return elapsed < 0 || elapsed > maxShownTime ? 0 : (long)elapsed;
}

// Appends a move as its text and one space.
static void appendMove(std::string& out, Move m) {
  out += gameMoveText(m);
  out += ' ';
}

int mateMoves(int score) {
  const int s = displayScore(score);
  return s > 0 ? (mateDisplayWin - s) / 2 : -((s + mateDisplayLoss) / 2);
}

// The fields in the order Stockfish's lines give them, which GUIs read:
// depth, seldepth, multipv, score (and its bound), wdl, nodes, nps, hashfull,
// tbhits, time in milliseconds, pv; multipv only when several lines are
// shown, nps once the time is above zero, tbhits once there are any.
std::string uciThinkingLine(const IterationReport& r) {
  const int s = displayScore(r.score);
  const int64_t elapsed = r.elapsedMs > 0 ? r.elapsedMs : 0;
  char buffer[160];
  snprintf(buffer, sizeof buffer, "info depth %d seldepth %d ", r.depth, r.selDepth);
  std::string line = buffer;
  if (r.multiPv > 0) {
    snprintf(buffer, sizeof buffer, "multipv %d ", r.multiPv);
    line += buffer;
  }
  if (s <= centipawnLimit && s >= -centipawnLimit)
    snprintf(buffer, sizeof buffer, "score cp %d ", s);
  else
    snprintf(buffer, sizeof buffer, "score mate %d ", mateMoves(r.score));
  line += buffer;
  if (r.bound != exactLine) line += r.bound == lowerBoundLine ? "lowerbound " : "upperbound ";
  if (session.showWdl) {
    snprintf(buffer, sizeof buffer, "wdl %d %d %d ", r.wdl.win, r.wdl.draw, r.wdl.loss);
    line += buffer;
  }
  snprintf(buffer, sizeof buffer, "nodes %" PRIu64 " ", r.nodes);
  line += buffer;
  if (elapsed > 0) {
    snprintf(buffer, sizeof buffer, "nps %" PRIu64 " ", r.nodes * 1000 / (uint64_t)elapsed);
    line += buffer;
  }
  snprintf(buffer, sizeof buffer, "hashfull %d ", r.hashFull);
  line += buffer;
  if (r.tbHits > 0) {
    snprintf(buffer, sizeof buffer, "tbhits %" PRIu64 " ", r.tbHits);
    line += buffer;
  }
  snprintf(buffer, sizeof buffer, "time %" PRId64 " pv ", elapsed);
  line += buffer;
  for (int j = 1; j <= r.length; j++) appendMove(line, r.line[j]);
  return line;
}

std::string xboardThinkingLine(const IterationReport& r) {
  char buffer[160];
  snprintf(buffer, sizeof buffer, "%d %d %ld %" PRIu64 " ", r.depth, displayScore(r.score),
           shownCentiseconds(r.elapsedMs), r.nodes);
  std::string line = buffer;
  for (int j = 1; j <= r.length; j++) appendMove(line, r.line[j]);
  return line;
}

static void uciIteration(const IterationReport& r) {
  if (session.showThinking) sendLine(uciThinkingLine(r));
}

static void xboardIteration(const IterationReport& r) {
  if (session.showThinking) sendLine(xboardThinkingLine(r));
}

static void uciCurrentMove(Move move, int number) {
  sendLine("info currmove " + gameMoveText(move) + " currmovenumber " + std::to_string(number));
}

static const SearchReporter uciReporter = {uciIteration, uciCurrentMove, uciBoundLinesFromMs};
static const SearchReporter xboardReporter = {xboardIteration, nullptr, neverMs};
static const SearchReporter consoleReporter = {uciIteration, nullptr, uciBoundLinesFromMs};

const SearchReporter* protocolReporter() {
  if (session.protocol == xboardProtocol) return &xboardReporter;
  return session.protocol == uciProtocol ? &uciReporter : &consoleReporter;
}

void tellUser(const std::string& text) { sendLine((session.protocol == xboardProtocol ? "telluser " : "info string ") + text); }
