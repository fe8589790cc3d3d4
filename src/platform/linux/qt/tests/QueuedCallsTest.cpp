// Calls handed to the UI thread: they run there, in the order they were posted (also across the core's UI
// calls and window messages), and never after their receiver is gone.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EventPump.h"
#include "platform/linux/qt/QtUiThread.h"
#include "platform/linux/qt/QueuedCalls.h"

namespace tappadoo::qt {
namespace {

TEST(QtUiThread, CallsFromOtherThreadsRunOnTheUiThreadInOrder) {
    QtUiThread ui;
    std::vector<int> order;
    bool allOnUiThread = true;
    QThread* uiThread = QThread::currentThread();
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i) {
            ui.Post([&, i] {
                allOnUiThread = allOnUiThread && QThread::currentThread() == uiThread;
                order.push_back(i);
            });
        }
    });
    worker.join();
    ASSERT_TRUE(test::PumpUntil([&] { return order.size() == 500; }));
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    EXPECT_TRUE(allOnUiThread);
}

TEST(QueuedCalls, TwoQueuesKeepTheOrderOfPosting) {
    // The core's UI calls and a window's messages travel through separate receivers.
    QueuedCalls uiCalls;
    QueuedCalls windowMessages;
    std::vector<std::string> order;
    std::thread worker([&] {
        uiCalls.Post([&] { order.emplace_back("ui 1"); });
        windowMessages.Post([&] { order.emplace_back("message"); });
        uiCalls.Post([&] { order.emplace_back("ui 2"); });
    });
    worker.join();
    ASSERT_TRUE(test::PumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"ui 1", "message", "ui 2"}));
}

TEST(QtUiThread, CallsStillQueuedWhenTheUiGoesAreDroppedAndFreed) {
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    bool ran = false;
    {
        QtUiThread ui;
        std::thread worker([&ui, &ran, token = std::move(token)]() mutable {
            ui.Post([&ran, token] { ran = true; });
            token.reset();
        });
        worker.join();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watch.expired());  // the dropped call's captures are released
}

TEST(QueuedCalls, AfterCloseNothingIsAccepted) {
    QueuedCalls calls;
    calls.Close();
    bool accepted = true;
    bool ran = false;
    std::thread worker([&] { accepted = calls.Post([&] { ran = true; }); });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(ran);
}

TEST(QueuedCalls, ClosingFromInsideACallDropsTheRest) {
    QueuedCalls calls;
    std::vector<int> ran;
    calls.Post([&] {
        ran.push_back(1);
        calls.Close();
    });
    calls.Post([&] { ran.push_back(2); });
    test::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(ran, std::vector<int>{1});
}

// A call that runs an event loop of its own (a modal dialog does) lets later calls run inside it. Closing,
// from the inner call or from the outer one after the inner has returned, must keep the queue alive until the
// outer call returns (the sanitizer builds catch a use after free) and run nothing after the close.
TEST(QueuedCalls, ClosingAroundANestedRunWaitsForTheOutermostCall) {
    for (const bool closeInInnerCall : {true, false}) {
        QueuedCalls calls;
        std::vector<std::string> ran;
        bool acceptedAfterClose = true;
        calls.Post([&] {
            ran.emplace_back("outer");
            QEventLoop loop;
            calls.Post([&] {
                ran.emplace_back("inner");
                if (closeInInnerCall) {
                    calls.Close();
                }
                loop.quit();
            });
            loop.exec();
            ran.emplace_back("outer again");
            if (!closeInInnerCall) {
                calls.Close();
            }
            acceptedAfterClose = calls.Post([&] { ran.emplace_back("too late"); });
        });
        test::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
        EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner", "outer again"})) << closeInInnerCall;
        EXPECT_FALSE(acceptedAfterClose) << closeInInnerCall;
    }
}

TEST(QueuedCalls, PostingWhileClosingNeverRunsAfterClose) {
    // Workers post without pause while the UI thread closes: whatever was accepted before the close may run,
    // nothing runs after it, and nothing crashes.
    for (int round = 0; round < 20; ++round) {
        auto calls = std::make_unique<QueuedCalls>();
        std::atomic<bool> closed{false};
        std::atomic<int> ranAfterClose{0};
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            while (!stop) {
                calls->Post([&] { ranAfterClose += closed ? 1 : 0; });
            }
        });
        QCoreApplication::processEvents();
        calls->Close();
        closed = true;
        QCoreApplication::processEvents();
        stop = true;
        worker.join();
        QCoreApplication::processEvents();
        EXPECT_EQ(ranAfterClose, 0);
    }
}

}  // namespace
}  // namespace tappadoo::qt
