#!/usr/bin/env python3
"""Fails when a test starts a thread in a suite its test program does not declare THREADS.

The ThreadSanitizer stage builds and runs only the cases labelled "threads", and a case is
labelled by its suite being named after THREADS in its gs_add_gtest call (tests/CMakeLists.txt):
a suite that starts a thread without it is never run under ThreadSanitizer. A thread is started
by std::thread, std::jthread, std::async, a QThread made (created, constructed or derived from)
or QtConcurrent. A start counts for the suite of the test body it is in; one in a function or
class of the file, or of a header of the tests it includes, for every suite whose tests name
that function or class, through the functions that call it, and for the fixture of that name;
one outside every named block, for every suite of the file. Comments and strings do not count.
Usage: check_thread_labels.py [ROOT]  (ROOT defaults to the checkout holding this script)."""
import pathlib
import re
import sys

STARTS = re.compile(r'\bstd::j?thread\b(?!\s*::)|\bstd::async\b|\bQThread\s*::\s*create\b|\bnew\s+QThread\b'
                    r'|\bpublic\s+QThread\b|\bQThread\s+\w+\s*[;({]|\bQtConcurrent\s*::')
TEST_MACRO = re.compile(r'^(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)\s*,\s*\w+\s*\)\s*$')
CLASS_HEAD = re.compile(r'\b(?:class|struct)\s+(\w+)(?:\s+final)?\s*(?::[^{]*)?$')
FUNCTION_HEAD = re.compile(r'(\w+)\s*$')
NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype"}
CALL = re.compile(r'\bgs_add_gtest\s*\(', re.IGNORECASE)
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def code_of(text):
    """The text with comments, string and character literals and preprocessor lines blanked,
    newlines kept, so positions and line numbers stay those of the file."""
    out, i, n = [], 0, len(text)
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\''
                         r'|^[ \t]*#(?:[^\n]*\\\n)*[^\n]*', re.DOTALL | re.MULTILINE)
    for match in pattern.finditer(text):
        out.append(text[i:match.start()])
        out.append(re.sub(r'[^\n]', ' ', match.group(0)))
        i = match.end()
    out.append(text[i:n])
    return "".join(out)


def blocks_of(code):
    """Every braced block: (start of its head, its opening brace, its closing brace, its head)."""
    found, stack, last_stop = [], [], 0
    for i, c in enumerate(code):
        if c == "{":
            stack.append((last_stop, i))
            last_stop = i + 1
        elif c == "}":
            if stack:
                head_start, opening = stack.pop()
                found.append((head_start, opening, i, " ".join(code[head_start:opening].split())))
            last_stop = i + 1
        elif c == ";":
            last_stop = i + 1
    return found


def name_of(head):
    """('test', suite), ('named', name) for a class or function, or None (a lambda, a namespace,
    a control statement, an initializer)."""
    test = TEST_MACRO.match(head)
    if test:
        return "test", test.group(1)
    named = CLASS_HEAD.search(head)
    if named:
        return "named", named.group(1)
    head = re.sub(r'(\s*\b(?:const|override|final|noexcept|mutable)\b)+$', "", head).rstrip()
    if not head.endswith(")"):
        return None
    depth = 0
    for i in range(len(head) - 1, -1, -1):
        depth += {")": 1, "(": -1}.get(head[i], 0)
        if depth == 0:
            before = head[:i].rstrip()
            function = FUNCTION_HEAD.search(before)
            if before.endswith("]") or not function or function.group(1) in NOT_FUNCTIONS:
                return None
            return "named", function.group(1)
    return None


class Source:
    """One file's tests, its named blocks and the thread starts in it."""

    def __init__(self, path):
        self.path = path
        self.text = path.read_text(encoding="utf-8", errors="replace")
        self.code = code_of(self.text)
        blocks = [(b, name_of(b[3])) for b in blocks_of(self.code)]
        self.tests = [(b, kind[1]) for b, kind in blocks if kind and kind[0] == "test"]
        self.named = [(b, kind[1]) for b, kind in blocks if kind and kind[0] == "named"]
        self.starts = []  # (line, what, suite or None, function or class name or None)
        for match in STARTS.finditer(self.code):
            line = self.code.count("\n", 0, match.start()) + 1
            what = " ".join(match.group(0).split()).rstrip(";({ :")
            suite = next((s for b, s in self.tests if b[1] < match.start() < b[2]), None)
            # The outermost: a method's thread is its class's.
            around = [(b, n) for b, n in self.named if b[1] < match.start() < b[2]]
            name = min(around, key=lambda e: e[0][1])[1] if around else None
            self.starts.append((line, what, suite, name))

    def suites(self):
        return {suite for _, suite in self.tests}

    def mentions(self, block, names):
        body = self.code[block[0]:block[2]]
        return any(re.search(r'\b' + re.escape(name) + r'\b', body) for name in names)


