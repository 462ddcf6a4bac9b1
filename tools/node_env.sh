# Sourced by the scripts that run the pages' tool chain: puts a Node.js of
# version 20 or later first on PATH. The machine's own is used when it is new
# enough; otherwise the one setup.sh brought into .toolchain/node.
velmo_node_min=20
velmo_node_dir="$root/.toolchain/node"

velmo_node_major() {
  "$1" -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0
}

velmo_use_node() {
  local machine
  machine=$(command -v node || true)
  if [ -n "$machine" ] && [ "$(velmo_node_major "$machine")" -ge "$velmo_node_min" ]; then
    return 0
  fi
  if [ -x "$velmo_node_dir/node_modules/node/bin/node" ]; then
    PATH="$velmo_node_dir/node_modules/node/bin:$PATH"
    export PATH
    return 0
  fi
  echo "Node.js $velmo_node_min or later is needed for the pages; run tools/setup.sh" >&2
  return 1
}
