// The dialogs of the desktop program on a virtual X display, each in a window
// of its own found by its caption: each settings page, the database window
// and the two-slot window in English and Japanese are photographed (PNG
// files in the test's folder, copied to $TAMRIKOV_SCREENSHOT_DIR when it is
// set), their known labels drawn with every letter FreeType draws for them;
// an option of the Settings page chosen with the mouse is in the
// configuration file after OK, and keys pressed in the Controller page are
// the pad's (Escape there ends nothing); the open dialog's list and its
// Tab stops answer the keys. Every wait is for what it checks, to a
// generous deadline.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_report.h"
#include "test_folder.h"
#include "window_shots.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;
using xsession::ReadFile;

constexpr int IDOK_ID = 1, IDC_TABS = 0x3020;
constexpr int kSettingsPagesEnglish[] = {113, 111, 112, 105, 124}, kSettingsPagesJapanese[] = {109, 126, 108, 110, 102};

// Keys and the mouse through the server's test extension (loaded at run time).
class TestInput {
public:
    explicit TestInput(Display *display) : XDisplay(display) {
        if (void *xtest = dlopen("libXtst.so.6", RTLD_NOW)) {
            FakeKey = (FakeKeyCall)dlsym(xtest, "XTestFakeKeyEvent");
            FakeButton = (FakeButtonCall)dlsym(xtest, "XTestFakeButtonEvent");
            FakeMotion = (FakeMotionCall)dlsym(xtest, "XTestFakeMotionEvent");
        }
    }
    bool Available() const { return FakeKey && FakeButton && FakeMotion; }
    void Key(KeySym sym, bool press) {
        FakeKey(XDisplay, XKeysymToKeycode(XDisplay, sym), press, 0);
        Settle();
    }
    void Tap(KeySym sym, KeySym modifier = NoSymbol) {
        if (modifier != NoSymbol)
            Key(modifier, true);
        Key(sym, true);
        Key(sym, false);
        if (modifier != NoSymbol)
            Key(modifier, false);
    }
    // Presses and releases sent at once, as a fast typist's reach the
    // program between two of its frames.
    void Together(const std::vector<KeySym> &keys) {
        for (KeySym sym : keys) {
            FakeKey(XDisplay, XKeysymToKeycode(XDisplay, sym), True, 0);
            FakeKey(XDisplay, XKeysymToKeycode(XDisplay, sym), False, 0);
        }
        Settle();
    }
    // The left button pressed at a point of window, and let go.
    void Press(Window window, int x, int y) {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(XDisplay, window, DefaultRootWindow(XDisplay), x, y, &rootX, &rootY, &child);
        FakeMotion(XDisplay, -1, rootX, rootY, 0);
        FakeButton(XDisplay, 1, True, 0);
        Settle();
    }
    void Release() {
        FakeButton(XDisplay, 1, False, 0);
        Settle();
    }
    // A left click at a point of window.
    void Click(Window window, int x, int y) {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(XDisplay, window, DefaultRootWindow(XDisplay), x, y, &rootX, &rootY, &child);
        FakeMotion(XDisplay, -1, rootX, rootY, 0);
        Settle();
        FakeMotion(XDisplay, -1, rootX + 1, rootY, 0);
        Settle();
        FakeButton(XDisplay, 1, True, 0);
        Settle();
        FakeButton(XDisplay, 1, False, 0);
        Settle();
    }

private:
    void Settle() {
        XSync(XDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    typedef int (*FakeKeyCall)(Display *, unsigned, int, unsigned long);
    typedef int (*FakeButtonCall)(Display *, unsigned, int, unsigned long);
    typedef int (*FakeMotionCall)(Display *, int, int, int, unsigned long);
    Display *XDisplay;
    FakeKeyCall FakeKey = nullptr;
    FakeButtonCall FakeButton = nullptr;
    FakeMotionCall FakeMotion = nullptr;
};

using Report = dialogreport::Report;

// A modal dialog as the test sees it: its own window and what the program
// said of it.
struct Shown {
    Window Win = 0;
    Report Said;
};

// The captions and a few labels of each dialog, in both languages.
struct DialogTexts {
    const char *Sheet, *Database, *Slots;
    std::vector<std::string> SheetLabels, PageLabels, DatabaseLabels, SlotLabels;
};
const DialogTexts kEnglish{"Configuration Settings", "DataBase Window", "MultiCart Window",
                           {"Settings", "Controller", "OK", "Cancel"}, {"Scanlines", "Screen Effect", "MixInterval"},
                           {"Game title", "Game explanation", "Close"}, {"Slot A", "Game Start"}};
const DialogTexts kJapanese{"\xe7\x92\xb0\xe5\xa2\x83\xe8\xa8\xad\xe5\xae\x9a",  // 環境設定
                            "\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf\xe3\x83\x99\xe3\x83\xbc\xe3\x82\xb9"
                            "\xe3\x82\xa6\xe3\x82\xa4\xe3\x83\xb3\xe3\x83\x89\xe3\x82\xa6",  // データベースウインドウ
                            "\xe3\x83\x9e\xe3\x83\xab\xe3\x83\x81\xe3\x82\xab\xe3\x83\xbc\xe3\x83\x88"
                            "\xe3\x82\xa6\xe3\x82\xa4\xe3\x83\xb3\xe3\x83\x89\xe3\x82\xa6",  // マルチカートウインドウ
                            {"\xe5\x90\x84\xe7\xa8\xae\xe8\xa8\xad\xe5\xae\x9a"},           // 各種設定
                            {"\xe3\x82\xb5\xe3\x82\xa6\xe3\x83\xb3\xe3\x83\x89\xe8\xa8\xad\xe5\xae\x9a",  // サウンド設定
                             "Scanlines"},
                            {"\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0\xe3\x82\xbf\xe3\x82\xa4\xe3\x83\x88"
                             "\xe3\x83\xab"},  // ゲームタイトル
                            {"\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0\xe8\xb5\xb7\xe5\x8b\x95"}};  // ゲーム起動

class DialogsOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = Dir.Path;
        ASSERT_FALSE(Folder.empty());
        X.emplace();
        ASSERT_TRUE(X->StartDisplay(Folder)) << X->Error;
        fs::copy_file("../shared/testroms/HelloWorld/HelloWorld.sfc", Folder + "/HelloWorld.sfc");
        if (const char *keep = getenv("TAMRIKOV_SCREENSHOT_DIR"); keep && *keep) {
            std::error_code error;
            fs::create_directories(keep, error);
        }
    }
    void TearDown() override { X.reset(); }

