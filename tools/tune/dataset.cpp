#include "tune/dataset.h"

#include <fstream>
#include <memory>

#include "board/board.h"
#include "board/fen.h"
#include "board/numbers.h"
#include "eval/trace.h"

// Trims spaces and tabs (and a carriage return) from both ends.
static std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// The result between the brackets: 1.0, 0.5 or 0.0 (also written 1, 0, 1/2,
// 1-0, 0-1, 1/2-1/2); false for anything else.
static bool readResult(const std::string& text, float& result) {
  static const struct {
    const char* text;
    float value;
  } forms[] = {{"1.0", 1.0f}, {"1", 1.0f},     {"1-0", 1.0f},     {"0.5", 0.5f}, {"1/2", 0.5f},
               {"1/2-1/2", 0.5f}, {"0.0", 0.0f}, {"0", 0.0f}, {"0-1", 0.0f}};
  for (const auto& f : forms)
    if (text == f.text) {
      result = f.value;
      return true;
    }
  return false;
}

bool addTuneLine(const std::string& line, TuneData& data, std::string& error) {
  const std::string text = trimmed(line);
  const size_t open = text.rfind('['), close = text.rfind(']');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    error = "expected \"<FEN> [<result>]\"";
    return false;
  }
  const std::string after = trimmed(text.substr(close + 1));
  int64_t searchScore = 0;
  if (!after.empty() && !(parseInteger(after, searchScore) && searchScore >= -100000 && searchScore <= 100000)) {
    error = "expected \"<FEN> [<result>]\" or \"<FEN> [<result>] <score>\"";
    return false;
  }
  float result = 0;
  if (!readResult(trimmed(text.substr(open + 1, close - open - 1)), result)) {
    error = "the result must be 1.0, 0.5 or 0.0";
    return false;
  }
  static thread_local std::unique_ptr<Board> board(new Board());
  const char* problem = nullptr;
  if (!readFen(*board, trimmed(text.substr(0, open)), &problem)) {
    error = std::string("not a position: ") + (problem ? problem : "bad FEN");
    return false;
  }
  static thread_local EvalTrace trace;
  traceEvaluation(*board, board->position.sideToMove, 1, trace);
  if (!trace.linear) {
    data.skipped++;
    return true;
  }
  TuneEntry e;
  e.first = (int64_t)data.coefs.size();
  e.count = 0;
  for (int i = 0; i < weightCount; i++)
    if (trace.coef[i] != 0) {
      data.coefs.push_back({(int16_t)i, trace.coef[i]});
      e.count++;
    }
  e.fixedMg = trace.fixedMg;
  e.fixedEg = trace.fixedEg;
  e.phase = (int8_t)trace.phase;
  e.egFactor = (int8_t)trace.egFactor;
  e.halved = trace.halved;
  e.scale[0] = (uint8_t)trace.scale[0];
  e.scale[1] = (uint8_t)trace.scale[1];
  e.result = result;
  e.target = result;
  e.score = trace.score;
  e.searchScore = (int32_t)searchScore;
  e.searched = !after.empty();
  data.entries.push_back(e);
  return true;
}

bool readTuneData(const std::string& path, TuneData& data, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  long number = 0;
  while (std::getline(in, line)) {
    number++;
    if (trimmed(line).empty()) continue;
    std::string reason;
    if (!addTuneLine(line, data, reason)) {
      error = path + ", line " + std::to_string(number) + ": " + reason;
      return false;
    }
  }
  if (in.bad()) {
    error = "error reading " + path;
    return false;
  }
  return true;
}
