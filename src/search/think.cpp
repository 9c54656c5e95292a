#include "search/think.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/exchange.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/plystate.h"
#include "egtb/syzygy.h"
#include "egtb/tables.h"
#include "eval/accumulator.h"
#include "eval/evaluate.h"
#include "eval/evaluator.h"
#include "eval/network.h"
#include "search/alphabeta.h"
#include "search/limits.h"
#include "search/ordering.h"
#include "search/params.h"
#include "search/pool.h"
#include "search/pv.h"
#include "search/quiesce.h"
#include "search/repetition.h"
#include "search/root.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/searchmove.h"
#include "search/strength.h"
#include "search/thread.h"
#include "search/timecontrol.h"

// Iterations start at this depth and never go beyond maxPly.
static const int firstIteration = 3;
// Quiescence lead of the first root move that makes it an easy move.
static const int easyMoveMargin = 150;
// Drop of the first root move that counts as a fail low.
searchParameter(failLowMargin, 40, 15, 100, 5);
// Aspiration: iterations from this depth search in a window of this half
// width around the last score, widened by half at each failure, and with
// the full window once the half width passes the wide window.
static const int aspirationMinDepth = 5;
searchParameter(aspirationWindow, 21, 8, 50, 3);
static const int aspirationWideWindow = 600;
// Time by stability: the allowance in percent after 0, 1, ... maxStability
// iterations with the same best move, and up to scoreDropPercent more for a
// score that dropped by maxScoreDrop or more since the last iteration.
static const int maxStability = 4;
static const int stabilityPercent[maxStability + 1] = {140, 115, 100, 85, 75};
static const int maxScoreDrop = 100;
static const int scoreDropPercent = 50;
// Iterations after which the soft stopping rules apply.
static const int softRuleDepth = 4;
// "info currmove" lines are printed in iterations deeper than this one (in
// UCI mode).
static const int currentMoveInfoDepth = 10;
// Distance-table answer that means the side to move is mated.
static const int distanceMated = -matedDistance;

// The root's place in the key history: the game clock, capped as the history is.
static int rootHistoryBase(const Board& b) {
  const int clock = b.plyStack[1].halfmoveClock;
  return clock < maxGameClock ? clock : maxGameClock;
}

// The root list: non-captures, then the captures of every man behind them.
static void generateRootMoves(SearchThread& t, Side side) {
  Board& b = t.board;
  RootState& root = t.root;
  const Position& p = b.position;
  generateCaptures(b, side, 1, p.whitePieces, p.blackPieces);
  generateQuietMoves(b, side, 1);
  const Move* quiet = b.moveList[1];
  const Move* captures = b.tacticalList[1];
  root.moveCount = 0;
  for (Move i = 1; i <= quiet[0]; i++) root.moves[root.moveCount++].move = quiet[i];
  for (Move i = 1; i <= captures[0] && root.moveCount < maxMovesPerPly; i++)
    root.moves[root.moveCount++].move = captures[i];
}

void prepareRootMoves(SearchThread& t, Side side) {
  Board& b = t.board;
  RootState& root = t.root;
  generateRootMoves(t, side);
  // The root's place in the key history.
  b.historyBase = rootHistoryBase(b);
  // Quiescence score of every move.
  for (int i = 0; i < root.moveCount; i++) {
    RootMove& r = root.moves[i];
    if (makeSearchMove(t, side, r.move, 1)) {
      const int v = -quiesce(t, side ^ 1, -infinityScore, infinityScore, 2, true, noStandPat);
      unmakeSearchMove(t, side, r.move, 1);
      // Once the clock has stopped the search, a move keeps its place behind
      // the scored ones.
      r.score = searchPool.stop ? unscoredRootScore : v;
    } else {
      r.score = illegalRootScore;
    }
  }
  // Highest first; moves of equal score keep the generator's order.
  std::stable_sort(root.moves, root.moves + root.moveCount,
                   [](const RootMove& a, const RootMove& c) { return a.score > c.score; });
  // Rejected moves, sorted behind every other, leave the list.
  while (root.moveCount > 0 && root.moves[root.moveCount - 1].score == illegalRootScore) root.moveCount--;
  // One move far ahead of the others in the capture search.
  root.easyMove = root.moveCount >= 2 && root.moves[0].score > root.moves[1].score + easyMoveMargin;
}

