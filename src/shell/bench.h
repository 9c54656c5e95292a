// The benchmark run from the command line: "kalvo bench", with Stockfish's
// optional arguments.
#pragma once

// Searches the benchmark positions (or a file's) with the arguments after
// "bench" and prints a line per position, the node total and the speed;
// returns the exit code: 0, 1 when the file cannot be used, 2 for bad
// arguments (each refusal one line on standard error).
int runBench(int argc, char** argv);
