#!/usr/bin/env bash
# Runs npm in web/ with the pages' Node.js, e.g. `tools/web_npm.sh run lint`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/node_env.sh
. "$root/tools/node_env.sh"
velmo_use_node
if [ ! -d "$root/web/node_modules" ]; then
  echo "The pages' packages are not installed; run tools/setup.sh" >&2
  exit 1
fi
cd "$root/web"
export NEXT_TELEMETRY_DISABLED=1
exec npm "$@"
