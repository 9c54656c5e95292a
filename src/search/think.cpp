#include "search/think.h"

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/counters.h"
#include "board/exchange.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/output.h"
#include "board/plystate.h"
#include "board/settings.h"
#include "egtb/tables.h"
#include "search/alphabeta.h"
#include "search/limits.h"
#include "search/pv.h"
#include "search/quiesce.h"
#include "search/repetition.h"
#include "search/scores.h"
#include "search/search.h"
#include "search/timecontrol.h"

// Iterations start at this depth and never go beyond the ply stack.
static const int firstIteration = 3;
static const int maxIteration = 50;
// Score given to root moves that make-move rejects.
static const int illegalRootScore = -32701;
// Score of a legal root move whose capture search the clock cut short.
static const int unscoredRootScore = -infinityScore + 1;
// Quiescence lead of the first root move that makes it an easy move.
static const int easyMoveMargin = 150;
// Drop of the first root move that counts as a fail low.
static const int failLowMargin = 40;
// Root positions with at most this many men are probed in the distance tables.
static const int tableMen = 4;
// Iterations after which the soft stopping rules apply.
static const int softRuleDepth = 4;
// New best root moves are printed from this depth on.
static const int bestMoveInfoDepth = 5;
// "info currmove" lines are printed from this depth on, in UCI mode.
static const int currentMoveInfoDepth = 10;
// Distance-table answer that means the side to move is mated.
static const int tableMated = -126;

int iterationDepth;
Move rootBestMove;
bool rootFailLow;
bool lastIterationFailLow;
bool rootResearched;
bool easyMove;
bool rootTableWin;
bool rootTableResolved;

void prepareRootMoves(Side side) {
  // 1. to 3. Non-captures, then the captures of every man behind them.
  generateCaptures(side, 1, position.whitePieces, position.blackPieces);
  generateQuietMoves(side, 1);
  Move* row = moveList[1];
  const Move* captures = tacticalList[1];
  for (Move i = 1; i <= captures[0]; i++) appendMove(row, captures[i]);
  // 4.
  historyBase = halfmoveClock[0] < maxGameClock ? halfmoveClock[0] : maxGameClock;
  // 5. Quiescence score of every move.
  int* score = tacticalScore[1];
  const Square theirKing = side == white ? plyStack[1].blackKingSquare : plyStack[1].whiteKingSquare;
  const int n = (int)row[0];
  for (int i = 1; i <= n; i++) {
    const Move m = row[i];
    if (makeMove(side, m, 1)) {
      plyStack[2].inCheck = (uint8_t)attackedBy(side, theirKing);
      const int v = -quiesce(side ^ 1, -infinityScore, infinityScore, 2, true, noStandPat);
      // Once the clock has stopped the search, a move keeps its place behind
      // the scored ones.
      score[i] = stopSearch ? unscoredRootScore : v;
    } else {
      score[i] = illegalRootScore;
    }
    unmakeMove(side, m, 1);
  }
  // 6. Stable exchange sort, highest first.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 1; i < n; i++)
      if (score[i] < score[i + 1]) {
        const Move m = row[i];
        row[i] = row[i + 1];
        row[i + 1] = m;
        const int s = score[i];
        score[i] = score[i + 1];
        score[i + 1] = s;
        swapped = true;
      }
  }
  // 7. Rejected moves leave the list.
  int kept = 0;
  while (kept < n && score[kept + 1] > -infinityScore) kept++;
  row[0] = (Move)kept;
  // 8.
  easyMove = kept >= 2 && score[1] > score[2] + easyMoveMargin;
}

void moveToFront(Move move) {
  Move* row = moveList[1];
  const int n = (int)row[0];
  for (int i = 1; i <= n; i++)
    if (row[i] == move) {
      for (int j = i; j > 1; j--) row[j] = row[j - 1];
      row[1] = move;
      return;
    }
}

