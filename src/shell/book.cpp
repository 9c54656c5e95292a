#include "shell/book.h"

BookCandidate bookCandidates[bookCandidateSlots];

bool loadBook() { return false; }
int probeBook(int n) {
  (void)n;
  return 0;
}
int pickBookCandidate(int total) {
  (void)total;
  return 0;
}
Move bookMoveFromKey(int key) {
  (void)key;
  return 0;
}
void seedBookRandom(unsigned seed) { (void)seed; }