    // The program on the cartridge (the test's copy of the greeting one) in
    // the given interface language, once its window shows the menu bar over
    // the game.
    void Start(int language, std::string cartridge = "") {
        if (cartridge.empty())
            cartridge = Folder + "/HelloWorld.sfc";
        std::ofstream(Folder + "/tamrikov.ini") << "[gui]\nLanguage=" << language << "\n";
        xsession::Environment env = {{"ASAN_OPTIONS", "detect_leaks=0"}, {"TAMRIKOV_DIALOG_LAYOUT", "1"}};
        if (language)
            env.push_back({"LANG", "ja_JP.UTF-8"});
        ASSERT_TRUE(X->StartProgram(std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov", cartridge, env))
            << X->Error;
        Input.emplace(X->XDisplay);
        ASSERT_TRUE(Input->Available()) << "the X test extension library is missing";
        const bool drawn = xsession::WaitUntil([&] {
            int width = 0, height = 0;
            const std::vector<uint8_t> rgb = X->Capture(&width, &height);
            std::set<uint32_t> colours;
            for (size_t i = 0; i + 2 < rgb.size() && colours.size() < 5; i += 3)
                colours.insert((uint32_t)rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
            return colours.size() >= 5;
        });
        ASSERT_TRUE(drawn) << "the window shows nothing\n" << ReadFile(X->LogPath());
        ASSERT_NE(X->WaitForLog("CRC32:"), std::string::npos) << ReadFile(X->LogPath());
        XSetInputFocus(X->XDisplay, X->Current(), RevertToParent, CurrentTime);
        XSync(X->XDisplay, False);
    }

    // Waits for the program to report dialog id (0: a sheet) after the log's
    // first skip bytes, and for the window titled caption: a window of its
    // own, not the program's.
    Shown WaitForDialog(int id, const std::string &caption, size_t *skip) {
        return WaitForReport("dialog " + std::to_string(id) + " ", caption, skip);
    }
    // The same for a window whose report starts with first.
    Shown WaitForReport(const std::string &first, const std::string &caption, size_t *skip) {
        Shown shown;
        size_t at = std::string::npos;
        const bool said = xsession::WaitUntil([&] {
            const std::string log = ReadFile(X->LogPath());
            at = log.find(first, *skip);
            if (at == std::string::npos)
                return false;
            shown.Said = dialogreport::Read(log, at);
            return shown.Said.Complete;
        });
        if (!said)
            return shown;
        *skip = at + 1;
        shown.Win = xsession::WaitForWindowTitled(X->XDisplay, caption);
        EXPECT_NE(shown.Win, 0u) << "no window titled " << caption;
        EXPECT_NE(shown.Win, X->Current()) << caption << " is drawn in the program's window";
        return shown;
    }

    // A picture of the dialog's window once every label is drawn in it with
    // all its letters, written as name.png; what is missing otherwise.
    std::string Photograph(const std::string &name, const Shown &shown, const Report &said,
                           const std::vector<std::string> &labels) {
        std::string missing = "no picture of the window";
        std::vector<uint8_t> rgb;
        int width = 0, height = 0;
        xsession::WaitUntil([&] {
            rgb = xsession::CaptureWindow(X->XDisplay, shown.Win, &width, &height);
            if (rgb.empty())
                return false;
            missing.clear();
            for (const std::string &label : labels)
                missing += dialogreport::MissingLetters(said, label, rgb, width, height);
            return missing.empty();
        });
        if (!rgb.empty()) {
            EXPECT_TRUE(KeepScreenshot(Folder, name + ".png", rgb, width, height)) << name;
            Pictures[name] = rgb;
        }
        return missing;
    }

    void Click(const Shown &shown, const dialogreport::Place &p) {
        Input->Click(shown.Win, p.X + 6, p.Y + p.Height / 2);
    }

    void Close() {
        X->CloseWindow();
        int status = 0;
        ASSERT_TRUE(X->WaitForExit((int)xsession::PATIENCE.count(), &status)) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(X->LogPath());
    }

    // The settings sheet by its key, and the pages ids in turn by Ctrl+Tab:
    // the sheet, and the last page.
    Shown OpenSheet(size_t *skip, const std::vector<int> &pages, Shown *page) {
        Input->Tap(XK_c, XK_Control_L);
        const Shown sheet = WaitForDialog(0, kEnglish.Sheet, skip);
        for (int id : pages) {
            NextPage();
            *page = WaitForDialog(id, kEnglish.Sheet, skip);
        }
        return sheet;
    }

    // A file chooser opened over owner by its button: a window of its own
    // with its labels' letters; Escape ends it and leaves owner up.
    void ChooserOver(const Shown &owner, const dialogreport::Place &button, const std::string &caption,
                     const std::string &picture, const std::vector<std::string> &labels, size_t *skip) {
        Click(owner, button);
        const Shown chooser = WaitForReport("chooser " + caption + "\n", caption, skip);
        ASSERT_NE(chooser.Win, 0u) << ReadFile(X->LogPath());
        EXPECT_NE(chooser.Win, owner.Win);
        EXPECT_EQ(Photograph(picture, chooser, chooser.Said, labels), "");
        Input->Tap(XK_Escape);
        EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, caption)) << "Escape left " << caption;
        EXPECT_EQ(xsession::FindWindowTitled(X->XDisplay, xsession::WindowTitle(X->XDisplay, owner.Win)), owner.Win);
    }

    // Ctrl+Tab: the sheet's next page.
    void NextPage() {
        Input->Key(XK_Control_L, true);
        Input->Tap(XK_Tab);
        Input->Key(XK_Control_L, false);
    }

    testfolder::Folder Dir;
    std::string Folder;
    std::optional<xsession::Session> X;
    std::optional<TestInput> Input;
    std::map<std::string, std::vector<uint8_t>> Pictures;
};

TEST_F(DialogsOnXvfb, EveryDialogInBothLanguages) {
    for (int language : {0, 1}) {
        Start(language);
        if (HasFatalFailure())
            return;
        const DialogTexts &texts = language ? kJapanese : kEnglish;
        const std::string suffix = language ? "-japanese" : "-english";
        size_t skip = 0;
        // The settings sheet, each of its pages in turn, in the sheet's window.
        Input->Tap(XK_c, XK_Control_L);
        const Shown sheet = WaitForDialog(0, texts.Sheet, &skip);
        ASSERT_TRUE(sheet.Said.Controls.count(IDOK_ID)) << ReadFile(X->LogPath());
        ASSERT_NE(sheet.Win, 0u);
        const int firstPage = (language ? kSettingsPagesJapanese : kSettingsPagesEnglish)[0];
        const Shown page0 = WaitForDialog(firstPage, texts.Sheet, &skip);
        EXPECT_EQ(Photograph("settings-sheet" + suffix, sheet, sheet.Said, texts.SheetLabels), "");
        EXPECT_EQ(Photograph("settings-page-0" + suffix, sheet, page0.Said, texts.PageLabels), "");
        // The window holds the sheet at its template's size: the buttons are
        // inside it.
        int width = 0, height = 0;
        xsession::CaptureWindow(X->XDisplay, sheet.Win, &width, &height);
        const dialogreport::Place ok = sheet.Said.Controls.at(IDOK_ID);
        EXPECT_LE(ok.X + ok.Width, width);
        EXPECT_LE(ok.Y + ok.Height, height);
        // Ctrl+Tab shows the next page.
        for (int page = 1; page < 5; page++) {
            NextPage();
            const int id = (language ? kSettingsPagesJapanese : kSettingsPagesEnglish)[page];
            const Shown shown = WaitForDialog(id, texts.Sheet, &skip);
            EXPECT_TRUE(shown.Said.Complete) << "page " << id << " did not come\n" << ReadFile(X->LogPath());
            if (shown.Said.Complete) {
                EXPECT_EQ(Photograph("settings-page-" + std::to_string(page) + suffix, sheet, shown.Said, {}), "");
            }
        }
        Input->Tap(XK_Escape);
        EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, texts.Sheet)) << "Escape left the sheet";
        // The database window.
        Input->Tap(XK_d, XK_Control_L);
        const Shown database = WaitForDialog(language ? 127 : 128, texts.Database, &skip);
        ASSERT_TRUE(database.Said.Controls.count(1199)) << ReadFile(X->LogPath());
        EXPECT_EQ(Photograph("database-window" + suffix, database, database.Said, texts.DatabaseLabels), "");
        // Its Close button, or (the second time) the window's close button,
        // which ends it as Cancel does.
        if (language)
            xsession::CloseWindow(X->XDisplay, database.Win);
        else
            Click(database, database.Said.Controls.at(1199));
        EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, texts.Database))
            << "the database window stayed";
        // The two-slot window, from the File menu by its letter.
        Input->Tap(XK_f, XK_Alt_L);
        Input->Tap(XK_t);
        const Shown slots = WaitForDialog(language ? 129 : 130, texts.Slots, &skip);
        ASSERT_TRUE(slots.Said.Controls.count(1205)) << ReadFile(X->LogPath());
        EXPECT_EQ(Photograph("two-slot-window" + suffix, slots, slots.Said, texts.SlotLabels), "");
        Click(slots, slots.Said.Controls.at(1205));
        EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, texts.Slots))
            << "Cancel left the two-slot window";
        Close();
        X.reset();
        X.emplace();
        ASSERT_TRUE(X->StartDisplay(Folder)) << X->Error;
    }
    // The two languages draw different texts.
    EXPECT_NE(Pictures["settings-page-0-english"], Pictures["settings-page-0-japanese"]);
    EXPECT_NE(Pictures["database-window-english"], Pictures["database-window-japanese"]);
}

