// Moves played on the game board: building a move word from two squares or
// from text, and playing it at ply 1 (board/output.h writes it as text).
#pragma once

#include <string>

#include "board/types.h"

// The move word for a man going from one square to another, read off the
// board (piece, capture, castling, en passant, promotion to promotion).
Move moveFromSquares(Square from, Square to, int promotion);
// The legal move of the side to move that matches from, to and (for a pawn
// reaching the last rank) the promotion piece; 0 when there is none.
Move findLegalMove(Square from, Square to, int promotion);
// The legal move of the side to move with the squares, promotion and
// castling of move (a word from another record of the game); 0 when none.
Move legalMoveLike(Move move);
// The legal move that a long algebraic text names in the game position (a
// four-character promotion is a queen's), or 0. In Chess960 castling is the
// king taking its own rook, O-O or O-O-O, or the king's move of two squares
// or more to its destination.
Move legalMoveFromText(const std::string& token);
// True when the text is O-O or O-O-O (with letters or zeros).
bool isCastlingText(const std::string& token);
// True when the text names the Chess960 castling move: O-O or O-O-O of its
// wing, or its king taking its rook.
bool textNamesCastling(const std::string& text, Move move);
// Whether a token has the shape of a move text.
bool isMoveText(const std::string& token);
// Reads one move in long algebraic text and plays it on the game board;
// false (and nothing played) when the text names no legal move.
bool applyMoveText(const std::string& token);
// True when the side to move in the game position has a legal move.
bool sideHasLegalMove();
// Plays move on the game board: make at ply 1, move history, record 2 becomes
// record 1, game clock and key history, side flipped, in-check flag.
void playGameMove(Move move);
// A move as the protocols write it in the game: moveText, but in Chess960
// castling is the king taking its own rook, or O-O and O-O-O under xboard.
std::string gameMoveText(Move move);
