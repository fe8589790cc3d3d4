#include "platform/win32/Win32Api.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/win32/Win32UiThread.h"

namespace tappadoo::win32 {
namespace {

using test::PumpUntil;

TEST(Win32UiThreadTest, CallsFromWorkersRunOnTheUiThreadInTheirOrder) {
    Win32UiThread ui(::GetModuleHandleW(nullptr));
    constexpr int kWorkers = 4;
    constexpr int kCallsEach = 250;
    const DWORD uiThreadId = ::GetCurrentThreadId();
    std::vector<std::vector<int>> seen(kWorkers);
    int total = 0;
    bool allOnUiThread = true;

    std::vector<std::thread> workers;
    for (int worker = 0; worker < kWorkers; ++worker) {
        workers.emplace_back([&, worker] {
            for (int i = 0; i < kCallsEach; ++i) {
                ui.Post([&, worker, i] {
                    seen[worker].push_back(i);
                    ++total;
                    allOnUiThread = allOnUiThread && ::GetCurrentThreadId() == uiThreadId;
                });
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    ASSERT_TRUE(PumpUntil([&] { return total == kWorkers * kCallsEach; }));
    EXPECT_TRUE(allOnUiThread);
    for (int worker = 0; worker < kWorkers; ++worker) {
        ASSERT_EQ(seen[worker].size(), static_cast<std::size_t>(kCallsEach));
        for (int i = 0; i < kCallsEach; ++i) {
            ASSERT_EQ(seen[worker][static_cast<std::size_t>(i)], i) << "worker " << worker;
        }
    }
}

TEST(Win32UiThreadTest, CallsRunInsideTheNestedLoopOfAMessageBox) {
    Win32UiThread ui(::GetModuleHandleW(nullptr));
    constexpr wchar_t kCaption[] = L"nested loop test";
    bool ranInsideBox = false;
    // The call closes the box it runs in; without it the box would wait for the safety net below.
    ui.Post([&] {
        const HWND box = ::FindWindowW(L"#32770", kCaption);
        ranInsideBox = box != nullptr;
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    const HANDLE boxClosed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread safetyNet([&] {
        if (::WaitForSingleObject(boxClosed, 10000) == WAIT_TIMEOUT) {
            ::PostMessageW(::FindWindowW(L"#32770", kCaption), WM_COMMAND, IDCANCEL, 0);
        }
    });
    const int pressed = ::MessageBoxW(nullptr, L"closed by a queued call", kCaption, MB_OKCANCEL);
    ::SetEvent(boxClosed);
    safetyNet.join();
    ::CloseHandle(boxClosed);
    EXPECT_TRUE(ranInsideBox);
    EXPECT_EQ(pressed, IDOK);
}

TEST(Win32UiThreadTest, CallsStillQueuedAtTheEndAreFreedWithoutRunning) {
    const auto captured = std::make_shared<int>(0);
    bool ran = false;
    {
        Win32UiThread ui(::GetModuleHandleW(nullptr));
        for (int i = 0; i < 3; ++i) {
            ui.Post([captured, &ran] { ran = true; });
        }
        EXPECT_EQ(captured.use_count(), 4);
    }
    test::PumpFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(ran);
    EXPECT_EQ(captured.use_count(), 1);
}

}  // namespace
}  // namespace tappadoo::win32
