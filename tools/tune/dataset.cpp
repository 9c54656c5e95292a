#include "tune/dataset.h"

#include <fstream>
#include <memory>

#include "board/board.h"
#include "board/fen.h"
#include "common/textdata.h"
#include "eval/trace.h"

bool addTuneLine(const std::string& line, TuneData& data, std::string& error) {
  TextDataLine fields;
  if (!readTextDataLine(line, fields, error)) return false;
  static thread_local std::unique_ptr<Board> board(new Board());
  const char* problem = nullptr;
  if (!readFen(*board, fields.fen, &problem)) {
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
  e.result = fields.result / 2.0f;
  e.target = e.result;
  e.score = trace.score;
  e.searchScore = fields.score;
  e.searched = fields.scored;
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
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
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
