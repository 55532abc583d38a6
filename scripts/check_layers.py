#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, lowest first; a folder may include its own headers and those of folders on
earlier lines, never those of a later line nor of another folder on its own line:
  1 platform; 2 crypto, iconlib, toolbar/core; 3 codecs, framework/core, toolbar/ui;
  4 export, codecs/ui, controls/core; 5 controls/ui; 6 framework/ui; 7 app/core; 8 app/ui;
  9 the program (app's main, its display probe, its stop-signal boxes and build-time tools).
The core (every folder but the ui ones and the program) includes no Qt header either.
Every include form counts: quoted or angled, from the root ("export/X.h") or relative to the
including file ("../export/X.h", "X.h"). The libraries' link edges follow the same order, and a
core library links no Qt: every target_link_libraries of every CMakeLists.txt (the root's
included), its generator expressions ("$<BUILD_INTERFACE:gs_app_core>") opened. A target
compiles only its own folder's files (add_library, add_executable, target_sources). Every
folder holding sources has a place in the order, or is one of the folders that may reach any
layer (tests, benchmarks, fuzz targets); build trees (holding a CMakeCache.txt) are not looked at.
Usage: check_layers.py [ROOT]  (ROOT defaults to the checkout holding this script)."""
import pathlib
import re
import sys

LAYERS = [
    ["platform"],
    ["crypto", "iconlib", "toolbar/core"],
    ["codecs", "framework/core", "toolbar/ui"],
    ["export", "codecs/ui", "controls/core"],
    ["controls/ui"],
    ["framework/ui"],
    ["app/core"],
    ["app/ui"],
    ["app"],
]
SOURCES = {".c", ".cc", ".cpp", ".h", ".hpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.MULTILINE)
QT_HEADER = re.compile(r'^Q[A-Za-z]*(/[A-Za-z]+)?$')
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES"}
WITH_QT = {"codecs/ui", "toolbar/ui", "controls/ui", "framework/ui", "app/ui", "app"}


def folder_of(relative):
    """The layered folder a path under the root belongs to, or None outside every layer.
    The longest match wins, so app/core/X is app/core's and app/main.cpp the program's."""
    best = None
    for folders in LAYERS:
        for folder in folders:
            if (relative == folder or relative.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
                best = folder
    return best


def level_of(folder):
    return next(level for level, folders in enumerate(LAYERS) if folder in folders)


def resolve(root, including, name):
    """The path under the root an include names, as the compiler would find it: beside the
    including file first (a quoted include), then from the root (every library's include
    folder). A name found nowhere (a planted tree, a generated header) is taken from the root,
    or from the including file when it starts with a dot. None when it leaves the root."""
    here = including.parent
    candidates = [here / name, root / name] if not name.startswith(".") else [here / name]
    chosen = next((c for c in candidates if c.is_file()), candidates[0] if name.startswith(".") else root / name)
    try:
        return pathlib.Path(*chosen.resolve().relative_to(root.resolve()).parts).as_posix()
    except ValueError:
        return None


def include_violations(root, path, relative, own):
    found = []
    text = path.read_text(encoding="utf-8", errors="replace")
    for match in INCLUDE.finditer(text):
        quoted, angled = match.group(1), match.group(2)
        name = quoted or angled
        line = text.count("\n", 0, match.start()) + 1
        if angled and QT_HEADER.match(angled):
            if own not in WITH_QT:
                found.append(f"{relative}:{line}: {own} is core and includes Qt's <{angled}>")
            continue
        target_path = resolve(root, path, name)
        target = folder_of(target_path) if target_path else None
        reason = against_order(own, target)
        if reason:
            found.append(f"{relative}:{line}: {own} includes {name} of {target}, {reason}")
    return found


def against_order(own, other):
    """How reaching `other` from `own` breaks the order, or None when it may."""
    if other is None or other == own or level_of(other) < level_of(own):
        return None
    return f"a layer {'above' if level_of(other) > level_of(own) else 'beside'} it"


UNLAYERED = {"tests", "bench", "fuzz"}  # may reach any layer
UNLAYERED_MARK = "(tests)"
TARGET_KEYWORDS = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "IMPORTED", "UNKNOWN", "GLOBAL",
                   "EXCLUDE_FROM_ALL", "WIN32", "MACOSX_BUNDLE", "PUBLIC", "PRIVATE", "FILE_SET", "TYPE",
                   "BASE_DIRS", "FILES", "HEADERS", "CXX_MODULES"}
COMPILED = SOURCES | {".cxx", ".hxx", ".ui", ".qrc"}
COMMAND = re.compile(r'\b(add_library|add_executable|target_sources|target_link_libraries|set|list|file)\s*\(([^)]*)\)',
                     re.IGNORECASE)
ARGUMENT = re.compile(r'"((?:[^"\\]|\\.)*)"|([^\s"]+)')
VARIABLE = re.compile(r'\$\{([A-Za-z0-9_.+-]+)\}')
GENEX_OPERATOR = re.compile(r'\$<[A-Za-z0-9_]*:?')
BINARY = "\0binary"  # a path in the build tree: generated, of no layer


def is_build_tree(folder):
    return (folder / "CMakeCache.txt").is_file() or any(
        (sub / "CMakeCache.txt").is_file() for sub in folder.iterdir() if sub.is_dir())


def looked_at_tops(root):
    """The root's folders the check reads: neither hidden nor build trees."""
    return sorted(top for top in root.iterdir()
                  if top.is_dir() and not top.name.startswith(".") and not is_build_tree(top))


def checked_files(root, pattern):
    """Files matching the pattern in the root itself and in every folder looked at."""
    found = [path for path in root.glob(pattern) if path.is_file()]
    for top in looked_at_tops(root):
        found += [path for path in top.rglob(pattern) if path.is_file()]
    return sorted(found)


def unlayered(relative):
    return relative.split("/")[0] in UNLAYERED


def unplaced_violations(root, files):
    """Folders holding sources (or a CMakeLists.txt) that the order does not name."""
    folders = {}
    for path in files:
        relative = path.relative_to(root).as_posix()
        if (path.suffix in SOURCES or path.name == "CMakeLists.txt") and relative != "CMakeLists.txt" \
                and not unlayered(relative) and folder_of(relative) is None:
            folders.setdefault(path.parent.relative_to(root).as_posix(), relative)
    return [f"{first}: {folder if folder != '.' else 'the root'} holds sources but has no place in the layer "
            f"order, so nothing it includes or links is judged" for folder, first in sorted(folders.items())]


def arguments(text, variables, here, root):
    """The words of a command's arguments, quoted or not, with the file's own variables and the
    source folders' variables put in, and lists split; a variable the file does not set is
    dropped, a build-tree path marked."""
    known = {"CMAKE_CURRENT_SOURCE_DIR": str(here), "CMAKE_CURRENT_LIST_DIR": str(here),
             "CMAKE_SOURCE_DIR": str(root), "PROJECT_SOURCE_DIR": str(root),
             "CMAKE_CURRENT_BINARY_DIR": BINARY, "CMAKE_BINARY_DIR": BINARY, "PROJECT_BINARY_DIR": BINARY}
    words = []
    for match in ARGUMENT.finditer(text):
        word = match.group(1) if match.group(1) is not None else match.group(2)
        unknown = False

        def put(var):
            nonlocal unknown
            name = var.group(1)
            if name in known:
                return known[name]
            if name in variables:
                return ";".join(variables[name])
            unknown = True
            return ""
        word = VARIABLE.sub(put, word)
        if unknown and not word.strip(";"):
            continue
        words += [part for part in word.split(";") if part]
    return words


def generator_words(word):
    """The names inside a generator expression: "$<$<CONFIG:Debug>:gs_x>" gives Debug, gs_x."""
    if "$<" not in word:
        return [word]
    return [part for part in re.split(r'[\s;:,<>"]+', GENEX_OPERATOR.sub(" ", word)) if part]


def cmake_commands(root):
    """Every target-making, source-adding and linking command of every CMakeLists.txt, as
    (file relative to the root, line, folder of the file, command, words)."""
    commands = []
    for path in checked_files(root, "CMakeLists.txt"):
        relative = path.relative_to(root).as_posix()
        folder_path = path.parent.relative_to(root).as_posix()
        folder = UNLAYERED_MARK if unlayered(relative) else (None if folder_path == "." else folder_of(folder_path))
        text = re.sub(r"#[^\n]*", "", path.read_text(encoding="utf-8", errors="replace"))
        variables = {}
        for match in COMMAND.finditer(text):
            name, words = match.group(1).lower(), arguments(match.group(2), variables, path.parent, root)
            line = text.count("\n", 0, match.start()) + 1
            if name == "set" and words:
                variables[words[0]] = [w for w in words[1:] if w not in {"CACHE", "PARENT_SCOPE"}]
            elif name == "list" and len(words) >= 2 and words[0].upper() == "APPEND":
                variables.setdefault(words[1], []).extend(words[2:])
            elif name == "file" and len(words) >= 2 and words[0].upper() in {"GLOB", "GLOB_RECURSE"}:
                variables[words[1]] = [w for w in words[2:] if w not in {"CONFIGURE_DEPENDS", "LIST_DIRECTORIES"}]
            elif name not in {"set", "list", "file"} and words:
                commands.append((relative, line, folder, name, words, path.parent))
    return commands


def source_folder(root, here, word):
    """(layered folder, path under the root) of a source word (for a glob, its fixed part's
    folder); the folder is None for a file of no layer. None for a word that names no file of
    the source tree."""
    if word.startswith(BINARY) or "*" not in word and pathlib.PurePath(word).suffix not in COMPILED:
        return None
    fixed = word.split("*")[0]
    try:
        relative = (here / fixed).resolve().relative_to(root.resolve()).as_posix()
    except ValueError:
        return None
    if "*" in word and not fixed.endswith("/"):
        relative = relative.rsplit("/", 1)[0] if "/" in relative else ""
    shown = relative + ("/" + word.rsplit("/", 1)[-1] if "*" in word else "")
    return (UNLAYERED_MARK if unlayered(relative) else folder_of(relative)), shown


def link_violations(root):
    """Every link and every compiled file of every target, held to the order: a target is of
    the folder whose CMakeLists.txt defines it."""
    commands = cmake_commands(root)
    owner = {}
    for relative, line, folder, name, words, here in commands:
        if name in {"add_library", "add_executable"}:
            owner[words[0]] = folder
    found, unplaced = [], set()
    for relative, line, folder, name, words, here in commands:
        target, rest = words[0], [w for w in words[1:] if w not in TARGET_KEYWORDS and w not in LINK_KEYWORDS]
        own = owner.get(target, folder)
        if own == UNLAYERED_MARK or name in {"add_library", "add_executable"} and "IMPORTED" in words \
                or name == "add_library" and "ALIAS" in words:
            continue
        if own is None:
            if target not in unplaced:
                unplaced.add(target)
                found.append(f"{relative}:{line}: {target} has no place in the layer order (made outside every layered folder)")
            continue
        for word in rest:
            for part in generator_words(word):
                if name != "target_link_libraries" and part not in owner:
                    source = source_folder(root, here, part)
                    if source and source[0] != own:
                        found.append(f"{relative}:{line}: {target} of {own} compiles {source[1]} of "
                                     f"{source[0] or 'no layer'}, another folder's file")
                    continue
                if part.startswith("Qt") and own not in WITH_QT:
                    found.append(f"{relative}:{line}: {target} of {own} is core and links Qt's {part}")
                other = owner.get(part)
                reason = against_order(own, other) if other not in {None, UNLAYERED_MARK} else None
                if reason:
                    found.append(f"{relative}:{line}: {target} of {own} links {part} of {other}, {reason}")
    return found


def violations(root):
    found = []
    files = checked_files(root, "*")
    for path in files:
        relative = path.relative_to(root).as_posix()
        if path.suffix not in SOURCES:
            continue
        own = folder_of(relative)
        if own is not None:  # tests, benchmarks and fuzz targets may reach any layer
            found += include_violations(root, path, relative, own)
    return found + unplaced_violations(root, files) + link_violations(root)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = violations(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) or link(s) against the layer order")
        return 1
    print("every include and link respects the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
