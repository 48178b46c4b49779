#!/usr/bin/env python3
"""Writes COUNT hostile registry exports into FOLDER: every value a view shows is as long as it is
shown (300 characters, past the 256 kept) and made of what escapes to the longest text: tag
characters (U+E0001, each shown as the ten characters "\\U000e0001"), quotes, angle brackets and
ampersands (six bytes each once HTML-escaped), bidi overrides, Hangul fillers and stacks of
combining marks; Windows' appraisal names reasons of that kind too, so every PC is blocked and
its row as long as a row gets. Each file's name is long and hostile as well. UTF-16LE with BOM,
CRLF, as `reg export` writes.

    bench/make_hostile_fleet.py COUNT FOLDER
"""
import pathlib
import sys

CURRENT_VERSION = r"HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion"
APPRAISAL = CURRENT_VERSION + (r"\AppCompatFlags\TargetVersionUpgradeExperienceIndicators"
                               r"\GE24H2")
COMPUTER_NAME_KEY = r"HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\ComputerName\ComputerName"
LENGTH = 300

# Each escapes to more than itself: "\U000e0001", "&quot;", "&lt;", "&amp;", "\u202e", "\u3164".
PIECES = ["\U000e0001", '"', "<", "&", "\u202e", "\u3164", "e" + "\u0301" * 8]


def hostile(seed, length=LENGTH):
    text = ""
    i = seed
    while len(text) < length:
        text += PIECES[i % len(PIECES)]
        i += 1
    return text[:length]


def reg_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def export(i):
    values = {
        "ProductName": "Windows 10 Pro " + hostile(i),
        "EditionID": hostile(i + 1),
        "DisplayVersion": hostile(i + 2),
        "CurrentBuild": "19045",
        "CurrentBuildNumber": "19045",
        "CurrentVersion": "6.3",
        "InstallationType": "Client",
    }
    lines = ["Windows Registry Editor Version 5.00", "", f"[{CURRENT_VERSION}]"]
    lines += [f'"{name}"={reg_string(value)}' for name, value in values.items()]
    lines.append('"UBR"=dword:00001000')
    # Reasons: Windows' own tokens and hostile ones, each a blocker of its own.
    reasons = " ".join(["Tpm", "UefiSecureBoot"] +
                       [hostile(i + k, 40).replace(" ", "") for k in range(8)])
    lines += ["", f"[{APPRAISAL}]", '"UpgEx"="Red"', f'"RedReason"={reg_string(reasons)}']
    # Each PC its own name, which leads with its number: the same name would make every export
    # the same computer, counted once.
    name = f"{i:06d}" + hostile(i + 3, LENGTH - 6)
    lines += ["", f"[{COMPUTER_NAME_KEY}]", f'"ComputerName"={reg_string(name)}']
    return "\r\n".join(lines) + "\r\n"


def main() -> None:
    count, folder = int(sys.argv[1]), pathlib.Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    for i in range(count):
        # A name of about 200 bytes that escapes too: quotes, a bidi override, a tag.
        name = f"pc{i:05d} " + '"&<' * 20 + "\u202e\U000e0001" * 10 + ".reg"
        (folder / name).write_bytes(("\ufeff" + export(i)).encode("utf-16-le", "surrogatepass"))


if __name__ == "__main__":
    main()
