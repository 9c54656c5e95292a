#!/bin/sh
# kalvo bench with Stockfish's arguments: hash, threads, the limit's value, the
# positions ("default" or a file) and the limit's kind; the old form with a
# depth alone. Every run prints a line per position and the two signature
# lines; bad arguments are refused with one line on standard error.
#   bench_arguments.sh ENGINE FIXTURE_DIR
engine=$1
positions=$2/bench_positions.epd
failures=0

fail() {
  echo "FAILED: kalvo bench $1: $2"
  failures=$((failures + 1))
}

# runs ARGUMENTS POSITIONS: the run ends well with POSITIONS lines and the signature.
runs() {
  out=$("$engine" bench $1 2>&1) || { fail "$1" "exit status $?: $out"; return; }
  count=$(echo "$out" | grep -c '^Position ')
  [ "$count" -eq "$2" ] || fail "$1" "$count position lines, not $2"
  echo "$out" | grep -q '^Nodes searched: [0-9][0-9]*$' || fail "$1" "no node total"
  echo "$out" | grep -q '^Nodes/second: [0-9][0-9]*$' || fail "$1" "no speed"
}

# refused ARGUMENTS STATUS: nothing on standard output, one line on standard error.
refused() {
  err=$("$engine" bench $1 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq "$2" ] || fail "$1" "exit status $status, not $2"
  [ "$(echo "$err" | wc -l)" -eq 1 ] || fail "$1" "not one line: $err"
  case $err in "kalvo bench: "*) ;; *) fail "$1" "unexpected error: $err" ;; esac
  [ -z "$("$engine" bench $1 2>/dev/null)" ] || fail "$1" "output on standard output"
}

runs "3" 30
runs "16 1 3 default depth" 30
runs "16 1 3" 30
runs "8 2 3000 $positions nodes" 3
runs "8 1 20 $positions movetime" 3

refused "x" 2
refused "0" 2
refused "16 0" 2
refused "16 1 0" 2
refused "16 1 129 default depth" 2
refused "16 1 2000 default nodes extra" 2
refused "16 1 5 default speed" 2
refused "99999999999 1" 2
refused "16 1 5 no-such-file.epd" 1
refused "16 1 5 $2/polyglot_games.pgn" 1
[ "$failures" -eq 0 ]
