// The key sets, the kept records and the join keys of the listing query: the bulk paths the
// threads feed must give what one key or record at a time gives.

#include "listings/cells.h"
#include "listings/kept_records.h"
#include "listings/key_set.h"
#include "platform/core/user_error.h"
#include "platform/table/dbf_writer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <sys/mman.h>

using listings::KeptRecords;
using listings::KeyList;
using listings::KeySet;
using listings::KeyShards;

namespace {

std::string keyOf(int i) {
    // Repeats, an empty key, keys that begin alike and one over eight bytes.
    switch (i % 7) {
    case 0:
        return std::to_string(i / 7);
    case 1:
        return std::to_string(i / 7) + " ";
    case 2:
        return "";
    case 3:
        return "klient-" + std::to_string(i % 500);
    default:
        return std::string(1, static_cast<char>('a' + i % 5)) + std::string(i % 11, '\xB3');
    }
}

} // namespace

// Lists of keys added in bulk, with the set growing under them many times, number each key
// as adding them one by one does, and look up the same afterwards.
TEST(KeySet, KeysAddedInBulkAreNumberedAsOneByOne) {
    for (int lists : {1, 3}) {
        KeySet single, bulk;
        std::vector<std::int64_t> want;
        std::vector<std::uint32_t> got;
        for (int l = 0; l < lists; ++l) {
            KeyList list;
            for (int i = l * 10000; i < (l + 1) * 10000; ++i) {
                list.push(keyOf(i));
                want.push_back(single.add(keyOf(i)));
            }
            ASSERT_EQ(list.size(), 10000u);
            EXPECT_EQ(list.at(5), keyOf(l * 10000 + 5));
            bulk.addAll(list, &got);
        }
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << "key " << i << " of " << lists << " lists";
        EXPECT_EQ(bulk.size(), single.size());
        for (int i = 0; i < 20000; i += 37)
            EXPECT_EQ(bulk.idOf(keyOf(i)), single.idOf(keyOf(i))) << i;
        EXPECT_EQ(bulk.idOf("not a key"), -1);
        for (int i = 0; i < 2000; ++i) {
            const std::string absent = "absent " + std::to_string(i);
            EXPECT_FALSE(bulk.contains(absent)) << absent;
            EXPECT_EQ(bulk.idOf(absent), -1) << absent;
            EXPECT_TRUE(bulk.contains(keyOf(i))) << i;
        }
        KeyList none;
        bulk.addAll(none); // nothing to number, no numbers asked for
        EXPECT_EQ(bulk.size(), single.size());
    }
}

