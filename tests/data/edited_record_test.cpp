// Buffered changes to the current record, the correspondence address copied and cleared.

#include "data/client_address.h"
#include "data/edited_record.h"
#include "platform/table/table_error.h"

#include <gtest/gtest.h>

namespace {

using table::Column;
using table::Value;

// Builds a client table with a residence address and, in the fields ending in 1, a correspondence
// address. Row 0 stays blank and row 1 is filled and made current, so a test can move to another
// record and tell the two apart. Text comes back padded to the field width, which is why the tests
// trim what they read from the table.
table::WorkTable clients() {
    std::vector<Column> cols;
    for (const char* f : {"kod", "kod_1"})
        cols.push_back(Column::character(QString::fromLatin1(f), 6));
    for (const char* f : {"msc", "msc_1"})
        cols.push_back(Column::character(QString::fromLatin1(f), 30));
    for (const char* f : {"ul", "ul_1", "nr_dom", "nr_dom1", "nr_m", "nr_m1"})
        cols.push_back(Column::character(QString::fromLatin1(f), 40));
    table::WorkTable t(QStringLiteral("kl"), cols);
    t.appendRow();
    const int r = t.appendRow();
    for (const auto& [f, v] : {std::pair{"kod", "32-020"},
                               {"msc", "WIELICZKA"},
                               {"ul", "Długa"},
                               {"nr_dom", "12A"},
                               {"nr_m", "3"},
                               {"kod_1", "00-950"},
                               {"msc_1", "WARSZAWA"},
                               {"ul_1", "Krucza"}})
        t.setValue(r, QString::fromLatin1(f), Value::text(QString::fromUtf8(v)));
    t.goTo(r);
    return t;
}

// A set value is visible through the edited record at once, but the table keeps "Długa" until
// commit writes it and empties the buffer.
TEST(EditedRecord, ChangesWaitForTheCommit) {
    auto t = clients();
    data::EditedRecord kl(t);
    kl.set(QStringLiteral("ul"), Value::text(QStringLiteral("Krótka")));
    EXPECT_EQ(kl.text(QStringLiteral("ul")), QStringLiteral("Krótka"));
    EXPECT_EQ(t.value(1, QStringLiteral("ul")).toText().trimmed(), QStringLiteral("Długa"));
    kl.commit();
    EXPECT_FALSE(kl.hasPending());
    EXPECT_EQ(t.value(1, QStringLiteral("ul")).toText().trimmed(), QStringLiteral("Krótka"));
}

// A commit must not overwrite what someone else stored in the same field, nor write to a removed
// record. It throws and keeps the pending changes, so the user's typing is not lost.
TEST(EditedRecord, CommitRefusedKeepsTheChanges) {
    auto otherUser = [](table::WorkTable& t) {
        t.setValue(1, QStringLiteral("ul"), Value::text(QStringLiteral("Polna")));
    };
    struct Case {
        const char* why;
        bool typedFirst; // the user's change before or after the other one
        std::function<void(table::WorkTable&)> meanwhile;
    };
    const Case cases[] = {
        {"changed by someone else while typed", true, otherUser},
        {"changed by someone else since it was shown", false, otherUser},
        {"the record removed", true, [](table::WorkTable& t) { t.removeRow(1); }},
    };
    for (const auto& c : cases) {
        auto t = clients();
        data::EditedRecord kl(t);
        // Fixes the values to compare with at commit. Without it, the case typed after the other
        // change would have nothing to show that "Długa" had already become "Polna".
        kl.snapshot(); // the record as the user sees it
        const auto type = [&] {
            kl.set(QStringLiteral("ul"), Value::text(QStringLiteral("Krótka")));
        };
        // The same edit runs before or after the other change, depending on the case.
        if (c.typedFirst)
            type();
        c.meanwhile(t);
        if (!c.typedFirst)
            type();
        EXPECT_THROW(kl.commit(), table::TableError) << c.why;
        EXPECT_TRUE(kl.hasPending()) << c.why;
    }
    // Another field changed meanwhile does not stand in the way.
    auto t = clients();
    // No snapshot here: the conflict check looks at the fields being written, so a new msc does
    // not block a pending ul, and both changes end up in the table.
    data::EditedRecord kl(t);
    kl.set(QStringLiteral("ul"), Value::text(QStringLiteral("Krótka")));
    t.setValue(1, QStringLiteral("msc"), Value::text(QStringLiteral("SKAWINA")));
    EXPECT_NO_THROW(kl.commit());
    EXPECT_EQ(t.value(1, QStringLiteral("ul")).toText().trimmed(), QStringLiteral("Krótka"));
    EXPECT_EQ(t.value(1, QStringLiteral("msc")).toText().trimmed(), QStringLiteral("SKAWINA"));
}

// Writing needs both a known field and a current record and throws without either. Reading with no
// current record just gives an empty text.
TEST(EditedRecord, NoCurrentRecordOrFieldIsAnError) {
    auto t = clients();
    data::EditedRecord kl(t);
    EXPECT_THROW(kl.set(QStringLiteral("brak"), Value::text(QStringLiteral("x"))),
                 table::TableError);
    t.goTo(-1);
    EXPECT_EQ(kl.text(QStringLiteral("ul")), QString());
    EXPECT_THROW(kl.set(QStringLiteral("ul"), Value::text(QStringLiteral("x"))), table::TableError);
}

TEST(EditedRecord, PendingChangesBelongToTheirRecord) {
    auto t = clients();
    data::EditedRecord kl(t);
    kl.set(QStringLiteral("ul"), Value::text(QStringLiteral("Krótka")));
    // Moving away neither drops nor carries over the pending change: it stays bound to row 1, and
    // row 0 shows its own blank street.
    t.goTo(0);
    EXPECT_EQ(kl.text(QStringLiteral("ul")), QString()) << "another record shows its own";
    // Commit runs while row 0 is current and must still write to row 1, where the change was
    // typed.
    kl.commit();
    EXPECT_EQ(t.value(1, QStringLiteral("ul")).toText().trimmed(), QStringLiteral("Krótka"));
    EXPECT_EQ(t.value(0, QStringLiteral("ul")).toText().trimmed(), QString());
}

// Both address helpers go through the edited record, so they see pending values and their own
// results wait for the commit too.
TEST(ClientAddress, CopyAndClearTheCorrespondenceAddress) {
    auto t = clients();
    data::EditedRecord kl(t);
    kl.set(QStringLiteral("ul"), Value::text(QStringLiteral("Krótka"))); // pending, copied as shown
    data::copyResidence(kl);
    // The street is the pending "Krótka", not the stored "Długa". The house and flat numbers fill
    // correspondence fields that were blank before.
    const std::pair<const char*, const char*> copied[] = {{"kod_1", "32-020"},
                                                          {"msc_1", "WIELICZKA"},
                                                          {"ul_1", "Krótka"},
                                                          {"nr_dom1", "12A"},
                                                          {"nr_m1", "3"}};
    for (const auto& [f, v] : copied)
        EXPECT_EQ(kl.text(QString::fromLatin1(f)), QString::fromUtf8(v)) << f;
    EXPECT_EQ(t.value(1, QStringLiteral("ul_1")).toText().trimmed(), QStringLiteral("Krucza"))
        << "nothing stored before the commit";
    // Clearing replaces the copied values while they are still pending, so the commit stores
    // blanks and the copy never reaches the table.
    data::clearCorrespondence(kl);
    kl.commit();
    for (const auto& [f, v] : copied)
        EXPECT_EQ(t.value(1, QString::fromLatin1(f)).toText().trimmed(), QString()) << f;
    // Clearing must stop at the correspondence fields; the residence postcode stays.
    EXPECT_EQ(t.value(1, QStringLiteral("kod")).toText().trimmed(), QStringLiteral("32-020"));
}

} // namespace
