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

}  // namespace

// The open dialog's list and Tab stops from the keyboard, in a folder of
// five cartridges that differ in one byte (so the program's line on the one
// it loaded names it by its CRC): a click and the arrows choose the file
// Enter opens, keys sent at once each count, Tab and Shift+Tab go through
// the dialog's controls to the list and the name field.
TEST_F(DialogsOnXvfb, TheOpenDialogsListAnswersTheKeys) {
    const std::string roms = Folder + "/roms";
    fs::create_directory(roms);
    std::string image = ReadFile(Folder + "/HelloWorld.sfc");
    ASSERT_EQ(image.size(), 0x8000u);
    std::map<std::string, uint32_t> crcs;
    for (char name = 'a'; name <= 'e'; name++) {
        image[0x4000] = (char)(name - 'a' + 1);  // a padding byte
        const std::string file = std::string(1, name) + ".sfc";
        std::ofstream(roms + "/" + file, std::ios::binary) << image;
        crcs[file] = Crc32(image);
    }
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
        {"Tab from the name field round to the list, Down", {{S::TAP, tabs}, {S::TAP, {XK_Down}}}, "b.sfc"},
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
        char line[32];
        snprintf(line, sizeof line, "CRC32: %08X", (unsigned)crcs.at(c.Opens));
        std::string loaded;
        const bool opened = xsession::WaitUntil([&] {
            const std::string log = ReadFile(X->LogPath());
            const size_t at = log.find("CRC32: ", before);
            loaded = at == std::string::npos ? "" : log.substr(at, 15);
            return !loaded.empty();
        });
        ASSERT_TRUE(opened) << "nothing was opened\n" << ReadFile(X->LogPath());
        EXPECT_EQ(loaded, line) << "not " << c.Opens;
    }
    Close();
}
