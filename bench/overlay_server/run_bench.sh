#!/usr/bin/env bash
# Load test: the local overlay server against nginx serving the same bytes
# from files, on two loopback ports in the same run, both closing every
# connection after its reply. Prints requests per second, the ratio and the
# latency percentiles for a page and for an API status route.
#
#   bench/overlay_server/run_bench.sh BUILD_DIR [SECONDS] [CONNECTIONS]
# BUILD_DIR is configured with -DVELMO_BUILD_BENCH=ON and has built
# overlay_server_bench_host. Needs wrk and nginx (tools/packages/overlay-server.txt).
set -euo pipefail
build=$(cd "$1" && pwd)
secs=${2:-5}
conns=${3:-16}
host_bin=$build/bench/overlay_server/overlay_server_bench_host
# shellcheck source=bench/loopback_peers.sh
. "$(dirname "$0")/../loopback_peers.sh"
ours=$(free_port)
peer=$(free_port)

mkdir -p "$work/www/overlay" "$work/www/api" "$work/nginx"
"$host_bin" "$ours" "$work/data" "$work/www/overlay/chat.html" >"$work/host.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q ready "$work/host.out" 2>/dev/null && break; sleep 0.05; done
grep -q ready "$work/host.out" || { cat "$work/host.out"; exit 1; }
curl -s "http://127.0.0.1:$ours/api/runtime/clients" >"$work/www/api/status.json"
chmod -R a+rX "$work"

cat >"$work/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
$( [ "$(id -u)" = 0 ] && echo "user root;" )
events { worker_connections 1024; }
http {
  access_log off;
  keepalive_timeout 0;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  types { text/html html; application/json json; }
  server {
    listen 127.0.0.1:$peer;
    root $work/www;
  }
}
CONF
"$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pids+=($!)
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$peer/overlay/chat.html" && break; sleep 0.05; done

# Requests/sec and the 50/90/99 % latencies of one wrk run.
measure() {
  local out
  out=$(wrk -t2 -c"$conns" -d"${secs}s" --latency "$1")
  local rps p50 p90 p99 errs
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p90=$(awk '$1 == "90%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  errs=$(awk '/Non-2xx|Socket errors/ {print}' <<<"$out" | tr '\n' ' ')
  echo "$rps $p50 $p90 $p99 ${errs:-none}"
}

report() {
  local name=$1 ours_url=$2 peer_url=$3
  read -r o_rps o50 o90 o99 o_err <<<"$(measure "$ours_url")"
  read -r n_rps n50 n90 n99 n_err <<<"$(measure "$peer_url")"
  local ratio
  ratio=$(awk -v a="$o_rps" -v b="$n_rps" 'BEGIN {printf "%.2f", a / b}')
  printf '%-8s ours %10s req/s  p50 %-8s p90 %-8s p99 %-8s errors: %s\n' "$name" "$o_rps" "$o50" "$o90" "$o99" "$o_err"
  printf '%-8s nginx %9s req/s  p50 %-8s p90 %-8s p99 %-8s errors: %s\n' "$name" "$n_rps" "$n50" "$n90" "$n99" "$n_err"
  printf '%-8s ratio ours/nginx %s (%s bytes)\n' "$name" "$ratio" "$4"
}

echo "wrk -t2 -c$conns -d${secs}s, every connection closed after one reply"
report page "http://127.0.0.1:$ours/overlay/chat" "http://127.0.0.1:$peer/overlay/chat.html" \
  "$(stat -c %s "$work/www/overlay/chat.html")"
report status "http://127.0.0.1:$ours/api/runtime/clients" "http://127.0.0.1:$peer/api/status.json" \
  "$(stat -c %s "$work/www/api/status.json")"
