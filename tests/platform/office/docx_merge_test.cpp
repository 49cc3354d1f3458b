#include "platform/office/docx_merge.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(MergeFieldName, IsTheWordAfterMergefieldOrTheQuotedNameWhateverTheSwitches) {
    struct Case {
        const char* what;
        QString instruction;
        QString name;
    };
    const std::vector<Case> cases = {
        {"plain", QStringLiteral(" MERGEFIELD Nazwisko "), QStringLiteral("Nazwisko")},
        {"with a format switch", QStringLiteral(" MERGEFIELD  Przypis \\* MERGEFORMAT "),
         QStringLiteral("Przypis")},
        {"the keyword in any case", QStringLiteral("mergefield miasto"), QStringLiteral("miasto")},
        {"a switch with a quoted text", QStringLiteral("MERGEFIELD Imie \\b \"Pan \" \\f \",\""),
         QStringLiteral("Imie")},
        {"a quoted name with blanks", QStringLiteral(" MERGEFIELD \"Nazwisko klienta\" \\* Upper"),
         QStringLiteral("Nazwisko klienta")},
        {"a quote never closed", QStringLiteral("MERGEFIELD \"Nazwisko klienta"),
         QStringLiteral("Nazwisko klienta")},
        {"an empty quoted name", QStringLiteral("MERGEFIELD \"\" Reszta"), QString()},
        {"Polish letters", QString::fromUtf8("MERGEFIELD Miejscowość"),
         QString::fromUtf8("Miejscowość")},
        {"tabs, line ends and form feeds part the words",
         QStringLiteral("\tMERGEFIELD\tKod\npocztowy"), QStringLiteral("Kod")},
        {"a vertical tab parts them too", QStringLiteral("MERGEFIELD\x0BKod\x0Cx"),
         QStringLiteral("Kod")},
        {"a no-break space belongs to the name",
         QString::fromUtf8("MERGEFIELD Kod\u00A0pocztowy \\* MERGEFORMAT"),
         QString::fromUtf8("Kod\u00A0pocztowy")},
        {"a no-break space after the keyword is trimmed from the name",
         QString::fromUtf8("MERGEFIELD \u00A0Kod"), QStringLiteral("Kod")},
        {"a no-break space never parts the keyword", QString::fromUtf8("MERGEFIELD\u00A0Kod"),
         QString()},
        {"the keyword alone", QStringLiteral(" MERGEFIELD "), QString()},
        {"the keyword with nothing after but blanks", QStringLiteral("MERGEFIELD \t "), QString()},
        {"another field", QStringLiteral(" PAGE \\* MERGEFORMAT "), QString()},
        {"a longer keyword", QStringLiteral("MERGEFIELDS Nazwisko"), QString()},
        {"a keyword glued to the name", QStringLiteral("MERGEFIELDNazwisko x"), QString()},
        {"nothing", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(office::mergeFieldName(c.instruction).toStdString(), c.name.toStdString());
    }
}

} // namespace