// The open dialog in a window of its own, from the menu and, over the
// two-slot window, from its Select Rom button; Escape ends each, and the
// two-slot window is there again.
TEST_F(DialogsOnXvfb, TheOpenDialogsAreWindowsOfTheirOwn) {
    Start(0);
    if (HasFatalFailure())
        return;
    size_t skip = 0;
    Input->Tap(XK_o, XK_Control_L);
    const Shown open = WaitForReport("chooser Open ROM\n", "Open ROM", &skip);
    ASSERT_NE(open.Win, 0u) << ReadFile(X->LogPath());
    EXPECT_EQ(Photograph("open-rom", open, open.Said, {"File name:"}), "");
    Input->Tap(XK_Escape);
    EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, "Open ROM")) << "Escape left the open dialog";

    Input->Tap(XK_f, XK_Alt_L);
    Input->Tap(XK_t);
    const Shown slots = WaitForDialog(130, kEnglish.Slots, &skip);
    ASSERT_TRUE(slots.Said.Controls.count(1206) && slots.Said.Controls.count(1205)) << ReadFile(X->LogPath());
    ChooserOver(slots, slots.Said.Controls.at(1206), "Open ROM (Slot A)", "open-rom-slot-a", {"File name:"}, &skip);
    if (HasFatalFailure())
        return;
    Click(slots, slots.Said.Controls.at(1205));
    EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, kEnglish.Slots));
    Close();
}

// The folder browser of the File Directory page in a window of its own over
// the sheet's, the page's title above its list; Escape ends it and leaves
// the sheet.
TEST_F(DialogsOnXvfb, TheFolderBrowserIsAWindowOfItsOwn) {
    Start(0);
    if (HasFatalFailure())
        return;
    size_t skip = 0;
    Shown page;
    const Shown sheet = OpenSheet(&skip, {111, 112, 105}, &page);
    ASSERT_TRUE(page.Said.Controls.count(1038)) << ReadFile(X->LogPath());
    // The ROM folder's Reference.
    ChooserOver(sheet, page.Said.Controls.at(1038), "Browse for Folder", "folder-browser",
                {"Select ROM Folder", "Folder:"}, &skip);
    if (HasFatalFailure())
        return;
    Input->Tap(XK_Escape);
    EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, kEnglish.Sheet));
    Close();
}

