#include "board/output.h"

#include <unistd.h>

#include "board/masks.h"

std::string* outputCapture = nullptr;

static void writeAll(const std::string& line) {
  if (outputCapture) {
    outputCapture->append(line);
    return;
  }
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = write(1, p, left);
    if (n <= 0) return;   // the reader has gone; nothing sensible to do
    p += n;
    left -= (size_t)n;
  }
}

void sendLine(const std::string& text) { writeAll(text + "\n"); }

void sendCrLfLine(const std::string& text) { writeAll(text + "\r\n"); }

std::string moveText(Move move) {
  std::string text = squareNames[moveFrom(move)];
  text += squareNames[moveTo(move)];
  if (move & promotionFlag) {
    const char letter = promotionLetter(movePromotion(move));
    if (letter) text += letter;
  }
  return text;
}

char promotionLetter(int type) {
  static const char letters[7] = {0, 0, 'n', 'b', 'r', 'q', 0};
  return type >= knight && type <= queen ? letters[type] : 0;
}