// Records added in blocks of any size (empty ones too) and one at a time are found by their
// number, each in its block.
TEST(KeptRecords, RecordsAreFoundByTheirNumberAcrossBlocks) {
    constexpr int kLength = 5;
    auto record = [](int n) {
        std::string r = std::to_string(n);
        r.resize(kLength, '.');
        return r;
    };
    KeptRecords kept;
    kept.setLength(kLength);
    int n = 0;
    for (int size : {3, 0, 1, 7, 0, 2}) {
        std::vector<char> block;
        for (int i = 0; i < size; ++i, ++n) {
            const std::string r = record(n);
            block.insert(block.end(), r.begin(), r.end());
        }
        kept.add(std::move(block));
    }
    for (int i = 0; i < 4; ++i, ++n)
        kept.addOne(record(n).c_str());
    ASSERT_EQ(kept.count(), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(std::string(kept.at(i), kLength), record(i)) << "record " << i;

    KeptRecords oneByOne;
    oneByOne.setLength(kLength);
    for (int i = 0; i < 3; ++i)
        oneByOne.addOne(record(i).c_str());
    EXPECT_EQ(std::string(oneByOne.at(2), kLength), record(2));
}

// Numbers that differ in their low bits only, in their high bits only, and zero: each is new
// once, whatever the set has grown through.
TEST(NumberSet, EachNumberIsNewOnceAcrossGrowth) {
    listings::NumberSet set;
    std::vector<std::uint64_t> numbers = {0, 1, ~0ULL, 1ULL << 63};
    for (std::uint64_t i = 0; i < 5000; ++i) {
        numbers.push_back(i + 2);
        numbers.push_back((i + 1) << 45); // the top part of a row's numbers alone
        numbers.push_back(i * 0x9E3779B97F4A7C15ULL);
    }
    std::set<std::uint64_t> distinct;
    for (std::uint64_t n : numbers)
        EXPECT_EQ(set.insert(n), distinct.insert(n).second) << n;
    for (std::uint64_t n : numbers)
        EXPECT_FALSE(set.insert(n)) << n;
    EXPECT_EQ(set.size(), distinct.size());
}

// Room made beforehand changes no number and no lookup.
TEST(KeySet, RoomMadeBeforehandKeepsTheNumbers) {
    KeySet plain, roomy;
    roomy.reserve(30000);
    roomy.reserve(10); // less than there is room for: nothing to do
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(roomy.add(keyOf(i)), plain.add(keyOf(i))) << i;
    EXPECT_EQ(roomy.size(), plain.size());
    roomy.reserve(roomy.size() * 3); // with keys in it
    for (int i = 0; i < 20000; i += 13)
        EXPECT_EQ(roomy.idOf(keyOf(i)), plain.idOf(keyOf(i))) << i;
}

// Keys numbered on several threads: the same key always has the same number, different keys
// different numbers, and the numbers fill 0 to the count, whatever the threads.
TEST(KeySet, KeysNumberedSideBySideAreNumberedOnePerKey) {
    for (int workers : {1, 2, 5, 16}) {
        std::vector<KeyList> lists(3);
        for (int i = 0; i < 60000; ++i)
            lists[static_cast<size_t>(i % 3 == 0 ? 0 : i % 7 == 0 ? 1 : 2)].push(keyOf(i));
        std::vector<std::uint32_t> ids;
        const std::uint32_t count = KeySet::numberAll(lists, ids, workers);
        std::map<std::string, std::uint32_t> numberOf;
        std::set<std::uint32_t> numbers;
        size_t k = 0;
        for (const KeyList& l : lists) {
            for (size_t i = 0; i < l.size(); ++i, ++k) {
                ASSERT_LT(ids[k], count) << workers << " workers";
                auto [it, fresh] = numberOf.emplace(std::string(l.at(i)), ids[k]);
                EXPECT_EQ(it->second, ids[k]) << "key " << k << ", " << workers << " workers";
                if (fresh) {
                    EXPECT_TRUE(numbers.insert(ids[k]).second) << "number given twice";
                }
            }
        }
        EXPECT_EQ(k, ids.size());
        EXPECT_EQ(static_cast<size_t>(count), numberOf.size()) << workers << " workers";
    }
}

// Keys numbered in shards: each key's number is the one a lookup finds, equal keys (in one
// list or in two) share it, the numbers fill 0 to size() less one, keys never given are not
// found, and numbering again forgets the keys before. A few keys go to one shard only.
TEST(KeyShards, NumbersAreTheOnesLookupsFind) {
    // Different keys, short and long, some alike in their first bytes.
    auto keyAt = [](int i) {
        return std::string(static_cast<size_t>(i % 13), 'x') + std::to_string(i);
    };
    for (const int keys : {50, 60000}) {
        for (int workers : {1, 2, 5, 16}) {
            std::vector<KeyList> lists(3);
            for (int i = 0; i < keys; ++i) {
                // Every fifth key comes again in another list.
                lists[static_cast<size_t>(i % 3)].push(keyAt(i));
                if (i % 5 == 0)
                    lists[static_cast<size_t>((i + 1) % 3)].push(keyAt(i));
            }
            KeyShards shards;
            std::vector<std::vector<std::uint32_t>> ids;
            shards.numberAll(lists, ids, workers);
            ASSERT_EQ(ids.size(), lists.size());
            EXPECT_EQ(shards.size(), static_cast<size_t>(keys)) << workers << " workers";
            std::map<std::string, std::uint32_t> numberOf;
            std::set<std::uint32_t> numbers;
            for (size_t l = 0; l < lists.size(); ++l) {
                ASSERT_EQ(ids[l].size(), lists[l].size());
                for (size_t i = 0; i < lists[l].size(); ++i) {
                    const std::uint32_t n = ids[l][i];
                    ASSERT_LT(n, shards.size()) << workers << " workers";
                    EXPECT_EQ(shards.idOf(lists[l].at(i)), static_cast<std::int64_t>(n));
                    auto [it, fresh] = numberOf.emplace(std::string(lists[l].at(i)), n);
                    EXPECT_EQ(it->second, n) << "key " << it->first << ", " << workers;
                    if (fresh) {
                        EXPECT_TRUE(numbers.insert(n).second) << "number given twice";
                    }
                }
            }
            EXPECT_EQ(numberOf.size(), static_cast<size_t>(keys));
            EXPECT_EQ(shards.idOf(keyAt(keys)), -1);
            EXPECT_EQ(shards.idOf(""), -1);

            std::vector<KeyList> other(1);
            other[0].push("inny");
            shards.numberAll(other, ids, workers);
            EXPECT_EQ(shards.size(), 1u);
            EXPECT_EQ(shards.idOf("inny"), 0);
            EXPECT_EQ(shards.idOf(keyAt(0)), -1);
        }
    }
    EXPECT_EQ(KeyShards().idOf(keyAt(0)), -1);
    EXPECT_EQ(KeyShards().size(), 0u);
}

// Join keys as stored are the field's bytes without trailing blanks, never decoded; keys for
// decoded text are UTF-8. Stored keys are only safe between tables of one page in which every
// byte is a character of its own.
TEST(CellReader, StoredKeysAreTheBytesWithoutTrailingBlanks) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kl.dbf"));
    table::DbfWriter::create(path, {table::Column::character("nrkl", 8)});
    table::DbfWriter(path).append({table::Value::text(QStringLiteral("Łódź"))});
    table::DbfReader reader(path);
    QByteArray record;
    ASSERT_TRUE(reader.readRecord(0, record));
    listings::CellReader cells(reader);
    EXPECT_EQ(cells.key(0, record.constData()), "\xC5\x81\xC3\xB3"
                                                "d\xC5\xBA"); // decoded
    cells.useStoredKeys(true);
    EXPECT_EQ(cells.key(0, record.constData()), "\xA3\xF3"
                                                "d\x9F"); // windows-1250 bytes
    EXPECT_EQ(cells.textKey(0, record.constData()), "\xC5\x81\xC3\xB3"
                                                    "d\xC5\xBA");

    const listings::Utf8Decoder windows(table::CodePage::windows1250());
    const listings::Utf8Decoder dos(table::CodePage::fromMark(0x64));
    EXPECT_TRUE(windows.oneToOne());
    EXPECT_TRUE(windows == listings::Utf8Decoder(table::CodePage::fromMark(0xC8)));
    EXPECT_FALSE(windows == dos);
}

// Keys past what 32-bit ends can hold are refused with a Polish message the window shows,
// not a library's English. The key is a view of pages never touched: nothing is copied.
TEST(KeyList, KeysPastFourGigabytesAreRefusedInPolish) {
    constexpr size_t kSize = (size_t{1} << 32) + 4096;
    void* pages =
        ::mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pages == MAP_FAILED)
        GTEST_SKIP() << "no room for a view of 4 GB here";
    listings::KeyList keys;
    try {
        keys.push(std::string_view(static_cast<const char*>(pages), kSize));
        ADD_FAILURE() << "taken";
    } catch (const UserError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Zestawienie jest za duże")))
            << e.message().toStdString();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not a message for the user: " << e.what();
    }
    EXPECT_EQ(keys.size(), 0u);
    ::munmap(pages, kSize);
}
