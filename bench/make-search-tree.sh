#!/usr/bin/env bash
# Writes the search benchmark's tree into DIR: 100 000 empty files in 1 100 folders, 20 000 of them
# WAV files (half named .wav, half .WAV), some folders six deep. Kept when present.
set -euo pipefail
dir=${1:?usage: make-search-tree.sh DIR}
[ -f "$dir/.complete" ] && exit 0
rm -rf "$dir"
python3 - "$dir" <<'PY'
import os, sys
root = sys.argv[1]
folders = []
for a in range(10):
    for b in range(10):
        for c in range(10):
            folders.append(os.path.join(root, f"a{a}", f"b{b}", f"c{c}"))
# Every tenth folder has a chain three deeper: six below the root.
folders += [os.path.join(f, "d", "e", "f") for f in folders[::10]]
per_folder, count = 100000 // len(folders), 0
for i, folder in enumerate(folders):
    os.makedirs(folder, exist_ok=True)
    files = per_folder + (1 if i < 100000 % len(folders) else 0)
    for j in range(files):
        kind = count % 5
        name = f"take{count}." + ("wav" if count % 10 == 0 else "WAV" if kind == 0 else ("txt", "jpg", "mp3", "log")[kind - 1])
        open(os.path.join(folder, name), "w").close()
        count += 1
assert count == 100000, count
PY
touch "$dir/.complete"
