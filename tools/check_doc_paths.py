#!/usr/bin/env python3
"""Checks that the Markdown documents name files that exist.

Every `path` in backticks that starts with one of the repository's top
folders (`pc/sound/opl.cpp`, `frontend/cli/`) must name a file or folder,
found from the document's own folder or from the repository's root, so a
move that leaves a README behind fails here. Not checked: patterns
(`art_*.cpp`, `{h,cpp}`), programs the build makes (a last part without a
dot, `bench/pc_opl_bench`) and files configure makes from a `.in` beside
them. Exits 1 and names document, line and path for each one missing.

Usage: check_doc_paths.py [REPO_ROOT]
"""

import os
import re
import sys

PATH = re.compile(r"`([^`\s]+)`")
PATTERN = re.compile(r"[*{}<>$=|]")


def documents(root):
    for path, dirs, files in os.walk(root):
        dirs[:] = sorted(
            d for d in dirs
            if not d.startswith(".") and d != "node_modules"
            and not os.path.exists(os.path.join(path, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(".md"):
                yield os.path.relpath(os.path.join(path, name), root).replace(os.sep, "/")


def top_folders(root):
    return {d for d in os.listdir(root)
            if os.path.isdir(os.path.join(root, d)) and not d.startswith(".")}


def checked(token, tops):
    path = token.rstrip(".,:;")
    if "/" not in path or path.split("/")[0] not in tops or PATTERN.search(path):
        return None
    last = path.rstrip("/").rsplit("/", 1)[-1]
    if not path.endswith("/") and "." not in last:
        return None  # a program of the build
    return path


def exists(root, document, path):
    here = os.path.dirname(document)
    for base in (here, ""):
        full = os.path.join(root, base, path)
        if os.path.exists(full) or os.path.exists(full.rstrip("/") + ".in"):
            return True
    return False


def check(root):
    tops = top_folders(root)
    problems = []
    for document in documents(root):
        with open(os.path.join(root, document), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                for token in PATH.findall(line):
                    path = checked(token, tops)
                    if path and not exists(root, document, path):
                        problems.append(f"{document}:{number}: `{path}` names nothing")
    return problems


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.getcwd())
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"doc paths: {len(problems)} path(s) name nothing")
        return 1
    print("doc paths: every path the documents name exists")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
