/*
 * Checks that a pool of byte arrays hands a buffer out again only once no other copy shares it,
 * and that it keeps at most as many texts as it was made for.
 */
#include "listings/text_pool.h"

#include <gtest/gtest.h>

namespace {

TEST(TextPool, ReusesATextOnlyOnceNoOtherCopyHoldsIt) {
    listings::TextPool pool(4);
    EXPECT_TRUE(pool.take().isEmpty());
    QByteArray text(1000, 'x');
    // The address stands for the buffer; constData() is read because data() would detach a shared
    // array and change it.
    const char* memory = text.constData();
    QByteArray writer = text; // still queued for writing
    pool.giveBack(text);
    // Drops the test's own copy, leaving writer as the holder outside the pool.
    text = QByteArray();
    EXPECT_NE(pool.take().constData(), memory) << "handed out while the writer holds it";
    EXPECT_EQ(writer, QByteArray(1000, 'x')) << "the writer's bytes changed";
    writer = QByteArray();
    QByteArray again = pool.take();
    EXPECT_EQ(again.constData(), memory);
    EXPECT_TRUE(again.isEmpty());
    EXPECT_GE(again.capacity(), 1000);
    EXPECT_TRUE(pool.take().isEmpty());
    EXPECT_NE(pool.take().constData(), memory) << "handed out twice";
}

TEST(TextPool, KeepsNoMoreThanItsNumberOfTexts) {
    listings::TextPool pool(2);
    std::vector<const char*> memory;
    for (int i = 0; i < 3; ++i) {
        QByteArray t(100, 'a');
        memory.push_back(t.constData());
        pool.giveBack(t);
    }
    const QByteArray first = pool.take(), second = pool.take(), third = pool.take();
    EXPECT_EQ(first.constData(), memory[0]);
    EXPECT_EQ(second.constData(), memory[1]);
    EXPECT_EQ(third.capacity(), 0) << "a third text was kept";
}

} // namespace
