// The text form of labelled positions, which kalvo-datagen writes and the
// trainer, the tuner and the win/draw/loss fit read: a line each,
//   "<FEN> [<result>]"  or  "<FEN> [<result>] <score>",
// the result 1.0, 0.5 or 0.0 for white (also read as 1, 0, 1/2, 1-0, 0-1
// and 1/2-1/2), the score the search's, in centipawns for white.
#pragma once

#include <string>

// Scores a line may give, either way.
const int textDataScoreLimit = 100000;

// The fields of one line.
struct TextDataLine {
  std::string fen;        // the position as the line gives it (not checked here)
  int result = 1;         // for white: 0 lost, 1 drawn, 2 won
  bool scored = false;    // whether the line gives a score
  int score = 0;          // the score when it does, else 0
};

// Reads a line into fields; false with the reason in error when it is not of
// either form.
bool readTextDataLine(const std::string& line, TextDataLine& fields, std::string& error);
// The label after a position for a result for white of 0, 1 or 2: " [0.0]",
// " [0.5]" or " [1.0]".
const char* resultLabel(int result);
// The line of a position, without its line feed: "<fen> [<result>]", and
// with withScore " <score>" after it.
std::string textDataLine(const std::string& fen, int result, bool withScore, int score);
