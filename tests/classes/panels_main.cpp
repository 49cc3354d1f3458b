// The panel tests run under one application that ends before the program does, so Qt's
// devices go before the libraries that own them are unloaded.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