// The sheet's tab strip is a Tab stop marked as every other control is:
// Tab goes from control to control, each change drawn, until the strip's
// row changes (kept as settings-tab-focus.png); the next Tab takes the mark
// away again.
TEST_F(DialogsOnXvfb, TheTabStripMarksItsFocus) {
    Start(0);
    if (HasFatalFailure())
        return;
    size_t skip = 0;
    Shown page;
    const Shown sheet = OpenSheet(&skip, {}, &page);
    ASSERT_TRUE(sheet.Said.Controls.count(IDC_TABS)) << ReadFile(X->LogPath());
    const dialogreport::Place strip = sheet.Said.Controls.at(IDC_TABS);
    int width = 0, height = 0;
    // The row of tabs, one pixel around it for the mark.
    auto row = [&](const std::vector<uint8_t> &rgb) {
        std::vector<uint8_t> band;
        for (int y = std::max(0, strip.Y - 1); y < std::min(height, strip.Y + 16); y++)
            for (int x = std::max(0, strip.X - 1); x < std::min(width, strip.X + strip.Width + 1); x++)
                band.insert(band.end(), rgb.begin() + 3 * ((size_t)y * width + x),
                            rgb.begin() + 3 * ((size_t)y * width + x) + 3);
        return band;
    };
    // The sheet drawn with its tabs, and settled: two pictures alike.
    std::vector<uint8_t> shot, last;
    ASSERT_TRUE(xsession::WaitUntil([&] {
        shot = xsession::CaptureWindow(X->XDisplay, sheet.Win, &width, &height);
        const std::vector<uint8_t> band = shot.empty() ? std::vector<uint8_t>() : row(shot);
        const bool drawn = std::set<uint8_t>(band.begin(), band.end()).size() > 4 && shot == last;
        last = shot;
        return drawn;
    })) << "the sheet's tabs are not drawn";
    const std::vector<uint8_t> unmarked = row(shot);
    // Each Tab once the last one's focus is drawn.
    auto tab = [&] {
        const std::vector<uint8_t> before = shot;
        Input->Tap(XK_Tab);
        return xsession::WaitUntil([&] {
            shot = xsession::CaptureWindow(X->XDisplay, sheet.Win, &width, &height);
            return !shot.empty() && shot != before;
        });
    };
    bool marked = false;
    for (int i = 0; i < 60 && !marked; i++) {
        ASSERT_TRUE(tab()) << "Tab " << i + 1 << " drew no focus";
        marked = row(shot) != unmarked;
    }
    ASSERT_TRUE(marked) << "the tab strip never showed the focus";
    EXPECT_TRUE(KeepScreenshot(Folder, "settings-tab-focus.png", shot, width, height));
    ASSERT_TRUE(tab());
    EXPECT_EQ(row(shot), unmarked) << "the mark stayed when the focus went on";
    Input->Tap(XK_Escape);
    EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, kEnglish.Sheet));
    Close();
}

// The sheet's window takes the mouse; the main window hears none of it.
TEST_F(DialogsOnXvfb, AnOptionChosenWithTheMouseIsTakenByOk) {
    Start(0);
    if (HasFatalFailure())
        return;
    size_t skip = 0;
    Shown page;
    const Shown sheet = OpenSheet(&skip, {}, &page);
    page = WaitForDialog(kSettingsPagesEnglish[0], kEnglish.Sheet, &skip);
    ASSERT_TRUE(page.Said.Controls.count(1228) && page.Said.Controls.count(1109) && sheet.Said.Controls.count(IDOK_ID))
        << ReadFile(X->LogPath());
    Click(sheet, page.Said.Controls.at(1228));  // HQ2x
    Click(sheet, page.Said.Controls.at(1109));  // Double Buffering
    Photograph("settings-page-0-chosen", sheet, page.Said, {"HQ2x"});
    Click(sheet, sheet.Said.Controls.at(IDOK_ID));
    EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, kEnglish.Sheet)) << "OK left the sheet";
    Close();
    const std::string config = ReadFile(Folder + "/tamrikov.ini");
    EXPECT_NE(config.find("DoubleRenderingModes16=9"), std::string::npos) << config << ReadFile(X->LogPath());
    EXPECT_NE(config.find("DoubleBuffering=1"), std::string::npos) << config << ReadFile(X->LogPath());
}

}  // namespace

// Keys pressed in the Controller page's fields, F10 among them, are the
// pad's keys after OK, Escape between them ending nothing; the focused field
// is photographed in its colour.
TEST_F(DialogsOnXvfb, KeysPressedInTheControllerPageAreKept) {
    Start(0);
    if (HasFatalFailure())
        return;
    size_t skip = 0;
    Shown page;
    const Shown sheet = OpenSheet(&skip, {111, 112}, &page);
    ASSERT_TRUE(sheet.Said.Controls.count(IDOK_ID)) << ReadFile(X->LogPath());
    ASSERT_TRUE(page.Said.Controls.count(1002)) << ReadFile(X->LogPath());
    Click(sheet, page.Said.Controls.at(1002));  // Up
    Input->Tap(XK_m);
    // Escape in a field is no key of the pad and not the sheet's Cancel:
    // the sheet stays, and the focus with it.
    Input->Tap(XK_Escape);
    Input->Tap(XK_F10);  // in Down, where the focus went
    EXPECT_EQ(xsession::FindWindowTitled(X->XDisplay, kEnglish.Sheet), sheet.Win) << "Escape ended the sheet";
    Photograph("controller-page-keys", sheet, page.Said, {});
    Click(sheet, sheet.Said.Controls.at(IDOK_ID));
    EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, kEnglish.Sheet)) << "OK left the sheet";
    Close();
    const std::string config = ReadFile(Folder + "/tamrikov.ini");
    const size_t pad = config.find("[joypad1]");
    ASSERT_NE(pad, std::string::npos) << config;
    EXPECT_EQ(config.find("\nUp=", pad), config.find("\nUp=77\r", pad)) << config.substr(pad, 400);
    EXPECT_EQ(config.find("\nDown=", pad), config.find("\nDown=121\r", pad)) << config.substr(pad, 400);
}

