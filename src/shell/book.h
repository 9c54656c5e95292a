// The opening book: lines of games from the start position.
//
// The file: one zero byte, then the lines one after the other, each the moves
// of a game from the start position, two bytes a move (the bookSquareCode of
// its from and to squares), and a zero byte after the last move. kalvo-book
// writes it; the engine reads it.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "board/types.h"
#include "shell/polyglot.h"

// The book the engine reads at start-up, in the working folder.
const char* const bookFileName = "book.bk";

// Candidate continuations of the last probe: book key (from + 256 * to) and count.
struct BookCandidate {
  int key;
  int count;
};
const int bookCandidateSlots = 256;

// The book in memory and what its last probe found.
struct BookState {
  std::vector<unsigned char> image;               // the file's bytes and zero padding; empty when no book is loaded
  long length = -1;                               // highest index the scan looks at (file size + 50); -1 when none
  std::mt19937 random;                            // the generator behind the book choice
  BookCandidate candidates[bookCandidateSlots] = {};   // the continuations of the last probe
  bool polyglotChosen = false;                    // "Book File" names a Polyglot book: it replaces book.bk
  std::vector<PolyglotEntry> polyglot;            // its entries; empty when it could not be read
};

// Reads "book.bk" into memory; false when it does not exist.
bool loadBook();
// Reads a book file into memory in place of the current one; false (and an
// empty book) when it cannot be read.
bool loadBookFile(const std::string& fileName);
// Fills the candidates for the first n moves of the game and returns the
// total count of matching lines with a valid continuation.
int probeBook(int n);
// Weighted random choice among the candidates; 0 when none is chosen.
int pickBookCandidate(int total);
// The candidate that a draw r of 0 .. total - 1 selects; 0 when r is beyond them.
int bookCandidateAt(int r);
// The legal move a book key names on the game board (promotions to a
// queen), 0 when it names none: a book, whatever it holds, only offers
// legal moves.
Move bookMoveFromKey(int key);
// The book's move for the engine in the game position, 0 for none: from the
// Polyglot book when one is chosen (in proportion to the weights), else from
// book.bk while it is active (which a miss switches off).
Move chooseBookMove();
// Seeds the generator behind the book choice.
void seedBookRandom(unsigned seed);
// The square of a book byte (10 * file + rank, file and rank 1..8); -1 otherwise.
int bookCodeToSquare(int code);
// The book byte of a square.
int bookSquareCode(Square s);
