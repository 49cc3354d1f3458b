#!/usr/bin/python3
"""The include rule checker on small made-up trees: each wrong arrow, module, loop between
folders, folder order and program link is caught, and the right ones pass."""
import os
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

QT_HEADERS = {"QtCore": ["QString"], "QtGui": ["QColor", "QPainter", "QImage", "QClipboard"],
              "QtWidgets": ["QWidget", "QDialog"], "QtPrintSupport": ["QPrinter"]}


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))


class IncludeRules(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.qt = os.path.join(self.tmp.name, "qt6")
        for module, names in QT_HEADERS.items():
            os.makedirs(os.path.join(self.qt, module))
            for name in names:
                open(os.path.join(self.qt, module, name), "w").close()
        self.classes = check_includes.qt_classes([self.qt])

    def tearDown(self):
        self.tmp.cleanup()

    def faults(self, files):
        """The faults of a fresh src/ tree holding just these files."""
        src = tempfile.mkdtemp(dir=self.tmp.name)
        make_tree(src, files)
        return (check_includes.check_sources(src, self.classes) + check_includes.check_links(src)
                + check_includes.check_loops(src))

    def build_faults(self, files):
        """The faults of the folder order and the programs' links of a fresh tree; the paths
        are from its root (CMakeLists.txt, src/..., apps/...)."""
        root = tempfile.mkdtemp(dir=self.tmp.name)
        make_tree(root, files)
        src = os.path.join(root, "src")
        return check_includes.check_order(root, src) + check_includes.check_programs(root, src)

    def test_each_wrong_include_is_named_with_its_file_and_line(self):
        cases = [
            ("platform/table/a.h", '#include "stats/totals.h"\n', "platform (platform/table) includes computation"),
            ("platform/ui/a.h", '#include "listings/windows/w.h"\n', "platform (platform/ui) includes window code"),
            ("stats/a.cpp", '#include <QString>\n#include "stats/windows/w.h"\n', "a.cpp:2"),
            ("startup/a.h", '#include "classes/named.h"\n', "computation (startup) includes window code"),
            ("stats/a.h", "#include <QWidget>\n", "stats may not use QtWidgets"),
            ("data/a.h", "#include <QtGui/QColor>\n", "data may not use QtGui"),
            ("listings/a.cpp", "  #  include <QImage>\n", "listings may not use QtGui"),
            ("platform/office/a.cpp", "#include <QPainter>\n", "platform/office may not use QtGui"),
            ("platform/report/a.cpp", "#include <QDialog>\n", "platform/report may not use QtWidgets"),
            ("platform/chart/a.cpp", "#include <QWidget>\n", "platform/chart may not use QtWidgets"),
            ("platform/chart/a.cpp", "#include <QPrinter>\n", "platform/chart may not use QtPrintSupport"),
            ("platform/chart/a.cpp", '#include "platform/chart/widgets/chart_widget.h"\n',
             "platform/chart may not use QtPrintSupport, QtWidgets, which platform/chart/widgets needs"),
            ("platform/ui/a.cpp", '#include "platform/ui/widgets/widget_dialogs.h"\n',
             "platform/ui may not use"),
            ("stats/a.cpp", '#include "platform/chart/chart.h"\n', "stats may not use"),
            ("charts/a.cpp", "#include <QDialog>\n", "charts may not use QtWidgets"),
            ("charts/a.cpp", "#include <QPrinter>\n", "charts may not use QtPrintSupport"),
            ("charts/a.h", '#include "charts/windows/moja.h"\n',
             "computation (charts) includes window code (charts/windows)"),
            ("charts/a.cpp", '#include "platform/report/quick_report.h"\n',
             "charts may not use QtPrintSupport, which platform/report needs"),
            ("stats/a.h", '#include "charts/chart_setup.h"\n', "stats may not use QtGui, which charts needs"),
            ("misc/a.h", "#include <QString>\n", "lies in no known folder"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel=rel, text=text):
                found = self.faults({rel: text})
                self.assertEqual(len(found), 1, found)
                self.assertIn(expected, found[0])
                self.assertIn("src/" + rel, found[0])

    def test_arrows_pointing_down_and_allowed_modules_pass(self):
        self.assertEqual(self.faults({
            "platform/table/a.h": '#include <QString>\n#include "platform/core/user_error.h"\n',
            "platform/report/a.cpp": "#include <QPainter>\n#include <QPrinter>\n",
            "platform/chart/a.cpp": "#include <QImage>\n#include <QClipboard>\n",
            "platform/chart/widgets/a.cpp": '#include <QWidget>\n#include "platform/chart/chart.h"\n',
            "platform/ui/widgets/a.cpp": '#include <QDialog>\n#include "platform/ui/dialogs.h"\n',
            "stats/a.cpp": '#include "data/program.h"\n#include "platform/table/work_table.h"\n'
                           '#include <vector>\n#include "local.h"\n',
            "stats/windows/a.cpp": '#include "stats/request.h"\n#include "classes/named.h"\n'
                                   '#include <QWidget>\n#include "platform/chart/chart.h"\n',
            "charts/a.cpp": '#include "stats/request.h"\n#include "platform/chart/chart.h"\n'
                            '#include <QImage>\n',
            "charts/windows/a.cpp": '#include "charts/a.h"\n#include "stats/windows/picker.h"\n'
                                    '#include "platform/report/quick_report.h"\n#include <QDialog>\n',
            # A library's own subfolder is part of it: its files and the library's may include
            # each other.
            "listings/query/join.cpp": '#include "listings/template.h"\n',
            "listings/run.cpp": '#include "listings/query/join.h"\n',
            "classes/a.cpp": '#include "platform/ui/widgets/widget_dialogs.h"\n',
            "listings/a.h": "// #include <QWidget> in a comment is no include\n",
        }), [])

    def test_link_lines_keep_core_libraries_off_gui_and_widgets(self):
        cases = [
            ("stats", "talven_library(stats SOURCES a.cpp LIBS data Qt6::Core Qt6::Widgets)", "links Qt6::Widgets"),
            ("platform/table", "talven_library(platform_table SOURCES a.cpp\n  LIBS Qt6::Gui)", "links Qt6::Gui"),
            ("listings", "talven_library(listings SOURCES a.cpp LIBS platform_report)", "links platform_report"),
            ("data", "talven_library(data SOURCES a.cpp)\ntarget_link_libraries(data PRIVATE Qt6::PrintSupport)",
             "links Qt6::PrintSupport"),
        ]
        report = {"platform/report/CMakeLists.txt":
                  "talven_library(platform_report SOURCES r.cpp LIBS Qt6::Gui Qt6::PrintSupport)"}
        for folder, text, expected in cases:
            with self.subTest(folder=folder):
                found = self.faults(dict(report, **{folder + "/CMakeLists.txt": text}))
                self.assertEqual(len(found), 1, found)
                self.assertIn(expected, found[0])
        self.assertEqual(self.faults(dict(report, **{
            "stats/windows/CMakeLists.txt":
                "talven_library(stats_windows SOURCES w.cpp LIBS stats platform_report Qt6::Widgets)",
            "stats/CMakeLists.txt": "talven_library(stats SOURCES a.cpp LIBS Qt6::Core) # Qt6::Widgets",
        })), [])

    def test_a_loop_between_folders_is_named_with_the_lines_that_make_it(self):
        cases = [
            # The criteria window opening the chart window while the chart includes the
            # statistics: stats/ and charts/ as wholes depend on each other.
            ({"stats/windows/w.cpp": '#include "charts/windows/moja.h"\n',
              "charts/setup.h": '#include <QString>\n#include "stats/request.h"\n'},
             "charts -> stats -> charts",
             ["src/charts/setup.h:2", "src/stats/windows/w.cpp:1"]),
            # Two computation folders, each arrow allowed on its own.
            ({"stats/a.h": '#include "data/b.h"\n', "data/b.cpp": '#include "stats/a.h"\n'},
             "data -> stats -> data", ["src/data/b.cpp:1", "src/stats/a.h:1"]),
            # Inside platform/: only a look one level down sees it.
            ({"platform/ui/widgets/a.cpp": '#include "platform/chart/widgets/w.h"\n',
              "platform/chart/widgets/w.cpp": '#include "platform/ui/widgets/b.h"\n'},
             "platform/chart -> platform/ui -> platform/chart",
             ["src/platform/chart/widgets/w.cpp:1", "src/platform/ui/widgets/a.cpp:1"]),
            # Through three folders, one arrow a link line.
            ({"listings/a.cpp": '#include "startup/s.h"\n',
              "startup/s.cpp": '#include "data/d.h"\n',
              "data/CMakeLists.txt": "talven_library(data SOURCES d.cpp LIBS listings Qt6::Core)",
              "listings/CMakeLists.txt": "talven_library(listings SOURCES a.cpp LIBS Qt6::Core)"},
             "data -> listings -> startup -> data",
             ["src/data/CMakeLists.txt: data links listings", "src/listings/a.cpp:1",
              "src/startup/s.cpp:1"]),
        ]
        for files, loop, lines in cases:
            with self.subTest(loop=loop):
                found = self.faults(files)
                self.assertEqual(len(found), 1, found)
                self.assertIn("folders in a loop: " + loop, found[0])
                for line in lines:
                    self.assertIn(line, found[0])

    def test_the_library_folders_are_listed_in_the_order_of_their_links(self):
        libraries = {
            "src/stats/CMakeLists.txt": "talven_library(stats SOURCES a.cpp LIBS Qt6::Core)",
            "src/charts/CMakeLists.txt": "talven_library(charts SOURCES c.cpp LIBS stats Qt6::Gui)",
            "src/stats/windows/CMakeLists.txt":
                "talven_library(stats_windows SOURCES w.cpp LIBS charts stats Qt6::Widgets)",
        }

        def listed(*folders):
            return ("# Libraries, from the platform up\nforeach(dir\n"
                    + "".join(f"        src/{f}\n" for f in folders) + ")\nendforeach()\n"
                    "foreach(dir apps tools)\nendforeach()\n")

        cases = [
            (listed("stats", "stats/windows", "charts"),
             ["CMakeLists.txt: src/stats/windows comes before src/charts, which its library "
              "stats_windows links"]),
            (listed("charts", "stats", "stats/windows"),
             ["CMakeLists.txt: src/charts comes before src/stats, which its library charts links"]),
            (listed("stats", "stats/windows"),
             ["CMakeLists.txt: src/charts (library charts) is not in the list of library folders"]),
            ("project(x)\n", ["CMakeLists.txt: no foreach(dir src/...) list of the library folders"]),
            (listed("stats", "charts", "stats/windows", "listings"), []),
        ]
        programs = {"apps/wykresy-cli/CMakeLists.txt": "add_executable(wykresy-cli main.cpp)",
                    "apps/ridarud-cli/CMakeLists.txt": "add_executable(ridarud-cli main.cpp)"}
        for top, expected in cases:
            with self.subTest(top=top):
                self.assertEqual(self.build_faults(
                    dict(libraries, **programs, **{"CMakeLists.txt": top})), expected)

    def test_the_command_line_programs_link_no_window_modules_through_any_library(self):
        tree = {
            "CMakeLists.txt": "foreach(dir\n src/platform/report src/charts src/charts/windows\n"
                              " src/listings)\nendforeach()\n",
            "src/platform/report/CMakeLists.txt":
                "talven_library(platform_report SOURCES r.cpp LIBS Qt6::Gui Qt6::PrintSupport)",
            "src/charts/CMakeLists.txt": "talven_library(charts SOURCES c.cpp LIBS Qt6::Gui)",
            "src/charts/windows/CMakeLists.txt":
                "talven_library(charts_windows SOURCES m.cpp LIBS charts Qt6::Widgets)",
            "src/listings/CMakeLists.txt": "talven_library(listings SOURCES l.cpp LIBS Qt6::Core)",
            "apps/ridarud-cli/CMakeLists.txt":
                "add_executable(ridarud-cli main.cpp)\n"
                "target_link_libraries(ridarud-cli PRIVATE listings platform_report)",
        }

        def wykresy_cli(links, more=""):
            return {"apps/wykresy-cli/CMakeLists.txt":
                    "add_executable(wykresy-cli main.cpp cli.cpp)\n" + more
                    + f"target_link_libraries(wykresy-cli PRIVATE {links})\n"}

        cases = [
            (wykresy_cli("charts_windows"),
             ["apps/wykresy-cli/CMakeLists.txt: wykresy-cli links Qt6::Widgets through "
              "charts_windows, which a command-line program may not use"]),
            (wykresy_cli("charts platform_report"),
             ["apps/wykresy-cli/CMakeLists.txt: wykresy-cli links Qt6::PrintSupport through "
              "platform_report, which a command-line program may not use"]),
            (wykresy_cli("charts Qt6::Widgets"),
             ["apps/wykresy-cli/CMakeLists.txt: wykresy-cli links Qt6::Widgets, which a "
              "command-line program may not use"]),
            # A library of the program's own folder passes on what it links.
            (wykresy_cli("cli_core", "add_library(cli_core STATIC cli.cpp)\n"
                                     "target_link_libraries(cli_core PUBLIC charts_windows)\n"),
             ["apps/wykresy-cli/CMakeLists.txt: wykresy-cli links Qt6::Widgets through "
              "cli_core -> charts_windows, which a command-line program may not use"]),
            ({}, ["apps/: no program wykresy-cli to check"]),
            (wykresy_cli("charts Qt6::Core Qt6::Gui"), []),
        ]
        for files, expected in cases:
            with self.subTest(files=files):
                self.assertEqual(self.build_faults(dict(tree, **files)), expected)


if __name__ == "__main__":
    unittest.main()
