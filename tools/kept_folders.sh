# shellcheck shell=bash
# Sourced by the set-up and page build scripts: folders kept per key in this
# machine's cache, so that another clone of the project on the same machine
# copies what an earlier one made from the same inputs (the installed page
# packages, the built pages) instead of making it again, as the compiler cache
# does for objects. Keeping is only a shortcut: when it fails, the caller
# makes the folder itself.
velmo_kept_root="${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/velmo"
# Folders kept per kind; older ones are removed.
velmo_kept_count=3

# velmo_kept_fetch KIND KEY DEST: replaces DEST with a copy of the folder kept
# for KEY. Fails, leaving DEST as it was, when none is kept or the copy fails.
velmo_kept_fetch() {
  local entry="$velmo_kept_root/$1/$2" dest=$3 tmp
  [ -d "$entry" ] || return 1
  tmp="$dest.fetching.$$"
  rm -rf "$tmp"
  if ! cp -a "$entry" "$tmp" 2>/dev/null; then
    rm -rf "$tmp"
    return 1
  fi
  rm -rf "$dest"
  mv -T "$tmp" "$dest"
  # The newest used folders are the ones kept.
  touch "$entry" 2>/dev/null || true
}

# velmo_kept_store KIND KEY SRC: keeps a copy of SRC for KEY (unless one is
# kept already) and removes all but the newest folders of KIND. Never fails.
velmo_kept_store() {
  local dir="$velmo_kept_root/$1" key=$2 src=$3 tmp
  mkdir -p "$dir" 2>/dev/null || return 0
  [ -d "$dir/$key" ] && return 0
  tmp=$(mktemp -d "$dir/.storing.XXXXXX" 2>/dev/null) || return 0
  # Copied aside first and renamed into place, so that another clone never
  # copies a half-written folder.
  if ! cp -a "$src/." "$tmp/" 2>/dev/null || ! mv -T "$tmp" "$dir/$key" 2>/dev/null; then
    rm -rf "$tmp"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -name '.storing.*' -mmin +60 -exec rm -rf {} + 2>/dev/null || true
  # shellcheck disable=SC2012 # the names are hexadecimal keys
  ls -1t "$dir" 2>/dev/null | tail -n +$((velmo_kept_count + 1)) | while read -r old; do
    rm -rf "${dir:?}/$old"
  done
  return 0
}

# velmo_kept_or_make KIND KEY DEST COMMAND...: copies the folder kept for KEY
# to DEST, or runs COMMAND (which makes DEST) and keeps a copy of DEST.
velmo_kept_or_make() {
  local kind=$1 key=$2 dest=$3
  shift 3
  velmo_kept_fetch "$kind" "$key" "$dest" && return 0
  "$@"
  velmo_kept_store "$kind" "$key" "$dest"
}
