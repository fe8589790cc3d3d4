// The playback worker's raised scheduling: the multimedia class scheduler when avrt.dll offers it, the raised
// thread priority alone when it is missing or lacks its entry points, and the thread as it was afterwards.
#include "platform/win32/Win32Api.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/win32/Win32MouseInput.h"
#include "platform/win32/Win32PlaybackThreadPriority.h"

namespace tappadoo::win32 {
namespace {

template <typename Body>
void OnNewThread(Body body) {
    std::thread thread(body);
    thread.join();
}

std::wstring SystemFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, length) + L"\\" + name;
}

TEST(Win32PlaybackPriorityTest, TakesTheSchedulerTaskWhereOfferedAndFallsBackToThePriority) {
    const struct {
        const char* name;
        std::wstring avrtPath;
        PlaybackPriorityWay way;
    } cases[] = {
        {"the system's avrt.dll", L"", PlaybackPriorityWay::MultimediaClass},
        {"no avrt.dll", SystemFile(L"no-such-avrt.dll"), PlaybackPriorityWay::ThreadPriority},
        {"a library without its entry points", SystemFile(L"kernel32.dll"),
         PlaybackPriorityWay::ThreadPriority},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnNewThread([&] {
            ASSERT_EQ(::GetThreadPriority(::GetCurrentThread()), THREAD_PRIORITY_NORMAL);
            RaisedPlaybackThread raised = RaisePlaybackThread(c.avrtPath);
            EXPECT_EQ(std::string(PlaybackPriorityWayName(raised.way)), PlaybackPriorityWayName(c.way));
            EXPECT_EQ(::GetThreadPriority(::GetCurrentThread()), kPlaybackThreadPriority);
            EXPECT_EQ(raised.task != nullptr, c.way == PlaybackPriorityWay::MultimediaClass);

            RestorePlaybackThread(raised);
            EXPECT_EQ(::GetThreadPriority(::GetCurrentThread()), THREAD_PRIORITY_NORMAL);
            EXPECT_EQ(raised.task, nullptr);
            EXPECT_EQ(raised.avrt, nullptr);
        });
    }
    // Every load was matched by a free: nothing of avrt.dll stays in the program.
    EXPECT_EQ(::GetModuleHandleW(L"avrt.dll"), nullptr);
}

TEST(Win32PlaybackPriorityTest, AThreadAlreadyAboveIsNotLowered) {
    OnNewThread([] {
        ASSERT_TRUE(::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
        RaisedPlaybackThread raised = RaisePlaybackThread();
        EXPECT_EQ(raised.way, PlaybackPriorityWay::Unchanged);
        EXPECT_EQ(::GetThreadPriority(::GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
        RestorePlaybackThread(raised);
        EXPECT_EQ(::GetThreadPriority(::GetCurrentThread()), THREAD_PRIORITY_TIME_CRITICAL);
    });
}

TEST(Win32PlaybackPriorityTest, TheMouseInputRaisesThePlaybackWorkerOnly) {
    Win32MouseInput mouse;
    HANDLE mainThread = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, ::GetCurrentThreadId());
    ASSERT_NE(mainThread, nullptr);
    OnNewThread([&] {
        mouse.BeginPlayback();
        EXPECT_EQ(::GetThreadPriority(::GetCurrentThread()), kPlaybackThreadPriority);
        // The thread that started the playback (the UI thread in the program) keeps its own.
        EXPECT_EQ(::GetThreadPriority(mainThread), THREAD_PRIORITY_NORMAL);
        mouse.EndPlayback();
        EXPECT_EQ(::GetThreadPriority(::GetCurrentThread()), THREAD_PRIORITY_NORMAL);
    });
    ::CloseHandle(mainThread);
}

}  // namespace
}  // namespace tappadoo::win32
