#include "board/settings.h"

bool uciMode = false;
bool xboardMode = false;
bool showThinking = true;

bool depthLimited = false;
int depthLimit = 50;

int rootScore = 0;
bool mateFound = false;
int searchGeneration = 0;

std::string egtbPath = "\\";
bool distanceTablesPresent = false;

long transTableBuckets = 131072;
long transTableMask = 131071;
long pawnHashEntries = 262144;
long pawnHashMask = 262143;
