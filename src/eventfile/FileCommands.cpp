// The Load and Save commands and the quiet load of the automatic start.
#include "eventfile/EventFileReader.h"
#include "eventfile/EventFileWriter.h"
#include "ui/TappadooDlg.h"
#include "ui/Texts.h"

namespace tappadoo {
namespace {

FileDialogOptions EventFileDialog(const wchar_t* title) {
    FileDialogOptions options;
    options.title = title;
    options.filterName = texts::kFilterName;
    options.filterPattern = texts::kFilterPattern;
    options.defaultExtension = texts::kDefaultExtension;
    return options;
}

}  // namespace

void CTappadooDlg::OnSave() {
    if (EventCount() <= 1) {
        ShowMessage(texts::kNoEvents, texts::kCaptionError);
        return;
    }
    FileDialogOptions options = EventFileDialog(texts::kSaveTitle);
    options.promptOverwrite = true;
    const std::optional<std::wstring> path = m_platform.fileDialogs.ChooseSavePath(*m_pWindow, options);
    if (!path) {
        return;
    }
    const SaveResult result = WriteEventFile(m_platform.files, *path, m_table);
    switch (result.status) {
        case SaveStatus::Ok:
            break;
        case SaveStatus::OpenFailed:
        case SaveStatus::WriteFailed:
            ShowMessage(result.message, texts::kCaptionWarning);
            break;
        case SaveStatus::CloseFailed:
            // The data did not reach the disk at the end: a file error that names the file.
            m_platform.messageBox.Show(m_pWindow, result.message, texts::kAppName, MessageButtons::Ok,
                                       MessageIcon::Stop);
            break;
    }
}

void CTappadooDlg::OnLoad() {
    FileDialogOptions options = EventFileDialog(texts::kOpenTitle);
    options.fileMustExist = true;
    options.hideReadOnlyBox = true;
    const std::optional<std::wstring> path = m_platform.fileDialogs.ChooseOpenPath(*m_pWindow, options);
    if (!path) {
        return;
    }
    LoadEventFile(*path, true);
}

bool CTappadooDlg::LoadEventFile(std::wstring path, bool report) {
    const LoadResult result = ReadEventFile(m_platform.files, path, m_table);
    switch (result.status) {
        case LoadStatus::Ok:
            return true;
        case LoadStatus::ReadFailed:
            // A broken medium is reported even during the quiet load of the automatic start.
            m_platform.messageBox.Show(m_pWindow, result.message, texts::kAppName, MessageButtons::Ok,
                                       MessageIcon::Stop);
            return false;
        case LoadStatus::OpenFailed:
        case LoadStatus::BadLine:
            if (report) {
                ShowMessage(result.message, texts::kCaptionWarning);
            }
            return false;
    }
    return false;
}

}  // namespace tappadoo
