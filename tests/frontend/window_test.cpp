// The desktop program in a real window on a virtual X display: it opens its
// window on a test cartridge, the picture in the window matches the
// cartridge's reference, and closing the window ends the process with status
// 0 after the exit sequence in its order. Each test starts its own display
// and runs the program in a folder of its own (working folder, HOME and
// TMPDIR) with a copy of the cartridge.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "reference_picture.h"
#include "window_shots.h"
#include "test_folder.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;
using xsession::Clock;
using xsession::ReadFile;

// The menu bar's 20 pixels stand above the client area.
constexpr int MENU_BAR = 20;

class WindowOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = Dir.Path;
        ASSERT_FALSE(Folder.empty());
        X.emplace();
        ASSERT_TRUE(X->StartDisplay(Folder)) << X->Error;
    }

    void TearDown() override
    {
        X.reset();  // the program and the display end before their folder goes
    }

    // Runs the desktop program on a copy of the cartridge in the test's folder.
    void StartProgram(const std::string &cartridge, xsession::Environment env = {})
    {
        const std::string copy = Folder + "/" + fs::path(cartridge).filename().string();
        fs::copy_file(cartridge, copy);
        // The display libraries keep allocations to the end of the process;
        // the headless tests check our own leaks.
        env.insert(env.begin(), {"ASAN_OPTIONS", "detect_leaks=0"});
        ASSERT_TRUE(X->StartProgram(std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov", copy, env))
            << X->Error;
    }


    // Waits for the window to show the reference picture: scaled to the
    // window-size row (twice the size), centred in the client area below
    // the menu bar. Empty when it does, else why not.
    std::string WaitForPicture(const std::vector<uint8> &reference, uint32 refWidth, uint32 refHeight)
    {
        return X
            ->CaptureWhen([&](const std::vector<uint8> &shot, int width, int height) {
                return CompareDoubledInWindow(reference, refWidth, refHeight, shot, width, height, MENU_BAR);
            })
            .Why;
    }

    testfolder::Folder Dir;
    std::string Folder;
    std::optional<xsession::Session> X;
};


TEST_F(WindowOnXvfb, ShowsTheCartridgeAndClosesInOrder)
{
    const std::string rom = "../shared/testroms/HelloWorld/HelloWorld.sfc";
    uint32 refWidth = 0, refHeight = 0;
    std::vector<uint8> reference;
    ASSERT_TRUE(ReadPicture("../shared/testroms/HelloWorld/HelloWorld.png", refWidth, refHeight, reference));
    const auto started = Clock::now();
    StartProgram(rom);
    if (HasFatalFailure())
        return;

    EXPECT_EQ(WaitForPicture(reference, refWidth, refHeight), "") << ReadFile(X->LogPath());
    // The pacing below is measured over a run of some seconds.
    std::this_thread::sleep_until(started + std::chrono::seconds(5));

    X->CloseWindow();
    int status = 0;
    ASSERT_TRUE(X->WaitForExit(20000, &status)) << "the program did not end";
    const std::string log = ReadFile(X->LogPath());
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;

    // The frame timer paces the game: never faster than its 60 frames a
    // second (a slow machine may run slower).
    unsigned long long run = 0, drawn = 0;
    unsigned ms = 0;
    const size_t frames = log.find("frames: ");
    ASSERT_NE(frames, std::string::npos) << log;
    ASSERT_EQ(sscanf(log.c_str() + frames, "frames: %llu run, %llu drawn in %u ms", &run, &drawn, &ms), 3) << log;
    ASSERT_GT(ms, 1000u);
    EXPECT_LE(run * 1000.0 / ms, 61.0) << run << " frames in " << ms << " ms";
    EXPECT_LE(drawn, run);

    // The exit sequence, in its order.
    constexpr const char *STEPS[] = {
        "exit: save battery RAM", "exit: save cheats", "exit: close audio tracks", "exit: stop movie",
        "exit: wait for the timer callbacks", "exit: stop timers", "exit: save configuration",
        "exit: shut down the core",
    };
    size_t at = 0;
    for (const char *step : STEPS) {
        const size_t found = log.find(step, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
        if (found != std::string::npos)
            at = found;
    }
}

}  // namespace

namespace {

// A program whose path is too long for a settings file beside it (300
// bytes): the first start makes the file in the user's configuration folder,
// the exit saves the settings there, and the next start reads them.
TEST_F(WindowOnXvfb, AProgramOfALongPathKeepsItsSettingsInTheUsersFolder)
{
    std::string program = Folder + "/";
    while (program.size() < 300)
        program += 'p';
    const std::string users = Folder + "/home/.config/tamrikov";
    const auto quit = [&] {
        X->CloseWindow();
        int status = 0;
        ASSERT_TRUE(X->WaitForExit(20000, &status)) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(X->LogPath());
    };
    const auto size = [&](int *width, int *height) {
        XWindowAttributes a{};
        XGetWindowAttributes(X->XDisplay, X->Current(), &a);
        *width = a.width;
        *height = a.height;
    };
    StartProgram(std::string(TAMRIKOV_CART_DIR) + "/demo.sfc", {{"TAMRIKOV_MODULE_PATH", program}});
    if (HasFatalFailure())
        return;
    int width = 0, height = 0, width2 = 0, height2 = 0;
    size(&width, &height);
    quit();
    // The program's own file there, named after the path it stands for.
    std::vector<std::string> made;
    for (const auto &entry : fs::directory_iterator(users))
        made.push_back(entry.path().filename().string());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0].size() == 29 && made[0].rfind("tamrikov-", 0) == 0 &&
                made[0].find_first_not_of("0123456789abcdef", 9) == 25 && made[0].substr(25) == ".ini")
        << made[0];
    const std::string settings = users + "/" + made[0];
    std::string config = ReadFile(settings);
    EXPECT_NE(config.find("demo.sfc"), std::string::npos) << "the exit saved the game played\n" << config;
    for (const auto &entry : fs::directory_iterator(Folder))
        EXPECT_NE(entry.path().extension(), ".ini") << "no settings file beside the program: " << entry.path();
    // A larger window in the file, as a player's drag leaves it.
    const auto set = [&](const std::string &key, long value) {
        const size_t at = config.find("\n" + key + "=");
        ASSERT_NE(at, std::string::npos) << key << "\n" << config;
        config.replace(at, config.find('\r', at + 1) - at, "\n" + key + "=" + std::to_string(value));
    };
    set("WindowRectLeft", 10);
    set("WindowRectTop", 10);
    set("WindowRectRight", 10 + width + 200);
    set("WindowRectBottom", 10 + height + 100);
    std::ofstream(settings, std::ios::binary) << config;
    fs::remove(Folder + "/demo.sfc");
    StartProgram(std::string(TAMRIKOV_CART_DIR) + "/demo.sfc", {{"TAMRIKOV_MODULE_PATH", program}});
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(xsession::WaitUntil([&] {
        size(&width2, &height2);
        return width2 > width && height2 > height;
    })) << "the next start read the settings: " << width << "x" << height << " then " << width2 << "x" << height2;
    quit();
    config = ReadFile(settings);
    const size_t right = config.find("\nWindowRectRight=");
    ASSERT_NE(right, std::string::npos) << config;
    EXPECT_GE(std::stol(config.substr(right + 17)), 10 + width + 200) << "the exit saved the larger window there\n"
                                                                     << config;
}

