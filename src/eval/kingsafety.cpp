#include "eval/kingsafety.h"

#include <initializer_list>

#include "board/attacks.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "eval/evalstate.h"
#include "eval/evaltables.h"
#include "eval/weights.h"

static const int attackMinUnits = 9;         // units a side needs above this for its attack to count
static const int maxAttackerIndex = 16;

int shelterPenalty(EvalState& e, Side side, int ply) {
  const int* shelter = shelterOf(e, side);
  const int kf = fileNumber[kingSquareOf(e, side)];
  if (kf >= 6) return shelter[shelterKingside];
  if (kf <= 3) return shelter[shelterQueenside];
  if (kf == 4) return shelter[shelterDFile];
  // King on the e-file: halfway towards the best wing it may still castle to.
  const int c = shelter[shelterEFile];
  int d = c;
  const int rights = e.board->plyStack[ply].castleRights;
  if ((rights & shortRightOf(side)) && shelter[shelterKingside] < d) d = shelter[shelterKingside];
  if ((rights & longRightOf(side)) && shelter[shelterQueenside] < d) d = shelter[shelterQueenside];
  return (c + d) / 2;
}

int attackBonus(int weight, int attackers) {
  if (attackers > maxAttackerIndex) attackers = maxAttackerIndex;
  if (attackers < 0) attackers = 0;
  return weight * attackWeightFactor * kingAttackScale[attackers] / 256;
}

// The king terms of side us's king: its tables, its shelter against an
// attack that counts, a rook it shuts in, and its rooks and queens against
// an enemy back rank shut by the enemy's own pawns.
template <Side us, bool traced>
static void kingTermsOf(EvalState& e, int ply, bool queensidePawns, bool kingsidePawns) {
  const Side them = us ^ 1;
  const Position& p = e.board->position;
  const Square k = kingSquareOf(e, us), enemyKing = kingSquareOf(e, them);
  ScorePair score = {0, 0};

  // The king table, and with every pawn on one wing the one-wing table,
  // read for the king side (a queen-side wing is read mirrored).
  addWeight<traced>(e, score, us, wKingTable + boardEntry(us, k));
  if (kingsidePawns != queensidePawns)
    addWeight<traced>(e, score, us, wKingOneWingTable + boardEntry(us, kingsidePawns ? k : k ^ 7));

  // Pawn shelter, only against an attack that counts.
  if (attackOnOf(e, them)) addFixed<traced>(e, score, us, -shelterPenalty(e, us, ply), 0);

  // Rook shut in by its own king, unless castling on that wing may still
  // free it (a Chess960 king may start beside its rook).
  const int trapWingRight = fileOf[k] < 4 ? longRightOf(us) : shortRightOf(us);
  if (relativeRank(us, k) == 1 && (rookTrapMask(us, fileOf[k]) & pieceSet(p, us, rook)) &&
      !(e.board->plyStack[ply].castleRights & trapWingRight))
    addWeight<traced>(e, score, us, wShutInRook);

  // Back rank shut by the enemy king's own pawns.
  if ((pieceSet(p, us, rook) | pieceSet(p, us, queen)) && relativeRank(them, enemyKing) == 1) {
    const Bitboard front = kingAttacks[enemyKing] & rankMask[rankOf[relativeSquare(them, A2)]];
    if ((front & pieceSet(p, them, pawn)) == front) addWeight<traced>(e, score, us, wBackRank);
  }
  addScore(e, us, score.mg, score.eg);
}

template <bool traced>
void evaluateKings(EvalState& e, int ply) {
  const Position& p = e.board->position;
  const PlyState& ps = e.board->plyStack[ply];

  // Attack flags and king zones.
  for (Side side : {white, black}) {
    attackOnOf(e, side) = pieceSet(p, side, queen) && pieceUnitsOf(ps, side) > attackMinUnits;
    const Square k = kingSquareOf(e, side);
    kingZoneOf(e, side) = kingAttacks[k] | squareMask[k];
  }

  // The king tables, the shelter, the shut-in rook and the back rank, for
  // each king.
  const bool queensidePawns = e.allPawns & queensideFiles;
  const bool kingsidePawns = e.allPawns & kingsideFiles;
  kingTermsOf<white, traced>(e, ply, queensidePawns, kingsidePawns);
  kingTermsOf<black, traced>(e, ply, queensidePawns, kingsidePawns);
}
template void evaluateKings<false>(EvalState& e, int ply);
template void evaluateKings<true>(EvalState& e, int ply);
