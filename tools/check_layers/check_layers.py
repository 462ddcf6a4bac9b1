#!/usr/bin/env python3
"""Fails when a source file includes a folder above its own.

The layer order is the list of library folders in the top-level
CMakeLists.txt ("foreach(dir tools platform store ...)"), bottom first. A file
in one of those folders may include its own folder and the folders listed
before it, never one listed after it. Folders outside the list (tests, bench,
fuzz) may include anything.

Usage: check_layers.py SOURCE_ROOT
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
LAYER_LIST = re.compile(r"foreach\(dir\s+([^)]*)\)", re.S)


def layer_order(root: pathlib.Path) -> list[str]:
    text = (root / "CMakeLists.txt").read_text()
    for match in LAYER_LIST.finditer(text):
        folders = match.group(1).split()
        if "store" in folders and "shell" in folders:
            return folders
    raise SystemExit("check_layers: no layer list found in CMakeLists.txt")


def layer_of(path: str, order: list[str]) -> str | None:
    """The layer folder a path lies in (the longest listed folder that prefixes it)."""
    best = None
    for folder in order:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1]).resolve()
    order = layer_order(root)
    rank = {folder: i for i, folder in enumerate(order)}
    faults = []
    for folder in order:
        base = root / folder
        if not base.is_dir():
            continue
        for source in sorted(base.rglob("*")):
            if source.suffix not in (".h", ".hpp", ".cpp", ".cc") or not source.is_file():
                continue
            relative = source.relative_to(root).as_posix()
            own = layer_of(relative, order)
            if own != folder:
                continue  # a nested layer folder is checked as itself
            for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = layer_of(match.group(1), order)
                if target is not None and rank[target] > rank[own]:
                    faults.append(f"{relative}:{number}: includes {match.group(1)}, "
                                  f"but {target}/ is above {own}/ in the layer order")
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) reach a layer above their own "
              f"(order, bottom first: {' '.join(order)})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
