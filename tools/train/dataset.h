// The trainer's data: labelled positions from kalvo-datagen's files, held in
// memory as the 32-byte records of datagen/packed.h whatever file they came
// from.
//
// Two kinds of file are read, told apart by their first 32 bytes: text when
// every one of them is a printable character, a tab or a line end (a FEN
// starts with its board), records otherwise (a record's sideToMove and
// reserved bytes are 0 or 1 and 0, which no text holds).
//   text:    "<FEN> [<result>] <score>" a line, the result 1.0, 0.5 or 0.0
//            for white, the score in centipawns for white; blank lines are
//            skipped.
//   records: PackedPosition after PackedPosition, as the machine stores them
//            (little-endian).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "board/board.h"
#include "datagen/packed.h"

// The positions read, and what was left out of them.
struct TrainSet {
  std::vector<PackedPosition> positions;
  long unscored = 0;        // text lines without a score, left out
  long refused = 0;         // records whose men, result or side cannot be read, left out
  long trailingBytes = 0;   // bytes after a file's last whole record, ignored
};

// Whether a file that starts with bytes[0 .. size) is text (size is at most 32).
bool looksLikeText(const unsigned char* bytes, size_t size);
// Reads "<FEN> [<result>]" or "<FEN> [<result>] <score>" into record, with
// board as the work space; scored says whether the line gave a score (0 in
// the record when not). False with the reason when the line is neither.
bool readTrainLine(const std::string& line, Board& board, PackedPosition& record, bool& scored,
                   std::string& error);
// Makes room in set for the records of the files at paths (at most one a 32
// bytes of each), so that reading them never moves the positions read.
void reserveForFiles(const std::vector<std::string>& paths, TrainSet& set);
// Appends the positions of the file at path to set. With needScores a text
// line without a score is left out and counted; without, it is kept with a
// score of 0 (the label then uses the result alone). False with a message
// naming the file (and the line) when it cannot be read or a text line is
// malformed.
bool readTrainFile(const std::string& path, bool needScores, TrainSet& set, std::string& error);
