#!/usr/bin/env python3
"""Plants faults, one at a time, in the lines of C++ that a change touched, and lists those the unit
tests miss.

    tools/mutate.py                      # the lines changed since the merge-base with main
    tools/mutate.py --base 6407161       # ... since that revision
    tools/mutate.py --files src/hosts/recording/recording.cpp   # every line of these files
    tools/mutate.py --sample 100         # a hundred of the faults, chosen at random

Each fault is a slip a developer could make: a relational operator one step off (< and <=, > and
>=, == and !=), && and || swapped, a whole-number constant one off, a statement removed, an if's
condition made always true or always false. The faults are planted in a copy of the tree
(BUILD_DIR-mutate/tree, built in BUILD_DIR-mutate/build), so the work tree and its build stay as
they are; the copy keeps its build between runs. For each fault zz_tests is rebuilt and run in
shards side by side, stopping at the first failure, within a time limit. A fault that does not
build, or lies in code zz_tests does not build (the web page's), is skipped; one that passes every
test survives and is listed with its diff at the end.

A tool to look for missing tests with, not a gate: no figure of it belongs in CI.
"""

import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time
from dataclasses import dataclass

SOURCE = re.compile(r"^src/.*\.(cpp|h)$")


@dataclass
class Mutant:
    path: str
    line: int  # 1-based
    kind: str
    before: str
    after: str


def git(*args):
    return subprocess.run(["git", *args], check=True, capture_output=True, text=True).stdout


# --- which lines a change touched ---------------------------------------------------------------


def changed_lines(base, files):
    """{path: set of 1-based line numbers} of the work tree's lines added or changed since base."""
    if files:
        return {path: None for path in files}  # every line
    diff = git("diff", "-U0", "--no-color", base, "--", "src")
    lines = {}
    path = None
    for row in diff.splitlines():
        if row.startswith("+++ "):
            name = row[4:]
            path = name[2:] if name.startswith("b/") else None
            if path and not SOURCE.match(path):
                path = None
        elif path and row.startswith("@@"):
            hunk = re.match(r"@@ -\S+ \+(\d+)(?:,(\d+))? @@", row)
            start, count = int(hunk.group(1)), int(hunk.group(2) or "1")
            lines.setdefault(path, set()).update(range(start, start + count))
    return lines


# --- the faults ---------------------------------------------------------------------------------


def code_mask(text):
    """For each character of a file: True where it is code (not a comment, a string or a character
    literal, and not on a preprocessor line)."""
    mask = [False] * len(text)
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and text[i:].lstrip(" \t").startswith("#"):
            end = text.find("\n", i)
            i = n if end < 0 else end
            continue
        line_start = c == "\n"
        if text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif c == '"' and text[max(0, i - 1)] == "R" and not text[max(0, i - 2)].isalnum():
            close = ")" + text[i + 1:text.index("(", i)] + '"'
            end = text.find(close, i)
            i = n if end < 0 else end + len(close)
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):  # 1'000 is a number
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        else:
            mask[i] = True
            i += 1
    return mask


RELATIONAL = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
LOGICAL = {"&&": "||", "||": "&&"}
# A binary operator stands between spaces in this code base; templates, shifts and -> do not.
OPERATOR = re.compile(r"(?<= )(<=|>=|==|!=|<|>|&&|\|\|)(?= )")
NUMBER = re.compile(r"(?<![\w.'])(\d[\d']*)([uUlL]*)(?![\w.'])")
STATEMENT = re.compile(r"^(\s*)((\w+(\.|->|::))*\w+(\[[^]]*\])*\s*(\(.*\)|[-+*/|&^]?=[^=].*|\+\+|--)|\+\+\w+|--\w+|break|continue|return);\s*$")
ARRAY_SIZE = re.compile(r"^\s*(\w+(::|\s+))+\w+\[$")
CONDITION = re.compile(r"\b(if|while) \(")


def is_code(mask, offset, start, length):
    return all(mask[offset + start + k] for k in range(length))


def condition_end(line, open_paren):
    depth = 0
    for k in range(open_paren, len(line)):
        depth += {"(": 1, ")": -1}.get(line[k], 0)
        if depth == 0:
            return k
    return None


