#pragma once
// Everything the core needs from a front end. Each front end fills one of these with its implementations;
// the tests fill it with fakes.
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
};

}  // namespace tappadoo
