/*
 * Reads and writes one line of labelled positions. readTextDataLine cuts the line at its brackets
 * into position, result and score, trimming each part; textDataLine joins the same parts, using
 * resultLabel's spellings, which readResult accepts back.
 */
#include "common/textdata.h"

#include <cstdint>

#include "board/numbers.h"

// Trims spaces and tabs (and a carriage return) from both ends.
static std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The result between the brackets (0 lost, 1 drawn, 2 won for white); false
// for a text that is none of its forms.
static bool readResult(const std::string& text, int& result) {
  static const struct {
    const char* text;
    int value;
  } forms[] = {{"1.0", 2}, {"1", 2}, {"1-0", 2}, {"0.5", 1}, {"1/2", 1},
               {"1/2-1/2", 1}, {"0.0", 0}, {"0", 0}, {"0-1", 0}};
  for (const auto& f : forms)
    if (text == f.text) {
      result = f.value;
      return true;
    }
  return false;
}

bool readTextDataLine(const std::string& line, TextDataLine& fields, std::string& error) {
  const std::string text = trimmed(line);
  // Searching from the right takes the last brackets, so earlier ones stay in the position's text.
  const size_t open = text.rfind('['), close = text.rfind(']');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    error = "expected \"<FEN> [<result>]\" or \"<FEN> [<result>] <score>\"";
    return false;
  }
  const std::string after = trimmed(text.substr(close + 1));
  int64_t score = 0;
  fields.scored = !after.empty();
  // The range is tested on 64 bits, so the cast to int below loses nothing. On false, fields may
  // already be partly changed.
  if (fields.scored && !(parseInteger(after, score) && score >= -textDataScoreLimit && score <= textDataScoreLimit)) {
    error = "expected \"<FEN> [<result>]\" or \"<FEN> [<result>] <score>\", the score a whole number";
    return false;
  }
  fields.score = (int)score;
  if (!readResult(trimmed(text.substr(open + 1, close - open - 1)), fields.result)) {
    error = "the result must be 1.0, 0.5 or 0.0";
    return false;
  }
  fields.fen = trimmed(text.substr(0, open));
  return true;
}

// Values other than 0 and 2 get the draw label.
const char* resultLabel(int result) { return result == 2 ? " [1.0]" : result == 0 ? " [0.0]" : " [0.5]"; }

// Position F with result 2 and score 35 becomes "F [1.0] 35"; without withScore the score is
// ignored.
std::string textDataLine(const std::string& fen, int result, bool withScore, int score) {
  std::string line = fen + resultLabel(result);
  if (withScore) line += " " + std::to_string(score);
  return line;
}
