#!/usr/bin/python3
"""Keeps the arrows of the source tree pointing down and each folder within its Qt modules.

Reads every #include under src/ and every library's link line, and fails, naming file and line,
when a platform folder includes a domain folder, computation includes a window folder, a folder
includes a Qt header (or a project header, or links a library) that needs more Qt modules than
the folder may use, or folders depend on each other in a loop (at any depth: stats/ and charts/
as wholes as well as charts/ and charts/windows/). It also keeps the top-level list of library
folders in the order their links go, and the command-line programs off the Qt modules of
windows.

usage: check_includes.py SOURCE_ROOT QT_INCLUDE_DIRS (joined with '|')
"""
import os
import re
import sys

CORE = {"QtCore"}
GUI = CORE | {"QtGui"}
PRINT = GUI | {"QtPrintSupport"}
WIDGETS = PRINT | {"QtWidgets"}

PLATFORM, COMPUTATION, WINDOWS = 0, 1, 2

# Folder under src/ -> (layer, Qt modules its files may use). The longest matching folder wins.
FOLDERS = {
    "platform/core": (PLATFORM, CORE),
    "platform/table": (PLATFORM, CORE),
    "platform/office": (PLATFORM, CORE),
    "platform/ui": (PLATFORM, CORE),
    "platform/report": (PLATFORM, PRINT),
    "platform/chart": (PLATFORM, GUI),
    "platform/chart/widgets": (PLATFORM, WIDGETS),
    "platform/ui/widgets": (PLATFORM, WIDGETS),
    "data": (COMPUTATION, CORE),
    "startup": (COMPUTATION, CORE),
    "stats": (COMPUTATION, CORE),
    "listings": (COMPUTATION, CORE),
    "charts": (COMPUTATION, GUI),
    "startup/windows": (WINDOWS, WIDGETS),
    "stats/windows": (WINDOWS, WIDGETS),
    "listings/windows": (WINDOWS, WIDGETS),
    "charts/windows": (WINDOWS, WIDGETS),
    "classes": (WINDOWS, WIDGETS),
}
LAYER_NAMES = {PLATFORM: "platform", COMPUTATION: "computation", WINDOWS: "window code"}

# Programs under apps/ that open no window, and the Qt modules all they link may use: a
# command-line tool runs where there is no display and ships without the widget libraries.
PROGRAMS = {"wykresy-cli": GUI, "ridarud-cli": PRINT}
QT_LIB = re.compile(r"^Qt6::(\w+)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folder_of(rel_path):
    """The FOLDERS key of a path relative to src/, or None."""
    parts = rel_path.replace("\\", "/").split("/")
    for n in range(len(parts) - 1, 0, -1):
        key = "/".join(parts[:n])
        if key in FOLDERS:
            return key
    return None


def qt_classes(include_dirs):
    """Header name (QWidget) -> module (QtWidgets), from the installed Qt headers."""
    roots = set()
    for d in include_dirs:
        d = d.rstrip("/")
        if not d:
            continue
        roots.add(os.path.dirname(d) if os.path.basename(d).startswith("Qt") else d)
    classes = {}
    for root in roots:
        if not os.path.isdir(root):
            continue
        for module in os.listdir(root):
            mdir = os.path.join(root, module)
            if not module.startswith("Qt") or not os.path.isdir(mdir):
                continue
            for name in os.listdir(mdir):
                if name.startswith("Q") and "." not in name:
                    classes.setdefault(name, module)
                elif name.endswith(".h") and name.startswith("q"):
                    classes.setdefault(name, module)
    return classes


def qt_module(header, classes):
    first = header.split("/")[0]
    if "/" in header and first.startswith("Qt") and first[2:3].isupper():
        return first
    return classes.get(header)


def source_files(src):
    """The C++ files under src/, relative to it, in a fixed order."""
    for dirpath, dirnames, files in os.walk(src):
        dirnames.sort()
        for name in sorted(files):
            if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                yield os.path.relpath(os.path.join(dirpath, name), src).replace(os.sep, "/")


def includes_in(src, rel):
    """The includes of one file as (line number, '<' or '"', header)."""
    with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)


def include_text(rel, number, opening, header):
    close = ">" if opening == "<" else '"'
    return f"src/{rel}:{number}: #include {opening}{header}{close}"


