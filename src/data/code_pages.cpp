/*
 * Compares the code pages in which a data folder's tables are read and words the notices about
 * them. One walk over the readable tables feeds both the list of pages and the search for unknown
 * marks; the list is grouped by page, and a second group is what makes the mixed-pages message. A
 * page set for the folder ends both checks before a table is opened. Nothing is kept between
 * calls, so the answer follows the files as they are at that moment.
 */
#include "data/code_pages.h"

#include "data/agency_tables.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/table_error.h"

#include <algorithm>

namespace data {

namespace {

// Calls f for each agency table of the folder that can be read, in the order of
// agencyTableNames(); one that cannot is left to the run that reads it, which says what is
// wrong with it.
template <class F>
void forEachReadableTable(const QString& xdane, F&& f) {
    for (const QString& name : agencyTableNames()) {
        const QString path = findAgencyTable(xdane, name);
        if (path.isEmpty())
            continue;
        try {
            // No page is passed, so the reader reports the one its mark gives. f runs inside the
            // try too: a TableError it throws is dropped like one from opening.
            const table::DbfReader reader(path);
            f(reader);
        } catch (const table::TableError&) {
            // said by the run that reads it
        }
    }
}

} // namespace

std::vector<TablePage> markedPages(const QString& xdane) {
    std::vector<TablePage> out;
    forEachReadableTable(xdane, [&](const table::DbfReader& reader) {
        out.push_back({reader.fileName(), reader.codePage()});
    });
    return out;
}

std::optional<MixedPages> mixedPages(const QString& xdane,
                                     const std::optional<table::CodePage>& setting) {
    if (setting)
        return std::nullopt;
    struct Group {
        table::CodePage page;
        QStringList files;
    };
    std::vector<Group> groups;
    for (const TablePage& t : markedPages(xdane)) {
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const Group& x) { return x.page == t.page; });
        if (g == groups.end())
            groups.push_back({t.page, {t.fileName}});
        else
            g->files << t.fileName;
    }
    if (groups.size() < 2)
        return std::nullopt;
    // Most tables first; of as many, Windows-1250, the page of an unmarked table.
    const table::CodePage unmarked = table::CodePage::windows1250();
    // The front group must be the largest, as it becomes mostTables. With 852 and 1250 on two
    // tables each and a third page on one, 1250 comes first, then 852; other ties keep the order
    // in which the pages were met.
    std::stable_sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) {
        if (a.files.size() != b.files.size())
            return a.files.size() > b.files.size();
        return a.page == unmarked && !(b.page == unmarked);
    });
    QStringList parts;
    for (const Group& g : groups)
        parts << QStringLiteral("%1 – %2").arg(g.page.name(), g.files.join(QStringLiteral(", ")));
    return MixedPages{QStringLiteral("Tabele folderu danych podają różne strony kodowe: %1. Każda "
                                     "jest czytana w swojej stronie, więc kody z jednej tabeli "
                                     "mogą nie odnaleźć się w drugiej.")
                          .arg(parts.join(QStringLiteral("; "))),
                      groups.front().page};
}

QString mixedPagesLine(const MixedPages& mixed) {
    return mixed.text +
           QStringLiteral(" Jedną stronę dla wszystkich tabel ustala opcja --strona-kodowa "
                          "(np. --strona-kodowa %1) albo ustawienie folderu danych.")
               .arg(mixed.mostTables.number());
}

QStringList codePageNotices(const QString& xdane, const std::optional<table::CodePage>& setting) {
    QStringList notices;
    if (setting)
        return notices;
    forEachReadableTable(xdane, [&](const table::DbfReader& reader) {
        // The mark is padded to two hexadecimal digits: 5 reads 0x05.
        if (reader.codePageAssumed())
            notices << QStringLiteral("Tabela %1 ma nieznany znacznik strony kodowej 0x%2; tekst "
                                      "jest czytany w stronie %3.")
                           .arg(reader.fileName())
                           .arg(reader.layout().codePageMark, 2, 16, QLatin1Char('0'))
                           .arg(reader.codePage().name());
    });
    // The setting is empty by now, so the tables are opened a second time to compare their pages.
    if (const auto mixed = mixedPages(xdane, setting))
        notices << mixedPagesLine(*mixed);
    return notices;
}

} // namespace data
