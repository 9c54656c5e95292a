#!/usr/bin/env python3
"""Writes the Chess960 perft suites of tests/data, with Stockfish's "go perft"
(UCI_Chess960 on) giving the counts.

chess960.epd: the 960 start positions by Scharnagl's numbering (line n + 1 is
position n; the standard position is number 518), castling in X-FEN (KQkq),
counts to depth 6.

chess960-castling.epd: positions in which castling is allowed, castling in
Shredder-FEN (the rooks' files), counts to depth 5: composed positions where
the king's and the rook's squares overlap (the king landing on its rook's
square, a king or a rook that does not move, a rook between the king and the
other rook), then positions a few moves into games from random start
positions, kept when the side to move may castle.

Usage: tools/chess960_suite.py OUTDIR [--stockfish PATH] [--walks N] [--seed N]
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys

# The two knights' squares among the five left after the bishops and the
# queen: Scharnagl's table, [n % 10 after the queen].
KNIGHTS = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 3), (1, 4), (2, 3), (2, 4), (3, 4)]

# Composed positions: kings and rooks on squares their castling moves share,
# and rooks shielding or blocking.
COMPOSED = [
    "4rkr1/4p1p1/8/8/8/8/8/6KR w H - 0 1",             # the king on g1 stays, the rook's move mates
    "4k3/8/8/8/8/8/8/R4KR1 w GA - 0 1",                # king f1 and rook g1 change places
    "4k3/8/8/8/8/8/8/RK5R w HA - 0 1",                 # king b1 to c1, rook a1 to d1
    "1r2k3/8/8/8/8/8/8/1RK4R w HB - 0 1",              # the king on c1 stays, rook b1 to d1
    "4k3/8/8/8/8/8/8/q1RK3R w HC - 0 1",               # king d1 and rook c1 change places into the queen's line
    "4k3/8/8/8/8/8/8/qR1K3R w HB - 0 1",               # the rook shields c1 from the queen until it moves
    "rk5r/8/8/8/8/8/8/R3KR2 w FAha - 0 1",             # the rook on f1 stays, the king passes over it
    "r1k2r2/8/8/8/8/8/8/R2KR3 w EAfa - 0 1",           # rook e1 to f1 on the king's path, f1 attacked
    "r3k2r/8/8/8/8/8/8/2R1KR2 w FCha - 0 1",           # each rook on its destination or the king's
    "rr2k1rr/8/8/8/8/8/8/RR2K1RR w HAha - 0 1",        # the outer rooks' paths blocked by the inner ones
    "rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBgb - 0 1",        # the inner rooks castle
    "1rk3r1/pppppppp/8/8/8/8/PPPPPPPP/1RK3R1 w GBgb - 0 1",
    "r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1",            # the squares of chess
    "2rk3r/8/8/8/8/8/8/1R1K2R1 b GBhc - 0 1",
    "3rkr2/8/8/8/8/8/8/4K3 b fd - 0 1",                # both rooks on their destinations
    "1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1",
    "rk5r/8/8/8/8/8/8/RKR5 w CAha - 0 1",              # the short rook blocks the long castling
    "5rkr/8/8/8/8/8/8/R5K1 b hf - 0 1",                # the long rook blocks the short castling
    "4k3/8/8/8/8/8/8/rR3K1R w HB - 0 1",               # a black rook behind the castling rook
    "4k3/8/8/8/8/8/8/R1bRK2R w HD - 0 1",              # a bishop on the king's destination
    "4k3/8/4r3/8/8/8/8/RK5R w HA - 0 1",               # e1 attacked, on the short path only
    "3rk3/8/8/8/8/8/8/R3K2R w HA - 0 1",               # d1 attacked
    "4k3/8/8/8/8/8/8/1R2K1Rr w GB - 0 1",              # a black rook beside the short destination
]


def start_position(n):
    rank = [None] * 8
    n, light = divmod(n, 4)
    rank[2 * light + 1] = "b"
    n, dark = divmod(n, 4)
    rank[2 * dark] = "b"
    n, q = divmod(n, 6)
    empty = [f for f in range(8) if rank[f] is None]
    rank[empty[q]] = "q"
    empty = [f for f in range(8) if rank[f] is None]
    for i in KNIGHTS[n]:
        rank[empty[i]] = "n"
    for f, man in zip([f for f in range(8) if rank[f] is None], "rkr"):
        rank[f] = man
    black = "".join(rank)
    return "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w KQkq - 0 1" % (black, black.upper())


class Stockfish:
    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.send("uci")
        self.send("setoption name UCI_Chess960 value true")
        self.read_until("uciok")

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def read_until(self, prefix):
        lines = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("stockfish ended")
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def perft(self, fen, depth):
        self.send("position fen " + fen)
        self.send("go perft %d" % depth)
        lines = self.read_until("Nodes searched")
        moves = [l.split(":")[0] for l in lines if re.match(r"^[a-h][1-8][a-h][1-8][qrbn]?: \d+$", l)]
        return int(lines[-1].split()[-1]), moves

    def fen_after(self, fen, moves):
        self.send("position fen %s moves %s" % (fen, " ".join(moves)))
        self.send("d")
        return [l for l in self.read_until("Checkers") if l.startswith("Fen: ")][0][5:]


def counts(sf, fen, depth):
    return " ".join(";D%d %d" % (d, sf.perft(fen, d)[0]) for d in range(1, depth + 1))


def man_on(fen, square):
    """The FEN letter of the man on a square ("e4"), or None."""
    rows = fen.split()[0].split("/")
    row, file = rows[8 - int(square[1])], 0
    for c in row:
        if c.isdigit():
            file += int(c)
        else:
            if "abcdefgh"[file] == square[0]:
                return c
            file += 1
    return None


def is_castling(fen, move):
    # The king taking its own rook.
    a, b = man_on(fen, move[:2]), man_on(fen, move[2:4])
    return a is not None and b is not None and a.lower() == "k" and b.lower() == "r" and a.isupper() == b.isupper()


def walk_positions(sf, rng, count):
    found = []
    while len(found) < count:
        fen = start_position(rng.randrange(960))
        played = []
        for _ in range(rng.randint(4, 18)):
            current = sf.fen_after(fen, played) if played else fen
            _, moves = sf.perft(current, 1)
            if not moves:
                break
            # Few king and rook moves, so that the rights last.
            others = [m for m in moves if man_on(current, m[:2]).lower() not in "kr"]
            played.append(rng.choice(others if others and rng.random() < 0.9 else moves))
        current = sf.fen_after(fen, played)
        _, moves = sf.perft(current, 1)
        if current.split()[2] != "-" and any(is_castling(current, m) for m in moves):
            found.append(current)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir")
    parser.add_argument("--stockfish", default=shutil.which("stockfish") or "/usr/games/stockfish")
    parser.add_argument("--walks", type=int, default=40)
    parser.add_argument("--seed", type=int, default=960)
    parser.add_argument("--start-depth", type=int, default=6)
    parser.add_argument("--castling-depth", type=int, default=5)
    args = parser.parse_args()
    sf = Stockfish(args.stockfish)
    rng = random.Random(args.seed)
    with open(os.path.join(args.outdir, "chess960-castling.epd"), "w") as out:
        for fen in COMPOSED + walk_positions(sf, rng, args.walks):
            out.write("%s %s\n" % (fen, counts(sf, fen, args.castling_depth)))
            out.flush()
    with open(os.path.join(args.outdir, "chess960.epd"), "w") as out:
        for n in range(960):
            fen = start_position(n)
            out.write("%s %s\n" % (fen, counts(sf, fen, args.start_depth)))
            out.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
