#include "eval/kingsafety.h"

#include <initializer_list>

#include "board/attacks.h"
#include "board/masks.h"
#include "board/plystate.h"
#include "eval/evalstate.h"
#include "eval/evaltables.h"
#include "eval/pstables.h"

static const int attackMinUnits = 9;         // units a side needs above this for its attack to count
static const int shutInRookPenalty = 65;
static const int backRankBonus = 8;
static const int attackWeightFactor = 20;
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

// Endgame king table value of side us's king on k, by where the pawns stand.
template <Side us>
static int kingEndgameValue(Square k, bool queensidePawns, bool kingsidePawns) {
  // Black reads the entry of 63 - k, which also turns the files round: its
  // king-side table is the queen-side one and the other way about.
  const SquareTable& kingside = us == white ? pstKingEgKingside : pstKingEgQueenside;
  const SquareTable& queenside = us == white ? pstKingEgQueenside : pstKingEgKingside;
  if (!queensidePawns && kingsidePawns) return kingside[pstSquare(us, k)];
  if (queensidePawns && !kingsidePawns) return queenside[pstSquare(us, k)];
  return pstKingEgBothWings[pstSquare(us, k)];
}

// The king terms of side us's king: its tables, its shelter against an
// attack that counts, a rook it shuts in, and its rooks and queens against
// an enemy back rank shut by the enemy's own pawns.
template <Side us>
static void kingTermsOf(EvalState& e, int ply, bool queensidePawns, bool kingsidePawns) {
  const Side them = us ^ 1;
  const Position& p = e.board->position;
  const Square k = kingSquareOf(e, us), enemyKing = kingSquareOf(e, them);
  int mg = 0, eg = 0;

  // Endgame king tables by where the pawns stand.
  eg += kingEndgameValue<us>(k, queensidePawns, kingsidePawns);

  // Middlegame king table.
  mg += pstKingMg[pstSquare(us, k)];

  // Pawn shelter, only against an attack that counts.
  if (attackOnOf(e, them)) mg -= shelterPenalty(e, us, ply);

  // Rook shut in by its own king.
  if (relativeRank(us, k) == 1 && (rookTrapMask(us, fileOf[k]) & pieceSet(p, us, rook))) mg -= shutInRookPenalty;

  // Back rank shut by the enemy king's own pawns.
  if ((pieceSet(p, us, rook) | pieceSet(p, us, queen)) && relativeRank(them, enemyKing) == 1) {
    const Bitboard front = kingAttacks[enemyKing] & rankMask[rankOf[relativeSquare(them, A2)]];
    if ((front & pieceSet(p, them, pawn)) == front) mg += backRankBonus;
  }
  addScore(e, us, mg, eg);
}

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
  kingTermsOf<white>(e, ply, queensidePawns, kingsidePawns);
  kingTermsOf<black>(e, ply, queensidePawns, kingsidePawns);
}
