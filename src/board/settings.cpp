#include "board/settings.h"

bool uciMode = false;
bool xboardMode = false;
bool showThinking = true;

int timeMode = 3;
int movesPerControl = 0;
int secondsPerMove = 10;
int incrementSeconds = 0;
int clockCentiseconds = 0;
int movesToGo = 0;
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
