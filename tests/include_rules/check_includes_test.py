#!/usr/bin/python3
"""The include rule checker on a small made-up tree: each wrong arrow or module is caught."""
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
        """The faults of a fresh tree holding just these files."""
        src = tempfile.mkdtemp(dir=self.tmp.name)
        make_tree(src, files)
        return check_includes.check_sources(src, self.classes) + check_includes.check_links(src)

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
            "charts/a.cpp": '#include "platform/report/quick_report.h"\n#include <QDialog>\n',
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


if __name__ == "__main__":
    unittest.main()