// True when the move just made left an en-passant square that an enemy pawn
// can take, a position the distance tables do not describe.
static bool enPassantPossible(Side side) {
  const Square ep = plyStack[2].epSquare;
  if (ep == 0) return false;
  if (side == white) return (whitePawnAttacks[ep] & position.blackPawns) != 0;
  return (blackPawnAttacks[ep] & position.whitePawns) != 0;
}

int rootSearch(Side side, int depth) {
  // 1.
  const Square theirKing = side == white ? plyStack[1].blackKingSquare : plyStack[1].whiteKingSquare;
  int alpha = -infinityScore;
  plyStack[1].bestMove = 0;
  pvLength[1] = 1;
  bool firstDone = false;
  const Move* row = moveList[1];
  const int n = (int)row[0];

  // 2. Every root move.
  for (int k = 1; k <= n; k++) {
    const Move m = row[k];
    // 2.1 Pawn to the second or seventh rank.
    const int toRank = rankOfSquare(moveTo(m));
    int ext = movePiece(m) == pawn && (toRank == 1 || toRank == 6) && staticExchange(side, m) >= 0 ? 1 : 0;
    // 2.2. to 2.4.
    makeMove(side, m, 1);
    if (uciMode && iterationDepth > currentMoveInfoDepth) printCurrentMove(m, k);
    const bool givesCheck = attackedBy(side, theirKing) != 0;
    plyStack[2].inCheck = (uint8_t)givesCheck;
    if (givesCheck) ext = 1;
    plyStack[1].currentMove = m;
    clearPv(2);

    int v = 0;
    bool probed = false;
    // 2.5 Distance tables with few men left.
    const bool pawnsOnBothSides = position.whitePawns && position.blackPawns;
    if (popCount(position.occupied) <= tableMen && distanceTablesPresent &&
        !(pawnsOnBothSides && enPassantPossible(side))) {
      tableHits++;
      const int l = probeDistanceTableAtRoot(side ^ 1);
      if (l != noDistance) {
        probed = true;
        if (!(m & captureFlag)) rootTableResolved = true;
        if (l > 0) {
          v = 2 * l - infinityScore;
        } else if (l == 0) {
          v = drawScore;
        } else {
          rootTableWin = true;
          v = l == tableMated ? mateInOneScore : mateInOneScore + 2 * l;
        }
      }
    }
    // 2.6 Search: the first move with the full window, the others with a
    // null window first.
    if (!probed) {
      const int d = depth + ext - 1;
      if (firstDone) {
        v = -search(side ^ 1, -alpha - 1, -alpha, 2, d, true, false);
        if (v > alpha && !stopSearch) {
          rootResearched = true;
          easyMove = false;
          extendTime();
          v = -search(side ^ 1, -infinityScore, -alpha, 2, d, true, true);
        }
      } else {
        v = -search(side ^ 1, -infinityScore, -alpha, 2, d, true, true);
        if (v < rootScore - failLowMargin && !stopSearch) {
          rootFailLow = true;
          easyMove = false;
          extendTime();
        }
      }
    }
    // 2.7. and 2.8.
    unmakeMove(side, m, 1);
    firstDone = true;
    if (v > alpha && !stopSearch) {
      plyStack[1].bestMove = m;
      updatePv(1, m);
      alpha = v;
      if (depth > bestMoveInfoDepth) printInfo(iterationDepth, v);
    }
  }
  // 3.
  return alpha;
}

// Keeps only the root moves that a "searchmoves" list names, in their order;
// a list that names none of them leaves the root list whole.
static void keepSearchMoves() {
  Move* row = moveList[1];
  int* score = tacticalScore[1];
  const int n = (int)row[0];
  int kept = 0;
  for (int i = 1; i <= n; i++) {
    bool named = false;
    for (int k = 0; k < searchLimits.searchMoveCount && !named; k++) named = searchLimits.searchMoves[k] == row[i];
    if (!named) continue;
    kept++;
    row[kept] = row[i];
    score[kept] = score[i];
  }
  if (kept == 0) return;
  row[0] = (Move)kept;
  easyMove = false;
}

// Root score of a mate in the given number of moves.
static int mateInMovesScore(int moves) { return infinityScore + 1 - 2 * moves; }

