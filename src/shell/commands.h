// Command handlers called by the interpreter, one per command word.
#pragma once

#include <string>

// Commands answered the same way while waiting and during a search (with
// pingCommand and timeCommand below).
void quitCommand();
void postCommand(bool post);
void isreadyCommand();
// "ponderhit": a ponder search becomes the search for the engine's move.
void ponderhitCommand();

// Console commands.
void helpCommand();
// "d": the board as a diagram, rank 8 first, then its FEN, its key and the
// men giving check, as Stockfish prints them, and the side to move.
void boardCommand();
void evalCommand();
void setboardCommand(const std::string& line);
void perftCommand(const std::string& line);
void epdtestCommand(const std::string& line);

// UCI commands.
void uciCommand();
void positionCommand(const std::string& line);
void uciGoCommand(const std::string& line);

// xboard commands.
void protoverCommand();
void pingCommand(const std::string& line);
void xboardNewCommand();
// "variant NAME": fischerandom plays Chess960, normal chess.
void variantCommand(const std::string& line);
void coresCommand(const std::string& line);
// "option NAME=VALUE": sets one of the options the engine offers to xboard.
void optionCommand(const std::string& line);
void memoryCommand(const std::string& line);
void egtpathCommand(const std::string& line);
void editCommand();
void editModeCommand(const std::string& word);
void placePieceCommand(const std::string& word);
void sideCommand(bool blackToMove);
void timeCommand(const std::string& word, const std::string& line);
void opponentMove(const std::string& token);
// Restores the game position n moves back ("undo" 1, "remove" 2).
void takeBack(int n);
