#include "shell/bench.h"

#include "board/output.h"

int runBench(int argc, char** argv) {
  (void)argc;
  (void)argv;
  sendLine("Nodes searched: 0");
  sendLine("Nodes/second: 0");
  return 0;
}
