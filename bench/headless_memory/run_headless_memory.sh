#!/usr/bin/env bash
# Resident size of the headless program: idle after start-up, and after 200
# test events (chat, gifts, likes, follows) went through the live road into
# the feed, the database and the windows. Also lists any desktop toolkit
# library (GTK, WebKitGTK, JavaScriptCore, GStreamer, speech) it has mapped:
# there should be none.
#
# Usage: bench/headless_memory/run_headless_memory.sh [PROGRAM]
#        (default build/shell/velmo)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:-$root/build/shell/velmo}
source "$root/bench/loopback_peers.sh"

port=$(free_port)
mkdir -p "$work/data"
# No display: the program must stay the headless one even where a desktop
# session is around.
env -u DISPLAY -u WAYLAND_DISPLAY VELMO_APP_DATA_DIR="$work/data" VELMO_LOCAL_PORT="$port" \
  VELMO_REMOTE_CONFIG_URL="http://127.0.0.1:9/none" VELMO_CLOUD_BASE_URL="http://127.0.0.1:9" \
  "$program" --headless >"$work/out.log" 2>"$work/err.log" &
pid=$!
pids+=("$pid")

base="http://127.0.0.1:$port"
for _ in $(seq 1 200); do
  curl -sf "$base/api/tiktok/status" >/dev/null 2>&1 && break
  sleep 0.1
done
curl -sf "$base/api/tiktok/status" >/dev/null || { echo "the program did not answer"; cat "$work/err.log"; exit 1; }

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }

# Idle: the start-up steps (release check, remote configuration, package
# sync) have failed against the closed port and the program waits.
sleep 5
idle=$(rss_kib)

targets=(chat-box gift-alert like-alert follow-alert)
for i in $(seq 0 199); do
  target=${targets[$((i % 4))]}
  curl -sf -X POST -H 'Content-Type: application/json' \
    -d "{\"target\":\"$target\"}" "$base/api/tiktok/test" >/dev/null
done
sleep 2
after=$(rss_kib)

toolkits=$(grep -oE '/[^ ]*lib(gtk|gdk|webkit|javascriptcore|gst|flite|espeak|speech)[^ ]*' "/proc/$pid/maps" | sort -u || true)

echo "program: $program"
echo "idle resident: $(mib "$idle") MiB"
echo "after 200 events resident: $(mib "$after") MiB"
echo "mapped libraries: $(grep -oE '/[^ ]*\.so[^ ]*' "/proc/$pid/maps" | sort -u | wc -l)"
if [ -n "$toolkits" ]; then
  echo "desktop toolkit libraries mapped:"
  echo "$toolkits"
else
  echo "desktop toolkit libraries mapped: none"
fi
echo "goal: idle under 25 MiB"
