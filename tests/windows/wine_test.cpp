// The Windows program under Wine on a virtual X display: it opens its window
// on a test cartridge, the picture in the window matches the cartridge's
// reference, and closing the window ends it with status 0 after the exit
// sequence; its configuration file comes through our own reader and back
// unchanged. Each test has its own display, folder and Wine prefix (inside
// the folder, with Wine's GDI renderer), all gone when it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "our_reader.h"
#include "reference_picture.h"
#include "test_folder.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;
using xsession::ReadFile;

class WindowsProgramUnderWine : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = Dir.Path;
        ASSERT_FALSE(Folder.empty());
        X.emplace();
        ASSERT_TRUE(X->StartDisplay(Folder)) << X->Error;
        Env = {{"WINEPREFIX", Folder + "/prefix"}, {"WINEDEBUG", "-all,+debugstr"},
               {"WINEDLLOVERRIDES", "mscoree,mshtml="}, {"WINEARCH", "win32"},
               // Wine keeps its server's socket folder under TMPDIR.
               {"TMPDIR", Folder + "/tmp"}};
        fs::create_directory(Folder + "/tmp");
        // The prefix is made first, then told to draw through GDI (no
        // OpenGL on the virtual display).
        ASSERT_TRUE(RunWine({"wineboot", "-i"}, "wineboot.log"));
        ASSERT_TRUE(RunWine({"wine", "reg", "add", "HKCU\\Software\\Wine\\Direct3D", "/v", "renderer", "/d", "gdi",
                             "/f"},
                            "reg.log"));
    }

    void TearDown() override
    {
        X.reset();
        // Wine's server for the prefix ends before the folder goes.
        RunWine({"wineserver", "-k"}, "wineserver.log");
        RunWine({"wineserver", "-w"}, "wineserver.log");
    }

    // A Wine tool in the test's prefix, waited for; true when it ended with 0.
    bool RunWine(const std::vector<std::string> &argv, const std::string &log)
    {
        xsession::Environment env = Env;
        env.push_back({"DISPLAY", X ? X->DisplayName : ""});
        env.push_back({"HOME", Folder});
        const pid_t pid = xsession::Spawn(argv, Folder, env, Folder + "/" + log);
        int status = 0;
        if (!xsession::WaitFor(pid, 120000, &status)) {
            xsession::Stop(pid);
            ADD_FAILURE() << argv[0] << " did not end: " << ReadFile(Folder + "/" + log);
            return false;
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The program on a cartridge, with the helper that chooses its menu
    // commands (built beside it) at hand.
    void StartProgram(const std::string &cartridge)
    {
        const std::string copy = Folder + "/" + fs::path(cartridge).filename().string();
        fs::copy_file(cartridge, copy);
        fs::copy_file(TAMRIKOV_WINDOWS_EXE, Folder + "/tamrikov.exe");
        const std::string helper = fs::path(TAMRIKOV_WINDOWS_EXE).parent_path().string() + "/post_command.exe";
        ASSERT_TRUE(fs::exists(helper)) << helper;
        fs::copy_file(helper, Folder + "/post_command.exe");
        ASSERT_TRUE(X->StartCommand({"wine", "tamrikov.exe", fs::path(copy).filename().string()}, Env)) << X->Error;
    }

    // The program without a cartridge, its window closed once it shows; true
    // when it ended with status 0 (it writes its configuration file then).
    bool RunAndClose(const char *log)
    {
        if (!X->StartCommand({"wine", "tamrikov.exe"}, Env)) {
            ADD_FAILURE() << X->Error;
            return false;
        }
        // Its message loop runs once the window is painted.
        EXPECT_EQ(WaitForMenuBar(), "") << ReadFile(X->LogPath());
        X->CloseWindow();
        int status = 0;
        const bool ended = X->WaitForExit(30000, &status);
        fs::copy_file(X->LogPath(), Folder + "/" + log, fs::copy_options::overwrite_existing);
        EXPECT_TRUE(ended) << "the program did not end";
        EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(Folder + "/" + log);
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The rows of the native menu bar at the top of a picture: Wine draws
    // the bar inside the window without a window manager, and its rows are
    // not black.
    static int MenuRows(const std::vector<uint8> &shot, int width, int height)
    {
        int menu = 0;
        while (menu < height && (shot[3 * (size_t)menu * width] | shot[3 * (size_t)menu * width + 1] |
                                 shot[3 * (size_t)menu * width + 2]) != 0)
            menu++;
        return menu;
    }

    // Waits for the window to be painted: its menu bar above a black client
    // area. Empty when it is, else why not.
    std::string WaitForMenuBar()
    {
        return X
            ->CaptureWhen([](const std::vector<uint8> &shot, int width, int height) {
                const int menu = MenuRows(shot, width, height);
                return menu > 0 && menu < height ? std::string() : std::string("no menu bar over a client area");
            })
            .Why;
    }

    // Waits for the window to show the reference picture: twice the size,
    // centred in the client area below the menu bar. Empty when it does,
    // else why not.
    std::string WaitForPicture(const std::vector<uint8> &reference, uint32 refWidth, uint32 refHeight)
    {
        return X
            ->CaptureWhen(
                [&](const std::vector<uint8> &shot, int width, int height) {
                    return CompareDoubledInWindow(reference, refWidth, refHeight, shot, width, height,
                                                  MenuRows(shot, width, height));
                },
                std::chrono::seconds(40))
            .Why;
    }

    testfolder::Folder Dir;
    std::string Folder;
    xsession::Environment Env;
    std::optional<xsession::Session> X;
};

// The cartridge is named on the command line relative to the folder the
// program starts in.
TEST_F(WindowsProgramUnderWine, ShowsTheCartridgeAndClosesWithStatusZero)
{
    uint32 refWidth = 0, refHeight = 0;
    std::vector<uint8> reference;
    ASSERT_TRUE(ReadPicture("../shared/testroms/HelloWorld/HelloWorld.png", refWidth, refHeight, reference));
    StartProgram("../shared/testroms/HelloWorld/HelloWorld.sfc");
    if (HasFatalFailure())
        return;

    EXPECT_EQ(WaitForPicture(reference, refWidth, refHeight), "") << ReadFile(X->LogPath());

    X->CloseWindow();
    int status = 0;
    ASSERT_TRUE(X->WaitForExit(30000, &status)) << "the program did not end";
    const std::string log = ReadFile(X->LogPath());
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    constexpr const char *STEPS[] = {"exit: save battery RAM", "exit: stop timers", "exit: save configuration",
                                     "exit: shut down the core"};
    size_t at = 0;
    for (const char *step : STEPS) {
        const size_t found = log.find(step, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << log;
        if (found != std::string::npos)
            at = found;
    }
    // The cartridge named relative to the folder it started in is the last
    // and the recent game by its whole path.
    std::string whole = "Z:" + Folder + "/HelloWorld.sfc";
    std::replace(whole.begin(), whole.end(), '/', '\\');
    const std::string config = ReadFile(Folder + "/tamrikov.ini");
    EXPECT_NE(config.find("\nLastROMFileName=" + whole + "\r\n"), std::string::npos) << config;
    EXPECT_NE(config.find("\nRecentROMFileName1=" + whole + "\r\n"), std::string::npos) << config;
}

// A second start while the first runs takes the second-instance names and
// opens a window of its own beside the first; each ends with status 0 when
// its window is closed.
TEST_F(WindowsProgramUnderWine, SecondStartRunsBesideTheFirst)
{
    StartProgram("../shared/testroms/HelloWorld/HelloWorld.sfc");
    if (HasFatalFailure())
        return;
    xsession::Environment env = Env;
    env.push_back({"DISPLAY", X->DisplayName});
    env.push_back({"HOME", Folder + "/home"});
    const pid_t second = xsession::Spawn({"wine", "tamrikov.exe", "HelloWorld.sfc"}, Folder, env, Folder + "/second.log");
    std::vector<Window> windows;
    xsession::WaitUntil([&] { return (windows = xsession::FindWindows(X->XDisplay, "Tamrikov")).size() >= 2; });
    EXPECT_EQ(windows.size(), 2u) << ReadFile(Folder + "/second.log");
    for (Window w : windows)
        if (w != X->Main)
            xsession::CloseWindow(X->XDisplay, w);
    int status = 0;
    const bool ended = xsession::WaitFor(second, 30000, &status);
    if (!ended)
        xsession::Stop(second);
    ASSERT_TRUE(ended) << "the second program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                                 << ReadFile(Folder + "/second.log");
    X->CloseWindow();
    ASSERT_TRUE(X->WaitForExit(30000, &status)) << "the first program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                                 << ReadFile(X->LogPath());
}

// The menu's windows built from the program's dialog resources open as the
// system's own dialogs over the running game, close again, and leave the
// program running until its own window is closed.
TEST_F(WindowsProgramUnderWine, TheMenusDialogsOpenAndClose)
{
    uint32 refWidth = 0, refHeight = 0;
    std::vector<uint8> reference;
    ASSERT_TRUE(ReadPicture("../shared/testroms/HelloWorld/HelloWorld.png", refWidth, refHeight, reference));
    StartProgram("../shared/testroms/HelloWorld/HelloWorld.sfc");
    if (HasFatalFailure())
        return;
    struct Opened {
        const char *Command, *Caption;
    };
    static constexpr Opened DIALOGS[] = {
        {"40005", "Configuration Settings"},
        {"40921", "DataBase Window"},
        {"57602", "MultiCart Window"},
    };
    // The game runs.
    ASSERT_EQ(WaitForPicture(reference, refWidth, refHeight), "") << ReadFile(X->LogPath());
    for (const Opened &d : DIALOGS) {
        SCOPED_TRACE(d.Caption);
        EXPECT_TRUE(RunWine({"wine", "post_command.exe", d.Command}, "post.log")) << ReadFile(Folder + "/post.log");
        const Window dialog = xsession::WaitForWindow(X->XDisplay, d.Caption);
        EXPECT_NE(dialog, 0u) << "no dialog\n" << ReadFile(X->LogPath());
        if (!dialog)
            continue;
        xsession::CloseWindow(X->XDisplay, dialog);
        xsession::WaitUntil([&] { return xsession::FindWindow(X->XDisplay, d.Caption) == 0; });
        EXPECT_EQ(xsession::FindWindow(X->XDisplay, d.Caption), 0u) << "the dialog stayed open";
    }
    X->CloseWindow();
    int status = 0;
    ASSERT_TRUE(X->WaitForExit(30000, &status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(X->LogPath());
}

// A saved file's path joins its folder and name with the system's "\\": the
// message of a snapshot refused by a read-only file names it so (the debug
// output escapes each backslash as two).
TEST_F(WindowsProgramUnderWine, SavedFilePathsJoinWithBackslashes)
{
    uint32 refWidth = 0, refHeight = 0;
    std::vector<uint8> reference;
    ASSERT_TRUE(ReadPicture("../shared/testroms/HelloWorld/HelloWorld.png", refWidth, refHeight, reference));
    const std::string slot = Folder + "/vududure/HelloWorld.000";
    fs::create_directory(Folder + "/vududure");
    std::ofstream(slot, std::ios::binary) << "keep";
    fs::permissions(slot, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    StartProgram("../shared/testroms/HelloWorld/HelloWorld.sfc");
    if (HasFatalFailure())
        return;
    ASSERT_EQ(WaitForPicture(reference, refWidth, refHeight), "") << ReadFile(X->LogPath());
    constexpr const char *SAVE_SLOT_1 = "40055";
    EXPECT_TRUE(RunWine({"wine", "post_command.exe", SAVE_SLOT_1}, "post.log")) << ReadFile(Folder + "/post.log");
    const std::string named = "HelloWorld.000";
    EXPECT_TRUE(xsession::WaitUntil([&] { return ReadFile(X->LogPath()).find(named) != std::string::npos; }))
        << "no message names the slot's file\n" << ReadFile(X->LogPath());
    const std::string log = ReadFile(X->LogPath());
    const size_t at = log.find(named);
    if (at != std::string::npos) {
        const size_t folder = log.rfind("vududure", at);
        ASSERT_NE(folder, std::string::npos) << log.substr(at > 200 ? at - 200 : 0, 260);
        const std::string between = log.substr(folder + 8, at - folder - 8);
        EXPECT_TRUE(between == "\\" || between == "\\\\") << "joined by \"" << between << "\": "
                                                             << log.substr(folder, 80);
    }
    EXPECT_EQ(ReadFile(slot), "keep");
    X->CloseWindow();
    int status = 0;
    ASSERT_TRUE(X->WaitForExit(30000, &status)) << "the program did not end";
}

uint32 Le32(const std::string &b, size_t at)
{
    return (uint32)(uint8)b[at] | (uint32)(uint8)b[at + 1] << 8 | (uint32)(uint8)b[at + 2] << 16 |
           (uint32)(uint8)b[at + 3] << 24;
}

// The chunks of a RIFF list's data, [begin, end): id and data offset each.
std::vector<std::pair<std::string, size_t>> Chunks(const std::string &b, size_t begin, size_t end)
{
    std::vector<std::pair<std::string, size_t>> out;
    while (begin + 8 <= end && begin + 8 <= b.size()) {
        const uint32 size = Le32(b, begin + 4);
        if (size > b.size() - begin - 8)
            break;
        out.push_back({b.substr(begin, 4), begin + 8});
        begin += 8 + size + (size & 1);
    }
    return out;
}

// The recording commands of the menu, chosen while a game runs, write an AVI
// file through the system's AVI library: uncompressed 24-bit frames of the
// game's picture and every frame's sound. Wine's AVI writer counts a sound
// stream in its blocks: every frame's sound is still taken, and the file
// holds every frame.
TEST_F(WindowsProgramUnderWine, RecordsTheGameIntoAnAviFile)
{
    uint32 refWidth = 0, refHeight = 0;
    std::vector<uint8> reference;
    ASSERT_TRUE(ReadPicture("../shared/testroms/HelloWorld/HelloWorld.png", refWidth, refHeight, reference));
    StartProgram("../shared/testroms/HelloWorld/HelloWorld.sfc");
    if (HasFatalFailure())
        return;
    // The game runs.
    ASSERT_EQ(WaitForPicture(reference, refWidth, refHeight), "") << ReadFile(X->LogPath());
    constexpr const char *START = "40880", *STOP = "40881";
    // The start asks for the file in the save dialog, which opens in the
    // save folder: the name is typed there.
    EXPECT_TRUE(RunWine({"wine", "post_command.exe", START, "recording.avi"}, "post-start.log"))
        << ReadFile(Folder + "/post-start.log");
    // The recording goes on until the file holds more than the frames
    // checked below; the stop has written the file whole once it holds its
    // index and grows no more.
    auto aviFile = [&] {
        std::error_code error;
        for (const auto &e : fs::recursive_directory_iterator(Folder + "/vududure", error))
            if (e.path().extension() == ".avi")
                return ReadFile(e.path().string());
        return std::string();
    };
    const size_t recorded = 32 * ((size_t)refWidth * refHeight * 3 + 8);
    EXPECT_TRUE(xsession::WaitUntil([&] { return aviFile().size() >= recorded; }, xsession::PATIENCE,
                                    std::chrono::milliseconds(200)))
        << "the recording did not grow: " << aviFile().size() << " bytes";
    EXPECT_TRUE(RunWine({"wine", "post_command.exe", STOP}, "post-stop.log")) << ReadFile(Folder + "/post-stop.log");
    size_t written = 0;
    EXPECT_TRUE(xsession::WaitUntil([&] {
        const std::string avi = aviFile();
        const bool same = avi.size() == written;
        written = avi.size();
        return same && avi.rfind("idx1") != std::string::npos;
    })) << "the recording was not stopped";
    X->CloseWindow();
    int status = 0;
    ASSERT_TRUE(X->WaitForExit(30000, &status)) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(X->LogPath());

    std::vector<std::string> files;
    for (const auto &e : fs::recursive_directory_iterator(Folder + "/vududure"))
        if (e.path().extension() == ".avi")
            files.push_back(e.path().string());
    ASSERT_EQ(files.size(), 1u) << ReadFile(X->LogPath());
    EXPECT_EQ(fs::path(files[0]).filename(), "recording.avi") << "the name typed in the dialog";
    const std::string avi = ReadFile(files[0]);
    ASSERT_GE(avi.size(), 12u);
    ASSERT_EQ(avi.substr(0, 4), "RIFF");
    ASSERT_EQ(avi.substr(8, 4), "AVI ");
    size_t format = 0, movi = 0, moviEnd = 0;
    for (const auto &[id, at] : Chunks(avi, 12, avi.size())) {
        if (id != "LIST")
            continue;
        const std::string type = avi.substr(at, 4);
        const size_t end = at + Le32(avi, at - 4);
        if (type == "movi") {
            movi = at + 4;
            moviEnd = end;
        }
        if (type == "hdrl")
            for (const auto &[sub, subAt] : Chunks(avi, at + 4, end))
                if (sub == "LIST" && avi.substr(subAt, 4) == "strl" && !format)
                    for (const auto &[c, cAt] : Chunks(avi, subAt + 4, subAt + Le32(avi, subAt - 4)))
                        if (c == "strf")
                            format = cAt;
    }
    ASSERT_NE(format, 0u) << "no video format";
    ASSERT_NE(movi, 0u) << "no movi list";
    const uint32 width = Le32(avi, format + 4), height = Le32(avi, format + 8);
    EXPECT_EQ(width, refWidth);
    EXPECT_EQ(height, refHeight);
    EXPECT_EQ((uint8)avi[format + 14], 24);
    std::vector<size_t> frames;
    size_t sounds = 0;
    for (const auto &[id, at] : Chunks(avi, movi, moviEnd)) {
        if (id == "00db" && Le32(avi, at - 4) == width * height * 3)
            frames.push_back(at);
        sounds += id == "01wb" && Le32(avi, at - 4) > 0;
    }
    ASSERT_GE(frames.size(), 30u) << "frames of three seconds at 60 a second";
    EXPECT_NE(avi.find("strh" + std::string("\x38\0\0\0", 4) + "auds"), std::string::npos) << "a sound stream";
    EXPECT_EQ(sounds, frames.size()) << "each frame's sound";
    EXPECT_EQ(Le32(avi, 48), frames.size()) << "the header's frame count";
    // The last frame: rows bottom-up, blue, green, red.
    const size_t last = frames.back();
    EXPECT_EQ(CompareWithReference(reference, refWidth, refHeight, true, [&](uint32 x, uint32 y, uint32 c[3]) {
                  const size_t at = last + ((size_t)(height - 1 - y) * width + x) * 3;
                  const uint8 p[3] = {(uint8)avi[at + 2], (uint8)avi[at + 1], (uint8)avi[at]};
                  for (int k = 0; k < 3; k++)
                      c[k] = p[k] >> 3;
                  return (uint32)p[0] << 16 | (uint32)p[1] << 8 | p[2];
              }),
              "");
}

// The Windows program in a folder whose path, as the system sees it
// ("Z:" and the folder), is prefix characters long, as folder/program; the
// folder is made. Empty when the test's folder is too long for it.
std::string ProgramAtPathLength(const std::string &testFolder, size_t prefix, const std::string &program)
{
    const size_t used = 2 + testFolder.size() + 1;  // "Z:", the test's folder, a separator
    if (prefix < used + 1 || prefix - used > 255)
        return std::string();
    const std::string folder = testFolder + "/" + std::string(prefix - used, 'f');
    fs::create_directory(folder);
    fs::copy_file(TAMRIKOV_WINDOWS_EXE, folder + "/" + program);
    return folder + "/" + program;
}

// The names in folder that are temporaries of a save.
std::vector<std::string> TemporariesIn(const std::string &folder)
{
    std::vector<std::string> found;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tamrikov-tmp.") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

// Where the system limits the whole path to 259 characters, a settings file
// whose path is 246 characters long is saved through a temporary shortened
// to fit; in a folder that leaves no room for even the shortest temporary,
// the save is refused (the exit's box says so) and no temporary is left.
TEST_F(WindowsProgramUnderWine, ASaveOfALongPathFitsItsTemporaryOrLeavesNone)
{
    const std::string name = "tamrikov-" + std::string(32, 'n') + ".exe";  // 45 characters
    const std::string program = ProgramAtPathLength(Folder, 200, name);
    if (program.empty())
        GTEST_SKIP() << "the test's folder is too long: " << Folder;
    const std::string folder = fs::path(program).parent_path().string();
    const std::string ini = folder + "/tamrikov-" + std::string(32, 'n') + ".ini";
    ASSERT_EQ(2 + ini.size(), 246u);
    ASSERT_TRUE(X->StartCommand({"wine", program}, Env)) << X->Error;
    EXPECT_EQ(WaitForMenuBar(), "") << ReadFile(X->LogPath());
    X->CloseWindow();
    int status = 0;
    ASSERT_TRUE(X->WaitForExit(30000, &status)) << "the program did not end (a box about its settings?)\n"
                                                 << ReadFile(X->LogPath());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(X->LogPath());
    EXPECT_EQ(ReadFile(ini).rfind(";Config File\r\n", 0), 0u) << "the settings were saved";
    EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{});

    // Not even the shortest temporary fits beside "t.ini" here.
    const std::string shortName = ProgramAtPathLength(Folder, 241, "t.exe");
    ASSERT_FALSE(shortName.empty());
    const std::string tight = fs::path(shortName).parent_path().string();
    ASSERT_TRUE(X->StartCommand({"wine", shortName}, Env)) << X->Error;
    EXPECT_EQ(WaitForMenuBar(), "") << ReadFile(X->LogPath());
    X->CloseWindow();
    const Window box = xsession::WaitForWindow(X->XDisplay, "TamrikW");
    EXPECT_NE(box, 0u) << "the exit says the settings were not saved";
    if (box)
        xsession::CloseWindow(X->XDisplay, box);
    ASSERT_TRUE(X->WaitForExit(30000, &status)) << "the program did not end\n" << ReadFile(X->LogPath());
    EXPECT_FALSE(fs::exists(tight + "/t.ini"));
    EXPECT_EQ(TemporariesIn(tight), std::vector<std::string>{});
}

// One line of a configuration file: "[section] key" and its value.
using Entries = std::vector<std::pair<std::string, std::string>>;

Entries ReadEntries(const std::string &text)
{
    Entries entries;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 1 && line[0] == '[')
            section = line;
        const size_t equals = line.find('=');
        if (equals != std::string::npos && line[0] != ';')
            entries.push_back({section + " " + line.substr(0, equals), line.substr(equals + 1)});
    }
    return entries;
}

// Every key of want in have, in the same place, with the same value.
std::string Differences(const Entries &want, const Entries &have)
{
    std::string out;
    for (size_t i = 0; i < want.size() || i < have.size(); i++) {
        const std::string w = i < want.size() ? want[i].first + "=" + want[i].second : "(none)";
        const std::string h = i < have.size() ? have[i].first + "=" + have[i].second : "(none)";
        if (w != h)
            out += "  wanted " + w + "\n  found  " + h + "\n";
    }
    return out;
}

// The file the Windows program writes at its exit is read by our own reader
// and written again, then read by the Windows program and written at its
// exit: every key keeps its value, and hand-set paths keep their drive
// letters, their separators and their double-byte names as written.
TEST_F(WindowsProgramUnderWine, TheConfigurationFileComesBackKeyForKey)
{
    fs::copy_file(TAMRIKOV_WINDOWS_EXE, Folder + "/tamrikov.exe");
    const std::string ini = Folder + "/tamrikov.ini";
    ASSERT_TRUE(RunAndClose("first.log"));
    std::string text = ReadFile(ini);
    ASSERT_FALSE(text.empty()) << "no configuration file";

    // Paths as a user leaves them: drive letters, a double-byte name whose
    // second byte is a backslash, and folders (which must exist where the
    // file is read) given relative to the program's folder. The recent games
    // must exist too: the start's menu update drops those that are gone.
    struct HandSet {
        std::string Key, Value;
    };
    std::string wineFolder = "Z:" + Folder;
    std::replace(wineFolder.begin(), wineFolder.end(), '/', '\\');
    for (const char *game : {"Quest.sfc", "Two Words.fig", "Third.smc"})
        std::ofstream(Folder + "/" + game, std::ios::binary) << "game";
    const HandSet PATHS[] = {
        {"LastROMFileName", "C:\\\x95\x5C\\\x83\x51\x81\x5B\x83\x80.smc"},
        {"RecentROMFileName1", wineFolder + "\\Quest.sfc"},
        {"RecentROMFileName2", wineFolder + "\\Two Words.fig"},
        {"RecentROMFileName3", wineFolder + "\\Third.smc"},
        {"SnapShotDirectory", "saves"},
        {"ScreenShotDirectory", "shots"},
        {"SPCDumpDirectory", "saves"},
    };
    for (const HandSet &p : PATHS) {
        const std::string key = std::string("\n") + p.Key + "=";
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << p.Key << " is not in the file";
        const size_t end = text.find("\r\n", at + key.size());
        text.replace(at + key.size(), end - at - key.size(), p.Value);
    }
    fs::create_directory(Folder + "/saves");
    fs::create_directory(Folder + "/shots");
    {
        std::ofstream(ini, std::ios::binary) << text;
    }
    const Entries handSet = ReadEntries(text);

    // Our reader, from the same folder.
    ASSERT_EQ(ReadAndWriteWithOurReader(Folder), "");
    const std::string ours = ReadFile(ini);
    EXPECT_EQ(Differences(handSet, ReadEntries(ours)), "") << "through our reader";

    ASSERT_TRUE(RunAndClose("second.log"));
    const std::string last = ReadFile(ini);
    EXPECT_EQ(Differences(ReadEntries(ours), ReadEntries(last)), "") << "through the Windows program";
    for (const HandSet &p : PATHS)
        EXPECT_NE(last.find(std::string("\n") + p.Key + "=" + p.Value + "\r\n"), std::string::npos) << p.Key;
}

}  // namespace