// A termination request (as a session's end or a script sends it) closes the
// window the way its close button does: the exit sequence runs, status 0.
TEST_F(WindowOnXvfb, TerminationRequestClosesLikeTheCloseButton)
{
    StartProgram(std::string(TAMRIKOV_CART_DIR) + "/demo.sfc");
    if (HasFatalFailure())
        return;
    // The game is loaded: its save is written at the exit.
    ASSERT_NE(X->WaitForLog("CRC32:"), std::string::npos) << ReadFile(X->LogPath());
    kill(X->Program, SIGTERM);
    int status = 0;
    ASSERT_TRUE(X->WaitForExit(20000, &status)) << "the program did not end";
    const std::string log = ReadFile(X->LogPath());
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_NE(log.find("exit: save battery RAM"), std::string::npos) << log;
    EXPECT_NE(log.find("exit: shut down the core"), std::string::npos) << log;
}

// The colour at the centre of the window.
uint32 CentreColour(const std::vector<uint8> &shot, int width, int height)
{
    if (shot.empty())
        return 0xFFFFFFFF;
    const uint8 *p = &shot[3 * ((size_t)(height / 2) * width + width / 2)];
    return (uint32)p[0] << 16 | (uint32)p[1] << 8 | p[2];
}

// Waits for the centre of the window to become black or bright (every
// channel above 0xC0); true when it did. The start-key cartridge shows black
// and turns bright while Start is held.
bool WaitForCentre(xsession::Session &x, bool bright)
{
    return x
        .CaptureWhen([&](const std::vector<uint8> &shot, int width, int height) {
            const uint32 c = CentreColour(shot, width, height);
            const bool isBright = (c >> 16 & 0xFF) > 0xC0 && (c >> 8 & 0xFF) > 0xC0 && (c & 0xFF) > 0xC0;
            return (bright ? isBright : c == 0) ? std::string() : std::string("not yet");
        })
        .Why.empty();
}

