// One QCoreApplication for all tests: the hook's helper window and its D-Bus object are served by its event
// loop. With --record-child the program is instead a Tappadoo that records until it is killed, for the test
// of what a killed program leaves behind.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstring>

#include "RecordingChild.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--record-child") == 0) {
        QCoreApplication app(argc, argv);
        return tappadoo::kde::test::RunRecordingChild();
    }
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
