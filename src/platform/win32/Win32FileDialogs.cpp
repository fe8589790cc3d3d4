#include "platform/win32/Win32FileDialogs.h"

#include "platform/win32/Win32Api.h"

#include <shobjidl.h>

#include "platform/win32/ComPtr.h"
#include "platform/win32/NativeWindow.h"

namespace tappadoo::win32 {

namespace {

class CoTaskMemText {
public:
    CoTaskMemText() = default;
    ~CoTaskMemText() { ::CoTaskMemFree(m_text); }
    CoTaskMemText(const CoTaskMemText&) = delete;
    CoTaskMemText& operator=(const CoTaskMemText&) = delete;
    PWSTR* Put() { return &m_text; }
    std::wstring Text() const { return m_text != nullptr ? std::wstring(m_text) : std::wstring(); }

private:
    PWSTR m_text = nullptr;
};

FILEOPENDIALOGOPTIONS WithFlag(FILEOPENDIALOGOPTIONS flags, FILEOPENDIALOGOPTIONS flag, bool set) {
    return set ? (flags | flag) : (flags & ~flag);
}

bool Configure(IFileDialog& dialog, const FileDialogOptions& options) {
    const COMDLG_FILTERSPEC filter{options.filterName.c_str(), options.filterPattern.c_str()};
    FILEOPENDIALOGOPTIONS flags = 0;
    if (FAILED(dialog.SetTitle(options.title.c_str())) || FAILED(dialog.SetFileTypes(1, &filter)) ||
        FAILED(dialog.SetDefaultExtension(options.defaultExtension.c_str())) ||
        FAILED(dialog.GetOptions(&flags))) {
        return false;
    }
    // The dialogs' defaults stay; only what the options name is changed. Paths must be real files, since the
    // event files are opened with the ordinary file functions. The item dialogs have no read-only box, so
    // hideReadOnlyBox needs nothing.
    flags = WithFlag(flags, FOS_OVERWRITEPROMPT, options.promptOverwrite);
    flags = WithFlag(flags, FOS_FILEMUSTEXIST, options.fileMustExist);
    flags |= FOS_FORCEFILESYSTEM;
    return SUCCEEDED(dialog.SetOptions(flags));
}

std::optional<std::wstring> Choose(REFCLSID dialogClass, IWindow& owner, const FileDialogOptions& options) {
    ComPtr<IFileDialog> dialog;
    if (FAILED(::CoCreateInstance(dialogClass, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                  dialog.PutVoid())) ||
        !Configure(*dialog.Get(), options)) {
        return std::nullopt;
    }
    // Cancel comes back as HRESULT_FROM_WIN32(ERROR_CANCELLED); any failure is treated the same way.
    if (FAILED(dialog->Show(NativeHandleOf(&owner)))) {
        return std::nullopt;
    }
    ComPtr<IShellItem> chosen;
    CoTaskMemText path;
    if (FAILED(dialog->GetResult(chosen.Put())) ||
        FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, path.Put()))) {
        return std::nullopt;
    }
    return path.Text();
}

}  // namespace

std::optional<std::wstring> Win32FileDialogs::ChooseOpenPath(IWindow& owner,
                                                             const FileDialogOptions& options) {
    return Choose(CLSID_FileOpenDialog, owner, options);
}

std::optional<std::wstring> Win32FileDialogs::ChooseSavePath(IWindow& owner,
                                                             const FileDialogOptions& options) {
    return Choose(CLSID_FileSaveDialog, owner, options);
}

}  // namespace tappadoo::win32
