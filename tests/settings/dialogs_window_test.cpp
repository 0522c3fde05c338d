// The dialogs of the desktop program drawn in its window on a virtual X
// display: each settings page, the database window and the two-slot window
// in English and Japanese are photographed (PNG files in the test's folder,
// copied to $TAMRIKOV_SCREENSHOT_DIR when it is set), and an option of the
// Settings page chosen with the mouse is in the configuration file after OK.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "test_folder.h"
#include "window_shots.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;
using xsession::ReadFile;

constexpr int IDOK_ID = 1;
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

struct ControlPlace {
    int X, Y, Width, Height;
};

constexpr int MENU_BAR = 20;

// The share of the pixels of rows [top, bottom) that show something.
double Lit(const std::vector<uint8_t> &rgb, int width, int top, int bottom)
{
    size_t lit = 0, all = 0;
    for (size_t i = (size_t)top * width * 3; i + 2 < rgb.size() && i < (size_t)bottom * width * 3; i += 3, all++)
        lit += rgb[i] + rgb[i + 1] + rgb[i + 2] > 60;
    return all ? (double)lit / (double)all : 0.0;
}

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

    // The program on the cartridge in the given interface language.
    void Start(int language) {
        std::ofstream(Folder + "/tamrikov.ini") << "[gui]\nLanguage=" << language << "\n";
        xsession::Environment env = {{"ASAN_OPTIONS", "detect_leaks=0"}, {"TAMRIKOV_DIALOG_LAYOUT", "1"}};
        if (language)
            env.push_back({"LANG", "ja_JP.UTF-8"});
        ASSERT_TRUE(X->StartProgram(std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov", Folder + "/HelloWorld.sfc", env))
            << X->Error;
        Input.emplace(X->XDisplay);
        ASSERT_TRUE(Input->Available()) << "the X test extension library is missing";
        // The game runs and the window shows it under its bar.
        ASSERT_NE(X->WaitForLog("CRC32:"), std::string::npos) << ReadFile(X->LogPath());
        ASSERT_TRUE(WaitForGameAlone()) << "the window shows no game";
        XSetInputFocus(X->XDisplay, X->Current(), RevertToParent, CurrentTime);
        XSync(X->XDisplay, False);
    }

    // Waits for the program's log to report dialog id (0: a sheet) after the
    // log's first skip bytes; the controls of what came with it by id.
    std::map<int, ControlPlace> WaitForDialog(int id, size_t *skip, int ms = (int)xsession::PATIENCE.count()) {
        const size_t at = X->WaitForLog("dialog " + std::to_string(id) + " ", *skip, std::chrono::milliseconds(ms));
        std::map<int, ControlPlace> places;
        if (at == std::string::npos)
            return places;
        // The control lines follow the dialog's in one burst: read once two
        // readings agree.
        auto read = [&] {
            std::map<int, ControlPlace> found;
            std::istringstream lines(ReadFile(X->LogPath()).substr(at));
            std::string line;
            std::getline(lines, line);
            while (std::getline(lines, line)) {
                int control, x, y, w, h;
                if (sscanf(line.c_str(), "control %d %d %d %d %d", &control, &x, &y, &w, &h) == 5)
                    found[control] = {x, y, w, h};
            }
            return found;
        };
        xsession::WaitUntil([&] {
            const std::map<int, ControlPlace> last = places;
            places = read();
            return !places.empty() && places.size() == last.size();
        });
        *skip = at + 1;
        // It takes the pointer once it shows.
        WaitForCover(true);
        return places;
    }

    // Waits for the window's picture to have settled (two pictures in a row
    // the same) with something drawn over the game below the bar (a
    // dialog, a menu) or, alone, nothing; the last picture.
    xsession::Shot WaitForCover(bool covered) {
        std::vector<uint8_t> last;
        return X->CaptureWhen([&](const std::vector<uint8_t> &rgb, int width, int height) {
            const bool same = rgb == last;
            last = rgb;
            if (Lit(rgb, width, 0, MENU_BAR) < 0.1)
                return std::string("no menu bar");
            if ((Lit(rgb, width, MENU_BAR, height) >= 0.05) != covered)
                return std::string(covered ? "nothing over the game" : "something over the game");
            return same ? std::string() : std::string("still changing");
        });
    }
    bool WaitForGameAlone() { return WaitForCover(false).Why.empty(); }

    // A picture of the window, written as name.png; false when it is blank.
    bool Photograph(const std::string &name) {
        const xsession::Shot shot = WaitForCover(true);
        const std::vector<uint8_t> &rgb = shot.Rgb;
        const int width = shot.Width, height = shot.Height;
        if (rgb.empty())
            return false;
        EXPECT_TRUE(KeepScreenshot(Folder, name + ".png", rgb, width, height)) << name;
        Pictures[name] = rgb;
        size_t lit = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            lit += rgb[i] + rgb[i + 1] + rgb[i + 2] > 60;
        return lit > rgb.size() / 3 / 10;  // a tenth of the window shows something
    }

    void Click(const ControlPlace &p) { Input->Click(X->Current(), p.X + 6, p.Y + p.Height / 2); }

    void Close() {
        X->CloseWindow();
        int status = 0;
        ASSERT_TRUE(X->WaitForExit(20000, &status)) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(X->LogPath());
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
        const std::string suffix = language ? "-japanese" : "-english";
        size_t skip = 0;
        // The settings sheet, each of its pages in turn.
        Input->Tap(XK_c, XK_Control_L);
        std::map<int, ControlPlace> sheet = WaitForDialog(0, &skip);
        ASSERT_TRUE(sheet.count(IDOK_ID)) << ReadFile(X->LogPath());
        EXPECT_TRUE(Photograph("settings-page-0" + suffix));
        // Ctrl+Tab shows the next page; the pages there are appear in turn.
        for (int page = 1; page < 5; page++) {
            Input->Key(XK_Control_L, true);
            Input->Tap(XK_Tab);
            Input->Key(XK_Control_L, false);
            const int id = (language ? kSettingsPagesJapanese : kSettingsPagesEnglish)[page];
            size_t at = skip;
            if (WaitForDialog(id, &at).empty())
                continue;
            EXPECT_TRUE(Photograph("settings-page-" + std::to_string(page) + suffix));
        }
        Input->Tap(XK_Escape);
        EXPECT_TRUE(WaitForGameAlone()) << "the sheet stayed";
        // The database window.
        Input->Tap(XK_d, XK_Control_L);
        std::map<int, ControlPlace> database = WaitForDialog(language ? 127 : 128, &skip);
        ASSERT_TRUE(database.count(1199)) << ReadFile(X->LogPath());
        EXPECT_TRUE(Photograph("database-window" + suffix));
        Click(database[1199]);
        EXPECT_TRUE(WaitForGameAlone()) << "the database window stayed";
        // The two-slot window, from the File menu: its item follows the
        // database window's, whose row depends on the recent-games popup
        // above it; the rows are 18 pixels apart below the 20-pixel bar.
        std::map<int, ControlPlace> slots;
        for (int row = 2; row < 5 && slots.empty(); row++) {
            Input->Tap(XK_f, XK_Alt_L);
            EXPECT_EQ(WaitForCover(true).Why, "") << "no File popup";
            Input->Click(X->Current(), 100, 35 + 18 * row);
            size_t at = skip;
            slots = WaitForDialog(language ? 129 : 130, &at, 5000);
            if (!slots.empty()) {
                skip = at;
            } else {
                Input->Tap(XK_Escape);  // the database window, or the menu
                WaitForGameAlone();
            }
        }
        EXPECT_TRUE(slots.count(1205)) << ReadFile(X->LogPath());
        if (slots.count(1205)) {
            EXPECT_TRUE(Photograph("two-slot-window" + suffix));
            Click(slots[1205]);
        }
        EXPECT_TRUE(WaitForGameAlone()) << "a window stayed";
        Close();
        X.reset();
        X.emplace();
        ASSERT_TRUE(X->StartDisplay(Folder)) << X->Error;
    }
    // The two languages draw different texts.
    EXPECT_NE(Pictures["settings-page-0-english"], Pictures["settings-page-0-japanese"]);
    EXPECT_NE(Pictures["database-window-english"], Pictures["database-window-japanese"]);
}

TEST_F(DialogsOnXvfb, AnOptionChosenWithTheMouseIsTakenByOk) {
    Start(0);
    size_t skip = 0;
    Input->Tap(XK_c, XK_Control_L);
    std::map<int, ControlPlace> sheet = WaitForDialog(0, &skip);
    ASSERT_TRUE(sheet.count(1228) && sheet.count(IDOK_ID)) << ReadFile(X->LogPath());
    Click(sheet[1228]);  // HQ2x
    Click(sheet[1109]);  // Double Buffering
    Photograph("settings-page-0-chosen");
    Click(sheet[IDOK_ID]);
    EXPECT_TRUE(WaitForGameAlone()) << "the sheet stayed";
    Close();
    const std::string config = ReadFile(Folder + "/tamrikov.ini");
    EXPECT_NE(config.find("DoubleRenderingModes16=9"), std::string::npos) << config;
    EXPECT_NE(config.find("DoubleBuffering=1"), std::string::npos) << config;
}

}  // namespace

