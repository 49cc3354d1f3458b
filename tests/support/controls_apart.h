#pragma once

#include "support/find_named.h"

#include <QRect>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace support {

// Every control named stands whole inside `window` and over none of the others nor of the
// places already taken in `placed`.
inline void expectControlsInsideAndApart(const QWidget* window,
                                         std::initializer_list<const char*> names,
                                         std::vector<QRect> placed = {}) {
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QRect r = findNamed<QWidget>(window, QString::fromLatin1(name))->geometry();
        EXPECT_TRUE(window->rect().contains(r))
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        for (const QRect& other : placed)
            EXPECT_FALSE(r.intersects(other));
        placed.push_back(r);
    }
}

} // namespace support
