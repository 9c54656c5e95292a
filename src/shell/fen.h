// Setting up the game position from a FEN text.
#pragma once

#include <string>

#include "board/fen.h"

// Sets up the game position from a FEN text (see readFen; Chess960 castling
// when the session plays Chess960) as the commands
// that bring a position from outside the game do (setboard, UCI position,
// epdtest, a new game): the game's records start over from it, the clock's
// period counts afresh, the book is off and the endgame classes loaded for
// the old position are released. A refused text changes nothing and returns
// false, with the reason in problem when given.
bool setUpGamePosition(const std::string& text, const char** problem = nullptr);
// Marks the game position as the set-up one, of the given move number: the
// moves played from now on count from it.
void markGameSetUp(int moveNumber);
// The FEN of the game position, with its move number counted from the set-up
// position's.
std::string gamePositionFen();
