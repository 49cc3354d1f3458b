// Every example template of the generated sample agency runs from the command line.

#include "listings/szablon.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Generates a sample agency with the sample-data tool, then runs ridarud-cli twice for each
// example template: once for rows on standard output, once for a PDF file. runTool brings each
// run's exit code and both streams back in an Output, so a failed check can print what the tool
// said. The data step has to succeed first, because the templates are read from the program folder
// it fills.
struct Output {
    int status;
    QByteArray out, err;
};

Output runTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(qEnvironmentVariable("TALVEN_BIN") + QLatin1Char('/') + tool, args);
    // A run may take 300000 ms, five minutes. EXPECT is used because an ASSERT cannot stand in a
    // function that returns a value.
    EXPECT_TRUE(p.waitForFinished(300000)) << tool.toStdString();
    // A crashed process has no meaningful exit code, so it becomes -1 and cannot pass for status
    // 0.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

TEST(SampleAgency, EveryExampleTemplateRunsFromTheCommandLine) {
    ASSERT_FALSE(qEnvironmentVariable("TALVEN_BIN").isEmpty());
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("agencja"));
    const QString program = dir.filePath(QStringLiteral("program"));
    auto gen = runTool(QStringLiteral("sample-data"),
                       {QStringLiteral("--out"), data, QStringLiteral("--policies"),
                        QStringLiteral("3000"), QStringLiteral("--seed"), QStringLiteral("11"),
                        QStringLiteral("--program"), program});
    ASSERT_EQ(gen.status, 0) << gen.err.toStdString();

    int examples = 0;
    for (const auto& row : listings::Szablon(program).rows()) {
        if (row.isNowe())
            continue;
        ++examples;
        SCOPED_TRACE(row.tytul.toStdString());
        auto csv = runTool(QStringLiteral("ridarud-cli"), {QStringLiteral("--program"), program,
                                                           QStringLiteral("--szablon"), row.tytul});
        EXPECT_EQ(csv.status, 0) << csv.err.toStdString();
        QStringList lines = QString::fromUtf8(csv.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2) << "no rows";
        // One heading per chosen field that is in the field list, and as many fields per row.
        const qsizetype columns = lines[0].count(QLatin1Char(';')) + 1;
        // Separators plus one give the columns: "a;b;c" has two semicolons and three fields.
        EXPECT_EQ(columns, row.definition.dd.size());
        EXPECT_EQ(lines[1].count(QLatin1Char(';')) + 1, columns) << lines[1].toStdString();

        // The counter gives each template its own file, so the size check cannot pass on an
        // earlier template's report.
        const QString pdf = dir.filePath(QStringLiteral("raport%1.pdf").arg(examples));
        auto report = runTool(QStringLiteral("ridarud-cli"),
                              {QStringLiteral("--program"), program, QStringLiteral("--szablon"),
                               row.tytul, QStringLiteral("--wyjscie"), QStringLiteral("pdf"),
                               QStringLiteral("--plik"), pdf});
        EXPECT_EQ(report.status, 0) << report.err.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
    }
    // Without this the test would pass when the loop met no example at all.
    EXPECT_GE(examples, 2);
}

} // namespace