namespace {

uint32_t Crc32(const std::string &bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A folder of five cartridges that differ in one byte (so the program's
// line on the one it loaded names it by its CRC), and a folder "sub" with a
// sixth, f.sfc: the CRC of each.
std::map<std::string, uint32_t> FolderOfCartridges(const std::string &folder, const std::string &roms) {
    fs::create_directories(roms + "/sub");
    std::string image = ReadFile(folder + "/HelloWorld.sfc");
    EXPECT_EQ(image.size(), 0x8000u);
    std::map<std::string, uint32_t> crcs;
    for (char name = 'a'; name <= 'f'; name++) {
        image[0x4000] = (char)(name - 'a' + 1);  // a padding byte
        const std::string file = std::string(1, name) + ".sfc";
        std::ofstream(roms + (name == 'f' ? "/sub/" : "/") + file, std::ios::binary) << image;
        crcs[file] = Crc32(image);
    }
    return crcs;
}

}  // namespace

// Waits for the program to load a cartridge after offset before of its log:
// empty when it was the one of crc, else what it loaded (with its log).
std::string LoadedAfter(xsession::Session &x, size_t before, uint32_t crc) {
    char line[32];
    snprintf(line, sizeof line, "CRC32: %08X", (unsigned)crc);
    std::string loaded;
    const bool opened = xsession::WaitUntil([&] {
        const std::string log = ReadFile(x.LogPath());
        const size_t at = log.find("CRC32: ", before);
        loaded = at == std::string::npos ? "" : log.substr(at, 15);
        return !loaded.empty();
    });
    if (!opened)
        return "nothing was opened\n" + ReadFile(x.LogPath());
    return loaded == line ? "" : "loaded " + loaded + ", not " + line + "\n" + ReadFile(x.LogPath());
}

// The open dialog's list and Tab stops from the keyboard: a click and the
// arrows choose the file Enter opens, keys sent at once each count, Tab and
// Shift+Tab go through the dialog's controls to the list and the name
// field, Enter on a chosen folder enters it.
TEST_F(DialogsOnXvfb, TheOpenDialogsListAnswersTheKeys) {
    const std::string roms = Folder + "/roms";
    const std::map<std::string, uint32_t> crcs = FolderOfCartridges(Folder, roms);
    Start(0, roms + "/a.sfc");
    if (HasFatalFailure())
        return;
    struct Step {
        enum Kind { CLICK_A, TAP, TOGETHER } What;
        std::vector<KeySym> Keys;
        KeySym Modifier = NoSymbol;
    };
    struct Case {
        const char *Name;
        std::vector<Step> Steps;
        const char *Opens;
    };
    using S = Step;
    const std::vector<KeySym> tabs(9, XK_Tab);  // past Files of type, the five options, OK and Cancel
    const Case cases[] = {
        {"a click, Down, Down", {{S::CLICK_A, {}}, {S::TAP, {XK_Down}}, {S::TAP, {XK_Down}}}, "c.sfc"},
        {"three Downs sent together", {{S::CLICK_A, {}}, {S::TOGETHER, {XK_Down, XK_Down, XK_Down}}}, "d.sfc"},
        // The list's first row (the folder) has the focus, unchosen: Down
        // chooses the second.
        {"Tab from the name field round to the list, Down", {{S::TAP, tabs}, {S::TAP, {XK_Down}}}, "a.sfc"},
        {"Shift+Tab from the name field to the list, End", {{S::TAP, {XK_Tab}, XK_Shift_L}, {S::TAP, {XK_End}}},
         "e.sfc"},
        // The field's keys: three Backspaces sent together rub out three
        // letters of the name the list put there.
        {"three Backspaces sent together in the name field",
         {{S::CLICK_A, {}},
          {S::TAP, {XK_Tab, XK_End}},
          {S::TOGETHER, {XK_BackSpace, XK_BackSpace, XK_BackSpace}},
          {S::TAP, {XK_s, XK_f, XK_c}}},
         "a.sfc"},
        // Last, as the next dialog opens in the folder entered.
        {"Enter on a chosen folder enters it",
         {{S::TAP, {XK_Tab}, XK_Shift_L}, {S::TAP, {XK_Home, XK_Return}}, {S::TAP, {XK_f, XK_period, XK_s, XK_f, XK_c}}},
         "f.sfc"},
    };
    size_t skip = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Input->Tap(XK_o, XK_Control_L);
        const Shown open = WaitForReport("chooser Open ROM\n", "Open ROM", &skip);
        ASSERT_NE(open.Win, 0u) << ReadFile(X->LogPath());
        const auto row = open.Said.Texts.find("a.sfc");
        ASSERT_NE(row, open.Said.Texts.end()) << "the list does not show a.sfc\n" << ReadFile(X->LogPath());
        for (const Step &step : c.Steps) {
            if (step.What == S::CLICK_A)
                Input->Click(open.Win, row->second.first + 6, row->second.second + open.Said.Em / 2);
            else if (step.What == S::TOGETHER)
                Input->Together(step.Keys);
            else
                for (KeySym key : step.Keys)
                    Input->Tap(key, step.Modifier);
        }
        const size_t before = ReadFile(X->LogPath()).size();
        Input->Tap(XK_Return);
        EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, "Open ROM")) << "Enter left the dialog";
        const std::string wrong = LoadedAfter(*X, before, crcs.at(c.Opens));
        ASSERT_EQ(wrong, "");
    }
    Close();
}

// A click in the dialog's first frames on a busy machine: the program is
// stopped as soon as the dialog is up, the button pressed over a row, the
// program let go on, the button released: the row is chosen (Enter opens
// it), not lost to the frame where the name field takes the keyboard.
TEST_F(DialogsOnXvfb, AClickWhileTheProgramIsStoppedChoosesTheRow) {
    const std::string roms = Folder + "/roms";
    const std::map<std::string, uint32_t> crcs = FolderOfCartridges(Folder, roms);
    Start(0, roms + "/a.sfc");
    if (HasFatalFailure())
        return;
    // Where the rows are, from a first opening.
    size_t skip = 0;
    Input->Tap(XK_o, XK_Control_L);
    const Shown first = WaitForReport("chooser Open ROM\n", "Open ROM", &skip);
    ASSERT_NE(first.Win, 0u) << ReadFile(X->LogPath());
    Input->Tap(XK_Escape);
    ASSERT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, "Open ROM"));
    // Stopped as soon as its window is there, before it has drawn much.
    const size_t before = ReadFile(X->LogPath()).size();
    Input->Tap(XK_o, XK_Control_L);
    Shown open = first;
    open.Win = 0;
    xsession::WaitUntil([&] { return (open.Win = xsession::FindWindowTitled(X->XDisplay, "Open ROM")) != 0; },
                        xsession::PATIENCE, std::chrono::milliseconds(1));
    ASSERT_NE(open.Win, 0u) << ReadFile(X->LogPath());
    ASSERT_EQ(kill(X->Program, SIGSTOP), 0);
    const auto row = first.Said.Texts.find("c.sfc");
    ASSERT_NE(row, first.Said.Texts.end()) << ReadFile(X->LogPath());
    Input->Press(open.Win, row->second.first + 6, row->second.second + open.Said.Em / 2);
    ASSERT_EQ(kill(X->Program, SIGCONT), 0);
    // The release once the window has read the press.
    EXPECT_NE(X->WaitForLog("takes a click", before), std::string::npos) << ReadFile(X->LogPath());
    Input->Release();
    // The name field takes the chosen name: Enter opens it.
    Input->Tap(XK_Return);
    EXPECT_TRUE(xsession::WaitForNoWindowTitled(X->XDisplay, "Open ROM")) << "Enter left the dialog";
    EXPECT_EQ(LoadedAfter(*X, before, crcs.at("c.sfc")), "");
    Close();
}

