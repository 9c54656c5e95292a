#include "shell/epd.h"

void runEpdTest(const std::string& fileName, int seconds) {
  (void)fileName;
  (void)seconds;
}
