#!/usr/bin/env bash
# Perft node rate of the engine on the start position (depth 6) and Kiwipete
# (depth 5), next to Stockfish's "go perft" on the same positions when a
# stockfish binary is found (STOCKFISH=path overrides the search).
# Usage: tools/bench_perft.sh path/to/kalvo
set -u
engine=${1:-build/kalvo}
stockfish=${STOCKFISH:-$(command -v stockfish || echo /usr/games/stockfish)}
[ -x "$stockfish" ] || stockfish=""

positions=(
  "start|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1|6"
  "Kiwipete|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1|5"
)

now_ms() { date +%s%3N; }

# Stockfish's perft rate in knps, timed from "go perft" to its node line so
# that start-up and hash allocation are left out.
stockfish_knps() {
  local fen=$1 depth=$2 line t0 t1 nodes
  coproc SF { "$stockfish" 2>/dev/null; }
  echo "uci" >&"${SF[1]}"
  echo "isready" >&"${SF[1]}"
  while read -r line <&"${SF[0]}"; do [ "$line" = "readyok" ] && break; done
  t0=$(now_ms)
  printf 'position fen %s\ngo perft %s\n' "$fen" "$depth" >&"${SF[1]}"
  while read -r line <&"${SF[0]}"; do
    case $line in "Nodes searched:"*) nodes=${line##* }; break ;; esac
  done
  t1=$(now_ms)
  echo "quit" >&"${SF[1]}"
  wait "$SF_PID" 2>/dev/null
  awk -v n="$nodes" -v ms=$((t1 - t0)) 'BEGIN { printf "%s %.1f %d\n", n, (ms > 0 ? n / ms : 0), ms }'
}

for entry in "${positions[@]}"; do
  IFS='|' read -r name fen depth <<<"$entry"
  ours=$(printf 'setboard %s\nperft %s\nquit\n' "$fen" "$depth" | "$engine" | tr -d '\r' | grep '^Depth-')
  our_knps=$(awk '{ print $(NF-1) }' <<<"$ours")
  echo "$name depth $depth"
  echo "  kalvo:     $ours"
  if [ -n "$stockfish" ]; then
    read -r sf_nodes sf_knps sf_ms <<<"$(stockfish_knps "$fen" "$depth")"
    echo "  stockfish: $sf_nodes nodes in $sf_ms ms, $sf_knps knps"
    awk -v a="$our_knps" -v b="$sf_knps" 'BEGIN { if (b > 0) printf "  ratio:     %.1f%% of stockfish\n", 100 * a / b }'
  fi
done
