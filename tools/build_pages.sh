#!/usr/bin/env bash
# Builds the pages into web/out, unless web/out was built from exactly the
# current sources (several build trees share one web/out), then touches
# STAMP. Usage: tools/build_pages.sh STAMP
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stamp=$1
web="$root/web"

# The sources' fingerprint: every file of web/ that git tracks or would track
# (installed packages and build outputs are ignored), tests aside, by path and
# content.
fingerprint() {
  (cd "$web" && git ls-files -z --cached --others --exclude-standard -- . ':(exclude)tests' |
    LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum | cut -d' ' -f1)
}

# One page build at a time per checkout (build trees share web/out); the lock
# lives outside node_modules, which npm ci replaces.
exec 9>"${TMPDIR:-/tmp}/velmo-pages-$(printf %s "$web" | sha256sum | cut -c1-16).lock"
flock 9
# Node and the installed packages follow the lock file (a no-op when they
# already do).
"$root/tools/setup_node.sh"
# shellcheck source=tools/node_env.sh
. "$root/tools/node_env.sh"
velmo_use_node
record="$web/node_modules/.velmo-pages.fingerprint"
current=$( (fingerprint; node --version) | sha256sum | cut -d' ' -f1)
if [ ! -f "$web/out/index.html" ] || [ "$(cat "$record" 2>/dev/null)" != "$current" ]; then
  rm -f "$record"
  # Pages built from the same sources by another clone on this machine are
  # copied; otherwise they are built and kept for the next clone.
  # shellcheck source=tools/kept_folders.sh
  . "$root/tools/kept_folders.sh"
  velmo_kept_or_make pages "$current" "$web/out" env -C "$web" NEXT_TELEMETRY_DISABLED=1 npm run --silent build
  echo "$current" >"$record"
fi
mkdir -p "$(dirname "$stamp")"
touch "$stamp"
