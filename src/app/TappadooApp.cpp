#include "app/TappadooApp.h"

#include "app/CommandLine.h"
#include "ui/TappadooDlg.h"

namespace tappadoo {

bool CTappadooApp::InitInstance(const wchar_t* commandLine, const std::wstring& openFile) {
    const CommandLineValues values = ReadCommandLine(commandLine);
    CTappadooDlg dlg(m_platform);
    dlg.m_strAutoFile = values.file;
    dlg.m_nAutoInterval = values.interval;
    dlg.m_strOpenFile = openFile;
    dlg.DoModal();
    return false;
}

}  // namespace tappadoo