TEST_F(WindowOnXvfb, TheStartKeyReachesTheGame)
{
    StartProgram(std::string(TAMRIKOV_CART_DIR) + "/pad_start.sfc");
    if (HasFatalFailure())
        return;
    auto waitFor = [&](bool bright) { return WaitForCentre(*X, bright); };
    ASSERT_TRUE(waitFor(0)) << ReadFile(X->LogPath());
    // A key as the keyboard gives it: through the server's test extension,
    // loaded at run time (its development files need not be installed).
    // The library stays loaded: the display it extended is closed later.
    typedef int (*FakeKey)(Display *, unsigned, int, unsigned long);
    void *xtest = dlopen("libXtst.so.6", RTLD_NOW);
    ASSERT_NE(xtest, nullptr) << "the X test extension library is missing";
    const FakeKey fakeKey = (FakeKey)dlsym(xtest, "XTestFakeKeyEvent");
    ASSERT_NE(fakeKey, nullptr);
    auto sendKey = [&](bool press) {
        fakeKey(X->XDisplay, XKeysymToKeycode(X->XDisplay, XK_Return), press, 0);
        XSync(X->XDisplay, False);
    };
    sendKey(true);
    EXPECT_TRUE(waitFor(1)) << "Enter did not reach the game\n" << ReadFile(X->LogPath());
    sendKey(false);
    EXPECT_TRUE(waitFor(0)) << "the release did not reach the game";
    X->CloseWindow();
    int status = 0;
    ASSERT_TRUE(X->WaitForExit(20000, &status)) << "the program did not end";
}

// The left channel of 16-bit stereo samples, from byte offset from.
std::vector<int16_t> LeftChannel(const std::vector<char> &bytes, size_t from)
{
    std::vector<int16_t> left;
    for (size_t i = from; i + 3 < bytes.size(); i += 4)
        left.push_back((int16_t)((uint8)bytes[i] | (uint8)bytes[i + 1] << 8));
    return left;
}

std::vector<char> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program's own count of late refills and lost blocks, for a failure.
std::string SoundSummary(const std::string &log)
{
    const size_t at = log.find("sound: ");
    return at == std::string::npos ? "no sound summary" : log.substr(at, log.find('\n', at) - at);
}

