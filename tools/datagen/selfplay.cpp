#include "datagen/selfplay.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "board/board.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/random.h"
#include "board/rules.h"
#include "eval/evaluator.h"
#include "search/limits.h"
#include "search/pool.h"
#include "search/quiesce.h"
#include "search/repetition.h"
#include "search/scores.h"
#include "search/searchmove.h"
#include "search/think.h"
#include "search/thread.h"
#include "search/timecontrol.h"
#include "search/transtable.h"
#include "shell/fen.h"
#include "shell/gameend.h"
#include "shell/gamemove.h"
#include "shell/shellstate.h"

// A game ends as a draw after this many plies of search.
static const int maxGamePlies = 400;
// No clock ends a move: the node count does (an hour is never reached).
static const int64_t moveMilliseconds = 3600 * 1000;
// Draws of a start (opening and random plies) before a game gives up: a
// start the search scores outside the start margin is drawn again.
static const int startAttempts = 20;
// Hash per worker, in buckets per side table (1 MB in all): a search of a
// few thousand nodes fills a small part of it, and a table that stays in
// the processor's cache makes every probe cheaper than a larger one would.
static const long selfPlayBuckets = 2048;
// The position a game starts from when no openings file is given.
static const char* const startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

bool readOpenings(const std::string& path, std::vector<std::string>& openings, std::string& error) {
  if (path.empty()) {
    openings.assign(1, startFen);
    return true;
  }
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the openings file " + path;
    return false;
  }
  std::unique_ptr<Board> board(new Board());
  std::string line;
  while (std::getline(in, line)) {
    // The position's fields; EPD operations after them are left out.
    std::vector<std::string> fields;
    size_t at = 0;
    while (fields.size() < 6) {
      const size_t start = line.find_first_not_of(" \t\r", at);
      if (start == std::string::npos) break;
      const size_t end = line.find_first_of(" \t\r;", start);
      fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos || line[end] == ';') break;
      at = end;
    }
    if (fields.size() < 4) continue;
    std::string fen = fields[0] + " " + fields[1] + " " + fields[2] + " " + fields[3];
    if (readFen(*board, fen)) openings.push_back(fen);
  }
  if (openings.empty()) {
    error = "no playable position in the openings file " + path;
    return false;
  }
  return true;
}

void initSelfPlay() {
  setSearchThreads(1);
  transTableBuckets = selfPlayBuckets;
  resizeTransTable();
  resizePawnHashes();
}

// The legal moves of the game position.
static std::vector<Move> legalGameMoves() {
  const Side side = game.board.position.sideToMove;
  generateAllMoves(game.board, side, 1);
  std::vector<Move> moves;
  const Move* row = game.board.moveList[1];
  for (Move i = 1; i <= row[0]; i++) {
    const int legal = makeMove(game.board, side, row[i], 1);
    unmakeMove(game.board, side, row[i], 1);
    if (legal) moves.push_back(row[i]);
  }
  return moves;
}

bool quietGamePosition(Move best) {
  if (game.board.plyStack[1].inCheck || (best & tacticalMask)) return false;
  const Side side = game.board.position.sideToMove;
  const int standing = boardEvaluation(game.board, side);
  SearchThread& t = mainThread();
  copyRootPosition(t.board, game.board);
  setRootAccumulator(t);
  clearSearchLimits();
  startSearchClock();
  const int q = quiesce(t, side, -infinityScore, infinityScore, 1, true, noStandPat);
  return q - standing <= quietMargin && standing - q <= quietMargin;
}

// Searches the game position at the options' node limits; the result of think.
static ThinkResult searchMove(const SelfPlayOptions& options) {
  clearSearchLimits();
  searchPool.limits.nodes = options.nodes;
  searchPool.limits.softNodes = options.softNodes;
  session.time.mode = fixedTimePerMove;
  session.time.moveTime = moveMilliseconds;
  timeBudget(session.time);
  searchGeneration = searchGeneration >= maxSearchGeneration ? 0 : searchGeneration + 1;
  return think(game.board, nullptr);
}

// Sets up the game from an opening and random plies drawn from state; false
// when no balanced start was found.
static bool startGame(const std::vector<std::string>& openings, const SelfPlayOptions& options, uint64_t& state) {
  for (int attempt = 0; attempt < startAttempts; attempt++) {
    // Every game starts from the same state, whatever was played before it.
    newGame();
    searchGeneration = 0;
    if (!setUpGamePosition(openings[nextRandom(state) % openings.size()])) return false;
    const int span = options.maxRandomPlies - options.minRandomPlies + 1;
    const int randomPlies = options.minRandomPlies + (span > 0 ? (int)(nextRandom(state) % (uint64_t)span) : 0);
    bool played = true;
    for (int i = 0; i < randomPlies && played; i++) {
      const std::vector<Move> moves = legalGameMoves();
      if (moves.empty()) played = false;
      else playGameMove(moves[nextRandom(state) % moves.size()]);
    }
    if (!played) continue;
    const ThinkResult r = searchMove(options);
    if (r.move != 0 && r.score <= options.startMargin && r.score >= -options.startMargin) return true;
  }
  return false;
}

void playSelfPlayGame(const std::vector<std::string>& openings, const SelfPlayOptions& options, uint64_t index,
                      std::vector<PackedPosition>& records) {
  uint64_t state = options.seed * 0x2545F4914F6CDD1DULL ^ index;
  if (!startGame(openings, options, state)) return;

  // The game's records get its result (white's: 0 lost, 1 drawn, 2 won) once it is known.
  const size_t first = records.size();
  int result = 1;
  int winning = 0, drawing = 0;
  for (int ply = 0; ply < maxGamePlies; ply++) {
    const Side side = game.board.position.sideToMove;
    if (insufficientMaterial() || fiftyMoveDraw(game.board, side, 1) || gameRepetition(game.board)) break;
    const ThinkResult r = searchMove(options);
    if (r.move == 0) {
      if (r.checkmated) result = side == white ? 0 : 2;
      break;
    }
    const int score = side == white ? r.score : -r.score;
    if (ply >= options.skipPlies && quietGamePosition(r.move)) {
      const int written = std::max(-writtenScoreLimit, std::min(writtenScoreLimit, score));
      records.push_back(packPosition(game.board, 1, written, 0));
    }
    // Adjudication: a lasting large score wins, a lasting small one draws.
    const Adjudication& a = options.adjudication;
    if (score >= a.winScore)
      winning = winning > 0 ? winning + 1 : 1;
    else if (score <= -a.winScore)
      winning = winning < 0 ? winning - 1 : -1;
    else
      winning = 0;
    if (winning >= a.winPlies || winning <= -a.winPlies) {
      result = winning > 0 ? 2 : 0;
      break;
    }
    drawing = game.ply >= a.drawFromPly && score <= a.drawScore && score >= -a.drawScore ? drawing + 1 : 0;
    if (drawing >= a.drawPlies) break;
    playGameMove(r.move);
  }
  for (size_t i = first; i < records.size(); i++) records[i].result = (uint8_t)result;
}
