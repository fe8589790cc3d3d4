// The parameters message boxes and file dialogs are really given, and the answers that come back.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "QtTestSupport.h"
#include "platform/linux/qt/AppResources.h"
#include "platform/linux/qt/QtDialogWindow.h"
#include "platform/linux/qt/QtFileDialogs.h"
#include "platform/linux/qt/QtMessageBox.h"
#include "platform/linux/qt/QtWindowSystem.h"
#include "ui/Texts.h"

namespace tappadoo::qt {
namespace {

// An owner window as the program has one: the main dialog, topmost.
class OwnerFixture : public test::WindowSystemFixture {
protected:
    void SetUp() override {
        WindowSystemFixture::SetUp();
        m_owner = Open(IDD_MAIN, m_handler);
        ASSERT_NE(m_owner, nullptr);
        m_owner->SetTopmost();
    }

    test::RecordingDialogHandler m_handler;
    std::unique_ptr<QtDialogWindow> m_owner;
};

struct SeenBox {
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::vector<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget* parent = nullptr;
    bool topmost = false;
    bool buttonIcons = false;
};

SeenBox Inspect(QMessageBox& box) {
    SeenBox seen;
    seen.caption = box.windowTitle();
    seen.text = box.text();
    seen.format = box.textFormat();
    seen.icon = box.icon();
    for (QAbstractButton* button : box.buttons()) {
        seen.buttons.push_back(box.standardButton(button));
        seen.buttonIcons = seen.buttonIcons || !button->icon().isNull();
    }
    std::sort(seen.buttons.begin(), seen.buttons.end());
    seen.defaultButton = box.standardButton(box.defaultButton());
    seen.parent = box.parentWidget();
    seen.topmost = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    return seen;
}

class MessageBoxTest : public OwnerFixture {};

TEST_F(MessageBoxTest, ShowsTheExactTextsButtonsAndIconAndReportsTheAnswer) {
    enum class Answer { Ok, Cancel, Escape, CloseBox };
    const struct {
        const char* name;
        MessageButtons buttons;
        MessageIcon icon;
        Answer answer;
        MessageResult result;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    } cases[] = {
        {"OK box, OK", MessageButtons::Ok, MessageIcon::None, Answer::Ok, MessageResult::Ok},
        {"OK box, Escape is OK", MessageButtons::Ok, MessageIcon::None, Answer::Escape, MessageResult::Ok},
        {"OK box, close box is OK", MessageButtons::Ok, MessageIcon::None, Answer::CloseBox,
         MessageResult::Ok},
        {"OK/Cancel, OK", MessageButtons::OkCancel, MessageIcon::None, Answer::Ok, MessageResult::Ok},
        {"OK/Cancel, Cancel", MessageButtons::OkCancel, MessageIcon::None, Answer::Cancel,
         MessageResult::Cancel},
        {"OK/Cancel, Escape is Cancel", MessageButtons::OkCancel, MessageIcon::None, Answer::Escape,
         MessageResult::Cancel},
        {"OK/Cancel, close box is Cancel", MessageButtons::OkCancel, MessageIcon::None, Answer::CloseBox,
         MessageResult::Cancel},
        {"stop icon", MessageButtons::Ok, MessageIcon::Stop, Answer::Ok, MessageResult::Ok,
         QMessageBox::Critical},
        {"warning icon", MessageButtons::Ok, MessageIcon::Warning, Answer::Escape, MessageResult::Ok,
         QMessageBox::Warning},
    };
    // Leading and trailing blanks and markup-like text stay as they are.
    const std::wstring text = std::wstring(texts::kEventCountMax) + L" <b>x</b> & y";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeenBox seen;
        test::ModalAnswerer answerer([&](QWidget& modal) {
            auto* box = qobject_cast<QMessageBox*>(&modal);
            ASSERT_NE(box, nullptr);
            seen = Inspect(*box);
            switch (c.answer) {
                case Answer::Ok:
                    box->button(QMessageBox::Ok)->click();
                    break;
                case Answer::Cancel:
                    box->button(QMessageBox::Cancel)->click();
                    break;
                case Answer::Escape:
                    QTest::keyClick(box, Qt::Key_Escape);
                    break;
                case Answer::CloseBox:
                    box->close();
                    break;
            }
        });
        QtMessageBox messageBox;
        const MessageResult result =
            messageBox.Show(m_owner.get(), text, texts::kCaptionConfirm, c.buttons, c.icon);
        ASSERT_TRUE(answerer.Answered());
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(seen.caption, QStringLiteral("確認"));
        EXPECT_EQ(seen.text.toStdWString(), text);
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.icon, c.shownIcon);
        const std::vector<QMessageBox::StandardButton> buttons =
            c.buttons == MessageButtons::Ok
                ? std::vector<QMessageBox::StandardButton>{QMessageBox::Ok}
                : std::vector<QMessageBox::StandardButton>{QMessageBox::Ok, QMessageBox::Cancel};
        EXPECT_EQ(seen.buttons, buttons);
        EXPECT_EQ(seen.defaultButton, QMessageBox::Ok);
        EXPECT_FALSE(seen.buttonIcons);
        EXPECT_EQ(seen.parent, m_owner->Widget());
        EXPECT_TRUE(seen.topmost);  // above its topmost owner
    }
}

