// The dialog templates read from the Windows resource script, and the reader's handling of the script
// language it understands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WindowSystem.h"
#include "platform/linux/qt/AppResources.h"
#include "platform/linux/qt/ResourceScript.h"
#include "ui/ControlIds.h"

namespace tappadoo::qt {
namespace {

struct ExpectedControl {
    const char* idName;
    int id;
    ControlKind kind;
    const char* text;
    DialogUnitRect rect;
};

void ExpectControls(const DialogTemplate& dialog, const std::vector<ExpectedControl>& expected) {
    ASSERT_EQ(dialog.controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(std::to_string(i) + " " + expected[i].idName);
        const ControlTemplate& c = dialog.controls[i];
        EXPECT_EQ(c.idName, expected[i].idName);
        EXPECT_EQ(c.id, expected[i].id);
        EXPECT_EQ(c.kind, expected[i].kind);
        EXPECT_EQ(c.text, expected[i].text);
        EXPECT_EQ(c.rect.x, expected[i].rect.x);
        EXPECT_EQ(c.rect.y, expected[i].rect.y);
        EXPECT_EQ(c.rect.width, expected[i].rect.width);
        EXPECT_EQ(c.rect.height, expected[i].rect.height);
    }
}

class ProgramTemplates : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_script = LoadDialogTemplates(&error);
        ASSERT_TRUE(m_script.has_value()) << error;
    }
    std::optional<ResourceScript> m_script;
};

TEST_F(ProgramTemplates, MainDialogInTemplateOrder) {
    const DialogTemplate* main = m_script->Find(IDD_MAIN);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->idName, "IDD_MAIN");
    EXPECT_EQ(main->caption, "Tappadoo");
    EXPECT_EQ(main->fontFace, "MS UI Gothic");
    EXPECT_EQ(main->fontPointSize, 9);
    EXPECT_EQ(main->rect.width, 270);
    EXPECT_EQ(main->rect.height, 196);
    for (const char* style : {"WS_CAPTION", "WS_SYSMENU", "WS_VISIBLE", "DS_MODALFRAME"}) {
        EXPECT_TRUE(main->Has(style)) << style;
    }
    EXPECT_FALSE(main->Has("WS_MINIMIZEBOX"));
    EXPECT_FALSE(main->Has("WS_MAXIMIZEBOX"));
    EXPECT_TRUE(main->HasEx("WS_EX_APPWINDOW"));

    using K = ControlKind;
    ExpectControls(*main, {
                              {"IDC_RECORD", IDC_RECORD, K::PushButton, "Record", {190, 18, 64, 16}},
                              {"IDC_PLAY", IDC_PLAY, K::PushButton, "Play", {190, 166, 64, 16}},
                              {"IDC_LOAD", IDC_LOAD, K::PushButton, "Load", {190, 90, 64, 16}},
                              {"IDC_SAVE", IDC_SAVE, K::PushButton, "Save", {190, 66, 64, 16}},
                              {"IDC_REPEAT", IDC_REPEAT, K::CheckBox, "Repeat", {14, 168, 29, 10}},
                              {"IDC_INTERVAL", IDC_INTERVAL, K::Edit, "", {85, 166, 22, 14}},
                              {"IDC_STATIC", -1, K::Label, "Interval", {57, 169, 26, 10}},
                              {"IDC_STATIC", -1, K::Label, "s", {108, 170, 8, 10}},
                              {"IDC_EVENT_LIST", IDC_EVENT_LIST, K::ListView, "", {14, 18, 162, 125}},
                              {"IDC_STATIC", -1, K::GroupBox, "", {7, 6, 256, 146}},
                              {"IDC_STATIC", -1, K::GroupBox, "", {7, 156, 256, 30}},
                              {"IDC_PLAY_COUNT", IDC_PLAY_COUNT, K::Label, "0", {145, 167, 33, 13}},
                              {"IDC_STATIC", -1, K::Label, "Count", {125, 169, 19, 10}},
                          });
    const auto& controls = main->controls;
    // Implied and given styles together.
    EXPECT_TRUE(controls[0].Has("WS_TABSTOP"));
    EXPECT_TRUE(controls[4].Has("BS_AUTOCHECKBOX") && controls[4].Has("WS_TABSTOP"));
    for (const char* style : {"ES_NUMBER", "ES_RIGHT", "ES_AUTOHSCROLL", "WS_BORDER", "WS_TABSTOP"}) {
        EXPECT_TRUE(controls[5].Has(style)) << style;
    }
    EXPECT_TRUE(controls[6].Has("SS_CENTER"));
    EXPECT_TRUE(controls[8].Has("LVS_REPORT") && controls[8].Has("WS_TABSTOP"));
    EXPECT_TRUE(controls[11].Has("SS_RIGHT") && controls[11].HasEx("WS_EX_STATICEDGE"));
    EXPECT_FALSE(controls[6].Has("WS_TABSTOP"));
}

