// The entry point of every GUI test program: one QApplication for all tests of the program,
// on the offscreen platform unless the environment names another.
#include <QApplication>
#include <cstdlib>
#include <gmock/gmock.h>

int main(int argc, char **argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
