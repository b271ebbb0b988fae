#!/usr/bin/env python3
"""Checks the include graph between the source folders against their rules.

Every folder holding sources (.cpp, .h, .c) has a README.md with a line

    May include: `pc/`, `console/`.

naming, by path from the repository's root, each other folder whose headers
its files include with "..." includes (or a single header, `pc/machine.h`,
when only that one may be used), or `May include: nothing outside this
folder.` Two optional lines widen it for some of the folder's files:

    Its tests may also include: `frontend/`.       (*_test.cpp, *_test_support.*)
    Its main.cpp may also include: `frontend/`.    (the program's entry point)

An include resolves against the including file's folder first, then the
repository's root; one that names neither (a header the build generates,
such as generated/pc/fonts_data.h or shell/screens_data.inc) belongs to the
folder its path names. Exits 1 and names file, line, include and rule for
every include the rules do not allow, every source folder without a rule and
every rule that names a folder or header that does not exist.

Usage: check_layering.py [REPO_ROOT]
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".h", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
RULE_LINES = {
    "all": re.compile(r"^\s*May include:\s*(.*)$"),
    "tests": re.compile(r"^\s*Its tests may also include:\s*(.*)$"),
    "main": re.compile(r"^\s*Its `?main\.cpp`? may also include:\s*(.*)$"),
}
NOTHING = "nothing outside this folder"


def source_folders(root):
    """Folders (relative, '/'-separated, '' for the root) and their sources."""
    found = {}
    for path, dirs, files in os.walk(root):
        # Hidden folders, build trees (wherever they were configured) and
        # the web page's node packages are not the project's sources.
        dirs[:] = sorted(
            d for d in dirs
            if not d.startswith(".") and d != "node_modules"
            and not os.path.exists(os.path.join(path, d, "CMakeCache.txt")))
        sources = sorted(f for f in files if f.endswith(SOURCE_SUFFIXES))
        if sources:
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            found["" if rel == "." else rel] = sources
    return found


def parse_entries(text):
    """The backticked entries of a rule line; None when it is malformed."""
    text = text.strip()
    if text.rstrip(".").strip() == NOTHING:
        return []
    entries = re.findall(r"`([^`]+)`", text)
    rest = re.sub(r"`[^`]+`", "", text)
    if not entries or re.sub(r"[\s,.]|and", "", rest):
        return None
    return entries


def read_rules(root, folder):
    """{kind: (line number, text, entries)} of a folder's README, or an error."""
    readme = os.path.join(root, folder, "README.md")
    if not os.path.exists(readme):
        return None, f"{folder_name(folder)}: no README.md with a 'May include:' line"
    rules = {}
    with open(readme, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            for kind, pattern in RULE_LINES.items():
                m = pattern.match(line)
                if m and kind not in rules:
                    entries = parse_entries(m.group(1))
                    if entries is None:
                        return None, (f"{readme_name(folder)}:{number}: cannot read the rule "
                                      f"'{line.strip()}' (expected `folder/` entries in "
                                      f"backticks, or '{NOTHING}.')")
                    rules[kind] = (number, line.strip(), entries)
    if "all" not in rules:
        return None, f"{readme_name(folder)}: no 'May include:' line"
    return rules, None


def folder_name(folder):
    return (folder + "/") if folder else "the root folder"


def readme_name(folder):
    return f"{folder}/README.md" if folder else "README.md"


def file_kind(name):
    stem = name.rsplit(".", 1)[0]
    if stem.endswith("_test") or stem.endswith("_test_support"):
        return "tests"
    if name == "main.cpp":
        return "main"
    return "all"


def resolve(root, folder, include):
    """The repository path an include names (it may be generated)."""
    local = os.path.normpath(os.path.join(folder, include)).replace(os.sep, "/")
    if os.path.exists(os.path.join(root, local)):
        return local
    path = os.path.normpath(include).replace(os.sep, "/")
    if path.startswith("generated/"):
        path = path[len("generated/"):]
    if "/" not in path:
        # A generated header without a folder is the including folder's.
        return local
    return path


def allowed(target, entries):
    folder = target.rsplit("/", 1)[0] if "/" in target else ""
    for entry in entries:
        if entry.endswith("/"):
            if folder == entry.rstrip("/"):
                return True
        elif target == entry:
            return True
    return False


def check_entries(root, folder, rules):
    problems = []
    for kind, (number, text, entries) in rules.items():
        for entry in entries:
            if not os.path.exists(os.path.join(root, entry)):
                problems.append(f"{readme_name(folder)}:{number}: the rule names `{entry}`, "
                                f"which does not exist")
            elif entry.endswith("/") != os.path.isdir(os.path.join(root, entry)):
                problems.append(f"{readme_name(folder)}:{number}: `{entry}`: a folder is "
                                f"written with a trailing '/', a header without")
    return problems


def check_file(root, folder, name, rules):
    problems = []
    kind = file_kind(name)
    entries = list(rules["all"][2])
    for extra in ("tests", "main"):
        if kind == extra and extra in rules:
            entries += rules[extra][2]
    path = os.path.join(root, folder, name)
    rel = f"{folder}/{name}" if folder else name
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = resolve(root, folder, m.group(1))
            target_folder = target.rsplit("/", 1)[0] if "/" in target else ""
            if target_folder == folder or allowed(target, entries):
                continue
            shown = [rules["all"][1]] + [rules[k][1] for k in ("tests", "main")
                                         if k == kind and k in rules]
            problems.append(
                f"{rel}:{number}: #include \"{m.group(1)}\" reaches "
                f"{folder_name(target_folder)}, which {folder_name(folder)} may not include "
                f"(rule in {readme_name(folder)}: {' / '.join(shown)})")
    return problems


def check(root):
    problems = []
    folders = source_folders(root)
    for folder, names in folders.items():
        rules, error = read_rules(root, folder)
        if error:
            problems.append(error)
            continue
        problems += check_entries(root, folder, rules)
        for name in names:
            problems += check_file(root, folder, name, rules)
    return folders, problems


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.getcwd())
    folders, problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layering: {len(problems)} problem(s) in {len(folders)} source folders")
        return 1
    print(f"layering: {len(folders)} source folders follow their README's rule")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
