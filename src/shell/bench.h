// The fixed-depth benchmark run from the command line.
#pragma once

// Searches the benchmark positions and prints the node total and speed.
int runBench(int argc, char** argv);
