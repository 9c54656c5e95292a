#include "board/output.h"

#include <unistd.h>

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
