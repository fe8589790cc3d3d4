#pragma once
// Creates the program's dialogs from the templates of the resource script and runs the modal one.
#include <QIcon>
#include <functional>
#include <memory>
#include <vector>

#include "platform/WindowSystem.h"
#include "platform/linux/coordinates/ClickCoordinates.h"
#include "platform/linux/qt/ResourceScript.h"

namespace tappadoo::qt {

class QtDialogWindow;

class QtWindowSystem final : public IWindowSystem {
public:
    // `primaryOrigin` gives the primary monitor's top-left corner in device pixels, the origin of the click
    // reports that window rectangles are compared with.
    // `rootPixelsPerHookPixel` gives how many root-window pixels make one reported pixel.
    QtWindowSystem(
        ResourceScript script, QIcon appIcon, std::function<DevicePoint()> primaryOrigin,
        std::function<double()> rootPixelsPerHookPixel = [] { return 1.0; });
    // Destroy after every thread that may still post to a closed main window (the click hook).
    ~QtWindowSystem() override;
    QtWindowSystem(const QtWindowSystem&) = delete;
    QtWindowSystem& operator=(const QtWindowSystem&) = delete;

    int RunModal(int templateId, IDialogHandler& handler) override;
    std::unique_ptr<IWindow> CreateModeless(int templateId, IDialogHandler& handler, IWindow& owner) override;

    // --- for the dialog windows ---
    const QIcon& AppIcon() const { return m_appIcon; }
    DevicePoint PrimaryOrigin() const { return m_primaryOrigin(); }
    double RootPixelsPerHookPixel() const { return m_rootPixelsPerHookPixel(); }

private:
    int Run(QtDialogWindow& dialog, const DialogTemplate& dialogTemplate);

    const ResourceScript m_script;
    const QIcon m_appIcon;
    const std::function<DevicePoint()> m_primaryOrigin;
    const std::function<double()> m_rootPixelsPerHookPixel;
    std::vector<std::unique_ptr<QtDialogWindow>> m_closedWindows;  // ended modal runs, see RunModal
};

}  // namespace tappadoo::qt
