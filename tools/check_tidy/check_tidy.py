#!/usr/bin/env python3
"""Runs clang-tidy (.clang-tidy at the root) on the program's C++ files and
fails on any finding.

By default the .cpp files changed since the commit named in base.txt beside
this script are checked (committed or not, new ones too), and for a changed
header the .cpp file of the same name; a file's run also reports findings in
the program's headers it includes. base.txt names a commit whose changed
files all passed in a full run (at first the commit the linter came in
with): every file changed since must pass, and the test stays short because
it is moved forward after such a run. `--all`
checks every program file. When base.txt names no commit of this checkout's
history (a shallow clone), every file is checked.

Usage: check_tidy.py SOURCE_ROOT BUILD_DIR [--all]
"""
import concurrent.futures
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

PROGRAM_DIRS = ("platform/", "store/", "harbex_live/", "routes/", "game_dock/", "live/", "overlay_server/", "youtube/",
                "song_requests/", "packages/", "config/", "shell/")
CLANG_TIDY = ("clang-tidy-16", "clang-tidy")
# clang 16 knows C++23 as c++2b, and reports an older __cpp_concepts than it
# implements, which hides libstdc++ 12's std::expected from it.
EXTRA_ARGS = ("--extra-arg=-std=c++2b", "--extra-arg=-U__cpp_concepts", "--extra-arg=-D__cpp_concepts=202002L")
BASE_FILE = pathlib.Path(__file__).with_name("base.txt")
BATCH_NAME = re.compile(r"_batch_[0-9]+\.cpp$")
BATCH_OPTION = "-Wno-subobject-linkage"
BATCH_INCLUDE = re.compile(r'^#include "([^"]+\.cpp)"$', re.MULTILINE)


def git(root: pathlib.Path, *args: str) -> str | None:
    result = subprocess.run(["git", "-C", str(root), *args], capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else None


def recorded_base(root: pathlib.Path) -> str | None:
    lines = BASE_FILE.read_text().splitlines() if BASE_FILE.exists() else []
    names = [line.strip() for line in lines if line.strip() and not line.startswith("#")]
    if not names:
        return None
    commit = (git(root, "rev-parse", "--verify", "-q", names[0] + "^{commit}") or "").strip()
    return commit or None


def program_files(names: list[str], root: pathlib.Path) -> set[str]:
    sources = set()
    for name in names:
        if not name.startswith(PROGRAM_DIRS):
            continue
        if name.endswith(".cpp"):
            sources.add(name)
        elif name.endswith(".h"):
            sources.add(name[:-2] + ".cpp")
    return {s for s in sources if (root / s).is_file()}


def files_to_check(root: pathlib.Path, check_all: bool) -> tuple[set[str], str]:
    base = None if check_all else recorded_base(root)
    if base is None:
        tracked = (git(root, "ls-files") or "").splitlines()
        if not tracked:
            tracked = [p.relative_to(root).as_posix() for p in root.rglob("*.cpp")]
        return program_files(tracked, root), "every program file"
    changed = (git(root, "diff", "--name-only", "--diff-filter=AMR", base) or "").splitlines()
    changed += (git(root, "ls-files", "--others", "--exclude-standard") or "").splitlines()
    return program_files(changed, root), "files changed since " + base[:12]


def unbatched(database: list[dict], root: pathlib.Path) -> list[dict]:
    """The build compiles most C++ files in batches, units that include a few
    of them (`#include "store/db.cpp"`). Gives each batched file the command of
    its batch, with the file itself in the batch's place, less the GCC option
    that only batches need (clang does not know it)."""
    entries = []
    for entry in database:
        batch = pathlib.Path(entry["directory"], entry["file"])
        if not BATCH_NAME.search(batch.name):
            entries.append(entry)
            continue
        for name in BATCH_INCLUDE.findall(batch.read_text()):
            source = str(root / name)
            if "arguments" in entry:
                arguments = [source if a == entry["file"] else a for a in entry["arguments"] if a != BATCH_OPTION]
                entries.append({**entry, "file": source, "arguments": arguments})
            else:
                command = entry["command"].replace(" " + entry["file"], " " + source).replace(" " + BATCH_OPTION, "")
                entries.append({**entry, "file": source, "command": command})
    return entries


def main() -> int:
    args = [a for a in sys.argv[1:] if a != "--all"]
    if len(args) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root = pathlib.Path(args[0]).resolve()
    build = pathlib.Path(args[1]).resolve()
    tidy = next((shutil.which(t) for t in CLANG_TIDY if shutil.which(t)), None)
    if tidy is None:
        print("check_tidy: clang-tidy-16 is not installed (tools/setup.sh installs it)")
        return 1
    database = unbatched(json.loads((build / "compile_commands.json").read_text()), root)
    compiled = {pathlib.Path(entry["directory"], entry["file"]).resolve() for entry in database}
    selected, what = files_to_check(root, "--all" in sys.argv[1:])
    files = sorted(f for f in selected if (root / f).resolve() in compiled)
    # clang-tidy reads the commands of the files themselves, not of the batches.
    commands = tempfile.TemporaryDirectory(prefix="check_tidy.")
    pathlib.Path(commands.name, "compile_commands.json").write_text(json.dumps(database))

    # Findings in the program's own headers, found by their full path.
    header_filter = "--header-filter=^" + re.escape(str(root)) + "/(" + "|".join(d.rstrip("/") for d in PROGRAM_DIRS) + ")/"

    def run(name: str) -> tuple[str, int, str]:
        result = subprocess.run([tidy, "-p", commands.name, "--quiet", header_filter, *EXTRA_ARGS, str(root / name)],
                                capture_output=True, text=True)
        return name, result.returncode, result.stdout

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for name, code, output in pool.map(run, files):
            if code != 0:
                failed += 1
                print(output.strip() or f"{name}: clang-tidy failed ({code})")
    print(f"check_tidy: {len(files)} file(s) checked ({what}), {failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
