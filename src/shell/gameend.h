// Game-end announcements and resigning.
#pragma once

#include <string>
#include <vector>

// True when neither side can mate: no pawns, each side at most a minor piece,
// and not a minor piece on each side.
bool insufficientMaterial();
// The draw lines that follow a move in the game position, in the order below.
std::vector<std::string> drawAnnouncements();
// Prints the draw lines that follow a move: fifty moves, repetition,
// insufficient material, in that order.
void announceDraws();
// Prints the lines that follow the engine's own move: mate, the draws, and
// "resign" after three scores below the threshold.
void announceAfterEngineMove();
// Prints the result of a game position without a legal move: a mate when
// the side to move is in check, else stalemate.
void announceNoLegalMove(bool checkmated);
