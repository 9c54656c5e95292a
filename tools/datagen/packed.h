// The compact record of one labelled position: 32 bytes, little-endian, the
// format kalvo-datagen writes by default and the trainer reads; a data file
// is these records end to end, so files join with cat.
//
//   uint64  occupied        bit n set: a man on square n (a1 = 0)
//   uint8   men[16]         a nibble per man, in increasing square order, the
//                           low nibble first: bits 0-2 its type (1 pawn ..
//                           6 king), bit 3 set for black
//   int16   score           the search's score there, centipawns, white's view
//   uint8   result          the game's result for white: 0 lost, 1 drawn, 2 won
//   uint8   sideToMove      0 white, 1 black
//   uint8   epSquare        the en-passant target square, 0 for none
//   uint8   castleRights    the castling-right bits (whiteShortRight ...)
//   uint8   halfmoveClock   half-moves since a capture or pawn move, at most 255
//   uint8   reserved        0
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"
#include "board/types.h"

struct PackedPosition {
  uint64_t occupied;
  uint8_t men[16];
  int16_t score;
  uint8_t result;
  uint8_t sideToMove;
  uint8_t epSquare;
  uint8_t castleRights;
  uint8_t halfmoveClock;
  uint8_t reserved;
};
static_assert(sizeof(PackedPosition) == 32, "the record's layout is the file format");
// Records are written as they lie in memory: the file's byte order is the host's.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are written little-endian");

// Bytes of one record in a file.
const int packedBytes = (int)sizeof(PackedPosition);

// One man of a record.
struct PackedMan {
  Side side;
  int type;
  Square square;
};

// The record of record ply of board b, with the search's score (white's view)
// and the game's result for white (0, 1 or 2).
PackedPosition packPosition(const Board& b, int ply, int score, int result);
// The men of a record into men (at most 32); returns their number, or -1 when
// the record holds more than 32 men or a nibble that is no man.
int unpackMen(const PackedPosition& r, PackedMan men[32]);
// The record as FEN (move number 1), or "" when its men cannot be read.
std::string packedFen(const PackedPosition& r);
// The record as a text line of common/textdata.h without its line feed:
// "<FEN> [<result>]", or with withScore "<FEN> [<result>] <score>".
std::string packedLine(const PackedPosition& r, bool withScore);
