#include "board/numbers.h"

#include <climits>

bool parseInteger(const std::string& text, int64_t& value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); i++) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v < largestReadNumber / 10 ? v * 10 + (text[i] - '0') : largestReadNumber;
  }
  value = negative ? -v : v;
  return true;
}

bool parseInt(const std::string& text, int& value) {
  int64_t v = 0;
  if (!parseInteger(text, v) || v < INT_MIN || v > INT_MAX) return false;
  value = (int)v;
  return true;
}
