#!/usr/bin/env python3
"""Tests of the xboard-to-UCI adapter: its translations, and a game played
through it by Kalvo's own xboard mode, each move checked against the legal
moves Kalvo's UCI perft lists.

    test_xboard_as_uci.py KALVO
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xboard_as_uci as xb  # noqa: E402

failures = []


def check(what, got, want):
    if got != want:
        failures.append("%s: got %r, want %r" % (what, got, want))


def translations():
    for move, side, want in [("e2e4", "w", "e2e4"), ("O-O", "w", "e1g1"), ("O-O-O", "b", "e8c8"),
                             ("0-0", "b", "e8g8"), ("e7e8Q", "w", "e7e8q"), ("a2a1=n", "b", "a2a1n"),
                             ("g7g8q+", "w", "g7g8q")]:
        check("to_uci(%s, %s)" % (move, side), xb.to_uci(move, side), want)
    check("features", xb.parse_features('feature myname="Fairy-Max 5.0b" setboard=0 ping=1 done=0'),
          {"myname": "Fairy-Max 5.0b", "setboard": "0", "ping": "1", "done": "0"})
    check("edit, black to move", xb.edit_commands("4k3/8/8/8/8/8/4P3/4K2R b K - 0 1"),
          ["a2a3", "edit", "#", "Pe2", "Ke1", "Rh1", "c", "Ke8", "."])
    check("edit, white to move", xb.edit_commands("8/8/8/8/8/8/8/K6k w - - 0 1")[:3], ["edit", "#", "Ka1"])
    check("position", xb.parse_position("fen 8/8/8/8/8/8/8/K6k w - - 0 1 moves a1a2 h1h2".split()),
          ("8/8/8/8/8/8/8/K6k w - - 0 1", ["a1a2", "h1h2"]))
    check("startpos", xb.parse_position(["startpos"]), (xb.START, []))
    check("side", xb.side_after("8/8/8/8/8/8/8/K6k b - - 0 1", 3), "w")
    check("go", xb.parse_go("wtime 5000 btime 4000 winc 50 binc 50".split()),
          {"wtime": 5000, "btime": 4000, "winc": 50, "binc": 50})
    check("thinking", xb.thinking_to_info("7 -35 120 45678 e2e4 e7e5"),
          "info depth 7 score cp -35 time 1200 nodes 45678")


def legal_moves(kalvo, fen, moves):
    position = "position fen %s%s" % (fen, " moves " + " ".join(moves) if moves else "")
    out = subprocess.run([kalvo], input="uci\n%s\ngo perft 1\nquit\n" % position, capture_output=True,
                         text=True, timeout=60).stdout
    # A move's line, not the total's: "Nodes searched: 1" ends the same way when
    # there is one legal move.
    found = (re.fullmatch(r"([a-h][1-8][a-h][1-8][nbrq]?): 1", line) for line in out.splitlines())
    return {m.group(1) for m in found if m}


def game(kalvo):
    """A game from a black-to-move FEN: the engine's moves through the adapter, each
    answered by the first of the other side's legal moves."""
    fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 3 3"
    adapter = subprocess.Popen([sys.executable, xb.__file__, kalvo], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, text=True, bufsize=1)

    def ask(command, ending):
        adapter.stdin.write(command + "\n")
        adapter.stdin.flush()
        lines = []
        while True:
            line = adapter.stdout.readline()
            if not line:
                failures.append("the adapter ended while waiting for %r after %r" % (ending, command))
                return lines
            lines.append(line.strip())
            if line.startswith(ending):
                return lines

    # With one legal move the perft's total ends as a move's line does.
    check("one legal move", legal_moves(kalvo, fen, ["g8f6", "a2a3", "f6e4", "a1a2", "f8c5", "a2a1", "c5f2"]),
          {"e1e2"})
    handshake = ask("uci", "uciok")
    check("name", any(line.startswith("id name Kalvo") for line in handshake), True)
    check("ready", ask("isready", "readyok")[-1], "readyok")
    ask("ucinewgame\nisready", "readyok")
    moves = []
    for _ in range(6):
        reply = ask("position fen %s moves %s\ngo wtime 2000 btime 2000 winc 20 binc 20" % (fen, " ".join(moves)),
                    "bestmove")
        move = reply[-1].split()[1] if reply and reply[-1].startswith("bestmove") else ""
        if move not in legal_moves(kalvo, fen, moves):
            failures.append("move %d: %r is not legal after %s" % (len(moves) + 1, move, moves))
            break
        moves.append(move)
        replies = sorted(legal_moves(kalvo, fen, moves))
        if not replies:
            break
        moves.append(replies[0])
    adapter.stdin.write("quit\n")
    adapter.stdin.close()
    check("exit", adapter.wait(timeout=10), 0)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: test_xboard_as_uci.py KALVO")
    translations()
    game(sys.argv[1])
    for f in failures:
        print("FAIL", f)
    print("%s" % ("ok" if not failures else "%d failures" % len(failures)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
