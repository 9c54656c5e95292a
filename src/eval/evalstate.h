// Working variables of one evaluation, shared by the term modules; every call
// of evaluate writes each of them before reading it.
#pragma once

#include "board/types.h"

extern int mgScore;                          // middlegame accumulator, white's view
extern int egScore;                          // endgame accumulator, white's view
extern int whiteScale, blackScale;           // draw scale factors in 64ths for a score favouring that side
extern Square whiteKingSq, blackKingSq;      // king squares of the evaluated ply
extern Bitboard allPawns;                    // pawns of both sides
extern int whitePassedFiles, blackPassedFiles;   // files holding a passed pawn, bit 0 = file a
extern int whiteShelter[4], blackShelter[4];     // shelter penalties: [kingside, queenside, e-file, d-file]
extern Bitboard whiteKingZone, blackKingZone;    // a king's square and its neighbours
extern bool whiteAttackOn, blackAttackOn;        // whether that side's attack on the enemy king counts
extern int whiteAttackWeight, whiteAttackers;    // white pieces bearing on the black king and their weight
extern int blackAttackWeight, blackAttackers;    // black pieces bearing on the white king and their weight

// Shelter value slots.
const int shelterKingside = 0;
const int shelterQueenside = 1;
const int shelterEFile = 2;
const int shelterDFile = 3;

// Phase weight of the position: 4 per queen, 2 per rook, 1 per minor piece, at most 24.
int gamePhase();
// (eg * (24 - phase) + mg * phase) / 24, truncating toward zero.
int interpolate(int mg, int eg, int phase);
// True when the lazy value s, seen from the side asked for, lies so far outside
// the window that the evaluation may stop.
bool lazyCutoff(int s, int alpha, int beta);
// r scaled by whiteScale when positive, by blackScale when negative.
int applyDrawScales(int r);
// r halved when each side has one bishop only, on opposite colours, and the
// pawn counts differ by at most two.
int oppositeBishopCorrection(int r, int whiteUnits, int blackUnits);
