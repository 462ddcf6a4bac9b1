#!/usr/bin/env bash
# Makes the pages' tool chain ready: a Node.js of version 20 or later (the
# machine's, else Node 20 LTS from the npm registry's `node` package in
# .toolchain/node, never system-wide) and the pages' packages installed from
# web/package-lock.json. Idempotent; skips what is already in place.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/node_env.sh
. "$root/tools/node_env.sh"
node_version=20.20.2

if ! velmo_use_node 2>/dev/null; then
  if ! command -v npm >/dev/null || ! command -v node >/dev/null; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends nodejs npm
  fi
  mkdir -p "$velmo_node_dir"
  npm install --prefix "$velmo_node_dir" --no-save --no-audit --no-fund --loglevel=error "node@$node_version"
  velmo_use_node
fi

# npm ci wipes node_modules, so run it only when the lock file changed since
# the last install (npm keeps its own copy of the lock in node_modules). Once
# installed, the packages are kept per lock file, Node version and machine
# type, and another clone on this machine copies them (seconds, where npm ci
# takes half a minute).
web="$root/web"
if ! cmp -s "$web/package-lock.json" "$web/node_modules/.velmo-package-lock.json"; then
  # shellcheck source=tools/kept_folders.sh
  . "$root/tools/kept_folders.sh"
  key=$( (cat "$web/package-lock.json"; node --version; uname -m) | sha256sum | cut -d' ' -f1)
  velmo_kept_or_make node_modules "$key" "$web/node_modules" \
    env -C "$web" NEXT_TELEMETRY_DISABLED=1 npm ci --prefer-offline --no-audit --no-fund --loglevel=error
  cp "$web/package-lock.json" "$web/node_modules/.velmo-package-lock.json"
fi
