#!/usr/bin/env python3
"""Reads a CSV that harrowmere-cli wrote the way spreadsheet tooling would, strictly, and prints
its rows as JSON (a list of lists), so that a test compares cells and not bytes.
Fails when the file is not UTF-8, has a byte-order mark, a row not ended by CRLF, a cell
quoted without need or wrongly, or rows of unequal length.

    tests/cli/read_csv.py FILE      (- for standard input)
"""
import csv
import io
import json
import sys


def main() -> int:
    source = sys.stdin.buffer if sys.argv[1] == "-" else open(sys.argv[1], "rb")
    data = source.read()
    if data.startswith(b"\xef\xbb\xbf"):
        print("read_csv.py: the file starts with a byte-order mark", file=sys.stderr)
        return 1
    text = data.decode("utf-8")
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    # Written again with quotes only where needed and CRLF after each row, the cells must give
    # the very same text: no row ends otherwise, and no cell is quoted without need.
    rebuilt = io.StringIO(newline="")
    csv.writer(rebuilt, lineterminator="\r\n").writerows(rows)
    if rebuilt.getvalue() != text:
        print("read_csv.py: not the minimal RFC 4180 form with CRLF rows", file=sys.stderr)
        return 1
    if len({len(row) for row in rows}) > 1:
        print("read_csv.py: rows of unequal length", file=sys.stderr)
        return 1
    json.dump(rows, sys.stdout, ensure_ascii=False)
    print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
