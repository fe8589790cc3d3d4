#include "platform/linux/qt/QtWindowSystem.h"

#include <QEventLoop>

#include "platform/linux/qt/QtDialogWindow.h"

namespace tappadoo::qt {

QtWindowSystem::QtWindowSystem(ResourceScript script, QIcon appIcon,
                               std::function<DevicePoint()> primaryOrigin,
                               std::function<double()> rootPixelsPerHookPixel)
    : m_script(std::move(script)),
      m_appIcon(std::move(appIcon)),
      m_primaryOrigin(std::move(primaryOrigin)),
      m_rootPixelsPerHookPixel(std::move(rootPixelsPerHookPixel)) {}

QtWindowSystem::~QtWindowSystem() = default;

int QtWindowSystem::RunModal(int templateId, IDialogHandler& handler) {
    const DialogTemplate* dialogTemplate = m_script.Find(templateId);
    if (dialogTemplate == nullptr) {
        return -1;
    }
    auto dialog = std::make_unique<QtDialogWindow>(*this, handler, QtDialogWindow::Kind::Modal);
    const int result = Run(*dialog, *dialogTemplate);
    // A click hook that was running when the window closed (closing while recording skips the stop step)
    // may still post to it from its thread: the window object stays, without a window, as long as the
    // window system, and drops what it is sent.
    m_closedWindows.push_back(std::move(dialog));
    return result;
}

int QtWindowSystem::Run(QtDialogWindow& dialog, const DialogTemplate& dialogTemplate) {
    if (!dialog.Create(dialogTemplate, nullptr)) {
        return -1;
    }
    // A modal dialog is shown once its initialisation is over, whatever the template or the initialisation
    // did to its visibility.
    if (!dialog.HasEnded() && !dialog.IsVisible()) {
        dialog.Show();
    }
    if (!dialog.HasEnded()) {
        // Ends when the dialog ends, or when the application quits (the result stays -1 then).
        QEventLoop loop;
        dialog.SetModalLoop(&loop);
        loop.exec();
        dialog.SetModalLoop(nullptr);
    }
    const int result = dialog.Result();
    dialog.Destroy();  // the handler's OnDestroy runs while the window is still complete
    return result;
}

std::unique_ptr<IWindow> QtWindowSystem::CreateModeless(int templateId, IDialogHandler& handler,
                                                        IWindow& owner) {
    const DialogTemplate* dialogTemplate = m_script.Find(templateId);
    if (dialogTemplate == nullptr) {
        return nullptr;
    }
    auto dialog = std::make_unique<QtDialogWindow>(*this, handler, QtDialogWindow::Kind::Modeless);
    if (!dialog->Create(*dialogTemplate, dynamic_cast<QtDialogWindow*>(&owner))) {
        return nullptr;
    }
    return dialog;
}

}  // namespace tappadoo::qt
