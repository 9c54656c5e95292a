// Every number the evaluation scores with, in one place. The weights of the
// linear terms sit in one array of middlegame/endgame pairs that the tuner
// fits; the numbers of the terms that are not linear in their weights (the
// king attack, the passed pawn's road, the pawn shelter, the endings without
// pawns) are kept as they are. weights.cpp is written by kalvo-tune.
#pragma once

#include <array>

#include "board/types.h"

// Middlegame and endgame parts of a score, white's view.
struct ScorePair {
  int mg;
  int eg;
};

// A table of 64 values indexed by square (a1 = 0).
typedef std::array<int, 64> SquareTable;

// Turns a table written as a board (rank 8 first, files a..h) into a table
// indexed by square.
constexpr SquareTable fromBoard(const SquareTable& rows) {
  SquareTable t{};
  for (int s = 0; s < 64; s++) t[s] = rows[s ^ 56];
  return t;
}
// The table mirrored left to right (file a <-> file h).
constexpr SquareTable mirrorFiles(const SquareTable& table) {
  SquareTable t{};
  for (int s = 0; s < 64; s++) t[s] = table[s ^ 7];
  return t;
}

// Where each weight sits in evalWeights. A table of 64 holds its squares as
// a board is read, seen from the side it scores for: rank 8 first, files
// a..h (boardEntry gives the entry); a table by rank holds ranks 1..8.
enum EvalWeight {
  // Material, by piece type.
  wPawnValue,
  wKnightValue,
  wBishopValue,
  wRookValue,
  wQueenValue,
  // The side to move.
  wTempo,
  // Pawn structure: per pawn.
  wIsolatedPawn,
  wBackwardPawn,
  wWeakPawnOpenFile,                    // isolated or backward with no pawn in front
  wDoubledPawn,
  wCandidatePawn,                       // by relative rank
  wPassedPawn = wCandidatePawn + 8,     // by relative rank; the road's share is kept apart
  // Piece-square tables.
  wPawnTable = wPassedPawn + 8,
  wKnightTable = wPawnTable + 64,
  wBishopTable = wKnightTable + 64,
  wRookTable = wBishopTable + 64,
  wQueenTable = wRookTable + 64,
  wKingTable = wQueenTable + 64,
  wKingOneWingTable = wKingTable + 64,  // added when every pawn stands on one wing, read as the king side
  // Knights.
  wKnightMobility = wKingOneWingTable + 64,   // per square reached
  wKnightWingPassers,                   // enemy passed pawns on both wings
  wKnightOutpost,                       // per defending pawn, by square
  // Bishops.
  wBishopMobility = wKnightOutpost + 64,
  wBishopPair,
  wBadBishop,                           // per own pawn on the lone bishop's colour
  // Rooks.
  wRookMobility,
  wRookTowardKing,                      // own-pawn-free file aimed at the enemy king zone
  wRookOnKingFile,                      // ... and on the enemy king's own file
  wRookOpenFile,
  wRookHalfOpenFile,
  wRookSeventh,
  // Queens.
  wQueenMobility,
  wQueenSortie,                         // out early while castling rights remain
  wQueenSeventh,
  // Kings and the rest.
  wShutInRook,
  wBackRank,
  wTrappedBishop,
  wBlockedCentrePawn,
  weightCount
};

// The weights of the linear terms: [EvalWeight].
extern const ScorePair evalWeights[weightCount];

// The entry of a 64-square table that a man of side on s reads.
inline int boardEntry(Side side, Square s) { return side == white ? s ^ 56 : s; }

// Numbers of the terms kept out of the fit.
// Pawn shelter and pawn storm penalties by relative rank: [1..8]; a file
// without a pawn to shelter costs the missing-pawn value.
extern const int pawnShelterPenalty[9], pawnStormPenalty[9];
extern const int missingShelterPawn;
// Passed pawns: the endgame factor in 64ths by relative rank [1..8] that
// scales the road value, and the parts of the road value.
extern const int passedPawnEgScale[9];
extern const int roadBase, roadNoEnemyMan, roadNoOwnMan, roadUnstoppable, roadSafePush;
extern const int ownKingDistanceWeight, enemyKingDistanceWeight;
// King attack: the weight of each piece bearing on the enemy king, the
// factor and the scale in 256ths by the number of attackers: [0..16].
extern const int knightAttackWeight, bishopAttackWeight, rookAttackWeight, queenAttackWeight;
extern const int attackWeightFactor;
extern const int kingAttackScale[17];
// Endings without pawns: the mating-corner tables for knight and bishop
// against king, by bishop colour [square], their factor, the kings' distance
// and the rook-and-bishop divisor; the mop-up distance weight.
extern const SquareTable kbnLightCorner, kbnDarkCorner;
extern const int cornerWeight, kingsApartWeight, rookBishopDivisor, mopUpDistanceWeight;
// Draw scales in 64ths.
extern const int drawnScale, nearlyDrawnScale, drawishScale, hardToWinScale;
