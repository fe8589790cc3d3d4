// The two windows as built from the templates: control kinds, ids, texts, pixel positions for the dialog
// font, tab order, window kinds, and the details of the main window's controls.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include "QtTestSupport.h"
#include "platform/linux/qt/AppResources.h"
#include "platform/linux/qt/DialogFont.h"
#include "platform/linux/qt/DialogUnits.h"
#include "platform/linux/qt/QtDialogWindow.h"
#include "platform/linux/qt/QtWindowSystem.h"
#include "ui/ControlIds.h"

namespace tappadoo::qt {
namespace {

class DialogLayoutTest : public test::BothWindowsFixture {
protected:
    QWidget* Child(const QtDialogWindow& window, const char* name) const {
        return window.Widget()->findChild<QWidget*>(QString::fromLatin1(name));
    }

    // The controls of a window: its child widgets that are no windows of their own (the progress window is
    // a child of the main window).
    static QList<QWidget*> Controls(const QtDialogWindow& window) {
        QList<QWidget*> controls = window.Widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        controls.removeIf([](const QWidget* widget) { return widget->isWindow(); });
        return controls;
    }

    static bool KindMatches(ControlKind kind, QWidget* widget) {
        switch (kind) {
            case ControlKind::PushButton:
                return qobject_cast<QPushButton*>(widget) != nullptr;
            case ControlKind::CheckBox:
                return qobject_cast<QCheckBox*>(widget) != nullptr;
            case ControlKind::Edit:
                return qobject_cast<QLineEdit*>(widget) != nullptr;
            case ControlKind::Label:
                return qobject_cast<QLabel*>(widget) != nullptr;
            case ControlKind::GroupBox:
                return qobject_cast<QGroupBox*>(widget) != nullptr;
            case ControlKind::ListView:
                return qobject_cast<QTreeWidget*>(widget) != nullptr;
        }
        return false;
    }

    static QString TextOf(QWidget* widget) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            return button->text();
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            return label->text();
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            return edit->text();
        }
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            return group->title();
        }
        return {};
    }
};

TEST_F(DialogLayoutTest, EveryControlHasItsKindIdTextAndName) {
    for (const QtDialogWindow* window : {m_main.get(), m_progress.get()}) {
        const DialogTemplate& dialog = *m_script.Find(window == m_main.get() ? IDD_MAIN : IDD_PROGRESS);
        const QList<QWidget*> children = Controls(*window);
        EXPECT_EQ(children.size(), static_cast<qsizetype>(dialog.controls.size()));
        for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
            const ControlTemplate& control = dialog.controls[i];
            const std::string name =
                control.idName == "IDC_STATIC" ? "IDC_STATIC_" + std::to_string(i) : control.idName;
            SCOPED_TRACE(name);
            QWidget* widget = Child(*window, name.c_str());
            ASSERT_NE(widget, nullptr);
            EXPECT_TRUE(KindMatches(control.kind, widget));
            EXPECT_EQ(widget->property("controlId").toInt(), control.id);
            EXPECT_EQ(TextOf(widget).toStdString(), control.text);
            EXPECT_TRUE(widget->isVisibleTo(window->Widget()));
            EXPECT_TRUE(widget->isEnabled());
        }
    }
}

