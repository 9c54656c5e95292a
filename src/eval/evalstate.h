// The evaluation's state of one search thread: the board it evaluates, the
// working values of the evaluation under way (shared by the term modules;
// every call of evaluate writes each of them before reading it) and the
// thread's own pawn hash table.
#pragma once

#include "board/board.h"
#include "board/types.h"
#include "eval/pawnhash.h"
#include "eval/trace.h"
#include "eval/weights.h"

struct EvalState {
  const Board* board;                    // the board evaluated: the thread's own
  int mgScore;                           // middlegame accumulator, white's view
  int egScore;                           // endgame accumulator, white's view
  int scale[2];                          // draw scale factors in 64ths for a score favouring that side: [side]
  Square kingSq[2];                      // king squares of the evaluated ply: [side]
  Bitboard allPawns;                     // pawns of both sides
  int passedFiles[2];                    // files holding a passed pawn, bit 0 = file a: [side]
  int shelter[2][4];                     // shelter penalties: [side][kingside, queenside, e-file, d-file]
  Bitboard kingZone[2];                  // a king's square and its neighbours: [side]
  bool attackOn[2];                      // whether that side's attack on the enemy king counts: [side]
  int attackWeight[2], attackers[2];     // a side's pieces bearing on the enemy king, their weight: [side]
  PawnHashEntry* pawnHash;               // the pawn hash table: [key & pawnHashIndexMask]; never empty
  uint32_t pawnHashIndexMask;            // entry-number mask of the allocated table
  long pawnHashAllocated;                // entries behind pawnHash
  PawnHashEntry singleEntry;             // the table until the first resize
  EvalTrace* trace;                      // where a traced evaluation records its weights, else nullptr
};

// Readies a state to evaluate board: no pawn hash beyond its single entry.
void initEvalState(EvalState& e, const Board& board);

// A side's own working values, so that a term is written once for both sides.
// King square of side.
inline Square kingSquareOf(const EvalState& e, Side side) { return e.kingSq[side]; }
// King zone of side.
inline Bitboard& kingZoneOf(EvalState& e, Side side) { return e.kingZone[side]; }
// Files holding a passed pawn of side.
inline int& passedFilesOf(EvalState& e, Side side) { return e.passedFiles[side]; }
// Shelter values of side's king.
inline int* shelterOf(EvalState& e, Side side) { return e.shelter[side]; }
// Whether side's attack on the enemy king counts.
inline bool& attackOnOf(EvalState& e, Side side) { return e.attackOn[side]; }
// Weight and number of side's pieces bearing on the enemy king.
inline int& attackWeightOf(EvalState& e, Side side) {
  return e.attackWeight[side];
}
inline int& attackerCountOf(EvalState& e, Side side) { return e.attackers[side]; }
// Draw scale factor of a score favouring side.
inline int& scaleOf(EvalState& e, Side side) { return e.scale[side]; }
// Adds a score seen from side to the white-view accumulators.
inline void addScore(EvalState& e, Side side, int mg, int eg) {
  e.mgScore += side == white ? mg : -mg;
  e.egScore += side == white ? eg : -eg;
}
// Adds n times weight w to acc, a score seen from side us; a traced
// evaluation counts it for us in the trace.
template <bool traced>
inline void addWeight(EvalState& e, ScorePair& acc, Side us, int w, int n = 1) {
  acc.mg += n * evalWeights[w].mg;
  acc.eg += n * evalWeights[w].eg;
  if constexpr (traced) e.trace->coef[w] += (int16_t)(us == white ? n : -n);
}
// Adds a part of the score that is not linear in the weights to acc, seen
// from side us; a traced evaluation keeps it apart in the trace.
template <bool traced>
inline void addFixed(EvalState& e, ScorePair& acc, Side us, int mg, int eg) {
  acc.mg += mg;
  acc.eg += eg;
  if constexpr (traced) {
    e.trace->fixedMg += us == white ? mg : -mg;
    e.trace->fixedEg += us == white ? eg : -eg;
  }
}

// Shelter value slots.
const int shelterKingside = 0;
const int shelterQueenside = 1;
const int shelterEFile = 2;
const int shelterDFile = 3;

// Phase weight of the position: 4 per queen, 2 per rook, 1 per minor piece, at most 24.
int gamePhase(const Position& p);
// (eg * (24 - phase) + mg * phase) / 24, truncating toward zero.
int interpolate(int mg, int eg, int phase);
// True when the lazy value s, seen from the side asked for, lies so far outside
// the window that the evaluation may stop.
bool lazyCutoff(int s, int alpha, int beta);
// r scaled by whiteScale (in 64ths) when positive, by blackScale when negative.
int applyScales(int r, int whiteScale, int blackScale);
// r scaled by white's scale when positive, by black's when negative.
int applyDrawScales(const EvalState& e, int r);
// Whether each side has one bishop only, on opposite colours, and the pawn
// counts differ by at most two: the score is halved.
bool oppositeBishopsHalve(const Position& p, int whiteUnits, int blackUnits);
// r halved when oppositeBishopsHalve says so.
int oppositeBishopCorrection(const Position& p, int r, int whiteUnits, int blackUnits);