Move think() {
  const Side side = position.sideToMove;
  // The clock runs from here: the capture search that orders the root moves
  // is part of the move's time and stops with it.
  startSearchClock();
  // No line from an earlier search may stand for this one's (ponder move).
  rootLineLength = 0;
  // 1. and 2. The root list; no legal move ends the game.
  prepareRootMoves(side);
  if (searchLimits.searchMoveCount > 0) keepSearchMoves();
  const int n = (int)moveList[1][0];
  if (n == 0) {
    if (!plyStack[1].inCheck)
      sendLine("1/2-1/2 {StaleMate}");
    else
      sendLine(side == white ? "0-1 {Black Mates}" : "1-0 {White Mates}");
    return 0;
  }
  // 3. and 4.
  clearSearchTables();
  nodeCount = 0;
  tableHits = 0;
  mateFound = false;
  rootScore = 0;
  // 5. A single legal move is played at once.
  if (n == 1) return moveList[1][1];
  // 6. to 9.
  historyBase = halfmoveClock[0] < maxGameClock ? halfmoveClock[0] : maxGameClock;
  rootBestMove = moveList[1][1];
  pvTable[1][1] = rootBestMove;
  rootTableWin = false;
  rootTableResolved = false;
  lastIterationFailLow = false;
  if (!depthLimited) depthLimit = maxIteration;
  const int lastIteration = depthLimit < maxIteration ? depthLimit : maxIteration;

  // 10. Iterative deepening.
  for (iterationDepth = firstIteration; iterationDepth <= lastIteration; iterationDepth++) {
    // 10.1 to 10.3
    if (rootTableWin) break;
    rootFailLow = false;
    rootResearched = false;
    const Move previousBest = rootBestMove;
    const int s = rootSearch(side, iterationDepth);
    // 10.4 An interrupted iteration still counts when it found a best move.
    if (plyStack[1].bestMove != 0) {
      rootBestMove = plyStack[1].bestMove;
      rootScore = s;
    }
    // 10.5 The last thinking line always shows the move played: an
    // interrupted iteration that changed it without saying so prints it now,
    // and so does a search stopped before its first line.
    if (stopSearch) {
      if (rootBestMove != previousBest && iterationDepth <= bestMoveInfoDepth)
        printInfo(iterationDepth, s);
      else if (rootLineLength == 0)
        printInfo(iterationDepth, rootScore);   // stopped before any line: the move still gets one
      break;
    }
    // 10.6 and 10.7 A mate score ends the search once it has been printed.
    if (s == mateInOneScore) mateFound = true;
    if (iterationDepth > softRuleDepth && (s > mateZone || s < -mateZone)) {
      printInfo(iterationDepth, s);
      break;
    }
    // 10.8 and 10.9 Back to the normal allowance after an iteration without a fail low.
    lastIterationFailLow = rootFailLow;
    rootFailLow = false;
    if (!lastIterationFailLow && timeLimits.extended) endTimeExtension();
    // 10.10 and 10.11
    printInfo(iterationDepth, s);
    moveToFront(rootBestMove);
    // A "go mate N" ends when a mate that short is proven.
    if (searchLimits.mateMoves > 0 && s >= mateInMovesScore(searchLimits.mateMoves)) break;
    // 10.12 to 10.14 Soft stopping rules; an infinite search has none, and
    // a fixed time per move only its hard limit.
    if (searchLimits.infinite) continue;
    if (timeLimits.softRules) {
      const int64_t t = elapsedMilliseconds();
      const int64_t allowance = timeLimits.soft;
      if (iterationDepth > softRuleDepth && easyMove && t > allowance / 6) break;
      if (iterationDepth > softRuleDepth && !lastIterationFailLow && !rootResearched && t > allowance / 2) break;
      // No iteration starts past the allowance: it could not finish.
      if (t > allowance) break;
    }
    if (rootTableResolved && iterationDepth > softRuleDepth) break;
  }
  // 11.
  return rootBestMove;
}
