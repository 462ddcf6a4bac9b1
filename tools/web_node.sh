#!/usr/bin/env bash
# Runs a script of web/ with the pages' Node.js, e.g. `tools/web_node.sh tests/x.mjs`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/node_env.sh
. "$root/tools/node_env.sh"
velmo_use_node
cd "$root/web"
exec node "$@"
