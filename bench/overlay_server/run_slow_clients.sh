#!/usr/bin/env bash
# Starts the bench host on a free loopback port and runs slow_clients.py
# against it: a normal client's latency while 1 000 idle and 60 slow
# connections are held.
#
#   bench/overlay_server/run_slow_clients.sh BUILD_DIR [SECONDS] [IDLE] [SLOW]
set -euo pipefail
build=$(cd "$1" && pwd)
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
host_pid=
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$build/bench/overlay_server/overlay_server_bench_host" "$port" "$work/data" "$work/chat.html" >"$work/host.out" 2>&1 &
host_pid=$!
for _ in $(seq 100); do grep -q ready "$work/host.out" 2>/dev/null && break; sleep 0.05; done
grep -q ready "$work/host.out" || { cat "$work/host.out"; exit 1; }
python3 "$here/slow_clients.py" "$port" "$@"
