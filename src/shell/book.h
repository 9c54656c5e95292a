// The opening book: lines of games from the start position.
#pragma once

#include "board/types.h"

// Candidate continuations of the last probe: book key (from + 256 * to) and count.
struct BookCandidate {
  int key;
  int count;
};
const int bookCandidateSlots = 256;
extern BookCandidate bookCandidates[bookCandidateSlots];

// Reads "book.bk" into memory; false when it does not exist.
bool loadBook();
// Fills the candidates for the first n moves of the game and returns the
// total count of matching lines with a valid continuation.
int probeBook(int n);
// Weighted random choice among the candidates; 0 when none is chosen.
int pickBookCandidate(int total);
// The move word of a book key on the current board (promotions to a queen).
Move bookMoveFromKey(int key);
// Seeds the generator behind the book choice.
void seedBookRandom(unsigned seed);
