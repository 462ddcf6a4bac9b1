#!/usr/bin/env bash
# Builds the pages into web/out, unless web/out was built from exactly the
# current sources (several build trees share one web/out), then touches
# STAMP. Usage: tools/build_pages.sh STAMP
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
stamp=$1
# shellcheck source=tools/node_env.sh
. "$root/tools/node_env.sh"
velmo_use_node
web="$root/web"
if [ ! -d "$web/node_modules" ]; then
  echo "The pages' packages are not installed; run tools/setup.sh" >&2
  exit 1
fi

# The sources' fingerprint: every file of web/ that git tracks or would track
# (installed packages and build outputs are ignored), tests aside, by path and
# content.
fingerprint() {
  (cd "$web" && git ls-files -z --cached --others --exclude-standard -- . ':(exclude)tests' |
    LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum | cut -d' ' -f1)
}

exec 9>"$web/node_modules/.velmo-pages.lock"
flock 9
record="$web/node_modules/.velmo-pages.fingerprint"
current=$(fingerprint)
if [ ! -f "$web/out/index.html" ] || [ "$(cat "$record" 2>/dev/null)" != "$current" ]; then
  rm -f "$record"
  (cd "$web" && NEXT_TELEMETRY_DISABLED=1 npm run --silent build)
  echo "$current" >"$record"
fi
mkdir -p "$(dirname "$stamp")"
touch "$stamp"