// True when the move just made left an en-passant square that an enemy pawn
// can take, a position the distance tables do not describe.
static bool enPassantPossible(const Board& b, Side side) {
  const Square ep = b.plyStack[2].epSquare;
  return ep != 0 && (pawnAttacks[side][ep] & pieceSet(b.position, side ^ 1, pawn)) != 0;
}

// The root is in trouble (what marks it: the first move fell below the last
// score, a later move beat it, or the window failed low): no move is easy
// any longer, and the main thread takes the longer allowance.
static void rootInTrouble(SearchThread& t, bool& mark) {
  mark = true;
  t.root.easyMove = false;
  if (t.id == 0) extendTime();
}

int rootSearch(SearchThread& t, Side side, int depth, int alpha, int beta) {
  Board& b = t.board;
  const Position& p = b.position;
  // Only the main thread prints and lengthens the time.
  const bool main = t.id == 0;
  // The root's window and best move start empty.
  SearchPly& rootPly = t.plies[1];
  rootPly.bestMove = 0;
  t.pvLength[1] = 1;
  bool firstDone = false;
  // Several lines: the moves before this line's index belong to better lines.
  const bool firstLine = t.root.pvIndex == 0;

  // Every root move from the line's index on.
  for (int k = t.root.pvIndex; k < t.root.moveCount; k++) {
    const Move m = t.root.moves[k].move;
    // Pawn to the seventh rank.
    int ext = safePawnToSeventh(p, side, m) ? 1 : 0;
    // Make the move, announce it; a check extends. The root list holds only
    // legal moves, so none is skipped here.
    if (!makeSearchMove(t, side, m, 1)) continue;
    if (main && t.iterationDepth > currentMoveInfoDepth && t.root.reporter && t.root.reporter->currentMove)
      t.root.reporter->currentMove(m, k + 1);
    if (b.plyStack[2].inCheck) ext = 1;
    clearPv(t, 2);

    int v = 0;
    bool probed = false;
    // Distance tables with few men left.
    const bool pawnsOnBothSides = p.whitePawns && p.blackPawns;
    if (popCount(p.occupied) <= egtbMenLimit && distanceTablesPresent &&
        !(pawnsOnBothSides && enPassantPossible(b, side))) {
      const int l = probeDistanceTableAtRoot(p, side ^ 1);
      if (l != noDistance) {
        t.tbHits++;
        probed = true;
        if (!(m & captureFlag)) t.root.egtbResolved = true;
        if (l > 0) {
          v = 2 * l - infinityScore;
        } else if (l == 0) {
          v = drawScore;
        } else {
          t.root.egtbWin = true;
          v = l == distanceMated ? mateInOneScore : mateInOneScore + 2 * l;
        }
      }
    }
    // Search: the first move with the full window, the others with a
    // null window first.
    if (!probed) {
      const int d = depth + ext - 1;
      if (firstDone) {
        v = -search(t, side ^ 1, -alpha - 1, -alpha, 2, d, nullMoveAllowed, cutNode);
        if (v > alpha && !searchPool.stop) {
          if (firstLine) rootInTrouble(t, t.root.researched);
          v = -search(t, side ^ 1, -beta, -alpha, 2, d, nullMoveAllowed, pvNode);
        }
      } else {
        v = -search(t, side ^ 1, -beta, -alpha, 2, d, nullMoveAllowed, pvNode);
        if (firstLine && v < t.root.score - failLowMargin && !searchPool.stop) rootInTrouble(t, t.root.failLow);
      }
    }
    // Unmake; a better move becomes the root's best, and with one line its
    // line is the one the move played and the reply expected come from.
    unmakeSearchMove(t, side, m, 1);
    firstDone = true;
    if (v > alpha && !searchPool.stop) {
      rootPly.bestMove = m;
      updatePv(t, 1, m);
      alpha = v;
      if (t.root.multiPv == 1) keepRootLine(t);
      // Above the window: the iteration is searched again with a wider one.
      if (v >= beta) break;
    }
  }
  return alpha;
}

// Keeps the root moves accept takes, in their order; when it takes none the
// list stays whole. Returns whether the list was cut down.
template <typename Accept>
static bool keepRootMoves(SearchThread& t, Accept accept) {
  RootState& root = t.root;
  RootMove* const end = root.moves + root.moveCount;
  const auto accepted = [&](const RootMove& r) { return accept(r.move); };
  if (std::none_of(root.moves, end, accepted)) return false;
  root.moveCount = (int)(std::stable_partition(root.moves, end, accepted) - root.moves);
  root.easyMove = false;
  return true;
}

