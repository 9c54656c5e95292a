/*
 * Records how the evaluation of a position is built from its weights, and rebuilds the score from
 * that record for another set of weights. traceEvaluation fills an EvalTrace by running the
 * evaluation itself; traceScore then needs only that trace and a weight array, not the board. The
 * two tables give names and extents to the weights and fixed numbers, so that they can be listed
 * by name.
 */
#include "eval/trace.h"

#include "eval/evalstate.h"
#include "eval/evaluate.h"

// Each group starts where the one before ends, so the rows cover evalWeights without gap or
// overlap: candidatePawn starts at 10 and holds 8, so passedPawn starts at 18. A weight added to
// EvalWeight needs its row at the same place.
const WeightGroup weightGroups[] = {
    {"pawnValue", wPawnValue, 1},
    {"knightValue", wKnightValue, 1},
    {"bishopValue", wBishopValue, 1},
    {"rookValue", wRookValue, 1},
    {"queenValue", wQueenValue, 1},
    {"tempo", wTempo, 1},
    {"isolatedPawn", wIsolatedPawn, 1},
    {"backwardPawn", wBackwardPawn, 1},
    {"weakPawnOpenFile", wWeakPawnOpenFile, 1},
    {"doubledPawn", wDoubledPawn, 1},
    {"candidatePawn", wCandidatePawn, 8},
    {"passedPawn", wPassedPawn, 8},
    {"pawnTable", wPawnTable, 64},
    {"knightTable", wKnightTable, 64},
    {"bishopTable", wBishopTable, 64},
    {"rookTable", wRookTable, 64},
    {"queenTable", wQueenTable, 64},
    {"kingTable", wKingTable, 64},
    {"kingOneWingTable", wKingOneWingTable, 64},
    {"knightMobility", wKnightMobility, 1},
    {"knightWingPassers", wKnightWingPassers, 1},
    {"knightOutpost", wKnightOutpost, 64},
    {"bishopMobility", wBishopMobility, 1},
    {"bishopPair", wBishopPair, 1},
    {"badBishop", wBadBishop, 1},
    {"rookMobility", wRookMobility, 1},
    {"rookTowardKing", wRookTowardKing, 1},
    {"rookOnKingFile", wRookOnKingFile, 1},
    {"rookOpenFile", wRookOpenFile, 1},
    {"rookHalfOpenFile", wRookHalfOpenFile, 1},
    {"rookSeventh", wRookSeventh, 1},
    {"queenMobility", wQueenMobility, 1},
    {"queenSortie", wQueenSortie, 1},
    {"queenSeventh", wQueenSeventh, 1},
    {"shutInRook", wShutInRook, 1},
    {"backRank", wBackRank, 1},
    {"trappedBishop", wTrappedBishop, 1},
    {"blockedCentrePawn", wBlockedCentrePawn, 1},
};
const int weightGroupCount = sizeof weightGroups / sizeof weightGroups[0];

// The pointers carry no length, so each count must match its array: 9 for ranks 1..8 with index 0
// included, 17 for 0..16 attackers.
const FixedNumbers fixedNumbers[] = {
    {"pawnShelterPenalty", pawnShelterPenalty, 9, false},
    {"pawnStormPenalty", pawnStormPenalty, 9, false},
    {"missingShelterPawn", &missingShelterPawn, 1, false},
    {"passedPawnEgScale", passedPawnEgScale, 9, false},
    {"roadBase", &roadBase, 1, false},
    {"roadNoEnemyMan", &roadNoEnemyMan, 1, false},
    {"roadNoOwnMan", &roadNoOwnMan, 1, false},
    {"roadUnstoppable", &roadUnstoppable, 1, false},
    {"roadSafePush", &roadSafePush, 1, false},
    {"ownKingDistanceWeight", &ownKingDistanceWeight, 1, false},
    {"enemyKingDistanceWeight", &enemyKingDistanceWeight, 1, false},
    {"knightAttackWeight", &knightAttackWeight, 1, false},
    {"bishopAttackWeight", &bishopAttackWeight, 1, false},
    {"rookAttackWeight", &rookAttackWeight, 1, false},
    {"queenAttackWeight", &queenAttackWeight, 1, false},
    {"attackWeightFactor", &attackWeightFactor, 1, false},
    {"kingAttackScale", kingAttackScale, 17, false},
    {"kbnLightCorner", kbnLightCorner.data(), 64, true},
    {"kbnDarkCorner", kbnDarkCorner.data(), 64, true},
    {"cornerWeight", &cornerWeight, 1, false},
    {"kingsApartWeight", &kingsApartWeight, 1, false},
    {"rookBishopDivisor", &rookBishopDivisor, 1, false},
    {"mopUpDistanceWeight", &mopUpDistanceWeight, 1, false},
    {"drawnScale", &drawnScale, 1, false},
    {"nearlyDrawnScale", &nearlyDrawnScale, 1, false},
    {"drawishScale", &drawishScale, 1, false},
    {"hardToWinScale", &hardToWinScale, 1, false},
};
const int fixedNumbersCount = sizeof fixedNumbers / sizeof fixedNumbers[0];

int traceEvaluation(const Board& board, Side side, int ply, EvalTrace& trace) {
  trace = EvalTrace();
  // A zero factor would wipe out the endgame sum in traceScore.
  trace.egFactor = 1;
  trace.linear = true;
  EvalState e;
  initEvalState(e, board);
  e.trace = &trace;
  // The result is from side's view but trace.score is white's, so the signs differ for black.
  return evaluate<true>(e, side, ply, -infinityScore, infinityScore);
}

int traceScore(const EvalTrace& trace, const ScorePair* weights) {
  // The weights have no influence here: any set gives the same score.
  if (!trace.linear) return trace.score;
  int mg = trace.fixedMg, eg = trace.fixedEg;
  for (int i = 0; i < weightCount; i++) {
    mg += trace.coef[i] * weights[i].mg;
    eg += trace.coef[i] * weights[i].eg;
  }
  // The factor doubles fixedEg along with the weighted terms: fixedEg 5 and a count of 2 at weight
  // 20 make 45, then 90.
  int r = interpolate(mg, eg * trace.egFactor, trace.phase);
  // Integer division drops the remainder towards zero, -75 to -37, so halving must stay between
  // interpolation and scaling to match exactly.
  if (trace.halved) r /= 2;
  return applyScales(r, trace.scale[white], trace.scale[black]);
}
