#pragma once
// Everything the core needs from a front end. Each front end fills one of these with its implementations;
// the tests fill it with fakes.
#include <string>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/UiThread.h"
#include "platform/WindowSystem.h"

namespace tappadoo {

struct Platform {
    IWindowSystem& windows;
    IMessageBox& messageBox;
    IFileDialogs& fileDialogs;
    ITrayIcon& tray;
    IScreen& screen;
    IClickHook& hook;
    IMouseInput& mouse;
    IClock& clock;
    IUiThread& ui;
    IFileSystem& files;
    // What this session cannot do, in English (what is missing and what to do): said once in a message box at
    // the first Record or Play. Empty where every part works.
    std::wstring sessionNotice = {};
};

}  // namespace tappadoo