def line_mutants(path, number, line, mask, offset):
    def at(start, length, replacement, kind):
        if is_code(mask, offset, start, length):
            yield Mutant(path, number, kind, line, line[:start] + replacement + line[start + length:])

    for m in OPERATOR.finditer(line):
        op = m.group(1)
        swap = RELATIONAL.get(op) or LOGICAL[op]
        yield from at(m.start(1), len(op), swap, f"col {m.start(1) + 1}: {op} -> {swap}")
    for m in NUMBER.finditer(line):
        if ARRAY_SIZE.match(line[:m.start(1)]):
            continue  # a buffer's size: one more is no fault, one less overflows unseen
        digits = m.group(1).replace("'", "")
        value = int(digits)
        for other in ([value + 1, value - 1] if value > 0 else [1]):
            yield from at(m.start(1), len(m.group(1)), str(other), f"col {m.start(1) + 1}: {digits} -> {other}")
    stmt = STATEMENT.match(line)
    if stmt and is_code(mask, offset, len(stmt.group(1)), len(line.strip())):
        yield Mutant(path, number, "statement removed", line, stmt.group(1) + ";")
    for m in CONDITION.finditer(line):
        open_paren = m.end() - 1
        close = condition_end(line, open_paren)
        if close is None or not is_code(mask, offset, m.start(), close - m.start()):
            continue
        cond = line[open_paren + 1:close]
        if cond.startswith(("const ", "auto ")) or ";" in cond:
            continue  # an if with an initialiser
        for value in (["true", "false"] if m.group(1) == "if" else ["false"]):
            yield Mutant(path, number, f"{m.group(1)} condition -> {value}", line,
                         line[:open_paren + 1] + value + line[close:])


def mutants_of(path, wanted):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    mask = code_mask(text)
    offset = 0
    for number, line in enumerate(text.split("\n"), 1):
        if wanted is None or number in wanted:
            yield from line_mutants(path, number, line, mask, offset)
        offset += len(line) + 1


# --- the copy of the tree, and running the tests on it --------------------------------------------


def sync_tree(tree):
    """Makes tree a copy of the work tree's files (tracked and new), leaving unchanged ones untouched
    so that their build stays."""
    names = {name for name in git("ls-files", "-z", "--cached", "--others", "--exclude-standard").split("\0")
             if os.path.isfile(name)}
    for directory, _, files in os.walk(tree):
        for file in files:
            path = os.path.join(directory, file)
            if os.path.relpath(path, tree) not in names:
                os.remove(path)  # gone from the work tree since the last run
    for name in sorted(names):
        target = os.path.join(tree, name)
        with open(name, "rb") as f:
            content = f.read()
        if os.path.isfile(target):
            with open(target, "rb") as f:
                if f.read() == content:
                    continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(name, target)


def build(build_dir, log_path):
    """'built', 'not built', or 'not in the tests' where zz_tests does not depend on what changed
    (the web page's C++, say)."""
    with open(log_path, "w") as log:
        code = subprocess.run(["cmake", "--build", build_dir, "--target", "zz_tests"], stdout=log,
                              stderr=subprocess.STDOUT).returncode
    with open(log_path) as log:
        untouched = "no work to do" in log.read()
    return "not built" if code != 0 else "not in the tests" if untouched else "built"


def run_tests(build_dir, shards, timeout, gtest_filter):
    """'passed', 'failed' or 'timeout': zz_tests in shards side by side, ended at the first failure."""
    command = [os.path.join(build_dir, "zz_tests"), "--gtest_brief=1", "--gtest_fail_fast"]
    if gtest_filter:
        command.append("--gtest_filter=" + gtest_filter)
    running = []
    for index in range(shards):
        env = dict(os.environ, GTEST_TOTAL_SHARDS=str(shards), GTEST_SHARD_INDEX=str(index))
        running.append(subprocess.Popen(command, cwd=build_dir, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True))
    deadline = time.monotonic() + timeout
    outcome = "passed"
    while running and outcome == "passed":
        for process in list(running):
            code = process.poll()
            if code is not None:
                running.remove(process)
                if code != 0:
                    outcome = "failed"
        if time.monotonic() > deadline:
            outcome = "timeout"
        time.sleep(0.05)
    for process in running:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    return outcome


