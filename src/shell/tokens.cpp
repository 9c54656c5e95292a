/*
 * Cuts command lines into words or trimmed remainders by index scans, leaving the input unchanged.
 */
#include "shell/tokens.h"

std::vector<std::string> splitTokens(const std::string& line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') i++;
    size_t start = i;
    while (i < line.size() && line[i] != ' ') i++;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

std::string restOfLine(const std::string& line) {
  size_t space = line.find(' ');
  return space == std::string::npos ? std::string() : line.substr(space + 1);
}

std::string trimmedText(const std::string& text) {
  static const char* const blanks = " \t";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  // Both positions are inclusive, hence the 1: for " ab " first is 1, the last 2, the length 2.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string textAfterTokens(const std::string& line, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count; n++) {
    while (i < line.size() && line[i] == ' ') i++;
    while (i < line.size() && line[i] != ' ') i++;
  }
  // With fewer than count tokens i stops at line.size(), where substr gives an empty string rather
  // than throwing.
  return trimmedText(line.substr(i));
}
