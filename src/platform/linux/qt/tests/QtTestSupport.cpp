#include "QtTestSupport.h"

#include <QApplication>

#include "platform/linux/qt/AppResources.h"
#include "ui/ControlIds.h"

namespace tappadoo::qt::test {

void WindowSystemFixture::SetUp() {
    std::string error;
    auto script = LoadDialogTemplates(&error);
    ASSERT_TRUE(script.has_value()) << error;
    m_script = *script;
    m_system = std::make_unique<QtWindowSystem>(m_script, LoadAppIcon(), [this] { return m_primaryOrigin; });
}

std::unique_ptr<QtDialogWindow> WindowSystemFixture::Open(int templateId, RecordingDialogHandler& handler) {
    auto window = std::make_unique<QtDialogWindow>(*m_system, handler, QtDialogWindow::Kind::Modeless);
    const DialogTemplate* dialog = m_script.Find(templateId);
    if (dialog == nullptr || !window->Create(*dialog, nullptr)) {
        ADD_FAILURE() << "cannot open template " << templateId;
        return nullptr;
    }
    return window;
}

void BothWindowsFixture::SetUp() {
    WindowSystemFixture::SetUp();
    m_main = Open(IDD_MAIN, m_mainHandler);
    ASSERT_NE(m_main, nullptr);
    m_progress =
        std::make_unique<QtDialogWindow>(*m_system, m_progressHandler, QtDialogWindow::Kind::Modeless);
    ASSERT_TRUE(m_progress->Create(*m_script.Find(IDD_PROGRESS), m_main.get()));
}

ModalAnswerer::ModalAnswerer(std::function<void(QWidget&)> answer) : m_answer(std::move(answer)) {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        m_timer.stop();
        m_answered = true;
        m_answer(*modal);
    });
    m_timer.start();
}

}  // namespace tappadoo::qt::test
