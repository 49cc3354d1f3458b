#pragma once

// Both command-line tools read a table with an unknown code-page mark in the fallback page and
// say so once on standard error; a known mark or none says nothing, and the output is the same.

#include <QFile>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace testing_code_page {

struct Run {
    int status = -1;
    QString out, err;
};

// Writes each mark into pol's header at `polPath` and runs the tool through `run`.
inline void checkCodePageLine(const QString& polPath, const std::function<Run()>& run) {
    const Run plain = run();
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    const struct {
        char mark;
        QString err;
    } cases[] = {
        {'\xC8', {}},
        {'\0', {}},
        {'\xEE', QStringLiteral("Tabela pol.dbf ma nieznany znacznik strony kodowej 0xee; tekst "
                                "jest czytany w stronie windows-1250.\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.mark)));
        QFile pol(polPath);
        ASSERT_TRUE(pol.open(QIODevice::ReadWrite));
        ASSERT_TRUE(pol.seek(29));
        ASSERT_EQ(pol.write(&c.mark, 1), 1);
        pol.close();
        const Run r = run();
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, plain.out);
    }
}

} // namespace testing_code_page