def unified(mutant):
    return (f"--- {mutant.path}:{mutant.line} ({mutant.kind})\n"
            f"-{mutant.before}\n+{mutant.after}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--base", help="the revision the change starts from (default: the merge-base with main)")
    parser.add_argument("--files", nargs="+", help="mutate every line of these files instead of a change's lines")
    parser.add_argument("--build-dir", default=os.environ.get("BUILD_DIR", "build"),
                        help="the work dir is BUILD_DIR-mutate (default: build)")
    parser.add_argument("--timeout", type=float, default=180, help="seconds for one fault's test run (default 180)")
    parser.add_argument("--shards", type=int, default=6, help="zz_tests processes side by side (default 6)")
    parser.add_argument("--filter", help="a --gtest_filter for the test runs")
    parser.add_argument("--only", help="plant only the faults whose path:line (kind) matches this regular expression")
    parser.add_argument("--sample", type=int, help="plant this many of the faults, chosen at random")
    parser.add_argument("--seed", type=int, default=1, help="the choice of --sample (default 1)")
    parser.add_argument("--list", action="store_true", help="only list the faults")
    args = parser.parse_args()

    os.chdir(git("rev-parse", "--show-toplevel").strip())
    base = args.base or git("merge-base", "main", "HEAD").strip()
    wanted = changed_lines(base, args.files)
    mutants = [m for path in sorted(wanted) for m in mutants_of(path, wanted[path])]
    if args.only:
        mutants = [m for m in mutants if re.search(args.only, f"{m.path}:{m.line} ({m.kind})")]
    if args.sample and args.sample < len(mutants):
        chosen = sorted(random.Random(args.seed).sample(range(len(mutants)), args.sample))
        mutants = [mutants[i] for i in chosen]
    if args.list:
        for m in mutants:
            print(unified(m), end="")
        print(f"{len(mutants)} faults in {len(wanted)} files")
        return 0
    if not mutants:
        print("No lines of C++ under src/ changed: nothing to plant.")
        return 0

    work = os.path.abspath(args.build_dir + "-mutate")
    tree, build_dir = os.path.join(work, "tree"), os.path.join(work, "build")
    os.makedirs(tree, exist_ok=True)
    sync_tree(tree)
    log_path = os.path.join(work, "build.log")
    with open(log_path, "w") as log:
        subprocess.run(["cmake", "-S", tree, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug"],
                       stdout=log, stderr=subprocess.STDOUT, check=True)
    if build(build_dir, log_path) == "not built":
        print(f"The unchanged tree does not build: see {log_path}")
        return 1
    baseline = run_tests(build_dir, args.shards, args.timeout * 3, args.filter)
    if baseline != "passed":
        print(f"The unit tests do not pass on the unchanged tree ({baseline}): nothing to learn from faults.")
        return 1

    print(f"{len(mutants)} faults in {len(wanted)} files since {base[:12]}")
    counts = {"killed": 0, "timeout": 0, "survived": 0, "not built": 0, "not in the tests": 0}
    survivors = []
    for index, m in enumerate(mutants, 1):
        target = os.path.join(tree, m.path)
        with open(target, encoding="utf-8") as f:
            original = f.read()
        lines = original.split("\n")
        lines[m.line - 1] = m.after
        try:
            with open(target, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
            built = build(build_dir, log_path)
            outcome = run_tests(build_dir, args.shards, args.timeout, args.filter) if built == "built" else built
        finally:
            with open(target, "w", encoding="utf-8") as f:
                f.write(original)
        result = {"failed": "killed", "passed": "survived"}.get(outcome, outcome)
        counts[result] += 1
        print(f"[{index}/{len(mutants)}] {result:9} {m.path}:{m.line} ({m.kind})", flush=True)
        if result == "survived":
            survivors.append(m)

    planted = len(mutants) - counts["not built"] - counts["not in the tests"]
    print(f"\n{planted} faults built and tested: {counts['killed']} caught, {counts['timeout']} ran past "
          f"the time limit, {counts['survived']} survived; {counts['not built']} did not build, "
          f"{counts['not in the tests']} are in code the unit tests do not build.")
    if survivors:
        print("\nSurvivors:")
        for m in survivors:
            print(unified(m), end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
