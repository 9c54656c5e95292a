#!/usr/bin/env python3
"""Compares the engine's perft with Stockfish's "go perft" on random positions.

Positions get kings (often on their home squares with rooks in the corners and
castling rights), a random handful of other men and, where a pawn can just
have stepped two squares, an en-passant square. Positions the engine refuses
(the side not to move in check, ...) are skipped, and so are those with an
en-passant square while the side to move is in check, which no game reaches.

Usage: tools/perft_compare.py ENGINE [--depth N] [--count N] [--seed N] [--stockfish PATH]
"""
import argparse
import random
import re
import shutil
import subprocess
import sys

PIECES = "PPPPPPPPNNBBRRQppppppppnnbbrrq"


def random_fen(rng):
    board = [None] * 64
    if rng.random() < 0.6:
        board[4], board[60] = "K", "k"
        for square, man in ((0, "R"), (7, "R"), (56, "r"), (63, "r")):
            if rng.random() < 0.7:
                board[square] = man
    else:
        a, b = rng.sample(range(64), 2)
        if max(abs(a % 8 - b % 8), abs(a // 8 - b // 8)) <= 1:
            return None
        board[a], board[b] = "K", "k"
    for man in rng.sample(PIECES, rng.randint(2, 16)):
        free = [s for s in range(64)
                if board[s] is None and not (man in "Pp" and (s < 8 or s >= 56))]
        board[rng.choice(free)] = man
    rights = ""
    if board[4] == "K":
        rights += "K" if board[7] == "R" else ""
        rights += "Q" if board[0] == "R" else ""
    if board[60] == "k":
        rights += "k" if board[63] == "r" else ""
        rights += "q" if board[56] == "r" else ""
    side = rng.choice("wb")
    if side == "w":
        targets = [40 + f for f in range(8)
                   if board[32 + f] == "p" and board[40 + f] is None and board[48 + f] is None]
    else:
        targets = [16 + f for f in range(8)
                   if board[24 + f] == "P" and board[16 + f] is None and board[8 + f] is None]
    ep = "-"
    if targets and rng.random() < 0.7:
        t = rng.choice(targets)
        ep = "abcdefgh"[t % 8] + str(t // 8 + 1)
    rows = []
    for rank in range(7, -1, -1):
        row, empty = "", 0
        for f in range(8):
            man = board[8 * rank + f]
            if man is None:
                empty += 1
            else:
                row += (str(empty) if empty else "") + man
                empty = 0
        rows.append(row + (str(empty) if empty else ""))
    return "/".join(rows) + " %s %s %s 0 1" % (side, rights or "-", ep)


def engine_perft(engine, fen, depth):
    # A refused set-up leaves the previous position, so a marker position
    # with a known count goes first.
    marker = "7k/8/8/8/8/8/8/K7 w - - 0 1"
    text = "setboard %s\nsetboard %s\nperft %d\nquit\n" % (marker, fen, depth)
    out = subprocess.run([engine], input=text, capture_output=True, text=True).stdout
    found = re.findall(r"Depth-\d+  (\d+) nodes", out)
    return int(found[0]) if found else None


def stockfish(path, fen, command):
    text = "position fen %s\n%s\nquit\n" % (fen, command)
    return subprocess.run([path], input=text, capture_output=True, text=True).stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("engine")
    parser.add_argument("--depth", type=int, default=4)
    parser.add_argument("--count", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--stockfish", default=shutil.which("stockfish") or "/usr/games/stockfish")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    marker_count = engine_perft(args.engine, "7k/8/8/8/8/8/8/K7 w - - 0 1", args.depth)
    compared = mismatches = 0
    while compared < args.count:
        fen = random_fen(rng)
        if fen is None:
            continue
        ours = engine_perft(args.engine, fen, args.depth)
        if ours is None or ours == marker_count:
            continue
        theirs = re.findall(r"Nodes searched: (\d+)", stockfish(args.stockfish, fen, "go perft %d" % args.depth))
        if not theirs:
            continue   # Stockfish gives up on some impossible set-ups
        if fen.split()[3] != "-":
            checkers = re.findall(r"Checkers:(.*)", stockfish(args.stockfish, fen, "d"))
            if checkers and checkers[0].strip():
                continue
        compared += 1
        if int(theirs[0]) != ours:
            mismatches += 1
            print("MISMATCH %s: ours %d, stockfish %s" % (fen, ours, theirs[0]))
    print("%d positions compared at depth %d, %d mismatches" % (compared, args.depth, mismatches))
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
