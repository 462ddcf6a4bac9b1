#!/usr/bin/env python3
"""Fails when a C++ file of the tree is not laid out as .clang-format says.

Every tracked *.h and *.cpp is checked (the pages under web/ and build trees
aside).

Usage: check_format.py SOURCE_ROOT [CLANG_FORMAT]
"""
import pathlib
import subprocess
import sys

SUFFIXES = (".h", ".cpp")
SKIP_DIRS = ("web/", "build")


def tracked_sources(root: pathlib.Path) -> list[str]:
    listed = subprocess.run(["git", "-C", str(root), "ls-files", "--", "*.h", "*.cpp"],
                            capture_output=True, text=True)
    if listed.returncode == 0:
        names = listed.stdout.splitlines()
    else:  # not a git checkout: every source file under the root
        names = [p.relative_to(root).as_posix() for p in root.rglob("*") if p.suffix in SUFFIXES]
    return sorted(n for n in names if n.endswith(SUFFIXES) and not n.startswith(SKIP_DIRS))


def main() -> int:
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1]).resolve()
    clang_format = sys.argv[2] if len(sys.argv) == 3 else "clang-format"
    files = [f for f in tracked_sources(root) if (root / f).is_file()]
    faults = []
    for i in range(0, len(files), 50):
        batch = files[i:i + 50]
        result = subprocess.run([clang_format, "--style=file", "--dry-run", "--Werror", *batch],
                                cwd=root, capture_output=True, text=True)
        if result.returncode != 0:
            faults += sorted({line.split(":", 1)[0] for line in result.stderr.splitlines()
                              if ": error:" in line})
            if not faults:
                print(result.stderr, file=sys.stderr)
                return 1
    for fault in faults:
        print(f"{fault}: not formatted (run: clang-format -i {fault})")
    if faults:
        print(f"check_format: {len(faults)} file(s) differ from .clang-format")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