// Keeps only the root moves that a "searchmoves" list names, in their order;
// a list that names none of them leaves the root list whole.
static void keepSearchMoves(SearchThread& t) {
  keepRootMoves(t, [](Move m) {
    for (int k = 0; k < searchPool.limits.searchMoveCount; k++)
      if (searchPool.limits.searchMoves[k] == m) return true;
    return false;
  });
}

// The rank of a Syzygy outcome among the root moves: the outcome as the game
// ends under the fifty-move rule setting.
static SyzygyOutcome outcomeRank(SyzygyOutcome outcome) {
  return outcomeUnderRule(outcome, syzygySettings.fiftyMoveRule);
}

// A root the Syzygy tables hold, and the engine's own tables do not: only
// the moves of the best outcome stay (a win the fifty-move rule still allows
// when that option is on, else a draw, else the longest defence), and the
// lines show that outcome's score. The engine's own tables, where present,
// answer first: they know the distance to mate.
static void keepSyzygyMoves(SearchThread& t, Side side) {
  Board& b = t.board;
  const int men = popCount(b.position.occupied);
  if (men > syzygyMen() || (distanceTablesPresent && men <= egtbMenLimit)) return;
  SyzygyRootMove verdicts[maxMovesPerPly];
  const int count = probeSyzygyRoot(b, side, verdicts, maxMovesPerPly);
  if (count <= 0) return;
  SyzygyOutcome best = syzygyFailed;
  for (int i = 0; i < count; i++)
    if (outcomeRank(verdicts[i].outcome) > best) best = outcomeRank(verdicts[i].outcome);
  const bool cut = keepRootMoves(t, [&](Move m) {
    const int promotion = (m & promotionFlag) ? movePromotion(m) : 0;
    for (int k = 0; k < count; k++)
      if (verdicts[k].from == moveFrom(m) && verdicts[k].to == moveTo(m) && verdicts[k].promotion == promotion)
        return outcomeRank(verdicts[k].outcome) == best;
    return false;
  });
  if (cut) t.root.syzygyScore = syzygyOutcomeScore(best, 1, syzygySettings.fiftyMoveRule);
}

// One iteration in a window around the last score, widened on the side
// where the score fell outside it until the score lies inside: from
// aspirationMinDepth on, and not around a mate score. A move that raises
// the score, inside or above the window, becomes the root's best at once, so
// an interrupted iteration still counts when it found one; a score below the
// window buys more time as a fail low of the first move does.
static int aspirationSearch(SearchThread& t, Side side, int depth) {
  RootState& root = t.root;
  // The first line is the move to play: its score and failures steer the
  // time; a later line only finds its own move and score.
  const bool firstLine = root.pvIndex == 0;
  const RootLine& line = root.lines[root.pvIndex];
  const int center = firstLine ? root.score : line.score;
  int delta = aspirationWindow;
  const bool narrow = depth >= aspirationMinDepth && center > -mateZone && center < mateZone &&
                      (firstLine || line.length > 0);
  int alpha = narrow ? center - delta : -infinityScore;
  int beta = narrow ? center + delta : infinityScore;
  for (;;) {
    const int s = rootSearch(t, side, depth, alpha, beta);
    const Move found = t.plies[1].bestMove;
    const LineBound bound = s >= beta ? lowerBoundLine : s <= alpha ? upperBoundLine : exactLine;
    if (found != 0) {
      if (firstLine) {
        root.bestMove = found;
        root.score = s;
        root.bound = bound;
        root.foundMove = true;
      }
      if (root.multiPv > 1) keepLine(t, root.pvIndex, s, bound);
    }
    if (searchPool.stop || bound == exactLine) return s;
    root.windowFailures++;
    // A long search shows the bound with the best line so far, so that a
    // GUI sees its progress through a long re-search.
    const SearchReporter* reporter = root.reporter;
    if (t.id == 0 && reporter && elapsedMilliseconds() >= reporter->boundLinesFromMs) reportBound(t, s, bound);
    if (s <= alpha) {
      // Below the window: the lower side opens, the upper side comes down.
      beta = (alpha + beta) / 2;
      alpha = s - delta > -infinityScore ? s - delta : -infinityScore;
      if (firstLine) rootInTrouble(t, root.failLow);
    } else {
      // Above it: the upper side opens, the move that got there goes first.
      beta = s + delta < infinityScore ? s + delta : infinityScore;
      moveToIndex(root, found, root.pvIndex);
    }
    delta += delta / 2;
    if (delta > aspirationWideWindow) {
      alpha = -infinityScore;
      beta = infinityScore;
    }
  }
}