TEST_F(MessageBoxTest, WithoutOwner) {
    SeenBox seen;
    test::ModalAnswerer answerer([&](QWidget& modal) {
        seen = Inspect(static_cast<QMessageBox&>(modal));
        static_cast<QMessageBox&>(modal).button(QMessageBox::Ok)->click();
    });
    QtMessageBox().Show(nullptr, texts::kNoEvents, texts::kCaptionError, MessageButtons::Ok,
                        MessageIcon::None);
    ASSERT_TRUE(answerer.Answered());
    EXPECT_EQ(seen.parent, nullptr);
    EXPECT_FALSE(seen.topmost);
    EXPECT_EQ(seen.caption, QStringLiteral("エラー"));
}

FileDialogOptions OpenOptions() {
    FileDialogOptions options;
    options.title = texts::kOpenTitle;
    options.filterName = texts::kFilterName;
    options.filterPattern = texts::kFilterPattern;
    options.defaultExtension = texts::kDefaultExtension;
    options.fileMustExist = true;
    options.hideReadOnlyBox = true;
    return options;
}

FileDialogOptions SaveOptions() {
    FileDialogOptions options;
    options.title = texts::kSaveTitle;
    options.filterName = texts::kFilterName;
    options.filterPattern = texts::kFilterPattern;
    options.defaultExtension = texts::kDefaultExtension;
    options.promptOverwrite = true;
    return options;
}

struct SeenFileDialog {
    QString title;
    QStringList nameFilters;
    QString shownFilter;
    QString defaultSuffix;
    QFileDialog::AcceptMode acceptMode{};
    QFileDialog::FileMode fileMode{};
    bool confirmsOverwrite = false;
    bool native = true;
    QWidget* parent = nullptr;
    bool topmost = false;
};

SeenFileDialog Inspect(QFileDialog& dialog) {
    SeenFileDialog seen;
    seen.title = dialog.windowTitle();
    seen.nameFilters = dialog.nameFilters();
    if (auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        seen.shownFilter = combo->currentText();
    }
    seen.defaultSuffix = dialog.defaultSuffix();
    seen.acceptMode = dialog.acceptMode();
    seen.fileMode = dialog.fileMode();
    seen.confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
    seen.native = !dialog.testOption(QFileDialog::DontUseNativeDialog);
    seen.parent = dialog.parentWidget();
    seen.topmost = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    return seen;
}

// Types a name into the dialog's name field and presses its accept button, as a user does.
void TypeNameAndAccept(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    static_cast<QDialog&>(dialog).accept();  // QFileDialog checks the name first
}

class FileDialogTest : public OwnerFixture {
protected:
    QTemporaryDir m_folder;
    QString Path(const QString& name) const { return QDir(m_folder.path()).filePath(name); }
};

TEST_F(FileDialogTest, OpenDialogParametersAndTheChosenPath) {
    QFile existing(Path(QStringLiteral("rec.me")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    SeenFileDialog seen;
    test::ModalAnswerer answerer([&](QWidget& modal) {
        auto& dialog = static_cast<QFileDialog&>(modal);
        seen = Inspect(dialog);
        dialog.setDirectory(m_folder.path());
        TypeNameAndAccept(dialog, QStringLiteral("rec.me"));
    });
    const auto path = QtFileDialogs().ChooseOpenPath(*m_owner, OpenOptions());
    ASSERT_TRUE(answerer.Answered());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QString::fromStdWString(*path), Path(QStringLiteral("rec.me")));
    EXPECT_EQ(seen.title, QStringLiteral("マウスイベントファイルの選択"));
    EXPECT_EQ(seen.nameFilters, QStringList{QStringLiteral("Mouse Event Files(*.me) (*.me)")});
    EXPECT_EQ(seen.shownFilter, QStringLiteral("Mouse Event Files(*.me)"));
    EXPECT_EQ(seen.defaultSuffix, QStringLiteral("me"));
    EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFile);
    EXPECT_FALSE(seen.native);
    EXPECT_EQ(seen.parent, m_owner->Widget());
    EXPECT_TRUE(seen.topmost);
}

