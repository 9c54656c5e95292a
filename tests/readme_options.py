#!/usr/bin/python3
"""The README's table of options against the engine's answer to "uci".

Usage: readme_options.py ENGINE README

Every line "option name N type T default D [min A max B]" of the answer
must have a row in the table with the same name, type, default and range
(the default as the engine gives it, blanks around it aside; the range
"A to B" for a spin option, empty for the others), and the table may have
no row for an option the engine lacks. Exits 1 and names each difference.
"""

import os
import re
import subprocess
import sys
import tempfile

TABLE_HEADER = "| option | type | default | range | what it does |"


def engine_options(engine):
    """The options of the engine's "uci" answer: {name: (type, default, range)}."""
    # The engine writes a default kalvo.cfg into its working folder when
    # there is none: it runs in a folder of its own.
    with tempfile.TemporaryDirectory() as folder:
        answer = subprocess.run([os.path.abspath(engine)], input="uci\nquit\n", capture_output=True, text=True, cwd=folder,
                                timeout=60, check=False).stdout
    options = {}
    problems = []
    for line in answer.splitlines():
        if not line.startswith("option name "):
            continue
        m = re.fullmatch(r"option name (.+?) type (\S+)(.*)", line)
        if not m:
            problems.append("an option line the test cannot read: " + line)
            continue
        name, kind, rest = m.groups()
        if kind == "button" and rest == "":
            options[name] = (kind, "", "")
            continue
        if kind == "spin":
            m = re.fullmatch(r" default\s+(\S+) min (-?\d+) max (-?\d+)", rest)
            if m:
                options[name] = (kind, m.group(1), m.group(2) + " to " + m.group(3))
                continue
        elif kind in ("check", "string"):
            m = re.fullmatch(r" default(.*)", rest)
            if m:
                options[name] = (kind, m.group(1).strip(), "")
                continue
        problems.append("an option line the table cannot show: " + line)
    if not options:
        problems.append("the engine's answer to uci has no option lines:\n" + answer)
    return options, problems


def code_text(cell):
    """A cell's text without the backticks around it."""
    cell = cell.strip()
    if len(cell) >= 2 and cell.startswith("`") and cell.endswith("`"):
        return cell[1:-1]
    return cell


def table_options(readme):
    """The rows of the README's options table: {name: (type, default, range)}."""
    lines = open(readme, encoding="utf-8").read().splitlines()
    if TABLE_HEADER not in lines:
        return {}, ["the README has no table headed " + TABLE_HEADER]
    rows = {}
    problems = []
    at = lines.index(TABLE_HEADER) + 2  # past the header and its rule
    while at < len(lines) and lines[at].startswith("|"):
        cells = lines[at].strip().strip("|").split("|")
        at += 1
        if len(cells) < 5:
            problems.append("a row without its five cells: " + lines[at - 1])
            continue
        name, kind, default, bounds = (code_text(c) for c in cells[:4])
        if name in rows:
            problems.append("two rows for " + name)
        rows[name] = (kind, default, bounds)
    return rows, problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    engine, problems = engine_options(sys.argv[1])
    table, table_problems = table_options(sys.argv[2])
    problems += table_problems
    for name, shown in engine.items():
        if name not in table:
            problems.append("no row for the option " + name + " (type %s, default '%s', range '%s')" % shown)
        elif table[name] != shown:
            problems.append("the row of %s says type %s, default '%s', range '%s'; the engine: %s, '%s', '%s'" %
                            ((name,) + table[name] + shown))
    for name in table:
        if name not in engine:
            problems.append("a row for " + name + ", which the engine does not offer")
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