// Sorts the lines found so far by score, best first (stable: lines of equal
// score keep their order), and puts their moves in those places of the root
// list; the first line becomes the move to play and gives the reply expected.
// Later lines of an iteration may score above earlier ones, and lines that
// stop left at the iteration before keep that iteration's score.
static void sortLines(SearchThread& t) {
  RootState& root = t.root;
  int found = 0;
  while (found < root.multiPv && root.lines[found].length > 0) found++;
  std::stable_sort(root.lines, root.lines + found,
                   [](const RootLine& a, const RootLine& b) { return a.score > b.score; });
  for (int i = 0; i < found; i++) moveToIndex(root, root.lines[i].moves[1], i);
  if (found == 0) return;
  root.bestMove = root.lines[0].moves[1];
  root.score = root.lines[0].score;
  root.bound = root.lines[0].bound;
  keepRootLine(t);
}

// The lines of an iteration that stop cut short: those it found, then the
// last iteration's lines of other moves in their order, as many as there
// are places; a move is never shown twice.
static void keepStoppedLines(SearchThread& t) {
  RootState& root = t.root;
  int kept = 0;
  while (kept <= root.pvIndex && kept < root.multiPv && root.lines[kept].length > 0 &&
         root.lines[kept].depth == t.iterationDepth)
    kept++;
  for (int i = 0; i < root.multiPv && kept < root.multiPv; i++) {
    const RootLine& l = root.previousLines[i];
    bool shown = l.length == 0;
    for (int j = 0; j < kept && !shown; j++) shown = root.lines[j].moves[1] == l.moves[1];
    if (!shown) root.lines[kept++] = l;
  }
  for (int i = kept; i < root.multiPv; i++) root.lines[i].length = 0;
}

// One iteration of several lines: each line searches the root moves after
// the better lines' places and puts its best move in its own place; a
// finished iteration sorts the lines, best first. Returns the first line's
// score.
static int searchLines(SearchThread& t, Side side, int depth) {
  RootState& root = t.root;
  for (int i = 0; i < root.multiPv; i++) root.previousLines[i] = root.lines[i];
  for (root.pvIndex = 0; root.pvIndex < root.multiPv; root.pvIndex++) {
    aspirationSearch(t, side, depth);
    if (searchPool.stop) break;
    moveToIndex(root, root.lines[root.pvIndex].moves[1], root.pvIndex);
  }
  if (searchPool.stop) keepStoppedLines(t);
  root.pvIndex = 0;
  sortLines(t);
  return root.score;
}

// Root score of a mate in the given number of moves.
static int mateInMovesScore(int moves) { return infinityScore + 1 - 2 * moves; }

// The allowance in force scaled by how settled the search looks: less when
// the best move has stayed the same for several iterations, more when it has
// just changed or the score has dropped (by drop), never past the hard limit.
static int64_t stableAllowance(const SearchThread& t, int drop) {
  const RootState& root = t.root;
  const int stability = root.bestMoveStability < maxStability ? root.bestMoveStability : maxStability;
  const int dropShare = drop <= 0 ? 0 : drop >= maxScoreDrop ? maxScoreDrop : drop;
  int64_t a = searchPool.time.soft * stabilityPercent[stability] / 100;
  a = a * (100 + dropShare * scoreDropPercent / maxScoreDrop) / 100;
  return a < searchPool.time.hard ? a : searchPool.time.hard;
}

// The thread's state at the start of its iterations, its root reset and its
// root moves in place: the ordering tables of a new search, no nodes yet, and
// the first root move as the best so far.
static void startIterations(SearchThread& t) {
  clearKillers(t);
  ageHistories(t.histories);
  t.board.nodeCount = 0;
  t.tbHits = 0;
  t.board.historyBase = rootHistoryBase(t.board);
  t.root.bestMove = t.root.moves[0].move;
  t.pvTable[1][1] = t.root.bestMove;
}

// The thinking lines of a finished iteration: its one line, or every line
// best first.
static void reportDepth(SearchThread& t, int score) {
  if (t.root.multiPv > 1)
    reportLines(t);
  else
    reportIteration(t, t.iterationDepth, score, exactLine);
}

