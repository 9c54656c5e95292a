// Game-end announcements and resigning.
#pragma once

// True when neither side can mate: no pawns, each side at most a minor piece,
// and not a minor piece on each side.
bool insufficientMaterial();
// Prints the draw lines that follow a move: fifty moves, repetition,
// insufficient material, in that order.
void announceDraws();
// Prints the lines that follow the engine's own move: mate, the draws, and
// "resign" after three scores below the threshold.
void announceAfterEngineMove();
