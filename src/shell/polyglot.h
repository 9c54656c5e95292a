// Polyglot opening books (.bin), the format most GUIs and book builders
// write: 16-byte big-endian entries sorted by key (key, move, weight, learn).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/types.h"

// One book entry.
struct PolyglotEntry {
  uint64_t key;      // the position's Polyglot key
  uint16_t move;     // to file, to row, from file, from row, promotion: 3 bits each from bit 0
  uint16_t weight;   // how often the move is to be chosen, relative to the position's others
};

// The random numbers of the key, and their count.
const int polyglotRandomCount = 781;
extern const uint64_t polyglotRandom[polyglotRandomCount];

// The Polyglot key of record 1 of a board: the men, the castling rights, the
// en-passant file (only when a pawn of the side to move can take there) and
// the side to move.
uint64_t polyglotKey(const Board& b);
// Reads a book file into entries; false, with the reason in why, when it is
// missing, unreadable, empty, not a whole number of entries or not sorted.
bool readPolyglotBook(const std::string& path, std::vector<PolyglotEntry>& entries, std::string& why);
// The move word an entry's move names on the board, read off the board
// (castling is written as the king taking its own rook), or 0 when it names
// no legal move.
Move polyglotMoveOnBoard(uint16_t move);
// The legal moves the book gives for the game position, with their weights
// (entries of weight 0 and moves that are not legal left out), at most max;
// returns how many.
int polyglotBookMoves(const std::vector<PolyglotEntry>& entries, Move* moves, int* weights, int max);