// Iterative deepening from firstDepth on. The main thread prints, keeps the
// time and decides when the search ends; a helper iterates until
// searchPool.stop.
static void iterate(SearchThread& t, int firstDepth, int lastDepth) {
  RootState& root = t.root;
  const Side side = t.board.position.sideToMove;
  const bool main = t.id == 0;
  const int lastIteration = lastDepth < maxPly ? lastDepth : maxPly;
  for (t.iterationDepth = firstDepth; t.iterationDepth <= lastIteration; t.iterationDepth++) {
    // A root the engine's own tables hold as won needs no deeper search.
    if (root.egtbWin) break;
    t.selDepth = 0;
    root.foundMove = false;
    root.failLow = false;
    root.researched = false;
    const Move previousBest = root.bestMove;
    const int previousScore = root.score;
    const int s = root.multiPv > 1 ? searchLines(t, side, t.iterationDepth) : aspirationSearch(t, side, t.iterationDepth);
    root.bestMoveStability = root.bestMove == previousBest ? root.bestMoveStability + 1 : 0;
    // The last thinking line always shows the move played: an iteration
    // cut short shows what it found (its line as the iteration left it, the
    // score marked when it lies above the window), and so does a search
    // stopped before its first line.
    if (searchPool.stop) {
      if (!main) break;
      if (root.multiPv > 1) {
        // The lines as they stand, sorted; a search stopped before its
        // first line shows the move it plays as that line.
        if (root.lines[0].length == 0) keepLine(t, 0, root.score, exactLine);
        keepRootLine(t);
        reportLines(t);
      } else if (root.foundMove) {
        reportIteration(t, t.iterationDepth, root.score, root.bound);
      } else if (root.finishedDepth == 0) {
        // No iteration finished: nothing has been shown yet.
        keepRootLine(t);
        reportIteration(t, t.iterationDepth, root.score, exactLine);
      }
      break;
    }
    root.finishedDepth = t.iterationDepth;
    // A mate ends a search on the clock once the iteration is twice as deep
    // as the mate is long, so that no shorter mate can hide below its
    // pruning; a search to a depth, a node count, or without end goes on.
    if (s == mateInOneScore) root.mateFound = true;
    const bool mate = s > mateZone || s < -mateZone;
    if (mate && t.iterationDepth > softRuleDepth && searchPool.time.softRules &&
        t.iterationDepth >= 2 * (mateScore - 1 - (s > 0 ? s : -s))) {
      if (main) reportDepth(t, s);
      break;
    }
    // Back to the normal allowance after an iteration without a fail low.
    root.lastIterationFailLow = root.failLow;
    if (main && !root.lastIterationFailLow && searchPool.time.extended) endTimeExtension();
    // The line of the iteration; its best move goes first.
    if (main) reportDepth(t, s);
    moveToIndex(root, root.bestMove, 0);
    if (!main) continue;
    // A "go mate N" ends when a mate that short is proven.
    if (searchPool.limits.mateMoves > 0 && s >= mateInMovesScore(searchPool.limits.mateMoves)) break;
    // A soft node limit ends the search with the iteration that passes it.
    if (searchPool.limits.softNodes != 0 && searchNodes() >= searchPool.limits.softNodes) break;
    // Soft stopping rules; an infinite search has none, and
    // a fixed time per move only its hard limit.
    if (searchPool.limits.infinite) continue;
    if (searchPool.time.softRules) {
      const int64_t elapsed = elapsedMilliseconds();
      const int64_t allowance = stableAllowance(t, previousScore - s);
      if (t.iterationDepth > softRuleDepth && root.easyMove && elapsed > allowance / 6) break;
      if (t.iterationDepth > softRuleDepth && !root.lastIterationFailLow && !root.researched &&
          elapsed > allowance / 2)
        break;
      // No iteration starts past the allowance: it could not finish.
      if (elapsed > allowance) break;
    }
    if (root.egtbResolved && t.iterationDepth > softRuleDepth) break;
  }
}

// A helper's root: reset, then the position and root list the main thread
// prepared (on the main thread, before the helper starts).
static void takeRootFromMain(SearchThread& t) {
  const SearchThread& main = mainThread();
  resetRoot(t.root);
  copyRootPosition(t.board, main.board);
  t.plies[1].accumulator = main.plies[1].accumulator;
  t.plies[1].accumulatorReady = true;
  t.root.moveCount = main.root.moveCount;
  std::copy(main.root.moves, main.root.moves + main.root.moveCount, t.root.moves);
  if (networkEnabled) clearAccumulatorCache(activeNetwork, t.accumulatorCache);
  t.nodesSoFar.store(0, std::memory_order_relaxed);
  t.selDepthSoFar.store(0, std::memory_order_relaxed);
}

