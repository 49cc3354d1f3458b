#!/usr/bin/python3
"""Keeps the arrows of the source tree pointing down and each folder within its Qt modules.

Reads every #include under src/ and every library's link line, and fails, naming file and line,
when a platform folder includes a domain folder, computation includes a window folder, or a
folder includes a Qt header (or a project header, or links a library) that needs more Qt modules
than the folder may use.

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
    "startup/windows": (WINDOWS, WIDGETS),
    "stats/windows": (WINDOWS, WIDGETS),
    "listings/windows": (WINDOWS, WIDGETS),
    "charts": (WINDOWS, WIDGETS),
    "classes": (WINDOWS, WIDGETS),
}
LAYER_NAMES = {PLATFORM: "platform", COMPUTATION: "computation", WINDOWS: "window code"}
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


def check_sources(src, classes):
    faults = []
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            here = folder_of(rel)
            if here is None:
                faults.append(f"src/{rel}: lies in no known folder; add it to the include rules")
                continue
            layer, modules = FOLDERS[here]
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    header = m.group(2)
                    close = ">" if m.group(1) == "<" else '"'
                    where = f"src/{rel}:{number}: #include {m.group(1)}{header}{close}"
                    target = folder_of(header) if m.group(1) == '"' else None
                    if target is not None:
                        t_layer, t_modules = FOLDERS[target]
                        if t_layer > layer:
                            faults.append(f"{where}: {LAYER_NAMES[layer]} ({here}) includes "
                                          f"{LAYER_NAMES[t_layer]} ({target})")
                        elif not t_modules <= modules:
                            extra = ", ".join(sorted(t_modules - modules))
                            faults.append(f"{where}: {here} may not use {extra}, which "
                                          f"{target} needs")
                        continue
                    module = qt_module(header, classes)
                    if module is not None and module not in modules:
                        faults.append(f"{where}: {here} may not use {module}")
    return faults


def talven_libraries(src):
    """Library name -> (folder key, [linked libraries]) from each folder's CMakeLists.txt."""
    libraries = {}
    for dirpath, _, files in os.walk(src):
        if "CMakeLists.txt" not in files:
            continue
        rel = os.path.relpath(dirpath, src).replace(os.sep, "/")
        with open(os.path.join(dirpath, "CMakeLists.txt"), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for call in re.finditer(r"talven_library\s*\(([^)]*)\)", text):
            words = call.group(1).split()
            libs = words[words.index("LIBS") + 1:] if "LIBS" in words else []
            libraries[words[0]] = (rel, libs)
        for call in re.finditer(r"target_link_libraries\s*\(\s*(\w+)([^)]*)\)", text):
            words = [w for w in call.group(2).split()
                     if w not in ("PUBLIC", "PRIVATE", "INTERFACE")]
            if call.group(1) in libraries:
                libraries[call.group(1)][1].extend(words)
    return libraries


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


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    src = os.path.join(argv[1], "src")
    classes = qt_classes(argv[2].split("|"))
    if "QWidget" not in classes or "QString" not in classes:
        print(f"Qt headers not found in {argv[2]}", file=sys.stderr)
        return 2
    faults = check_sources(src, classes) + check_links(src)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include rule fault(s)", file=sys.stderr)
        return 1
    print("include rules kept")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
