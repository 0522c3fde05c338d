// The database window and the two-slot window on the headless backend: the
// dialog of the interface's language opens filled, its buttons act, Escape
// and the close box cancel.
#include <gtest/gtest.h>

#include <string>

#include "databases.h"
#include "dbtexts.h"
#include "dbwindow.h"
#include "gamefix.h"
#include "gui.h"
#include "hostcore.h"
#include "keep_globals.h"
#include "memmap.h"
#include "multicart.h"
#include "romname.h"
#include "settings.h"

namespace {

// Carries data both ways: a test fills Post before it opens a window, and OnOpened fills the other
// fields from the window it gets.
struct Seen {
    int Template = 0;
    std::string Info, Messages;
    std::vector<std::pair<UINT, WPARAM>> Post;  // what the test sends the dialog
};
Seen Dialog;

// Reads the texts once, at opening, so Dialog.Info keeps what was shown first even if the window
// changes later.
void OnOpened(HWND dialog, int templateId) {
    Dialog.Template = templateId;
    char text[DATABASE_WINDOW_TEXT_SIZE];
    GetDlgItemTextA(dialog, IDC_DB_INFO, text, sizeof text);
    Dialog.Info = text;
    GetDlgItemTextA(dialog, IDC_DB_MESSAGES, text, sizeof text);
    Dialog.Messages = text;
    // Posted messages wait until this callback has returned. The dialog's loop then handles them
    // in the order listed, as if the user had pressed one button after the other.
    for (const auto &[message, wParam] : Dialog.Post)
        PostMessageA(dialog, message, wParam, 0);
}

class DatabaseWindow : public ::testing::Test {
protected:
    // The memory is allocated once for all tests of the suite, and SetUp writes the image anew for
    // each of them.
    static void SetUpTestSuite() { ASSERT_TRUE(Memory.Init()); }
    static void TearDownTestSuite() { Memory.Deinit(); }

    KeepGlobals Kept{Keep(Memory), Keep(Settings), Keep(RomNameInfo), Keep(ExtraSettings), Keep(GameInfoLoaded),
                     Keep(GameInfoFilePresent), Keep(DatabaseWindowTexts), Keep(GameDatabaseFolder),
                     Keep(TwoSlotState), Keep(HostDialogOpened), Keep(DatabaseOpenRomHook),
                     Keep(MultiCartOpenRomHook), Keep(GuiSettings.SlotAPath), Keep(GuiSettings.SlotBPath)};
    // GuiState is not in Kept as a whole, so the two fields that the tests change are put back by
    // hand in TearDown.
    const uint8 KeptIdle = GuiState.Idle, KeptLanguage = GuiState.UiLanguage;