// A helper's search of the root it took, until searchPool.stop. Helpers
// search one line: they fill the transposition table for every line the
// main thread shows.
static void helperSearch(SearchThread& t) {
  startIterations(t);
  // Odd helpers start one iteration deeper, so that the threads spread
  // over two depths and share what they find through the transposition table.
  iterate(t, firstIteration + (t.id & 1), searchPool.limits.depth);
  t.nodesSoFar.store(t.board.nodeCount, std::memory_order_relaxed);
}

ThinkResult think(const Board& game, const SearchReporter* reporter) {
  SearchThread& t = mainThread();
  Board& b = t.board;
  copyRootPosition(b, game);
  setRootAccumulator(t);
  const Side side = b.position.sideToMove;
  ThinkResult result = {0, 0, 0, 0, false, false, nullptr, 0};
  // A new root: nothing of the last search (its line, which the ponder move
  // comes from) stands for this one's.
  RootState& root = t.root;
  resetRoot(root);
  root.reporter = reporter;
  // The clock runs from here: the capture search that orders the root moves
  // is part of the move's time and stops with it.
  startSearchClock();
  // The capture search below already reads the node limit: the counts of
  // the search before must not stop this one before its first iteration.
  b.nodeCount = 0;
  for (int i = 1; i < searchPool.threadCount; i++) {
    searchPool.threads[i]->nodesSoFar.store(0, std::memory_order_relaxed);
    searchPool.threads[i]->selDepthSoFar.store(0, std::memory_order_relaxed);
  }
  // The root list; no legal move ends the game.
  prepareRootMoves(t, side);
  if (searchPool.limits.searchMoveCount > 0) keepSearchMoves(t);
  keepSyzygyMoves(t, side);
  const int n = root.moveCount;
  if (n == 0) {
    result.checkmated = b.plyStack[1].inCheck != 0;
    return result;
  }
  // The state of a new search.
  root.multiPv = searchPool.limits.multiPv < 1 ? 1 : searchPool.limits.multiPv < n ? searchPool.limits.multiPv : n;
  // A limited strength chooses among several lines.
  const bool weakened = searchPool.limits.strengthElo > 0;
  root.shownLines = root.multiPv;
  if (weakened && root.multiPv < strengthLines) root.multiPv = n < strengthLines ? n : strengthLines;
  startIterations(t);
  // A single legal move on the clock is played after one short iteration,
  // which shows its line and score. Searched to a depth, a node count or a
  // mate, without end, or where the tables left it as the only move that
  // keeps the outcome, it is searched as any root is.
  const SearchLimits& l = searchPool.limits;
  const bool forced = n == 1 && root.syzygyScore == noEvaluation && !l.infinite && l.depth >= maxPly &&
                      l.nodes == 0 && l.mateMoves == 0;

  // Iterative deepening, with the helpers beside the main thread. A depth
  // asked below the first iteration is searched from depth 1 to itself, and
  // at least one ply deep: every search shows a line.
  const int lastDepth = forced ? firstIteration : l.depth > 1 ? l.depth : 1;
  if (searchPool.threadCount > 1 && !forced) {
    for (int i = 1; i < searchPool.threadCount; i++) takeRootFromMain(*searchPool.threads[i]);
    startHelpers(helperSearch);
  }
  iterate(t, lastDepth < firstIteration ? 1 : firstIteration, lastDepth);
  stopHelpers();
  result.move = root.bestMove;
  result.score = root.score;
  if (weakened && root.multiPv > 1) {
    const int c = weakenedLine(root.lines, root.multiPv, l.strengthElo, searchPool.limits.strengthSeed);
    if (root.lines[c].length > 0) {
      result.move = root.lines[c].moves[1];
      result.score = root.lines[c].score;
      // The line played becomes the first and the lines asked for are shown
      // again, so that the last line shown begins with the move played (and
      // gives its ponder move), as a GUI expects.
      if (c > 0) {
        std::rotate(root.lines, root.lines + c, root.lines + c + 1);
        keepRootLine(t);
        reportLines(t);
      }
    }
  }
  result.ponder = ponderMove(t, result.move);
  result.depth = root.finishedDepth;
  result.mateFound = root.mateFound;
  result.line = root.line;
  result.lineLength = root.lineLength;
  return result;
}
