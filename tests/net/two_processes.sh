#!/usr/bin/env bash
# Two `ludo --headless` processes and one `ludo-server` play a whole quick game over loopback; the
# boards both print (at every change, and at the finish) must be the same, line by line.
# usage: two_processes.sh BUILD_DIR SCENARIO_DIR
set -uo pipefail
build=$1
scenarios=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/ludo-two-processes-XXXXXX")
server_pid=
pids=()
finish() {
  for p in "${pids[@]}" $server_pid; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  for f in server.log ann.err ben.err; do [ -s "$work/$f" ] && { echo "--- $f"; tail -n 20 "$work/$f"; }; done
  for f in ann.out ben.out; do [ -s "$work/$f" ] && { echo "--- $f (end)"; tail -n 15 "$work/$f"; }; done
  exit 1
}

cd "$work" || exit 1
"$build/ludo-server" --listen 127.0.0.1:0 --data "$work/server" >server.log 2>&1 &
server_pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' server.log)
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || fail "ludo-server did not start"
  sleep 0.1
done
[ -n "$port" ] || fail "ludo-server did not say where it listens"

for who in ann ben; do
  timeout 600 "$build/ludo" --headless --server "127.0.0.1:$port" --data "$work/$who-data" \
    --script "$scenarios/$who.scn" >"$who.out" 2>"$who.err" &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=$?; done
pids=()
[ "$status" = 0 ] || fail "a player's run ended with status $status"

grep '^\[.*\] board: \|^board: ' ann.out | sed 's/^\[[^]]*\] //' >ann.boards
grep '^\[.*\] board: \|^board: ' ben.out | sed 's/^\[[^]]*\] //' >ben.boards
moves=$(wc -l <ann.boards)
[ "$moves" -gt 20 ] || fail "only $moves boards: the match did not run"
diff ann.boards ben.boards >boards.diff || { cat boards.diff | head -20; fail "the two processes saw different boards"; }
players=$(tail -n 1 ann.boards | grep -o '[0-9A-F]\{16\} \[' | wc -l)
[ "$players" = 2 ] || fail "the last board does not show two signed-in players: $(tail -n 1 ann.boards)"
echo "two processes agreed on $moves boards; last: $(tail -n 1 ann.boards)"