TEST_F(FileDialogTest, OpenRefusesAMissingFileAndCancelGivesNothing) {
    bool stillOpenAfterMissingName = false;
    QString warning;
    test::ModalAnswerer answerer([&](QWidget& modal) {
        auto& dialog = static_cast<QFileDialog&>(modal);
        dialog.setDirectory(m_folder.path());
        // The dialog says the file is missing, in a box of its own.
        test::ModalAnswerer warningAnswer([&](QWidget& box) {
            auto* warningBox = qobject_cast<QMessageBox*>(&box);
            ASSERT_NE(warningBox, nullptr);
            warning = warningBox->text();
            warningBox->button(QMessageBox::Ok)->click();
        });
        TypeNameAndAccept(dialog, QStringLiteral("missing.me"));
        ASSERT_TRUE(warningAnswer.Answered());
        stillOpenAfterMissingName = dialog.isVisible();
        dialog.reject();
    });
    EXPECT_EQ(QtFileDialogs().ChooseOpenPath(*m_owner, OpenOptions()), std::nullopt);
    ASSERT_TRUE(answerer.Answered());
    EXPECT_TRUE(stillOpenAfterMissingName);
    EXPECT_TRUE(warning.contains(QStringLiteral("missing.me"))) << warning.toStdString();
}

TEST_F(FileDialogTest, SaveAddsTheDefaultSuffixToANameWithout) {
    SeenFileDialog seen;
    test::ModalAnswerer answerer([&](QWidget& modal) {
        auto& dialog = static_cast<QFileDialog&>(modal);
        seen = Inspect(dialog);
        dialog.setDirectory(m_folder.path());
        TypeNameAndAccept(dialog, QStringLiteral("new"));
    });
    const auto path = QtFileDialogs().ChooseSavePath(*m_owner, SaveOptions());
    ASSERT_TRUE(answerer.Answered());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QString::fromStdWString(*path), Path(QStringLiteral("new.me")));
    EXPECT_EQ(seen.title, QStringLiteral("マウスイベントファイルの保存"));
    EXPECT_EQ(seen.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(seen.fileMode, QFileDialog::AnyFile);
    EXPECT_TRUE(seen.confirmsOverwrite);
    EXPECT_EQ(seen.shownFilter, QStringLiteral("Mouse Event Files(*.me)"));
}

TEST_F(FileDialogTest, SavingOverAnExistingFileAsksFirst) {
    QFile existing(Path(QStringLiteral("old.me")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        QString question;
        bool dialogOpenAfterNo = false;
        QFileDialog* fileDialog = nullptr;
        test::ModalAnswerer answerDialog([&](QWidget& modal) {
            fileDialog = qobject_cast<QFileDialog*>(&modal);
            ASSERT_NE(fileDialog, nullptr);
            fileDialog->setDirectory(m_folder.path());
            // The confirmation is a second modal box on top of the dialog.
            test::ModalAnswerer confirmAnswer([&](QWidget& box) {
                auto* questionBox = qobject_cast<QMessageBox*>(&box);
                ASSERT_NE(questionBox, nullptr);
                question = questionBox->text();
                questionBox->button(confirm ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            TypeNameAndAccept(*fileDialog, QStringLiteral("old.me"));
            ASSERT_TRUE(confirmAnswer.Answered());
            dialogOpenAfterNo = fileDialog->isVisible();
            if (!confirm) {
                fileDialog->reject();
            }
        });
        const auto path = QtFileDialogs().ChooseSavePath(*m_owner, SaveOptions());
        ASSERT_TRUE(answerDialog.Answered());
        EXPECT_TRUE(question.contains(QStringLiteral("old.me"))) << question.toStdString();
        if (confirm) {
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(QString::fromStdWString(*path), Path(QStringLiteral("old.me")));
        } else {
            EXPECT_EQ(path, std::nullopt);
            EXPECT_TRUE(dialogOpenAfterNo);
        }
    }
}

}  // namespace
}  // namespace tappadoo::qt
