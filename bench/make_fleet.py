#!/usr/bin/env python3
"""Writes COUNT registry exports of the usual size (~10 KB) into FOLDER, as a fleet's collection
of `reg export` files looks: the examples in turn, each with its own computer name, update
revision and owner, padded with a Fonts key to about 10 KB, in the example's own encoding (UTF-16LE with BOM,
or 8-bit REGEDIT4) with CRLF.

    bench/make_fleet.py COUNT FOLDER
"""
import pathlib
import re
import sys

COMPUTER_NAME_KEY = (
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName]"
)
TARGET_BYTES = 10_000


def main() -> None:
    count, folder = int(sys.argv[1]), pathlib.Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    examples = sorted((pathlib.Path(__file__).parent.parent / "examples").glob("*.reg"))
    # Each example keeps its own encoding: UTF-16LE exports and 8-bit REGEDIT4 ones.
    sources = []
    for path in examples:
        raw = path.read_bytes()
        utf16 = raw.startswith(b"\xff\xfe")
        sources.append((raw.decode("utf-16" if utf16 else "cp1252"), utf16))
    for i in range(count):
        text, utf16 = sources[i % len(sources)]
        text = text.replace("\r\n", "\n").rstrip("\n")
        text = re.sub(r'"UBR"=dword:[0-9a-f]{8}', f'"UBR"=dword:{1000 + i % 4000:08x}', text)
        text = re.sub(r'"RegisteredOwner"="(?:[^"\\\n]|\\.)*"', f'"RegisteredOwner"="Owner {i}"', text)
        text += f'\n\n{COMPUTER_NAME_KEY}\n"ComputerName"="PC{i:05d}"\n'
        font = 0
        while len(text) * (2 if utf16 else 1) < TARGET_BYTES - 200:
            text += (
                "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\n"
                if font == 0
                else ""
            ) + f'"Font {font} (TrueType)"="font{font:04d}.ttf"\n'
            font += 1
        text = text.replace("\n", "\r\n")
        data = ("\ufeff" + text).encode("utf-16-le") if utf16 else text.encode("cp1252")
        (folder / f"pc{i:05d}.reg").write_bytes(data)


if __name__ == "__main__":
    main()
