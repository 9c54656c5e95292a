// kalvo-book: builds an opening book for the engine from PGN games.
#include <iostream>

#include "shell/bookbuild.h"

int main(int argc, char** argv) { return runBookBuilder(argc, argv, std::cout, std::cerr); }
