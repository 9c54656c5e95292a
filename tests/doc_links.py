#!/usr/bin/python3
"""The links of the README and of docs/: every relative link names a file
of the repository, and every #anchor a heading of the document it points
into (a heading's anchor made as GitHub makes it).

Usage: doc_links.py SOURCE_DIR
Exits 1 and names each broken link.
"""

import os
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"#+ (.*)")


def lines_outside_code(path):
    """(line number, line) of the document's lines outside code blocks."""
    fenced = False
    for number, line in enumerate(open(path, encoding="utf-8").read().splitlines(), 1):
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and not line.startswith("    "):
            yield number, line


def heading_anchors(path):
    """The anchors of a document's headings: lower case, blanks as hyphens,
    punctuation but hyphens and underscores dropped, a repeated one numbered."""
    seen = {}
    for _, line in lines_outside_code(path):
        m = HEADING.fullmatch(line)
        if m:
            slug = re.sub(r"[^\w\- ]", "", m.group(1).strip().lower()).replace(" ", "-")
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            yield slug if count == 0 else "%s-%d" % (slug, count)


def broken_links(document, root):
    """A line for each link of the document that leads nowhere."""
    for number, line in lines_outside_code(document):
        # A link's text may hold code; code itself holds no link.
        prose = re.sub(r"`[^`]*`", "", line)
        for target in LINK.findall(prose):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(document), path)) if path else document
            where = "%s:%d: %s" % (os.path.relpath(document, root), number, target)
            if not os.path.exists(linked):
                yield where + ": no such file"
            elif anchor and (not linked.endswith(".md") or anchor not in set(heading_anchors(linked))):
                yield where + ": no such heading"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    docs = os.path.join(root, "docs")
    documents = [os.path.join(root, "README.md")]
    documents += sorted(os.path.join(docs, f) for f in os.listdir(docs) if f.endswith(".md"))
    problems = [p for document in documents for p in broken_links(document, root)]
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