def check_sources(src, classes):
    faults = []
    for rel in source_files(src):
        here = folder_of(rel)
        if here is None:
            faults.append(f"src/{rel}: lies in no known folder; add it to the include rules")
            continue
        layer, modules = FOLDERS[here]
        for number, opening, header in includes_in(src, rel):
            where = include_text(rel, number, opening, header)
            target = folder_of(header) if opening == '"' else None
            if target is not None:
                t_layer, t_modules = FOLDERS[target]
                if t_layer > layer:
                    faults.append(f"{where}: {LAYER_NAMES[layer]} ({here}) includes "
                                  f"{LAYER_NAMES[t_layer]} ({target})")
                elif not t_modules <= modules:
                    extra = ", ".join(sorted(t_modules - modules))
                    faults.append(f"{where}: {here} may not use {extra}, which {target} needs")
                continue
            module = qt_module(header, classes)
            if module is not None and module not in modules:
                faults.append(f"{where}: {here} may not use {module}")
    return faults


def cmake_targets(tree):
    """Target name -> (folder relative to tree, [linked libraries]) from every CMakeLists.txt
    under tree: talven_library, add_library and add_executable, with target_link_libraries."""
    targets = {}
    for dirpath, dirnames, files in os.walk(tree):
        dirnames.sort()
        if "CMakeLists.txt" not in files:
            continue
        rel = os.path.relpath(dirpath, tree).replace(os.sep, "/")
        with open(os.path.join(dirpath, "CMakeLists.txt"), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for call in re.finditer(r"talven_library\s*\(([^)]*)\)", text):
            words = call.group(1).split()
            libs = words[words.index("LIBS") + 1:] if "LIBS" in words else []
            targets[words[0]] = (rel, libs)
        for call in re.finditer(r"add_(?:library|executable)\s*\(\s*([\w-]+)", text):
            targets.setdefault(call.group(1), (rel, []))
        for call in re.finditer(r"target_link_libraries\s*\(\s*([\w-]+)([^)]*)\)", text):
            words = [w for w in call.group(2).split()
                     if w not in ("PUBLIC", "PRIVATE", "INTERFACE")]
            if call.group(1) in targets:
                targets[call.group(1)][1].extend(words)
    return targets


def talven_libraries(src):
    """Library name -> (folder, [linked libraries]) of the libraries under src/."""
    return cmake_targets(src)


def check_links(src):
    faults = []
    libraries = talven_libraries(src)
    for name, (rel, libs) in sorted(libraries.items()):
        here = folder_of(rel + "/x")
        if here is None:
            continue
        layer, modules = FOLDERS[here]
        for lib in libs:
            m = QT_LIB.match(lib)
            if m:
                module = "Qt" + m.group(1)
                if module not in modules:
                    faults.append(f"src/{rel}/CMakeLists.txt: {name} links {lib}, "
                                  f"which {here} may not use")
                continue
            if lib in libraries:
                target = folder_of(libraries[lib][0] + "/x")
                t_layer, t_modules = FOLDERS[target]
                if t_layer > layer or not t_modules <= modules:
                    faults.append(f"src/{rel}/CMakeLists.txt: {name} links {lib} ({target}), "
                                  f"which {here} may not use")
    return faults


def folder_arrows(src):
    """(folder, folder) -> the first include or link line that makes one depend on the other;
    folders are the FOLDERS keys, each a library."""
    arrows = {}
    for rel in source_files(src):
        here = folder_of(rel)
        for number, opening, header in includes_in(src, rel):
            target = folder_of(header) if opening == '"' else None
            if here is not None and target is not None and here != target:
                arrows.setdefault((here, target), include_text(rel, number, opening, header))
    libraries = talven_libraries(src)
    for name, (rel, libs) in sorted(libraries.items()):
        here = folder_of(rel + "/x")
        for lib in libs:
            target = folder_of(libraries[lib][0] + "/x") if lib in libraries else None
            if here is not None and target is not None and here != target:
                arrows.setdefault((here, target), f"src/{rel}/CMakeLists.txt: {name} links {lib}")
    return arrows


def strong_components(graph):
    """The node sets of graph (node -> set of nodes) that reach each other, in sorted order."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted(found)


def shortest_loop(graph, start, members):
    """The shortest path start -> ... -> start within members."""
    paths, seen = [[start]], {start}
    while paths:
        path = paths.pop(0)
        for nxt in sorted(graph.get(path[-1], ())):
            if nxt == start:
                return path + [start]
            if nxt in members and nxt not in seen:
                seen.add(nxt)
                paths.append(path + [nxt])
    return [start]


def check_loops(src):
    """Folders that depend on each other in a loop. Each depth is looked at on its own: at depth
    1 stats/windows counts as stats, so stats/windows -> charts -> stats is a loop of stats and
    charts. A loop is named once, at the shallowest depth where it shows."""
    arrows = folder_arrows(src)
    deepest = max(len(key.split("/")) for key in FOLDERS)
    faults = []
    for depth in range(1, deepest + 1):
        def cut(folder, d=depth):
            return "/".join(folder.split("/")[:d])

        graph, why = {}, {}
        for (a, b), where in sorted(arrows.items()):
            ca, cb = cut(a), cut(b)
            if ca != cb:
                graph.setdefault(ca, set()).add(cb)
                why.setdefault((ca, cb), where)
        for component in strong_components(graph):
            if len(component) < 2:
                continue
            if depth > 1 and len({cut(f, depth - 1) for f in component}) > 1:
                continue  # already named one level up
            loop = shortest_loop(graph, component[0], set(component))
            steps = "; ".join(why[(a, b)] for a, b in zip(loop, loop[1:]))
            faults.append(f"folders in a loop: {' -> '.join(loop)} ({steps})")
    return faults


def check_order(root, src):
    """The top-level CMakeLists.txt lists the library folders so that each comes after every
    folder whose library it links."""
    path = os.path.join(root, "CMakeLists.txt")
    text = ""
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            text = f.read()
    listed = []
    for call in re.finditer(r"foreach\s*\(\s*dir\s+([^)]*)\)", re.sub(r"#[^\n]*", "", text)):
        words = call.group(1).split()
        if words and all(w.startswith("src/") for w in words):
            listed = [w[len("src/"):] for w in words]
    if not listed:
        return ["CMakeLists.txt: no foreach(dir src/...) list of the library folders"]
    position = {folder: n for n, folder in enumerate(listed)}
    faults = []
    libraries = talven_libraries(src)
    for name, (rel, libs) in sorted(libraries.items()):
        if rel not in position:
            faults.append(f"CMakeLists.txt: src/{rel} (library {name}) is not in the list of "
                          "library folders")
            continue
        for lib in libs:
            target = libraries[lib][0] if lib in libraries else None
            if target in position and position[target] > position[rel]:
                faults.append(f"CMakeLists.txt: src/{rel} comes before src/{target}, which its "
                              f"library {name} links")
    return faults


def check_programs(root, src):
    """Every Qt module a command-line program links, through every library it links; each
    module it may not use is named once, with the shortest chain of libraries to it."""
    libraries = talven_libraries(src)
    programs = cmake_targets(os.path.join(root, "apps"))
    known = {**libraries, **programs}
    faults = []
    for program, modules in sorted(PROGRAMS.items()):
        if program not in programs:
            faults.append(f"apps/: no program {program} to check")
            continue
        rel = programs[program][0]
        named, seen, todo = set(), {program}, [(program, [])]
        while todo:
            name, through = todo.pop(0)
            for lib in known[name][1]:
                m = QT_LIB.match(lib)
                if m and "Qt" + m.group(1) not in modules and lib not in named:
                    named.add(lib)
                    via = f" through {' -> '.join(through)}" if through else ""
                    faults.append(f"apps/{rel}/CMakeLists.txt: {program} links {lib}{via}, "
                                  "which a command-line program may not use")
                elif lib in known and lib not in seen:
                    seen.add(lib)
                    todo.append((lib, through + [lib]))
    return faults


def check_tree(root, classes):
    src = os.path.join(root, "src")
    return (check_sources(src, classes) + check_links(src) + check_loops(src)
            + check_order(root, src) + check_programs(root, src))


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    classes = qt_classes(argv[2].split("|"))
    if "QWidget" not in classes or "QString" not in classes:
        print(f"Qt headers not found in {argv[2]}", file=sys.stderr)
        return 2
    faults = check_tree(argv[1], classes)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include rule fault(s)", file=sys.stderr)
        return 1
    print("include rules kept")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