    // Builds a small loaded game: a cleared 64 KB LoROM image with a name in both languages. Bytes
    // such as the one at 0x7FDA must be written after the memset, which covers them.
    void SetUp() override {
        memset(Memory.Rom, 0, 0x10000);
        Memory.CalculatedSize = 0x10000;
        Memory.IsLoRom = 1;
        Memory.IsHiRom = 0;
        Memory.AddOnImageOffset = 0;
        Memory.Rom[0x7FDA] = 0x01;
        Memory.RomRegion = 1;
        snprintf(Memory.RomName, sizeof Memory.RomName, "WINDOW TEST");
        strcpy(RomNameInfo.EnglishName, "Window Test");
        strcpy(RomNameInfo.JapaneseName, "Window Test");
        GameDatabaseFolder[0] = 0;
        ExtraSettings.UseIniDatabases = 0;
        TwoSlotState.TwoSlotLoadMode = 0;
        GuiState.Idle = 0;
        GuiState.UiLanguage = 0;
        Dialog = Seen{};
        HostDialogOpened = OnOpened;
    }
    void TearDown() override {
        GuiState.Idle = KeptIdle;
        GuiState.UiLanguage = KeptLanguage;
    }
};

TEST_F(DatabaseWindow, OpensInTheInterfacesLanguageAndCloses) {
    struct Case {
        const char *name;
        uint8 language;
        UINT message;
        WPARAM wParam;
        int dialog;
    };
    // Covers three ways out: the Close button, the IDCANCEL command that Escape stands for, and a
    // plain WM_CLOSE.
    constexpr Case cases[] = {
        {"English, Close", 0, WM_COMMAND, IDC_DB_CLOSE, DB_WINDOW_DIALOG_ENGLISH},
        {"Japanese, Close", 1, WM_COMMAND, IDC_DB_CLOSE, DB_WINDOW_DIALOG_JAPANESE},
        {"Escape", 0, WM_COMMAND, IDCANCEL, DB_WINDOW_DIALOG_ENGLISH},
        {"close box", 0, WM_CLOSE, 0, DB_WINDOW_DIALOG_ENGLISH},
    };
    for (const Case &c : cases) {
        GuiState.UiLanguage = c.language;
        // A fresh value drops the texts of the previous case, so a window that failed to open
        // could not pass on old ones.
        Dialog = Seen{};
        Dialog.Post = {{c.message, c.wParam}};
        ShowDatabaseWindow(nullptr);  // returns only once the dialog has ended
        EXPECT_EQ(Dialog.Template, c.dialog) << c.name;
        // 24 characters are the label with its space (12), the name (11) and the carriage return
        // (1). Including the last one proves that the name ends there.
        EXPECT_EQ(Dialog.Info.substr(0, 24), "[Game Name] Window Test\r") << c.name;
        EXPECT_EQ(Dialog.Messages, "") << c.name;
    }
}

// The stored texts stay code page 932; the window shows them converted: here
// a title in half-width katakana.
TEST_F(DatabaseWindow, ShowsTheStoredTextsInTheSystemsCodePage) {
    GuiState.UiLanguage = 1;
    // Half-width katakana take one byte each in code page 932, and the voicing mark is a character
    // of its own, so this title is six bytes long.
    strcpy(RomNameInfo.JapaneseName, "\xB3\xA8\xDD\xC4\xDE\xB3");  // ｳｨﾝﾄﾞｳ
    Dialog.Post = {{WM_COMMAND, IDC_DB_CLOSE}};
    ShowDatabaseWindow(nullptr);
    EXPECT_NE(std::string(DatabaseWindowTexts.Info).find("\xB3\xA8\xDD\xC4\xDE\xB3"), std::string::npos)
        << "kept as bytes where it is stored";
    EXPECT_NE(Dialog.Info.find("ｳｨﾝﾄﾞｳ"), std::string::npos) << Dialog.Info;
}

TEST_F(DatabaseWindow, EmptyWithoutAGame) {
    // Idle alone has to empty the window, since SetUp has left a game name and an image in place.
    GuiState.Idle = 1;
    Dialog.Post = {{WM_COMMAND, IDC_DB_CLOSE}};
    ShowDatabaseWindow(nullptr);
    EXPECT_EQ(Dialog.Template, DB_WINDOW_DIALOG_ENGLISH);
    EXPECT_EQ(Dialog.Info, "");
}

// Open Rom shows the game it opened while the window stays open.
TEST_F(DatabaseWindow, OpenRomShowsTheNewCartridge) {
    // Replaces the file dialog and changes nothing but the name. The window has to build its text
    // again by itself after the hook returns.
    DatabaseOpenRomHook = [](HWND) { strcpy(RomNameInfo.EnglishName, "Second Game"); };
    Dialog.Post = {{WM_COMMAND, IDC_DB_OPEN_ROM}, {WM_COMMAND, IDC_DB_CLOSE}};
    ShowDatabaseWindow(nullptr);
    // Dialog.Info was read at opening and so still names the first game. The new text is looked up
    // in DatabaseWindowTexts, which can be read after the window has closed.
    EXPECT_EQ(Dialog.Info.substr(0, 24), "[Game Name] Window Test\r");
    EXPECT_EQ(std::string(DatabaseWindowTexts.Info).substr(0, 24), "[Game Name] Second Game\r");
}

// What the open-ROM command was asked, and the slot fields it saw then.
struct OpenRomCall {
    int Mode;
    std::string A, B;
};
std::vector<OpenRomCall> OpenRomCalls;

// Reads the fields before it stores a path, so a slot B call is logged with the old path. Only the
// next call can show that the window put the chosen one in its field.
void RecordOpenRom(HWND window, int mode) {
    char a[PATH_TEXT_SIZE], b[PATH_TEXT_SIZE];
    GetDlgItemTextA(window, IDC_MC_PATH_A, a, sizeof a);
    GetDlgItemTextA(window, IDC_MC_PATH_B, b, sizeof b);
    OpenRomCalls.push_back({mode, a, b});
    if (mode == OPEN_ROM_SLOT_B)
        strcpy(GuiSettings.SlotBPath, "/games/chosen b.st");
}

// Each case starts with both slots filled, posts its button presses and compares the open-ROM
// calls, the fields seen by the last call and the paths left behind.
TEST_F(DatabaseWindow, TwoSlotWindowChoosesClearsAndStarts) {
    struct Case {
        const char *name;
        uint8 language;
        std::vector<std::pair<UINT, WPARAM>> post;
        int dialog;
        std::vector<int> modes;        // the open-ROM calls in order
        std::string a, b;              // the fields at the last call
        std::string keptA, keptB;      // the paths after the window
    };
    // In "Select B, Start" the second call must see "/games/chosen b.st" in field B. In "Clear B,
    // Cancel" the path stays empty, because clearing acts at once and Cancel does not undo it.
    const Case cases[] = {
        {"Clear A, Start", 0, {{WM_COMMAND, IDC_MC_CLEAR_A}, {WM_COMMAND, IDC_MC_START}}, MULTI_CART_DIALOG_ENGLISH,
         {OPEN_ROM_TWO_SLOTS}, "", "/games/b.st", "", "/games/b.st"},
        {"Select B, Start (Japanese)", 1, {{WM_COMMAND, IDC_MC_SELECT_B}, {WM_COMMAND, IDC_MC_START}},
         MULTI_CART_DIALOG_JAPANESE, {OPEN_ROM_SLOT_B, OPEN_ROM_TWO_SLOTS}, "/games/a.st", "/games/chosen b.st",
         "/games/a.st", "/games/chosen b.st"},
        {"Clear B, Cancel", 0, {{WM_COMMAND, IDC_MC_CLEAR_B}, {WM_COMMAND, IDC_MC_CANCEL}},
         MULTI_CART_DIALOG_ENGLISH, {}, "", "", "/games/a.st", ""},
        {"Escape", 0, {{WM_COMMAND, IDCANCEL}}, MULTI_CART_DIALOG_ENGLISH, {}, "", "", "/games/a.st", "/games/b.st"},
        // The notification code in the high word is not looked at.
        {"Select A, notified", 0, {{WM_COMMAND, (1u << 16) | IDC_MC_SELECT_A}, {WM_COMMAND, IDC_MC_CANCEL}},
         MULTI_CART_DIALOG_ENGLISH, {OPEN_ROM_SLOT_A}, "/games/a.st", "/games/b.st", "/games/a.st", "/games/b.st"},
    };
    MultiCartOpenRomHook = RecordOpenRom;
    for (const Case &c : cases) {
        GuiState.UiLanguage = c.language;
        // The window and the hook write to these paths, so both are set again for each case.
        strcpy(GuiSettings.SlotAPath, "/games/a.st");
        strcpy(GuiSettings.SlotBPath, "/games/b.st");
        OpenRomCalls.clear();
        Dialog = Seen{};
        Dialog.Post = c.post;
        // The result is 0 however the window was left, by Start, Cancel or Escape, so it does not
        // tell these apart.
        EXPECT_EQ(ShowMultiCartWindow(nullptr), 0) << c.name;
        EXPECT_EQ(Dialog.Template, c.dialog) << c.name;
        // An ASSERT, because the loop below indexes the calls by the expected count.
        ASSERT_EQ(OpenRomCalls.size(), c.modes.size()) << c.name;
        for (size_t i = 0; i < c.modes.size(); i++)
            EXPECT_EQ(OpenRomCalls[i].Mode, c.modes[i]) << c.name << " call " << i;
        // Cases that expect no call have no fields to compare, and their a and b are not used.
        if (!OpenRomCalls.empty()) {
            EXPECT_EQ(OpenRomCalls.back().A, c.a) << c.name;
            EXPECT_EQ(OpenRomCalls.back().B, c.b) << c.name;
        }
        EXPECT_STREQ(GuiSettings.SlotAPath, c.keptA.c_str()) << c.name;
        EXPECT_STREQ(GuiSettings.SlotBPath, c.keptB.c_str()) << c.name;
    }
}

}  // namespace
