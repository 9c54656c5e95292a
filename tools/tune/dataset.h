// Tuning data: positions labelled with game results, each kept as the trace
// of its evaluation (the weights' coefficients, sparse) so that the fit never
// evaluates a position again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One coefficient of a position: weight index and times it counts.
struct TuneCoef {
  int16_t index;
  int16_t value;
};

// One position: its coefficients coefs[first .. first + count), the parts
// and factors of the trace, and the game's result.
struct TuneEntry {
  int64_t first;
  int32_t count;
  int32_t fixedMg, fixedEg;   // terms kept out of the fit, white's view
  int8_t phase;               // 0 .. 24
  int8_t egFactor;            // 1, or 2 with only kings and pawns
  bool halved;                // opposite-coloured bishops
  uint8_t scale[2];           // draw scales in 64ths: [side]
  float result;               // 1, 0.5 or 0 from white's side
  float target;               // what the fit aims at: the result, or a blend with searchScore
  int32_t score;              // the evaluation with the compiled weights, white's view
  int32_t searchScore;        // the search's score from the data, white's view
  bool searched;              // whether the data gave searchScore
};

struct TuneData {
  std::vector<TuneEntry> entries;
  std::vector<TuneCoef> coefs;
  long skipped = 0;           // positions without pawns, which the fit leaves out
};

// Reads "<FEN> [<result>]" lines (the result 1.0, 0.5 or 0.0 from white's
// side), each perhaps followed by the search's score in centipawns for
// white, "<FEN> [<result>] <score>"; blank lines are skipped. False with a
// message in error naming the file and line when the file cannot be read or
// a line is not of that form.
bool readTuneData(const std::string& path, TuneData& data, std::string& error);
// Adds one line's position to data; false with the reason when the line is
// not "<FEN> [<result>]" or "<FEN> [<result>] <score>".
bool addTuneLine(const std::string& line, TuneData& data, std::string& error);
