#!/usr/bin/python3
"""Builds the Debian package with cpack and takes it apart as dpkg and the desktop would.

Fails, naming what is wrong, when the package holds more or less than an installation needs
(the four programs, desktop entries, metainfo, icons in every size, manual pages, the program
tables of a new installation), when its dependencies miss the libraries or plugins the
programs load, when a desktop entry or metainfo does not validate or names a program or icon
the package lacks, when an icon is not of its folder's size, when a manual page gives warnings
or documents other options than the tool's --help, when the installed tables are not those
a first start needs, or when a tool run from the package keeps its tables elsewhere than in
the user's data folder. Exits 77 (skipped) where dpkg-deb or a validator is missing.

usage: check_package.py --cpack CPACK --config CPackConfig.cmake --work DIR
"""
import argparse
import glob
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys

SKIPPED = 77

PROGRAMS = ["wykresy", "ridarud"]
TOOLS = ["wykresy-cli", "ridarud-cli"]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
RIDARUD_TABLES = ["dane_ex.dbf", "kls.dbf", "obiektys.dbf", "pojs.dbf", "pols.dbf", "ratas.dbf",
                  "sciezka.dbf", "szablon.dbf", "szablon.fpt", "wsps.dbf", "znizkis.dbf"]

# Tool -> Debian package that brings it.
NEEDED = {"dpkg-deb": "dpkg", "desktop-file-validate": "desktop-file-utils",
          "appstreamcli": "appstream", "man": "man-db"}


def desktop_id(program):
    return "pl.talven." + program