// The sound the device received: the demo cartridge's 440 Hz tone, with no
// gap once the stream has settled, a second after the tone first sounds and
// the window has the focus (how long the start takes is the machine's
// business); three seconds after that are measured.
TEST_F(WindowOnXvfb, TheDemoToneReachesTheSoundDevice)
{
    const std::string raw = Folder + "/audio.raw";
    StartProgram(std::string(TAMRIKOV_CART_DIR) + "/demo.sfc",
                 {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", raw}});
    if (HasFatalFailure())
        return;
    // 32000 Hz, 16-bit stereo (the default sound mode): 128000 bytes a second.
    constexpr size_t SECOND = 128000;
    // The focus was given here: the stream settles after it.
    const size_t focused = fs::exists(raw) ? (size_t)fs::file_size(raw) & ~(size_t)3 : 0;
    size_t settled = 0, before = 0;
    const bool enough = xsession::WaitUntil(
        [&] {
            const std::vector<char> bytes = ReadBytes(raw);
            if (!settled) {
                const std::vector<int16_t> left = LeftChannel(bytes, 0);
                const auto tone = std::find_if(left.begin(), left.end(), [](int16_t s) { return std::abs((int)s) >= 64; });
                if (tone == left.end())
                    return false;
                settled = std::max((size_t)(tone - left.begin()) * 4, focused) + SECOND;
            }
            before = bytes.size() & ~(size_t)3;
            return before >= settled + 3 * SECOND;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(100));
    // Closing mutes the sound: what came before the close is measured.
    X->CloseWindow();
    int status = 0;
    ASSERT_TRUE(X->WaitForExit(20000, &status)) << "the program did not end";
    const std::string log = ReadFile(X->LogPath());
    ASSERT_TRUE(enough) << "no settled tone: " << before << " bytes, settled from " << settled << "\n" << log;
    std::vector<char> bytes = ReadBytes(raw);
    bytes.resize(std::min(bytes.size(), before));
    const std::vector<int16_t> left = LeftChannel(bytes, settled);
    std::vector<size_t> ups;
    uint32 run = 0, quiet = 0;
    for (size_t i = 1; i < left.size(); i++) {
        if (left[i - 1] < 0 && left[i] >= 0)
            ups.push_back(i);
        run = std::abs((int)left[i]) < 64 ? run + 1 : 0;
        quiet = std::max(quiet, run);
    }
    ASSERT_GE(ups.size(), 100u) << "no tone";
    const double hz = 32000.0 * (double)(ups.size() - 1) / (double)(ups.back() - ups.front());
    EXPECT_NEAR(hz, 440.0, 2.0);
    EXPECT_LT(quiet, 4u) << "a gap in the sound; " << SoundSummary(log);
    // Every period of the tone is whole: no block was skipped or repeated.
    for (size_t i = 1; i < ups.size(); i++)
        ASSERT_NEAR((double)(ups[i] - ups[i - 1]), 32000.0 / 440.0, 1.5)
            << "at sample " << ups[i] << " after the settled start at byte " << settled << "; " << SoundSummary(log);
}

}  // namespace

namespace {

// The fixture's parts for the helpers outside it.
class WindowOnXvfbAccess : public WindowOnXvfb {
public:
    xsession::Session *Session() { return &*X; }
    const std::string &FolderPath() const { return Folder; }
    std::string Picture(const std::vector<uint8> &reference, uint32 width, uint32 height)
    {
        return WaitForPicture(reference, width, height);
    }
};

// Keys as the keyboard gives them, through the server's test extension
// (loaded at run time; the library stays loaded while the display is open).
class TestKeyboard {
public:
    explicit TestKeyboard(Display *display) : XDisplay(display)
    {
        void *xtest = dlopen("libXtst.so.6", RTLD_NOW);
        if (xtest)
            FakeKey = (FakeKeyCall)dlsym(xtest, "XTestFakeKeyEvent");
    }
    bool Available() const { return FakeKey != nullptr; }
    void Key(KeySym sym, bool press)
    {
        FakeKey(XDisplay, XKeysymToKeycode(XDisplay, sym), press, 0);
        XSync(XDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    void Tap(KeySym sym, KeySym modifier = NoSymbol)
    {
        if (modifier != NoSymbol)
            Key(modifier, true);
        Key(sym, true);
        Key(sym, false);
        if (modifier != NoSymbol)
            Key(modifier, false);
    }
    // Types text of letters, digits and the path characters.
    void Type(const std::string &text)
    {
        for (const char ch : text) {
            KeySym sym = NoSymbol;
            bool shift = false;
            if (isalnum((unsigned char)ch)) {
                sym = XStringToKeysym(std::string(1, (char)tolower((unsigned char)ch)).c_str());
                shift = isupper((unsigned char)ch);
            } else if (ch == '/') {
                sym = XK_slash;
            } else if (ch == '.') {
                sym = XK_period;
            } else if (ch == '-') {
                sym = XK_minus;
            } else if (ch == '_') {
                sym = XK_minus;
                shift = true;
            }
            if (sym != NoSymbol)
                Tap(sym, shift ? XK_Shift_L : NoSymbol);
        }
    }

private:
    typedef int (*FakeKeyCall)(Display *, unsigned, int, unsigned long);
    Display *XDisplay;
    FakeKeyCall FakeKey = nullptr;
};

// Distinct colours in the picture's first bytes.
size_t Colours(const std::vector<uint8> &shot, size_t bytes)
{
    std::set<uint32> seen;
    for (size_t i = 0; i + 2 < shot.size() && i < bytes; i += 3)
        seen.insert((uint32)shot[i] << 16 | (uint32)shot[i + 1] << 8 | shot[i + 2]);
    return seen.size();
}

// Distinct colours in the menu bar's rows.
size_t BarColours(const std::vector<uint8> &shot, int width) { return Colours(shot, (size_t)width * MENU_BAR * 3); }

// Started without a cartridge, the program opens one through its open
// dialog: Ctrl+O, the path typed into the name field, Enter; the game's
// picture then shows. The dialog's picture is kept (open_rom_dialog_en.png,
// open_rom_dialog_ja.png).
void OpenThroughTheDialog(WindowOnXvfbAccess &t, bool japanese)
{
    xsession::Session &x = *t.Session();
    const std::string &folder = t.FolderPath();
    uint32 refWidth = 0, refHeight = 0;
    std::vector<uint8> reference;
    ASSERT_TRUE(ReadPicture("../shared/testroms/HelloWorld/HelloWorld.png", refWidth, refHeight, reference));
    const std::string rom = folder + "/HelloWorld.sfc";
    fs::copy_file("../shared/testroms/HelloWorld/HelloWorld.sfc", rom);
    // A Japanese system starts the Japanese interface.
    ASSERT_TRUE(x.StartCommand({std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov"},
                               {{"ASAN_OPTIONS", "detect_leaks=0"}, {"LANG", japanese ? "ja_JP.UTF-8" : "C"}}))
        << x.Error;
    TestKeyboard keys(x.XDisplay);
    ASSERT_TRUE(keys.Available()) << "the X test extension library is missing";
    // The window is drawn when its menu bar shows its captions and two
    // pictures in a row are the same.
    std::vector<uint8> last;
    auto settled = [&](const std::vector<uint8> &shot, int width, int) {
        const bool same = shot == last;
        last = shot;
        if (BarColours(shot, width) <= 4)
            return std::string("no menu bar");
        return same ? std::string() : std::string("still changing");
    };
    const xsession::Shot before = x.CaptureWhen(settled);
    ASSERT_EQ(before.Why, "") << ReadFile(x.LogPath());
    XSetInputFocus(x.XDisplay, x.Current(), RevertToParent, CurrentTime);
    XSync(x.XDisplay, False);
    keys.Tap(XK_o, XK_Control_L);
    // The dialog is a window of its own, found by its caption; its picture
    // is kept once it is drawn and has settled.
    const Window window = xsession::WaitForWindowTitled(
        x.XDisplay, japanese ? "\xe3\x83\xad\xe3\x83\xa0\xe8\xaa\xad\xe3\x81\xbf\xe8\xbe\xbc\xe3\x81\xbf" : "Open ROM");
    ASSERT_NE(window, 0u) << "no dialog showed\n" << ReadFile(x.LogPath());
    last.clear();
    const xsession::Shot dialog =
        xsession::CaptureWhen(x.XDisplay, window, [&](const std::vector<uint8> &shot, int, int) {
            const bool same = shot == last;
            last = shot;
            if (Colours(shot, shot.size()) <= 4)
                return std::string("the dialog is not drawn");
            return same ? std::string() : std::string("still changing");
        });
    EXPECT_EQ(dialog.Why, "") << ReadFile(x.LogPath());
    EXPECT_TRUE(KeepScreenshot(folder, japanese ? "open_rom_dialog_ja.png" : "open_rom_dialog_en.png", dialog.Rgb,
                               dialog.Width, dialog.Height));
    // The name field has the keyboard; it starts with the last name, so it
    // is emptied first.
    keys.Tap(XK_a, XK_Control_L);
    keys.Tap(XK_BackSpace);
    keys.Type(rom);
    keys.Tap(XK_Return);
    EXPECT_EQ(t.Picture(reference, refWidth, refHeight), "") << ReadFile(x.LogPath());
    x.CloseWindow();
    int status = 0;
    ASSERT_TRUE(x.WaitForExit(20000, &status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(x.LogPath());
    // The configuration file remembers the game.
    const std::string config = ReadFile(folder + "/tamrikov.ini");
    EXPECT_NE(config.find("HelloWorld.sfc"), std::string::npos) << config;
    EXPECT_NE(config.find(japanese ? "Language=1" : "Language=0"), std::string::npos) << config;
}

TEST_F(WindowOnXvfbAccess, OpensACartridgeThroughTheOpenDialog) { OpenThroughTheDialog(*this, false); }
TEST_F(WindowOnXvfbAccess, OpensACartridgeThroughTheJapaneseOpenDialog) { OpenThroughTheDialog(*this, true); }

// Lines in the log.
size_t Lines(const std::string &text) { return (size_t)std::count(text.begin(), text.end(), '\n'); }

// A sound device that will not open (no card, or one named that does not
// exist): the failure is said once on standard error, which then stays as
// it is, and the game runs silently. The log is measured at two moments
// three seconds apart, once the failure was said and the game is seen
// running; in between a key shows the game still running frame by frame.
TEST_F(WindowOnXvfb, AMissingSoundDeviceIsSaidOnceAndTheGameRuns)
{
    StartProgram(std::string(TAMRIKOV_CART_DIR) + "/pad_start.sfc",
                 {{"SDL_AUDIODRIVER", "alsa"},
                  {"AUDIODEV", "tamrikov-no-such-device"},
                  // No trace of the keys: the log holds only what the
                  // program says by itself.
                  {"TAMRIKOV_DIAGNOSTICS", ""}});
    if (HasFatalFailure())
        return;
    xsession::Session &x = *X;
    TestKeyboard keys(x.XDisplay);
    ASSERT_TRUE(keys.Available()) << "the X test extension library is missing";
    ASSERT_NE(x.WaitForLog("SDL audio: "), std::string::npos) << "the device was not tried\n" << ReadFile(x.LogPath());
    ASSERT_TRUE(WaitForCentre(x, false)) << "the game did not start\n" << ReadFile(x.LogPath());

    const std::string first = ReadFile(x.LogPath());
    const auto measured = Clock::now();
    keys.Key(XK_Return, true);
    EXPECT_TRUE(WaitForCentre(x, true)) << "Start did not reach the game";
    keys.Key(XK_Return, false);
    EXPECT_TRUE(WaitForCentre(x, false)) << "the release did not reach the game";
    // Three seconds held about 600 refills, each of which opened the device
    // and said so again.
    std::this_thread::sleep_until(measured + std::chrono::seconds(3));
    const std::string second = ReadFile(x.LogPath());
    // Still running at the end of the measure.
    keys.Key(XK_Return, true);
    EXPECT_TRUE(WaitForCentre(x, true)) << "the game stopped";
    keys.Key(XK_Return, false);

    EXPECT_EQ(Lines(second), Lines(first)) << second;
    size_t said = 0;
    for (size_t at = second.find("SDL audio: "); at != std::string::npos; at = second.find("SDL audio: ", at + 1))
        said++;
    EXPECT_EQ(said, 1u) << second;
    x.CloseWindow();
    int status = 0;
    ASSERT_TRUE(x.WaitForExit(20000, &status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(x.LogPath());
}

}  // namespace