TEST_F(ProgramTemplates, ProgressDialog) {
    const DialogTemplate* progress = m_script->Find(IDD_PROGRESS);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->rect.width, 270);
    EXPECT_EQ(progress->rect.height, 26);
    EXPECT_TRUE(progress->Has("DS_CENTER"));
    EXPECT_TRUE(progress->Has("WS_CAPTION"));
    EXPECT_FALSE(progress->Has("WS_SYSMENU"));
    EXPECT_FALSE(progress->Has("WS_VISIBLE"));
    EXPECT_TRUE(progress->HasEx("WS_EX_TOOLWINDOW"));
    using K = ControlKind;
    ExpectControls(*progress, {
                                  {"IDC_LABEL", IDC_LABEL, K::Label, "", {8, 8, 36, 10}},
                                  {"IDC_MESSAGE", IDC_MESSAGE, K::Label, "", {46, 9, 146, 10}},
                                  {"IDC_STOP", IDC_STOP, K::PushButton, "Stop", {200, 6, 64, 16}},
                              });
    EXPECT_TRUE(progress->controls[1].HasEx("WS_EX_STATICEDGE"));
    EXPECT_TRUE(progress->controls[1].Has("SS_LEFT"));
}

TEST_F(ProgramTemplates, OnlyTheTwoDialogs) {
    ASSERT_EQ(m_script->dialogs.size(), 2u);
    EXPECT_EQ(m_script->Find(128), nullptr);  // the icon is no dialog
}

TEST(ResourceIds, ReadsDefinesInEveryNotation) {
    const auto ids = ReadResourceIds(
        "// comment\n#define A 12\n  #define B 0x1F\r\n#define C (-1)\n#ifndef X\n#define D\n#define E "
        "text\n");
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids.at("A"), 12);
    EXPECT_EQ(ids.at("B"), 31);
    EXPECT_EQ(ids.at("C"), -1);
}

TEST(ResourceScriptSyntax, StatementsCommentsContinuationsAndStyles) {
    const std::map<std::string, int, std::less<>> ids{{"IDD_X", 7}, {"IDC_A", 100}, {"IDC_STATIC", -1}};
    const char* script =
        "/* a block\n comment */\n"
        "#include <windows.h>\n"
        "IDI_ICON ICON \"x.ico\"\n"
        "VS_VERSION_INFO VERSIONINFO\nBEGIN\n  BLOCK \"a\"\n  BEGIN\n    VALUE \"b\", \"c\"\n  END\nEND\n"
        "IDD_X DIALOGEX 1, 2, 0x10, 20\n"
        "STYLE WS_POPUP | WS_CAPTION |\n      WS_SYSMENU\n"
        "CAPTION \"Say \"\"hi\"\"\"\n"
        "FONT 9, \"Some Face\"\n"
        "BEGIN\n"
        "    CONTROL \"Go\", IDC_A, \"Button\", BS_PUSHBUTTON | WS_TABSTOP | NOT WS_TABSTOP,\n"
        "            1, 2, 3, 4  // trailing comment\n"
        "    EDITTEXT 101, 5, 6, 7, 8\n"
        "    LTEXT \"日本語\", IDC_STATIC, 9, 10, 11, 12, SS_LEFT, WS_EX_STATICEDGE\n"
        "END\n";
    std::string error;
    const auto result = ReadResourceScript(script, ids, &error);
    ASSERT_TRUE(result.has_value()) << error;
    ASSERT_EQ(result->dialogs.size(), 1u);
    const DialogTemplate& dialog = result->dialogs[0];
    EXPECT_EQ(dialog.id, 7);
    EXPECT_EQ(dialog.rect.width, 16);
    EXPECT_EQ(dialog.caption, "Say \"hi\"");
    EXPECT_EQ(dialog.fontFace, "Some Face");
    EXPECT_EQ(dialog.styles, (std::set<std::string, std::less<>>{"WS_POPUP", "WS_CAPTION", "WS_SYSMENU"}));
    ASSERT_EQ(dialog.controls.size(), 3u);
    EXPECT_EQ(dialog.controls[0].kind, ControlKind::PushButton);
    EXPECT_EQ(dialog.controls[0].id, 100);
    EXPECT_FALSE(dialog.controls[0].Has("WS_TABSTOP"));
    EXPECT_EQ(dialog.controls[0].rect.height, 4);
    EXPECT_EQ(dialog.controls[1].kind, ControlKind::Edit);
    EXPECT_EQ(dialog.controls[1].id, 101);
    EXPECT_EQ(dialog.controls[1].idName, "101");
    EXPECT_TRUE(dialog.controls[1].Has("ES_LEFT") && dialog.controls[1].Has("WS_BORDER"));
    EXPECT_EQ(dialog.controls[2].text, "日本語");
    EXPECT_TRUE(dialog.controls[2].HasEx("WS_EX_STATICEDGE"));
}

