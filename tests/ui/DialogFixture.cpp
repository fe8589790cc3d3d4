#include "ui/DialogFixture.h"

namespace tappadoo::testing {

void DialogFixture::SetUp() {
    dlg = std::make_unique<CTappadooDlg>(fake.platform);
    // Files are loaded and saved in the fake file system only; nothing is made on the disk.
    folder = std::filesystem::temp_directory_path() / "tappadoo-ui";
}

void DialogFixture::TearDown() {
    if (fake.windows.main != nullptr) {
        Close();
    }
    dlg.reset();
}

void DialogFixture::Open() {
    ASSERT_NE(fake.windows.Open(IDD_MAIN, *dlg), nullptr);
    // Where the two windows stand on the screen, for the own-window filter.
    Main().rect = {100, 100, 520, 420};
    Progress().rect = {700, 500, 1120, 560};
}

void DialogFixture::Close() {
    fake.windows.Close(fake.windows.main);
}

std::vector<std::vector<std::wstring>> DialogFixture::Rows() {
    std::vector<std::vector<std::wstring>> rows;
    for (int r = 0; r < List().RowCount(); ++r) {
        std::vector<std::wstring> row;
        for (int c = 0; c < 5; ++c) {
            row.push_back(List().GetCell(r, c));
        }
        rows.push_back(row);
    }
    return rows;
}

void DialogFixture::HookClick(MessageId message, int x, int y) {
    // As the hook library sends them: signed 32-bit values widened to the message parameters.
    Main().Send(message, static_cast<WParam>(static_cast<LParam>(x)), static_cast<LParam>(y));
}

void DialogFixture::RecordClicks(const std::vector<std::pair<int, int>>& pixels) {
    ASSERT_TRUE(Main().Click(IDC_RECORD));
    for (const auto& [x, y] : pixels) {
        fake.clock.AdvanceBy(300 * kTicksPerMillisecond);
        HookClick(WM_HOOK_LCLICK, x, y);
    }
    fake.clock.AdvanceBy(300 * kTicksPerMillisecond);
    ASSERT_TRUE(Progress().Click(IDC_STOP));
    fake.ui.Pump();
}

void DialogFixture::Settle() {
    fake.Settle([this] { return dlg->IsPlaybackRunning() ? 1 : 0; });
}

void DialogFixture::RunFor(Ticks ticks) {
    fake.RunUntil(fake.clock.Now() + ticks, [this] { return dlg->IsPlaybackRunning() ? 1 : 0; });
}

void DialogFixture::RunUntilIdle(Ticks limit) {
    const Ticks end = fake.clock.Now() + limit;
    while (dlg->m_nState != STATE_IDLE && fake.clock.Now() < end) {
        RunFor(kTicksPerMillisecond);
    }
}

void DialogFixture::ExpectMessage(std::size_t index, const std::wstring& text, const std::wstring& caption,
                                  MessageButtons buttons) {
    ASSERT_LT(index, fake.messageBox.shown.size()) << "no message box number " << index;
    const fakes::ShownMessage& shown = fake.messageBox.shown[index];
    EXPECT_EQ(shown.text, text);
    EXPECT_EQ(shown.caption, caption);
    EXPECT_EQ(shown.buttons, buttons);
    EXPECT_EQ(shown.icon, MessageIcon::None);
    EXPECT_EQ(shown.owner, fake.windows.main);
}

std::vector<bool> DialogFixture::CommandsEnabled() {
    std::vector<bool> enabled;
    for (int id : kCommandIds) {
        enabled.push_back(Main().IsEnabled(id));
    }
    return enabled;
}

std::wstring DialogFixture::WriteFile(const std::string& name, const std::string& content) {
    const std::filesystem::path path = folder / name;
    fake.files.files[path].content = content;
    return path.wstring();
}

}  // namespace tappadoo::testing
