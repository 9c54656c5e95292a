#include "search/correction.h"

#include "board/board.h"
#include "board/plystate.h"
#include "search/scores.h"

// The weight of each table in the correction: an entry of correctionLimit
// is worth correctionLimit / divisor centipawns.
static const int pawnCorrectionDivisor = 16;
static const int pieceCorrectionDivisor = 24;
// The update: the difference times the depth over this, at most a quarter
// of the limit at once.
static const int correctionDepthDivisor = 8;
// A corrected evaluation stays this far inside the Syzygy scores.
static const int correctedEvaluationBound = syzygyWinScore - 2 * maxPly;

static_assert((correctionEntries & (correctionEntries - 1)) == 0, "the correction tables index by a mask");

// Index into the piece tables of colour's men other than pawns (king included).
static int pieceCorrectionIndex(const Position& p, Side colour) {
  const bool w = colour == white;
  // Each set multiplied by its own odd constant: the high bits of the sum
  // depend on every square of every set.
  uint64_t h = (w ? p.whiteKnights : p.blackKnights) * 0x9E3779B97F4A7C15ull +
               (w ? p.whiteBishops : p.blackBishops) * 0xC2B2AE3D27D4EB4Full +
               (w ? p.whiteRooks : p.blackRooks) * 0x165667B19E3779F9ull +
               (w ? p.whiteQueens : p.blackQueens) * 0xD6E8FEB86659FD93ull +
               (w ? p.whiteKing : p.blackKing) * 0xFF51AFD7ED558CCDull;
  h ^= h >> 31;
  h *= 0x94D049BB133111EBull;
  return (int)(h >> 40) & (correctionEntries - 1);
}

CorrectionSlots correctionSlots(const SearchThread& t, int ply) {
  const Position& p = t.board.position;
  return CorrectionSlots{(int)(t.board.plyStack[ply].pawnKey & (correctionEntries - 1)),
                         {pieceCorrectionIndex(p, white), pieceCorrectionIndex(p, black)}};
}

int evaluationCorrection(const SearchThread& t, Side side, const CorrectionSlots& slots) {
  const Histories& h = t.histories;
  const int pawns = h.pawnCorrection[side][slots.pawns];
  const int pieces = h.pieceCorrection[side][white][slots.pieces[white]] + h.pieceCorrection[side][black][slots.pieces[black]];
  return pawns / pawnCorrectionDivisor + pieces / pieceCorrectionDivisor;
}

int correctedEvaluation(int raw, int correction) {
  const int v = raw + correction;
  return v > correctedEvaluationBound ? correctedEvaluationBound : v < -correctedEvaluationBound ? -correctedEvaluationBound : v;
}

// Moves an entry by bonus, less the more it is already on that side.
static inline void nudge(int16_t& entry, int bonus) {
  const int e = entry;
  const int magnitude = bonus < 0 ? -bonus : bonus;
  int v = e + bonus - e * magnitude / correctionLimit;
  v = v > correctionLimit ? correctionLimit : v < -correctionLimit ? -correctionLimit : v;
  entry = (int16_t)v;
}

void updateCorrection(SearchThread& t, Side side, const CorrectionSlots& slots, int depth, int diff) {
  int bonus = diff * depth / correctionDepthDivisor;
  const int most = correctionLimit / 4;
  bonus = bonus > most ? most : bonus < -most ? -most : bonus;
  Histories& h = t.histories;
  nudge(h.pawnCorrection[side][slots.pawns], bonus);
  nudge(h.pieceCorrection[side][white][slots.pieces[white]], bonus);
  nudge(h.pieceCorrection[side][black][slots.pieces[black]], bonus);
}
