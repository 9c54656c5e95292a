/*
 * Hands the command line to runEngine, whose result becomes the exit status.
 */
#include "shell/startup.h"

int main(int argc, char** argv) { return runEngine(argc, argv); }