def expected_files():
    """Path in the package -> whether it must be executable."""
    files = {}
    for name in PROGRAMS + TOOLS:
        files["usr/bin/" + name] = True
        files["usr/share/man/man1/%s.1.gz" % name] = False
    for program in PROGRAMS:
        ident = desktop_id(program)
        files["usr/share/applications/%s.desktop" % ident] = False
        files["usr/share/metainfo/%s.metainfo.xml" % ident] = False
        files["usr/share/icons/hicolor/scalable/apps/%s.svg" % ident] = False
        for size in ICON_SIZES:
            files["usr/share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, ident)] = False
    files["usr/share/talven/wykresy/sciezka.dbf"] = False
    for table in RIDARUD_TABLES:
        files["usr/share/talven/ridarud/" + table] = False
    return files


class Check:
    def __init__(self):
        self.faults = []

    def that(self, condition, fault):
        if not condition:
            self.faults.append(fault)
        return condition


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def build_package(cpack, config, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    made = run([cpack, "-G", "DEB", "--config", config, "-B", work])
    if made.returncode != 0:
        sys.exit("cpack failed:\n" + made.stdout + made.stderr)
    debs = glob.glob(os.path.join(work, "*.deb"))
    if len(debs) != 1:
        sys.exit("cpack made %s, not one .deb" % debs)
    return debs[0]


def listing(deb):
    """Regular files of the package: path -> mode string (-rwxr-xr-x)."""
    out = run(["dpkg-deb", "--contents", deb], check=True).stdout
    files = {}
    for line in out.splitlines():
        fields = line.split(None, 5)
        mode, path = fields[0], fields[5]
        if mode.startswith("-"):
            files[os.path.normpath(path)] = mode
    return files


def check_contents(check, files):
    expected = expected_files()
    for path, executable in sorted(expected.items()):
        if check.that(path in files, "missing from the package: " + path):
            check.that(("x" in files[path]) == executable,
                       "%s has mode %s" % (path, files[path]))
    for path in sorted(set(files) - set(expected)):
        check.that(False, "not meant to be installed: " + path)


def check_control(check, deb):
    fields = {}
    for name in ["Package", "Version", "Depends", "Recommends"]:
        fields[name] = run(["dpkg-deb", "--field", deb, name], check=True).stdout.strip()

    def packages(field):
        return {p.strip().split(" ")[0] for p in fields[field].split(",") if p.strip()}

    depends = packages("Depends")
    # Found by dpkg-shlibdeps from the programs' libraries, and the plugins no library names.
    for needed in ["libqt6widgets6", "libqt6printsupport6", "libicu72", "libsqlite3-0", "libzip4",
                   "qt6-qpa-plugins", "qt6-image-formats-plugins"]:
        check.that(needed in depends, "Depends lacks %s: %s" % (needed, fields["Depends"]))
    check.that(any(p.startswith("libxlsxwriter") for p in depends),
               "Depends lacks libxlsxwriter: " + fields["Depends"])
    # The fonts the documents name, in their metric-compatible forms, and Qt's Wayland platform.
    for wanted in ["qt6-wayland", "fonts-crosextra-carlito", "fonts-liberation2"]:
        check.that(wanted in packages("Recommends"),
                   "Recommends lacks %s: %s" % (wanted, fields["Recommends"]))
    check.that(fields["Package"] == "talven", "Package is " + fields["Package"])
    return fields["Version"]


def desktop_entry(path):
    keys = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                keys[key] = value
    return keys


def check_desktop_entries(check, root):
    for program in PROGRAMS:
        ident = desktop_id(program)
        path = os.path.join(root, "usr/share/applications/%s.desktop" % ident)
        valid = run(["desktop-file-validate", path])
        check.that(valid.returncode == 0 and not (valid.stdout + valid.stderr).strip(),
                   "desktop-file-validate %s:\n%s%s" % (path, valid.stdout, valid.stderr))
        entry = desktop_entry(path)
        executable = entry.get("Exec", "").split(" ")[0]
        check.that(os.path.isfile(os.path.join(root, "usr/bin", executable)),
                   "%s starts %r, which the package lacks" % (ident, executable))
        check.that(entry.get("Icon") == ident, "%s has the icon %r" % (ident, entry.get("Icon")))
        check.that("Office" in entry.get("Categories", "").split(";"),
                   "%s is not in the Office menu: %r" % (ident, entry.get("Categories")))
        for key in ["Name", "GenericName", "Comment"]:
            check.that(entry.get(key, "").strip(), "%s has no %s" % (ident, key))


def check_metainfo(check, root, version):
    upstream = version.rsplit("-", 1)[0]
    for program in PROGRAMS:
        ident = desktop_id(program)
        path = os.path.join(root, "usr/share/metainfo/%s.metainfo.xml" % ident)
        valid = run(["appstreamcli", "validate", "--no-net", path])
        check.that(valid.returncode == 0, "appstreamcli validate %s:\n%s%s"
                   % (path, valid.stdout, valid.stderr))
        with open(path, encoding="utf-8") as f:
            text = f.read()
        check.that("<id>%s</id>" % ident in text, "%s: another component id" % path)
        check.that('<launchable type="desktop-id">%s.desktop</launchable>' % ident in text,
                   "%s launches another desktop entry" % path)
        releases = re.findall(r'<release version="([^"]+)"', text)
        check.that(releases and releases[0] == upstream,
                   "%s: the newest release is %s, the package %s" % (path, releases[:1], upstream))
        for binary in re.findall(r"<binary>([^<]+)</binary>", text):
            check.that(os.path.isfile(os.path.join(root, "usr/bin", binary)),
                       "%s provides %s, which the package lacks" % (path, binary))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_icons(check, root):
    for program in PROGRAMS:
        for size in ICON_SIZES:
            path = os.path.join(root, "usr/share/icons/hicolor/%dx%d/apps/%s.png"
                                % (size, size, desktop_id(program)))
            if os.path.isfile(path):
                check.that(png_size(path) == (size, size),
                           "%s is %s, not %dx%d" % (path, png_size(path), size, size))


OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*[a-z]")


def rendered_page(check, path):
    """The manual page as man shows it, with man's and groff's warnings a fault."""
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80", MAN_KEEP_FORMATTING="")
    shown = run(["man", "--warnings", "--encoding=UTF-8", "--local-file", path], env=env)
    check.that(shown.returncode == 0 and not shown.stderr.strip(),
               "man %s:\n%s" % (path, shown.stderr))
    return re.sub(r".\x08", "", shown.stdout)


def check_manual_pages(check, root):
    for name in PROGRAMS + TOOLS:
        path = os.path.join(root, "usr/share/man/man1/%s.1.gz" % name)
        with gzip.open(path, "rt", encoding="utf-8") as f:
            source = f.read()
        check.that("@" not in source.replace("\\(at", ""),
                   "%s keeps a placeholder: %s" % (path, re.findall(r"@\w+@", source)))
        page = rendered_page(check, path)
        check.that(re.search(r"^NAZWA\n\s+%s\s+-\s" % re.escape(name), page, re.M),
                   "%s has no NAZWA section naming %s:\n%s" % (path, name, page[:400]))
        if name in TOOLS:
            helped = run([os.path.join(root, "usr/bin", name), "--help"])
            check.that(helped.returncode == 0 and helped.stdout.startswith("Użycie: " + name),
                       "%s --help from the package: %d\n%s%s"
                       % (name, helped.returncode, helped.stdout, helped.stderr))
            in_help = set(OPTION.findall(helped.stdout))
            in_page = set(OPTION.findall(page))
            check.that(in_help and in_help == in_page,
                       "%s: options of --help and not of the manual page %s, of the page and "
                       "not of --help %s" % (name, sorted(in_help - in_page),
                                             sorted(in_page - in_help)))


def check_program_tables(check, root):
    """A first start asks for the data folder; ridarud offers the template "Nowe" alone."""
    try:
        import dbfread
    except ImportError:
        check.that(False, "python3-dbfread is needed to read the installed tables")
        return
    tables = os.path.join(root, "usr/share/talven")
    for program in PROGRAMS:
        rows = list(dbfread.DBF(os.path.join(tables, program, "sciezka.dbf"), encoding="cp1250"))
        check.that(len(rows) == 1 and not str(rows[0]["SCIEZKA"]).strip(),
                   "%s's installed sciezka is %s, not one empty path" % (program, rows))
    titles = [str(r["TYTUL"]).strip()
              for r in dbfread.DBF(os.path.join(tables, "ridarud", "szablon.dbf"),
                                   encoding="cp1250")]
    check.that(titles == ["Nowe"], "the installed szablon holds %s" % titles)
    offered = list(dbfread.DBF(os.path.join(tables, "ridarud", "dane_ex.dbf"), encoding="cp1250"))
    check.that(offered, "the installed dane_ex offers no field")


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def check_first_start(check, root, work):
    """Run from the package's usr/bin, each tool keeps its tables in the user's data folder,
    filled from the installed ones, and writes nothing beside the programs."""
    home = os.path.join(work, "home")
    shutil.rmtree(home, ignore_errors=True)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"))
    bin_before = sorted(os.listdir(os.path.join(root, "usr/bin")))
    for tool, program, args in [("ridarud-cli", "ridarud", ["--szablon", "Nowe"]),
                                ("wykresy-cli", "wykresy", ["--od", "01-01-2024",
                                                            "--do", "31-12-2024"])]:
        mine = os.path.join(home, ".local/share/talven", program)
        ran = run([os.path.join(root, "usr/bin", tool)] + args, env=env)
        check.that(ran.returncode == 2 and mine in ran.stderr,
                   "%s from the package without a data folder: %d, %r (not naming %s)"
                   % (tool, ran.returncode, ran.stderr, mine))
        installed = os.path.join(root, "usr/share/talven", program)
        for table in sorted(os.listdir(installed)):
            copied = os.path.join(mine, table)
            same = os.path.isfile(copied) and file_bytes(copied) == file_bytes(
                os.path.join(installed, table))
            check.that(same, "%s did not copy the installed %s into %s" % (tool, table, mine))
    check.that(sorted(os.listdir(os.path.join(root, "usr/bin"))) == bin_before,
               "the tools wrote beside themselves: %s" % os.listdir(os.path.join(root, "usr/bin")))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    missing = [tool for tool in NEEDED if not shutil.which(tool)]
    if missing:
        print("skipped: the package cannot be checked without %s (Debian packages %s)"
              % (", ".join(missing), ", ".join(NEEDED[t] for t in missing)))
        return SKIPPED

    deb = build_package(args.cpack, args.config, args.work)
    check = Check()
    check_contents(check, listing(deb))
    version = check_control(check, deb)
    root = os.path.join(args.work, "root")
    subprocess.run(["dpkg-deb", "--extract", deb, root], check=True)
    check_desktop_entries(check, root)
    check_metainfo(check, root, version)
    check_icons(check, root)
    check_manual_pages(check, root)
    check_program_tables(check, root)
    check_first_start(check, root, args.work)

    for fault in check.faults:
        print("FAULT:", fault)
    print("%s: %s" % (os.path.basename(deb), "%d faults" % len(check.faults)
                      if check.faults else "as an installation needs"))
    return 1 if check.faults else 0


if __name__ == "__main__":
    sys.exit(main())