def headers_of(root, path, seen):
    """The headers of the tests a file includes, itself included, each once."""
    for name in QUOTED_INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
        for candidate in (path.parent / name, root / "tests" / name, root / name):
            candidate = candidate.resolve()
            if candidate.is_file() and (root / "tests").resolve() in candidate.parents:
                if candidate not in seen:
                    seen.add(candidate)
                    headers_of(root, candidate, seen)
                break
    return seen


def threaded_suites(root, path):
    """{suite: (file, line, what)} for every suite of the file that starts a thread."""
    source = Source(path)
    files = [source] + [Source(h) for h in sorted(headers_of(root, path, set())) if h != path.resolve()]
    found, names, where = {}, set(), {}
    for f in files:
        for line, what, suite, name in f.starts:
            site = (f.path, line, what)
            if suite:
                found.setdefault(suite, site)
            elif name:
                names.add(name)
                where.setdefault(name, site)
            else:
                for every in source.suites():
                    found.setdefault(every, site)
    # A function or class that uses a threaded one starts threads too.
    grown = True
    while grown:
        grown = False
        for f in files:
            for block, name in f.named:
                used = [n for n in sorted(names) if n != name and f.mentions(block, {n})]
                if name not in names and used:
                    names.add(name)
                    where[name] = where[used[0]]
                    grown = True
    for block, suite in source.tests:
        used = [n for n in sorted(names) if n == suite or source.mentions(block, {n})]
        if used:
            found.setdefault(suite, where[used[0]])
    return found


def gtest_calls(root):
    """Every gs_add_gtest call under tests/: (CMakeLists.txt, line, program, sources, THREADS)."""
    calls = []
    for cmake in sorted((root / "tests").rglob("CMakeLists.txt")):
        text = re.sub(r"#[^\n]*", "", cmake.read_text(encoding="utf-8", errors="replace"))
        for match in CALL.finditer(text):
            depth, end = 0, match.end() - 1
            for end in range(match.end() - 1, len(text)):
                depth += {"(": 1, ")": -1}.get(text[end], 0)
                if depth == 0:
                    break
            words = text[match.end():end].split()
            line = text.count("\n", 0, match.start()) + 1
            lists, key = {"SOURCES": [], "LIBS": [], "THREADS": []}, None
            for word in words[1:]:
                if word in lists:
                    key = word
                elif key:
                    lists[key].append(word)
            sources = []
            for word in lists["SOURCES"]:
                word = word.replace("${CMAKE_SOURCE_DIR}", str(root)).replace("${CMAKE_CURRENT_SOURCE_DIR}", str(cmake.parent))
                path = cmake.parent / word
                if "${" not in word and path.suffix in {".cpp", ".cc", ".cxx"} and path.is_file():
                    sources.append(path)
            calls.append((cmake, line, words[0] if words else "?", sources, set(lists["THREADS"])))
    return calls


def violations(root):
    found = []
    for cmake, line, program, sources, threads in gtest_calls(root):
        for path in sources:
            for suite, (where, at, what) in sorted(threaded_suites(root, path).items()):
                if suite not in threads:
                    found.append(f"{where.resolve().relative_to(root)}:{at}: "
                                 f"{suite} starts a thread ({what}) but {program} "
                                 f"({cmake.relative_to(root)}:{line}) does not name it after THREADS")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent).resolve()
    found = violations(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} suite(s) start threads unlabelled: ThreadSanitizer never runs them")
        return 1
    print("every suite that starts a thread is labelled threads")
    return 0


if __name__ == "__main__":
    sys.exit(main())