namespace {

// What the controls told their dialogs after offset from of the log, one
// "list 1052 tells 1, shows 5" line each, in order.
std::vector<std::string> ControlNotices(const std::string &log, size_t from) {
    std::vector<std::string> said;
    const std::string mark = "dialog: ";
    for (size_t at = log.find(mark, from); at != std::string::npos; at = log.find(mark, at + 1)) {
        const size_t end = log.find('\n', at);
        said.push_back(log.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size()));
    }
    return said;
}

std::string Joined(const std::vector<std::string> &lines) {
    std::string out;
    for (const std::string &line : lines)
        out += "  " + line + "\n";
    return out;
}

// One row of the table: what a person does, what the controls then tell
// their dialog (exactly, in order), and whether the dialog is still up.
struct ControlRow {
    std::string What;
    std::function<void()> Act;
    std::vector<std::string> Says;
    bool DialogStays = true;
};

// Runs rows on the dialog titled caption: each act once the one before has
// taken effect, the notices checked exactly, the dialog still up where the
// row says so (a key the dialog saw would have ended it).
void RunControlRows(xsession::Session &x, const std::string &caption, const std::vector<ControlRow> &rows) {
    for (const ControlRow &row : rows) {
        SCOPED_TRACE(row.What);
        const size_t from = ReadFile(x.LogPath()).size();
        row.Act();
        std::vector<std::string> said;
        xsession::WaitUntil([&] {
            said = ControlNotices(ReadFile(x.LogPath()), from);
            return said.size() >= row.Says.size() &&
                   (row.DialogStays || !xsession::FindWindowTitled(x.XDisplay, caption));
        });
        EXPECT_EQ(said, row.Says) << "told:\n" << Joined(said) << "wanted:\n" << Joined(row.Says);
        if (row.DialogStays)
            EXPECT_NE(xsession::FindWindowTitled(x.XDisplay, caption), 0u) << "the dialog ended";
        else
            EXPECT_EQ(xsession::FindWindowTitled(x.XDisplay, caption), 0u) << "the dialog stayed";
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << ReadFile(x.LogPath()).substr(from);
            return;
        }
    }
}

// The number after "shows " in a notice line, or -1.
int ShownIn(const std::string &line) {
    const size_t at = line.find("shows ");
    return at == std::string::npos ? -1 : atoi(line.c_str() + at + 6);
}

std::string ListSays(int id, int code, int shows, bool open) {
    return "list " + std::to_string(id) + " tells " + std::to_string(code) + ", shows " + std::to_string(shows) +
           (open ? ", open" : "");
}

constexpr int SELCHANGE = 1, DROPDOWN = 7, CLOSEUP = 8, SELENDOK = 9, SELENDCANCEL = 10;
constexpr int EN_SETFOCUS_ = 0x100, EN_KILLFOCUS_ = 0x200, EN_CHANGE_ = 0x300, EN_UPDATE_ = 0x400;

std::string EditSays(int id, int code, const std::string &text, size_t from, size_t to) {
    return "edit " + std::to_string(id) + " tells " + std::to_string(code) + ", text \"" + text + "\" selected " +
           std::to_string(from) + "-" + std::to_string(to);
}

}  // namespace