TEST_F(DialogLayoutTest, ThePixelLayoutOfTheVlPGothicFont) {
    // fonts-vlgothic is one of the packages the build installs; Qt names it in the user's language.
    const QString family = QFontInfo(m_main->Widget()->font()).family();
    ASSERT_TRUE(family == QStringLiteral("VL PGothic") || family == QStringLiteral("VL Pゴシック"))
        << family.toStdString();
    const BaseUnits units = BaseUnitsOf(m_main->Widget()->font());
    ASSERT_EQ(units.x, 7);
    ASSERT_EQ(units.y, 12);
    EXPECT_EQ(m_main->Widget()->size(), QSize(473, 294));
    EXPECT_EQ(m_progress->Widget()->size(), QSize(473, 39));
    const struct {
        const QtDialogWindow* window;
        const char* name;
        QRect pixels;
    } cases[] = {
        {m_main.get(), "IDC_RECORD", {333, 27, 112, 24}},      // 190, 18, 64, 16
        {m_main.get(), "IDC_PLAY", {333, 249, 112, 24}},       // 190, 166, 64, 16
        {m_main.get(), "IDC_INTERVAL", {149, 249, 39, 21}},    // 85, 166, 22, 14
        {m_main.get(), "IDC_EVENT_LIST", {25, 27, 284, 188}},  // 14, 18, 162, 125
        {m_main.get(), "IDC_STATIC_6", {100, 254, 46, 15}},    // "Interval": 57, 169, 26, 10
        {m_main.get(), "IDC_STATIC_7", {189, 255, 14, 15}},    // "s": 108, 170, 8, 10
        {m_main.get(), "IDC_PLAY_COUNT", {254, 251, 58, 20}},  // 145, 167, 33, 13
        {m_progress.get(), "IDC_LABEL", {14, 12, 63, 15}},     // 8, 8, 36, 10
        {m_progress.get(), "IDC_MESSAGE", {81, 14, 256, 15}},  // 46, 9, 146, 10
        {m_progress.get(), "IDC_STOP", {350, 9, 112, 24}},     // 200, 6, 64, 16
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* widget = Child(*c.window, c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), c.pixels);
    }
    // The group boxes' frames start half a line below their template top, as Windows draws them.
    EXPECT_EQ(Child(*m_main, "IDC_STATIC_9")->geometry(), QRect(12, 9 + 6, 448, 219 - 6));
}

// Under a Japanese locale fontconfig and Qt name the fonts in Japanese: the same font must be found, and
// the same layout built. The test program runs the layout tests again in a Japanese locale.
TEST(DialogLayoutInAJapaneseLocale, IsTheSame) {
    if (qEnvironmentVariable("LC_ALL") == QStringLiteral("ja_JP.UTF-8")) {
        GTEST_SKIP() << "already the run in the Japanese locale";
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("ja_JP.UTF-8"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DialogLayoutTest.*")});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QByteArray output = run.readAllStandardOutput();
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 8 tests.")) << output.toStdString();
}

TEST_F(DialogLayoutTest, EveryLabelFitsWithoutOverlappingAnotherControl) {
    for (const QtDialogWindow* window : {m_main.get(), m_progress.get()}) {
        const QList<QWidget*> children = Controls(*window);
        for (QWidget* widget : children) {
            SCOPED_TRACE(widget->objectName().toStdString());
            if (auto* box = qobject_cast<QCheckBox*>(widget)) {
                EXPECT_GE(box->width(), box->sizeHint().width());
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                EXPECT_GE(label->contentsRect().width(),
                          label->fontMetrics().horizontalAdvance(label->text()));
            }
            EXPECT_TRUE(window->Widget()->rect().contains(widget->geometry()));
            for (QWidget* other : children) {
                if (other != widget && !qobject_cast<QGroupBox*>(widget) &&
                    !qobject_cast<QGroupBox*>(other)) {
                    EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
                        << "overlaps " << other->objectName().toStdString();
                }
            }
        }
    }
    // The texts of the progress window's label are set when it is shown.
    auto* label = qobject_cast<QLabel*>(Child(*m_progress, "IDC_LABEL"));
    for (const QString& text : {QStringLiteral("Get Event"), QStringLiteral("Next Event")}) {
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(text));
    }
    // With 7-pixel base units the five columns of the list (262 pixels) and a scroll bar fit its width.
    auto* list = qobject_cast<QTreeWidget*>(Child(*m_main, "IDC_EVENT_LIST"));
    EXPECT_GE(list->width() - 2 * list->frameWidth() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
              30 + 72 + 68 + 46 + 46);
}

TEST_F(DialogLayoutTest, TabOrderIsTemplateOrderFromTheFirstTabStop) {
    std::vector<std::string> order;
    QWidget* first = Child(*m_main, "IDC_RECORD");
    QWidget* widget = first;
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->window() == m_main->Widget()) {
            order.push_back(widget->objectName().toStdString());
        }
        widget = widget->nextInFocusChain();
    } while (widget != first && order.size() < 20);
    EXPECT_EQ(order, (std::vector<std::string>{"IDC_RECORD", "IDC_PLAY", "IDC_LOAD", "IDC_SAVE", "IDC_REPEAT",
                                               "IDC_INTERVAL", "IDC_EVENT_LIST"}));
    EXPECT_EQ(m_main->Widget()->focusWidget(), first);
}

