// The score scale shared by every part of the search.
#pragma once

#include "board/types.h"
#include "egtb/syzygy.h"
#include "egtb/tables.h"

// infinityScore (board/types.h) bounds every window and starts every best score.
// Mate in one found at the root.
const int mateInOneScore = mateScore - 2;
// Scores beyond this are mates: those the search finds at any ply and those
// the distance tables give, however long.
const int mateZone = 32000;
static_assert(mateScore - maxPly - 2 * longestDistance - 1 > mateZone, "a mate score falls below the mate zone");
const int drawScore = 0;
// A win the Syzygy tables prove, less the ply where they prove it: above
// every evaluation, below every mate.
const int syzygyWinScore = mateZone - 2 * maxPly;

// The score of a Syzygy outcome for the side to move at ply, as the game
// ends under the fifty-move rule (outcomeUnderRule); a win or loss the rule
// draws scores a point either way of the draw, so that the side keeps its
// chances.
inline int syzygyOutcomeScore(SyzygyOutcome outcome, int ply, bool fiftyMoveRule) {
  switch (outcomeUnderRule(outcome, fiftyMoveRule)) {
    case syzygyWin: return syzygyWinScore - ply;
    case syzygyLoss: return -syzygyWinScore + ply;
    default: return drawScore + (outcome == syzygyCursedWin) - (outcome == syzygyBlessedLoss);
  }
}

// Values that are no score, each outside the range every score lies in
// (-mateScore .. mateScore) and each different from the others, so that the
// test for one never meets a score or another of them.
// Probe result when the transposition table gives no score that ends the node.
const int noTransCutoff = mateScore + 1;
// No static evaluation: a node in check has none, nor has an entry without one.
const int noEvaluation = -mateScore - 1;
// Returned by earlyNodeScore when the node must be searched.
const int searchTheNode = -mateScore - 2;
// Tells quiesce that the caller has no static evaluation at hand.
const int noStandPat = -mateScore - 3;
// Root sort key of a legal move whose capture search the clock cut short:
// behind every scored move.
const int unscoredRootScore = -mateScore - 4;
// Root sort key of a move that make-move rejects: behind every other move.
const int illegalRootScore = -mateScore - 5;

// Score of the side to move when it is checkmated at ply.
inline int matedScore(int ply) { return ply - mateScore; }

// A mate score counts the distance from the root; the transposition table
// keeps it counted from the node, so that it holds wherever the node recurs.
inline int scoreToTrans(int score, int ply) {
  if (score > mateZone) return score + ply;
  if (score < -mateZone) return score - ply;
  return score;
}
// The stored score of a node at ply, counted from the root again.
inline int scoreFromTrans(int score, int ply) {
  if (score > mateZone) return score - ply;
  if (score < -mateZone) return score + ply;
  return score;
}