TEST(ResourceScriptSyntax, WhatItCannotReadIsAnErrorWithItsLine) {
    const std::map<std::string, int, std::less<>> ids{{"IDD_X", 7}, {"IDC_A", 100}};
    const auto dialogWith = [](const std::string& body) {
        return "IDD_X DIALOGEX 0, 0, 10, 10\nBEGIN\n" + body + "\nEND\n";
    };
    const struct {
        const char* name;
        std::string script;
        const char* error;
    } cases[] = {
        {"unknown control statement", dialogWith("  COMBOBOX IDC_A, 1, 2, 3, 4"), "line 3: unknown control"},
        {"default button", dialogWith("  DEFPUSHBUTTON \"OK\", IDC_A, 1, 2, 3, 4"),
         "line 3: unknown control"},
        {"unknown class", dialogWith("  CONTROL \"\", IDC_A, \"msctls_progress32\", 0, 1, 2, 3, 4"),
         "line 3: unsupported control class"},
        {"list without report view",
         dialogWith("  CONTROL \"\", IDC_A, \"SysListView32\", WS_BORDER, 1, 2, 3, 4"),
         "line 3: unsupported control class"},
        {"manual check box", dialogWith("  CONTROL \"x\", IDC_A, \"Button\", BS_CHECKBOX, 1, 2, 3, 4"),
         "line 3: unsupported control class"},
        {"unknown symbol", dialogWith("  PUSHBUTTON \"x\", IDC_NONE, 1, 2, 3, 4"),
         "line 3: expected a number"},
        {"too few numbers", dialogWith("  PUSHBUTTON \"x\", IDC_A, 1, 2, 3"), "line 3: PUSHBUTTON has 5"},
        {"text not quoted", dialogWith("  PUSHBUTTON x, IDC_A, 1, 2, 3, 4"),
         "line 3: expected a quoted text"},
        {"doubled bar", dialogWith("  PUSHBUTTON \"x\", IDC_A, 1, 2, 3, 4, WS_TABSTOP | | WS_GROUP"),
         "line 3: malformed style"},
        {"unknown dialog statement", "IDD_X DIALOGEX 0, 0, 10, 10\nMENU IDC_A\nBEGIN\nEND\n",
         "line 2: unknown dialog statement 'MENU'"},
        {"no END", "IDD_X DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", IDC_A, 1, 2, 3, 4\n",
         "line 1: dialog IDD_X has no END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ReadResourceScript(c.script, ids, &error).has_value());
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// The Windows build compiles the templates with resource.h, the core addresses controls with its own
// constants: they must agree.
TEST(ResourceScriptIds, TheCoreUsesTheIdsOfTheResourceHeader) {
    std::string error;
    const auto script = LoadDialogTemplates(&error);
    ASSERT_TRUE(script.has_value()) << error;
    const struct {
        const char* name;
        int coreId;
    } ids[] = {{"IDD_MAIN", IDD_MAIN},
               {"IDD_PROGRESS", IDD_PROGRESS},
               {"IDC_RECORD", IDC_RECORD},
               {"IDC_LOAD", IDC_LOAD},
               {"IDC_SAVE", IDC_SAVE},
               {"IDC_PLAY", IDC_PLAY},
               {"IDC_REPEAT", IDC_REPEAT},
               {"IDC_INTERVAL", IDC_INTERVAL},
               {"IDC_EVENT_LIST", IDC_EVENT_LIST},
               {"IDC_MESSAGE", IDC_MESSAGE},
               {"IDC_STOP", IDC_STOP},
               {"IDC_LABEL", IDC_LABEL},
               {"IDC_PLAY_COUNT", IDC_PLAY_COUNT}};
    std::map<std::string, int> fromScript;
    for (const DialogTemplate& dialog : script->dialogs) {
        fromScript[dialog.idName] = dialog.id;
        for (const ControlTemplate& control : dialog.controls) {
            fromScript[control.idName] = control.id;
        }
    }
    for (const auto& id : ids) {
        ASSERT_TRUE(fromScript.count(id.name)) << id.name;
        EXPECT_EQ(fromScript[id.name], id.coreId) << id.name;
    }
}

}  // namespace
}  // namespace tappadoo::qt