// The system's control behaviours, a row a key or a click (keys through the
// server's test extension): the settings sheet's drop-down lists open and
// closed, its check boxes and its default button; the SNES Emulation page's
// edits; the open dialog's load option list and its name field; the
// two-slot window's buttons.
TEST_F(DialogsOnXvfb, TheControlsAnswerAsTheSystemsDo) {
    Start(0);
    if (HasFatalFailure())
        return;
    size_t skip = 0;
    Shown page;
    const Shown sheet = OpenSheet(&skip, {}, &page);
    page = WaitForDialog(kSettingsPagesEnglish[0], kEnglish.Sheet, &skip);
    ASSERT_TRUE(page.Said.Controls.count(1052) && page.Said.Controls.count(1109)) << ReadFile(X->LogPath());
    const dialogreport::Place mode = page.Said.Controls.at(1052), box = page.Said.Controls.at(1109);
    // A press on the Sound Mode list's field opens it at its value.
    const size_t opened = ReadFile(X->LogPath()).size();
    Input->Click(sheet.Win, mode.X + 8, mode.Y + 5);
    ASSERT_NE(X->WaitForLog("list 1052 tells 7", opened), std::string::npos) << ReadFile(X->LogPath());
    const std::vector<std::string> first = ControlNotices(ReadFile(X->LogPath()), opened);
    const int v = ShownIn(first.back());
    ASSERT_GE(v, 2) << first.back();
    ASSERT_LE(v, 21) << "the rows below are for a value with room on both sides";
    // It opens scrolled to its value: the report of its rows gives the first.
    const size_t listAt = X->WaitForLog("droplist 1052 ", opened);
    ASSERT_NE(listAt, std::string::npos) << ReadFile(X->LogPath());
    int listX = 0, listY = 0, rowHeight = 0, top = -1;
    sscanf(ReadFile(X->LogPath()).c_str() + listAt, "droplist 1052 %d %d %d %d", &listX, &listY, &rowHeight, &top);
    EXPECT_LE(top, v);
    EXPECT_GT(top + 13, v) << "the value is out of sight";
    Photograph("sound-mode-open", sheet, page.Said, {});
    auto tap = [this](KeySym key, KeySym modifier = NoSymbol) { return [=, this] { Input->Tap(key, modifier); }; };
    const std::vector<ControlRow> lists = {
        {"open: Down moves the highlight, the field shows it", tap(XK_Down), {ListSays(1052, SELCHANGE, v + 1, true)}},
        {"open: Up", tap(XK_Up), {ListSays(1052, SELCHANGE, v, true)}},
        {"open: Down Down, then Escape puts the value back, the sheet stays",
         [&] {
             Input->Tap(XK_Down);
             Input->Tap(XK_Down);
             Input->Tap(XK_Escape);
         },
         {ListSays(1052, SELCHANGE, v + 1, true), ListSays(1052, SELCHANGE, v + 2, true),
          ListSays(1052, SELENDCANCEL, v, false), ListSays(1052, CLOSEUP, v, false), ListSays(1052, SELCHANGE, v, false)}},
        {"closed: F4 opens", tap(XK_F4), {ListSays(1052, DROPDOWN, v, true)}},
        {"open: Home", tap(XK_Home), {ListSays(1052, SELCHANGE, 0, true)}},
        {"open: End", tap(XK_End), {ListSays(1052, SELCHANGE, 23, true)}},
        {"open: Page Up, a page less a row", tap(XK_Prior), {ListSays(1052, SELCHANGE, 11, true)}},
        {"open: Enter chooses and closes, the sheet stays", tap(XK_Return),
         {ListSays(1052, SELENDOK, 11, false), ListSays(1052, CLOSEUP, 11, false)}},
        {"closed: Alt+Down opens", tap(XK_Down, XK_Alt_L), {ListSays(1052, DROPDOWN, 11, true)}},
        {"open: Page Down", tap(XK_Next), {ListSays(1052, SELCHANGE, 23, true)}},
        {"open: Alt+Up chooses and closes", tap(XK_Up, XK_Alt_L),
         {ListSays(1052, SELENDOK, 23, false), ListSays(1052, CLOSEUP, 23, false)}},
        {"closed: Up steps and chooses", tap(XK_Up), {ListSays(1052, SELENDOK, 22, false), ListSays(1052, SELCHANGE, 22, false)}},
        {"closed: Home", tap(XK_Home), {ListSays(1052, SELENDOK, 0, false), ListSays(1052, SELCHANGE, 0, false)}},
        {"closed: Up at the first says nothing, Down steps", [&] {
             Input->Tap(XK_Up);
             Input->Tap(XK_Down);
         },
         {ListSays(1052, SELENDOK, 1, false), ListSays(1052, SELCHANGE, 1, false)}},
        {"closed: End", tap(XK_End), {ListSays(1052, SELENDOK, 23, false), ListSays(1052, SELCHANGE, 23, false)}},
        {"closed: Page Up", tap(XK_Prior), {ListSays(1052, SELENDOK, 11, false), ListSays(1052, SELCHANGE, 11, false)}},
        {"closed: Page Down", tap(XK_Next), {ListSays(1052, SELENDOK, 23, false), ListSays(1052, SELCHANGE, 23, false)}},
        // "44100Hz 8bit mono" is the fourth entry, "48000Hz 8bit mono" the
        // fifth, then the same rates in 16 bits.
        {"closed: a letter, the first entry with it", tap(XK_4), {ListSays(1052, SELENDOK, 4, false), ListSays(1052, SELCHANGE, 4, false)}},
        {"closed: the same letter, the next entry with it", tap(XK_4),
         {ListSays(1052, SELENDOK, 5, false), ListSays(1052, SELCHANGE, 5, false)}},
        {"closed: F4 opens at the value", tap(XK_F4), {ListSays(1052, DROPDOWN, 5, true)}},
        {"open: a letter moves the highlight", tap(XK_8), {ListSays(1052, SELCHANGE, 6, true)}},
        {"open: Down, then Tab closes keeping it and moves on", [&] {
             Input->Tap(XK_Down);
             Input->Tap(XK_Tab);
         },
         {ListSays(1052, SELCHANGE, 7, true), ListSays(1052, SELENDOK, 7, false), ListSays(1052, CLOSEUP, 7, false)}},
        // The Tab went to the Buffer Length list: its keys are its own.
        {"Shift+Tab back, F4 opens again", [&] {
             Input->Tap(XK_Tab, XK_Shift_L);
             Input->Tap(XK_F4);
         },
         {ListSays(1052, DROPDOWN, 7, true)}},
        {"open: a click on a row chooses it", [&] {
             // Where the list stands now, as it said last.
             const std::string log = ReadFile(X->LogPath());
             sscanf(log.c_str() + log.rfind("droplist 1052 "), "droplist 1052 %d %d %d %d", &listX, &listY, &rowHeight,
                    &top);
             Input->Click(sheet.Win, listX + 8, listY + (9 - top) * rowHeight + rowHeight / 2);
         },
         {ListSays(1052, SELENDOK, 9, false), ListSays(1052, CLOSEUP, 9, false), ListSays(1052, SELCHANGE, 9, false)}},
        {"a press on the field opens, a press on the check box only closes", [&] {
             Input->Click(sheet.Win, mode.X + 8, mode.Y + 5);
             Input->Click(sheet.Win, box.X + 6, box.Y + box.Height / 2);
         },
         {ListSays(1052, DROPDOWN, 9, true), ListSays(1052, SELENDOK, 9, false), ListSays(1052, CLOSEUP, 9, false)}},
        // The check box: a click and Space check it, each once.
        {"a click on a check box", [&] { Input->Click(sheet.Win, box.X + 6, box.Y + box.Height / 2); },
         {"control 1109 tells 0, check 1"}},
        {"Space on the focused check box", tap(XK_space), {"control 1109 tells 0, check 0"}},
        {"Space again", tap(XK_space), {"control 1109 tells 0, check 1"}},
        // Enter is the sheet's default button: OK ends it with the values.
        {"Enter presses the default button", tap(XK_Return), {}, false},
    };
    RunControlRows(*X, kEnglish.Sheet, lists);
    if (HasFailure())
        return;
    // The values shown are the ones kept.
    Close();
    const std::string config = ReadFile(Folder + "/tamrikov.ini");
    EXPECT_NE(config.find("SoundMode=9\r"), std::string::npos) << config;
    EXPECT_NE(config.find("DoubleBuffering=1\r"), std::string::npos) << config;
}

