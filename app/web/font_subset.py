#!/usr/bin/env python3
"""Cuts a font down to the characters the game can draw: printable ASCII, Latin-1 and Latin
Extended-A (names that players type), and every other character found in the given source files.
Usage: font_subset.py FONT OUT SOURCE..."""
import subprocess
import sys


def main():
    font, out, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x180)) | {0x2022, 0x2026, 0x20AC}
    for path in sources:
        with open(path, encoding="utf-8", errors="ignore") as f:
            chars.update(ord(c) for c in f.read() if ord(c) > 0x7F)
    unicodes = ",".join(f"U+{c:04X}" for c in sorted(chars))
    subprocess.run(["pyftsubset", font, f"--unicodes={unicodes}", f"--output-file={out}",
                    "--layout-features=kern,liga", "--desubroutinize"], check=True)


if __name__ == "__main__":
    main()
