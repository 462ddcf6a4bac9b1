#!/usr/bin/env bash
# Page weight: per route, the Brotli bytes of the scripts and style sheets a
# first load fetches, and the time to first paint of /overlay/chat in
# Chromium, served by the program beside the same files served by nginx, in
# the same run.
#
#   bench/pages/run_page_weight.sh BUILD_DIR [RUNS]
# BUILD_DIR holds a built program (build/shell/velmo) with the pages embedded.
# Needs nginx (tools/packages/overlay-server.txt) and Chromium.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
runs=${2:-15}
# shellcheck source=tools/node_env.sh
. "$root/tools/node_env.sh"
velmo_use_node
# shellcheck source=bench/loopback_peers.sh
. "$(dirname "$0")/../loopback_peers.sh"
ours=$(free_port)
peer=$(free_port)

mkdir -p "$work/home" "$work/nginx"
HOME="$work/home" XDG_RUNTIME_DIR="$work/home" VELMO_APP_DATA_DIR="$work/data" VELMO_LOCAL_PORT=$ours VELMO_CLOUD_BASE_URL=http://127.0.0.1:9 \
  "$build/shell/velmo" >/dev/null 2>&1 &
pids+=($!)

cp -r "$root/web/out" "$work/www"
chmod -R a+rX "$work"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 2;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
$( [ "$(id -u)" = 0 ] && echo "user root;" )
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  include /etc/nginx/mime.types;
  gzip on;
  gzip_types text/css application/javascript text/plain application/json image/svg+xml;
  server {
    listen 127.0.0.1:$peer;
    root $work/www;
    location / { try_files \$uri \$uri.html \$uri/index.html =404; }
  }
}
CONF
"$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pids+=($!)

for _ in $(seq 200); do
  curl -sf -o /dev/null "http://127.0.0.1:$ours/api/settings/status" && break
  sleep 0.05
done
node "$root/bench/pages/page_weight.mjs" "$root/web" "http://127.0.0.1:$ours" "http://127.0.0.1:$peer" "$runs"