// Edits: a click places the caret where it is (a text the page set leaves
// it at the start, nothing selected); Tab and Shift+Tab select the whole
// text, which the next digit replaces; Backspace rubs out a letter.
TEST_F(DialogsOnXvfb, EditsAnswerAsTheSystemsDo) {
    Start(0);
    if (HasFatalFailure())
        return;
    size_t skip = 0;
    Shown page;
    const Shown sheet = OpenSheet(&skip, {111}, &page);
    ASSERT_TRUE(page.Said.Controls.count(1147) && page.Said.Controls.count(1148)) << ReadFile(X->LogPath());
    const dialogreport::Place ntsc = page.Said.Controls.at(1147);
    const size_t from = ReadFile(X->LogPath()).size();
    Input->Click(sheet.Win, ntsc.X + 2, ntsc.Y + ntsc.Height / 2);
    ASSERT_NE(X->WaitForLog("edit 1147 tells 256", from), std::string::npos) << ReadFile(X->LogPath());
    const std::string focus = ControlNotices(ReadFile(X->LogPath()), from).back();
    const size_t quote = focus.find('"'), end = focus.rfind('"');
    const std::string ntscText = focus.substr(quote + 1, end - quote - 1);
    EXPECT_EQ(focus, EditSays(1147, EN_SETFOCUS_, ntscText, 0, 0)) << "a text set from outside has its caret at the start";
    ASSERT_FALSE(ntscText.empty());
    // The Pal field's text, as the page shows it.
    std::string palText;
    auto tap = [this](KeySym key, KeySym modifier = NoSymbol) { return [=, this] { Input->Tap(key, modifier); }; };
    const std::vector<ControlRow> first = {
        {"a digit at the caret the click placed", tap(XK_9),
         {EditSays(1147, EN_UPDATE_, "9" + ntscText, 1, 1), EditSays(1147, EN_CHANGE_, "9" + ntscText, 1, 1)}},
    };
    RunControlRows(*X, kEnglish.Sheet, first);
    if (HasFailure())
        return;
    const size_t tabbed = ReadFile(X->LogPath()).size();
    Input->Tap(XK_Tab);
    ASSERT_NE(X->WaitForLog("edit 1148 tells 256", tabbed), std::string::npos) << ReadFile(X->LogPath());
    const std::string palFocus = ControlNotices(ReadFile(X->LogPath()), tabbed).back();
    palText = palFocus.substr(palFocus.find('"') + 1, palFocus.rfind('"') - palFocus.find('"') - 1);
    Photograph("edit-tabbed-into", sheet, page.Said, {});
    const std::vector<ControlRow> rows = {
        {"Tab selected the whole text: a digit replaces it", tap(XK_7),
         {EditSays(1148, EN_UPDATE_, "7", 1, 1), EditSays(1148, EN_CHANGE_, "7", 1, 1)}},
        {"Shift+Tab selects the whole text of the field before, a digit replaces it",
         [&] {
             Input->Tap(XK_Tab, XK_Shift_L);
             Input->Tap(XK_5);
         },
         {EditSays(1148, EN_KILLFOCUS_, "7", 1, 1), EditSays(1147, EN_SETFOCUS_, "9" + ntscText, 1, 1),
          EditSays(1147, EN_UPDATE_, "5", 1, 1), EditSays(1147, EN_CHANGE_, "5", 1, 1)}},
        {"Home, then a digit before the text", [&] {
             Input->Tap(XK_Home);
             Input->Tap(XK_1);
         },
         {EditSays(1147, EN_UPDATE_, "15", 1, 1), EditSays(1147, EN_CHANGE_, "15", 1, 1)}},
        {"Backspace rubs out the letter before the caret", tap(XK_BackSpace),
         {EditSays(1147, EN_UPDATE_, "5", 0, 0), EditSays(1147, EN_CHANGE_, "5", 0, 0)}},
        {"Escape cancels the sheet", tap(XK_Escape), {}, false},
    };
    (void)palText;
    RunControlRows(*X, kEnglish.Sheet, rows);
    Close();
}

// The open dialog's load option list from the keyboard (its keys are the
// list's while it is open: Escape and Enter end nothing), and the two-slot
// window's buttons: Space presses the focused one.
TEST_F(DialogsOnXvfb, TheOpenDialogsListsAndTheTwoSlotButtonsAnswerAsTheSystemsDo) {
    Start(0);
    if (HasFatalFailure())
        return;
    size_t skip = 0;
    Input->Tap(XK_o, XK_Control_L);
    const Shown open = WaitForReport("chooser Open ROM\n", "Open ROM", &skip);
    ASSERT_NE(open.Win, 0u) << ReadFile(X->LogPath());
    auto tap = [this](KeySym key, KeySym modifier = NoSymbol) { return [=, this] { Input->Tap(key, modifier); }; };
    const std::vector<ControlRow> rows = {
        {"Tab past the file types to Memory type, F4 opens it", [&] {
             Input->Tap(XK_Tab);
             Input->Tap(XK_Tab);
             Input->Tap(XK_F4);
         },
         {ListSays(1075, DROPDOWN, 0, true)}},
        {"open: Down", [&] {
             Input->Tap(XK_Down);
             Photograph("memory-type-open", open, open.Said, {});
         },
         {ListSays(1075, SELCHANGE, 1, true)}},
        {"open: Escape puts it back, the dialog stays", tap(XK_Escape),
         {ListSays(1075, SELENDCANCEL, 0, false), ListSays(1075, CLOSEUP, 0, false), ListSays(1075, SELCHANGE, 0, false)}},
        {"closed: Alt+Down opens", tap(XK_Down, XK_Alt_L), {ListSays(1075, DROPDOWN, 0, true)}},
        {"open: End, Enter chooses, the dialog stays", [&] {
             Input->Tap(XK_End);
             Input->Tap(XK_Return);
         },
         {ListSays(1075, SELCHANGE, 2, true), ListSays(1075, SELENDOK, 2, false), ListSays(1075, CLOSEUP, 2, false)}},
        {"closed: Up steps", tap(XK_Up), {ListSays(1075, SELENDOK, 1, false), ListSays(1075, SELCHANGE, 1, false)}},
        {"closed: Home", [&] {
             Input->Tap(XK_Home);
             Photograph("memory-type-focused", open, open.Said, {});
         },
         {ListSays(1075, SELENDOK, 0, false), ListSays(1075, SELCHANGE, 0, false)}},
        {"open, then Tab closes keeping it and moves on to Interleave mode", [&] {
             Input->Tap(XK_F4);
             Input->Tap(XK_Down);
             Input->Tap(XK_Tab);
             Input->Tap(XK_Down);
         },
         {ListSays(1075, DROPDOWN, 0, true), ListSays(1075, SELCHANGE, 1, true), ListSays(1075, SELENDOK, 1, false),
          ListSays(1075, CLOSEUP, 1, false), ListSays(1076, SELENDOK, 1, false), ListSays(1076, SELCHANGE, 1, false)}},
        {"closed: Escape is the dialog's Cancel", tap(XK_Escape), {}, false},
    };
    RunControlRows(*X, "Open ROM", rows);
    if (HasFailure())
        return;
    // The two-slot window: Tab to Cancel through its buttons, Space presses it.
    Input->Tap(XK_f, XK_Alt_L);
    Input->Tap(XK_t);
    const Shown slots = WaitForDialog(130, kEnglish.Slots, &skip);
    ASSERT_NE(slots.Win, 0u) << ReadFile(X->LogPath());
    const std::vector<ControlRow> buttons = {
        {"Shift+Tab to Cancel, Space presses it", [&] {
             Input->Tap(XK_Tab, XK_Shift_L);
             Input->Tap(XK_space);
         },
         {EditSays(1210, EN_KILLFOCUS_, "", 0, 0), "control 1205 tells 0, check 0"}, false},
    };
    RunControlRows(*X, kEnglish.Slots, buttons);
    Close();
}