// Keys pressed in the Controller page's fields, F10 among them, are the
// pad's keys after OK; the focused field is photographed in its colour.
TEST_F(DialogsOnXvfb, KeysPressedInTheControllerPageAreKept) {
    Start(0);
    size_t skip = 0;
    Input->Tap(XK_c, XK_Control_L);
    std::map<int, ControlPlace> sheet = WaitForDialog(0, &skip);
    ASSERT_TRUE(sheet.count(IDOK_ID)) << ReadFile(X->LogPath());
    std::map<int, ControlPlace> page;
    for (int step = 0; step < 2; step++) {
        Input->Key(XK_Control_L, true);
        Input->Tap(XK_Tab);
        Input->Key(XK_Control_L, false);
        page = WaitForDialog(step ? 112 : 111, &skip);
    }
    ASSERT_TRUE(page.count(1002)) << ReadFile(X->LogPath());
    Click(page[1002]);  // Up
    Input->Tap(XK_m);
    Input->Tap(XK_F10);  // in Down, where the focus went
    Photograph("controller-page-keys");
    Click(sheet[IDOK_ID]);
    EXPECT_TRUE(WaitForGameAlone()) << "the sheet stayed";
    Close();
    const std::string config = ReadFile(Folder + "/tamrikov.ini");
    const size_t pad = config.find("[joypad1]");
    ASSERT_NE(pad, std::string::npos) << config;
    EXPECT_EQ(config.find("\nUp=", pad), config.find("\nUp=77\r", pad)) << config.substr(pad, 400);
    EXPECT_EQ(config.find("\nDown=", pad), config.find("\nDown=121\r", pad)) << config.substr(pad, 400);
}