TEST_F(DialogLayoutTest, MainWindowIsAFixedAppWindowWithACloseBoxOnly) {
    QWidget* main = m_main->Widget();
    EXPECT_EQ(main->objectName(), QStringLiteral("IDD_MAIN"));
    EXPECT_EQ(main->windowType(), Qt::Window);
    const Qt::WindowFlags flags = main->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(main->minimumSize(), main->maximumSize());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tappadoo"));
    EXPECT_TRUE(main->isVisible());  // its template is visible
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(main->pos(), QPoint(area.x() + (area.width() - 473) / 2, area.y() + (area.height() - 294) / 2));
}

TEST_F(DialogLayoutTest, ProgressWindowIsAHiddenToolWindowOwnedByTheMainWindowWithoutCloseBox) {
    QWidget* progress = m_progress->Widget();
    EXPECT_EQ(progress->windowType(), Qt::Tool);
    EXPECT_EQ(progress->parentWidget(), m_main->Widget());
    EXPECT_TRUE(progress->windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(progress->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(progress->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(progress->isVisible());
    const QRect area = m_main->Widget()->screen()->availableGeometry();
    EXPECT_EQ(progress->pos(),
              QPoint(area.x() + (area.width() - 473) / 2, area.y() + (area.height() - 39) / 2));
}

TEST_F(DialogLayoutTest, IntervalTakesDigitsOnlyRightAligned) {
    auto* interval = qobject_cast<QLineEdit*>(Child(*m_main, "IDC_INTERVAL"));
    ASSERT_NE(interval, nullptr);
    EXPECT_TRUE(interval->alignment().testFlag(Qt::AlignRight));
    EXPECT_TRUE(interval->hasFrame());
    EXPECT_TRUE(interval->text().isEmpty());
    QTest::keyClicks(interval, QStringLiteral("1a-2 3x"));
    EXPECT_EQ(interval->text(), QStringLiteral("123"));
    // Full-width digits are digits to the core as well.
    for (const QString& typed : {QStringLiteral("４"), QStringLiteral("."), QStringLiteral("５")}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QApplication::sendEvent(interval, &press);
    }
    EXPECT_EQ(interval->text(), QStringLiteral("123４５"));
    EXPECT_EQ(m_main->GetControlText(IDC_INTERVAL), L"123４５");
}

TEST_F(DialogLayoutTest, RepeatUncheckedCountZeroRightAlignedInASunkenEdge) {
    EXPECT_FALSE(m_main->IsControlChecked(IDC_REPEAT));
    auto* count = qobject_cast<QLabel*>(Child(*m_main, "IDC_PLAY_COUNT"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("0"));
    EXPECT_TRUE(count->alignment().testFlag(Qt::AlignRight));
    EXPECT_EQ(count->frameShape(), QFrame::Panel);
    EXPECT_EQ(count->frameShadow(), QFrame::Sunken);
    auto* message = qobject_cast<QLabel*>(Child(*m_progress, "IDC_MESSAGE"));
    EXPECT_EQ(message->frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(message->alignment().testFlag(Qt::AlignLeft));
    // Program texts are shown as they are, never as markup.
    m_main->SetControlText(IDC_PLAY_COUNT, L"<b>1</b>");
    EXPECT_EQ(count->textFormat(), Qt::PlainText);
    EXPECT_EQ(m_main->GetControlText(IDC_PLAY_COUNT), L"<b>1</b>");
}

}  // namespace
}  // namespace tappadoo::qt
