// The configuration file: the first run, the file as written (read back by
// Python's configparser and by our reader), hand-written and damaged files,
// the checks on every value and where the file lives.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config.h"
#include "headless.h"
#include "desktop_fixture.h"
#include "keep_globals.h"
#include "movie.h"
#include "profile.h"
#include "test_folder.h"

namespace {

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

using testfolder::Entries;

bool IsFolder(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The settings file, in the user's configuration folder config, of the
// copy whose file beside it is at beside: named after the FNV-1a hash of
// that path, a name that must never change (an update would lose the
// settings kept there).
std::string FallbackIn(const std::string &config, const std::string &beside)
{
    uint64 hash = 14695981039346656037ull;
    for (const char c : beside)
        hash = (hash ^ (unsigned char)c) * 1099511628211ull;
    char name[40];
    snprintf(name, sizeof name, "tamrikov-%016llx.ini", (unsigned long long)hash);
    return config + "/tamrikov/" + name;
}
// The records at their built-in defaults, run from a folder of the test's
// own that also holds "the program".
class ConfigFile : public FrontEndRecords {
protected:
    KeepGlobals Kept{Keep(PortOptions), Keep(SaveFolder), Keep(ScreenshotFolder), Keep(SpcFolder),
                     Keep(ConfigState), Keep(StartDirectory), Keep(MovieState)};
    testfolder::Folder Dir;
    std::string Program, Ini;
    char OldCwd[4096] = "";
    std::string OldXdg;
    bool HadXdg = false;

    void SetUp() override
    {
        FrontEndRecords::SetUp();
        ASSERT_FALSE(Dir.Path.empty());
        ASSERT_NE(getcwd(OldCwd, sizeof OldCwd), nullptr);
        ASSERT_EQ(chdir(Dir.Path.c_str()), 0);
        if (const char *x = getenv("XDG_CONFIG_HOME")) {
            HadXdg = true;
            OldXdg = x;
        }
        setenv("XDG_CONFIG_HOME", (Dir.Path + "/config").c_str(), 1);
        StartDirectory[0] = 0;
        Program = Dir.File("tamrikov");
        Ini = Program + ".ini";
    }

    void TearDown() override
    {
        if (HadXdg)
            setenv("XDG_CONFIG_HOME", OldXdg.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(chdir(OldCwd), 0);
        FrontEndRecords::TearDown();
    }

    std::string FallbackFor(const std::string &beside) const { return FallbackIn(Dir.Path + "/config", beside); }

    // The built-in defaults again, as a new start has them.
    void Restart()
    {
        FrontEndRecords::TearDown();
        FrontEndRecords::SetUp();
        StartDirectory[0] = 0;
    }

    // The start takes file for program, the exit writes a changed setting
    // there without a box, and the next start reads it back.
    void ExpectSettingsKeptIn(const std::string &program, const std::string &file, int32 filter)
    {
        LoadConfigFileFor(program.c_str());
        EXPECT_FALSE(ConfigState.ConfigDisabled);
        EXPECT_EQ(std::string(ConfigState.ConfigFilePath), file);
        GuiSettings.DoubleRenderingModes16 = filter;
        HeadlessBoxes.clear();
        SaveConfigFile();
        EXPECT_TRUE(HeadlessBoxes.empty());
        Restart();
        LoadConfigFileFor(program.c_str());
        EXPECT_EQ(GuiSettings.DoubleRenderingModes16, filter) << "the next start reads what the exit wrote";
    }

    // The exit's one box about the settings ("" for none).
    static std::string ExitBox()
    {
        HeadlessBoxes.clear();
        SaveConfigFile();
        EXPECT_LE(HeadlessBoxes.size(), 1u);
        return HeadlessBoxes.empty() ? std::string() : HeadlessBoxes[0].Text;
    }

    static std::string Said(const char *format, const std::string &path, int error)
    {
        char text[1200];
        snprintf(text, sizeof text, format, path.c_str(), std::strerror(error));
        return text;
    }

    std::string Value(const char *section, const char *key)
    {
        char out[300];
        GetPrivateProfileStringA(section, key, "<missing>", out, sizeof out, Ini.c_str());
        return out;
    }
};

TEST_F(ConfigFile, FirstRunWritesEveryDefaultAndReadsItBack)
{
    const SettingsRecord settings = Settings;
    const ExtraSettingsRecord extra = ExtraSettings;
    const PortOptionsRecord port = PortOptions;
    const FrontOptionsRecord options = FrontOptions;
    const DisplayStateRecord display = DisplayState;
    const int32 soundBuffer = FrontSettings.SoundBufferLength, skip = FrontSettings.SkipFrames;
    const DWORD priorityClass = GuiState.PriorityClass;
    const int32 threadPriority = GuiState.ThreadPriority, filter = GuiSettings.DoubleRenderingModes16;

    LoadConfigFileFor(Program.c_str());
    EXPECT_FALSE(ConfigState.ConfigDisabled);
    EXPECT_STREQ(ConfigState.ConfigFilePath, Ini.c_str());
    EXPECT_TRUE(IsFolder(Dir.File("vududure")));
    EXPECT_EQ(std::string(SaveFolder), Dir.File("vududure"));
    EXPECT_EQ(std::string(GuiSettings.LastROMFileName), Dir.File("a.smc"));
    EXPECT_EQ(std::string(GuiSettings.LastRomFolder), Dir.Path);

    // Reading the defaults back changed nothing.
    EXPECT_EQ(memcmp(&settings, &Settings, sizeof settings), 0);
    EXPECT_EQ(memcmp(&extra, &ExtraSettings, sizeof extra), 0);
    EXPECT_EQ(memcmp(&port, &PortOptions, sizeof port), 0);
    EXPECT_EQ(memcmp(&options, &FrontOptions, sizeof options), 0);
    EXPECT_EQ(memcmp(&display, &DisplayState, sizeof display), 0);
    EXPECT_EQ(FrontSettings.SoundBufferLength, soundBuffer);
    EXPECT_EQ(FrontSettings.SkipFrames, skip);
    EXPECT_EQ(GuiState.PriorityClass, priorityClass);
    EXPECT_EQ(GuiState.ThreadPriority, threadPriority);
    EXPECT_EQ(GuiSettings.DoubleRenderingModes16, filter);
    EXPECT_EQ(FrontOptions.WindowRect.left, -1);
    EXPECT_EQ(FrontOptions.WindowRect.bottom, -1);

    struct Line {
        const char *Section, *Key, *Value;
    };
    constexpr Line LINES[] = {
        {"windows", "PriorityClass", "1"},       {"windows", "ThreadPriority", "2"},
        {"graphics", "DoubleRenderingModes16", "2"}, {"graphics", "adjustwindow", "1"},
        {"sound", "SoundMode", "21"},            {"sound", "SoundBufferLength", "3"},
        {"sound", "SoundMixInterval", "1"},      {"sound", "Shutdown", "0"},
        {"cpu", "CyclesPercentage", "100"},      {"timer", "SkipFrames", ""},
        {"timer", "NTSCtiming", "16"},           {"timer", "PALtiming", "20"},
        {"ControllerOption", "JoyReadRate", "1"},
        {"ControllerOption", "JoyKeyMappedFunctionCode0", "327680"},
        {"ControllerOption", "JoyKeyMappedFunctionCode17", "1245184"},
        {"joypad1", "Enable", "1"},              {"joypad1", "Left", "37"},
        {"joypad1", "AButton", "68"},            {"joypad1", "RButton", "90"},
        {"joypad2", "Enable", "0"},              {"joypad5", "Up", "0"},
        {"gui", "FixedSaveFolder", "0"},         {"gui", "RecentROMFileNameA", ""},
        {"gui", "WindowRectLeft", "-1"},         {"option", "DisableIRQCycleCount", "1"},
    };
    for (const Line &line : LINES)
        EXPECT_EQ(Value(line.Section, line.Key), line.Value) << line.Section << "." << line.Key;

    const std::string text = ReadText(Ini);
    EXPECT_EQ(text.rfind(";Config File\r\n\r\n[windows]\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\nSkipFrames=\r\n"), std::string::npos);
    // The last section has no empty line after it.
    EXPECT_EQ(text.substr(text.size() - 4), "=0\r\n");
}

// Python's reader sees the sections in order, every key once, CR LF line
// ends, and the same values as ours.
TEST_F(ConfigFile, PythonReadsTheFileAsWeDo)
{
    LoadConfigFileFor(Program.c_str());
    // Settings away from their defaults, so a dropped key shows.
    GuiSettings.DoubleRenderingModes16 = 7;
    FrontOptions.adjustwindow = 3;
    FrontSettings.SkipFrames = 4;
    FrontOptions.HotKeyBinding[3] = 0x00170000u | 0x8105u;
    snprintf(GuiSettings.RecentRoms[0], PATH_TEXT_SIZE, "%s", Dir.File("Tom & Jerry.sfc").c_str());
    SaveConfigFile();

    const std::string script = Dir.File("read.py");
    WriteText(script,
              "import configparser, sys\n"
              "raw = open(sys.argv[1], 'rb').read()\n"
              "lines = raw.split(b'\\n')\n"
              "assert lines[-1] == b'', 'no line end at the end'\n"
              "bad = [l for l in lines[:-1] if not l.endswith(b'\\r')]\n"
              "print('bare-lf', len(bad))\n"
              "c = configparser.ConfigParser(interpolation=None, strict=True)\n"
              "c.optionxform = str\n"
              "c.read(sys.argv[1], encoding='latin-1')\n"
              "print('sections', ','.join(c.sections()))\n"
              "print('keys', sum(len(c[s]) for s in c.sections()))\n"
              "for s in c.sections():\n"
              "    for k, v in c[s].items():\n"
              "        print('value', s, k, '=' + v)\n");
    const std::string command = "python3 '" + script + "' '" + Ini + "' 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        GTEST_SKIP() << "no python3";
    ASSERT_EQ(status, 0) << output;

    std::istringstream lines(output);
    std::string line;
    int values = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("bare-lf ", 0) == 0) {
            EXPECT_EQ(line, "bare-lf 0");
        } else if (line.rfind("sections ", 0) == 0) {
            EXPECT_EQ(line, "sections windows,graphics,sound,cpu,timer,ControllerOption,joypad1,joypad2,"
                            "joypad3,joypad4,joypad5,gui,screenshot,debug,option");
        } else if (line.rfind("keys ", 0) == 0) {
            EXPECT_EQ(line, "keys 251");
        } else if (line.rfind("value ", 0) == 0) {
            std::istringstream fields(line.substr(6));
            std::string section, key;
            fields >> section >> key;
            const size_t eq = line.find(" =");
            ASSERT_NE(eq, std::string::npos) << line;
            EXPECT_EQ(Value(section.c_str(), key.c_str()), line.substr(eq + 2)) << section << "." << key;
            values++;
        }
    }
    EXPECT_EQ(values, 251);

    // And our reader brings the same settings back on the next start.
    Restart();
    LoadConfigFileFor(Program.c_str());
    EXPECT_EQ(GuiSettings.DoubleRenderingModes16, 7);
    EXPECT_EQ(FrontOptions.adjustwindow, 3);
    EXPECT_EQ(FrontSettings.SkipFrames, 4);
    EXPECT_EQ(FrontOptions.HotKeyBinding[3], 0x00178105u);
    EXPECT_EQ(std::string(GuiSettings.RecentRoms[0]), Dir.File("Tom & Jerry.sfc"));
}

// Hand-written files: every row of the table is one file over the defaults
// and what the fields hold afterwards.
TEST_F(ConfigFile, HandWrittenValuesReadAsTheRulesSay)
{
    struct Case {
        const char *Name;
        const char *Text;
        int64 (*Field)();
        int64 Expected;
    };
    static const Case CASES[] = {
        {"hex value", "[graphics]\nDoubleRenderingModes16=0x10\n",
         [] { return (int64)GuiSettings.DoubleRenderingModes16; }, 16},
        {"spaces and case", "[GRAPHICS]\n  doublerenderingmodes16 =  5  \n",
         [] { return (int64)GuiSettings.DoubleRenderingModes16; }, 5},
        {"duplicate key: the first wins", "[graphics]\nDoubleRenderingModes16=4\nDoubleRenderingModes16=9\n",
         [] { return (int64)GuiSettings.DoubleRenderingModes16; }, 4},
        {"out of range keeps", "[graphics]\nDoubleRenderingModes16=23\n",
         [] { return (int64)GuiSettings.DoubleRenderingModes16; }, 2},
        {"negative out of range keeps", "[graphics]\nDoubleRenderingModes16=-1\n",
         [] { return (int64)GuiSettings.DoubleRenderingModes16; }, 2},
        {"empty value keeps", "[graphics]\nDoubleRenderingModes16=\n",
         [] { return (int64)GuiSettings.DoubleRenderingModes16; }, 2},
        {"empty SkipFrames stays automatic", "[timer]\nSkipFrames=\n",
         [] { return (int64)FrontSettings.SkipFrames; }, 200},
        {"SkipFrames 0 is no skipping", "[timer]\nSkipFrames=0\n", [] { return (int64)FrontSettings.SkipFrames; }, 1},
        {"SkipFrames 10 is refused", "[timer]\nSkipFrames=10\n", [] { return (int64)FrontSettings.SkipFrames; }, 200},
        {"no SoundBufferLength is the shortest", "[sound]\n", [] { return (int64)FrontSettings.SoundBufferLength; }, 1},
        {"SoundBufferLength 5", "[sound]\nSoundBufferLength=5\n", [] { return (int64)FrontSettings.SoundBufferLength; }, 16},
        {"SoundMixInterval 3", "[sound]\nSoundMixInterval=3\n", [] { return (int64)FrontSettings.SoundMixInterval; }, 30},
        {"Shutdown 0 is skip on", "[sound]\nShutdown=0\n", [] { return (int64)Settings.IdleLoopSkipSetting; }, 1},
        {"Shutdown 7 is skip off", "[sound]\nShutdown=7\n", [] { return (int64)Settings.IdleLoopSkipSetting; }, 0},
        {"mouse refused without the mouse", "[ControllerOption]\nSnesMouse=0\nDefaultPlugedInputDevice=2\n",
         [] { return (int64)Settings.DefaultPlugedInputDevice; }, 1},
        {"mouse with the mouse", "[ControllerOption]\nDefaultPlugedInputDevice=3\n",
         [] { return (int64)Settings.DefaultPlugedInputDevice; }, 3},
        {"JoyReadRate 3 keeps", "[ControllerOption]\nJoyReadRate=3\n", [] { return (int64)FrontOptions.JoyReadRate; }, 0},
        {"JoyReadRate 8", "[ControllerOption]\nJoyReadRate=8\n", [] { return (int64)FrontOptions.JoyReadRate; }, 7},
        {"priority class 2", "[windows]\nPriorityClass=2\n", [] { return (int64)GuiState.PriorityClass; }, HIGH_PRIORITY_CLASS},
        {"priority class missing is normal", "[windows]\n", [] { return (int64)GuiState.PriorityClass; }, NORMAL_PRIORITY_CLASS},
        {"thread priority 7 is automatic", "[windows]\nThreadPriority=7\n", [] { return (int64)GuiState.ThreadPriority; }, 128},
        {"raw byte keeps the low bits", "[graphics]\nTransparency=0x102\n", [] { return (int64)GuiSettings.Transparency; }, 2},
        {"flag", "[joypad2]\nEnable=-5\n", [] { return (int64)FrontOptions.JoypadConfig[1].Enable; }, 1},
        {"Fullscreen missing is 0", "[graphics]\n", [] { return (int64)GuiState.Fullscreen; }, 0},
        {"virtual key", "[joypad1]\nAButton=65\n", [] { return (int64)FrontOptions.JoypadConfig[0].Keys[KEY_A]; }, 65},
        {"virtual key past 255 is unbound", "[joypad1]\nAButton=300\n",
         [] { return (int64)FrontOptions.JoypadConfig[0].Keys[KEY_A]; }, 0},
        {"joystick 15 button 32", "[joypad1]\nBButton=0x8F28\n",
         [] { return (int64)FrontOptions.JoypadConfig[0].Keys[KEY_B]; }, 0x8F28},
        {"joystick input past the last is unbound", "[joypad1]\nBButton=0x8031\n",
         [] { return (int64)FrontOptions.JoypadConfig[0].Keys[KEY_B]; }, 0},
        {"hot-key on a key", "[ControllerOption]\nJoyKeyMappedFunctionCode2=0x1B0070\n",
         [] { return (int64)FrontOptions.HotKeyBinding[2]; }, 0x1B0070},
        {"hot-key function past 27 is unbound", "[ControllerOption]\nJoyKeyMappedFunctionCode2=0x1C0070\n",
         [] { return (int64)FrontOptions.HotKeyBinding[2]; }, 0x160000},
        {"hot-key with a bad key is unbound", "[ControllerOption]\nJoyKeyMappedFunctionCode2=0x1A7000\n",
         [] { return (int64)FrontOptions.HotKeyBinding[2]; }, 0x1A0000},
        {"NTSC timing 0 is 1 ms", "[timer]\nNTSCtiming=0\n", [] { return (int64)Settings.NTSCtiming; }, 1},
        {"PAL timing huge is 999 ms", "[timer]\nPALtiming=100000\n", [] { return (int64)Settings.PALtiming; }, 999},
        {"negative auto-save delay is off", "[option]\nAutoSaveDelay=-30\n", [] { return (int64)Settings.AutoSaveDelay; }, 0},
        {"MuteSound into both", "[option]\nMuteSound=1\n",
         [] { return (int64)(Settings.MuteSound * 10 + FrontSettings.MuteSoundCopy); }, 11},
        {"three sides of the window", "[gui]\nWindowRectLeft=10\nWindowRectRight=500\nWindowRectTop=10\n",
         [] { return (int64)FrontOptions.WindowRect.right; }, -1},
        {"a narrow window is widened", "[gui]\nWindowRectLeft=10\nWindowRectRight=20\nWindowRectTop=5\nWindowRectBottom=900\n",
         [] { return (int64)FrontOptions.WindowRect.right - FrontOptions.WindowRect.left; }, 1000},
        {"a window at the end of the range", "[gui]\nWindowRectLeft=2147483600\nWindowRectRight=-2147483600\n"
                                             "WindowRectTop=0\nWindowRectBottom=500\n",
         [] { return (int64)FrontOptions.WindowRect.right; }, 2147483647},
        {"a missing folder stays the default", "[gui]\nSnapShotDirectory=/no/such/folder\n",
         [] { return (int64)(std::string(SaveFolder).find("/vududure") != std::string::npos); }, 1},
        {"the placeholder is the start drive", "[gui]\nLastROMFileName=@x/game.sfc\n",
         [] { return (int64)(std::string(GuiSettings.LastROMFileName) == "/x/game.sfc" &&
                             std::string(GuiSettings.LastRomFolder) == "/x"); }, 1},
        {"damaged lines", "\x01\xff[gra\nphics]\n=\n[graphics\nDoubleRenderingModes16=3\n\0\0\0",
         [] { return (int64)GuiSettings.DoubleRenderingModes16; }, 3},
    };
    for (const Case &c : CASES) {
        Restart();
        FrontOptions.MinimumOuterWidth = 1000;
        FrontOptions.MinimumOuterHeight = 100;
        WriteText(Ini, c.Text);
        LoadConfigFileFor(Program.c_str());
        EXPECT_FALSE(ConfigState.ConfigDisabled) << c.Name;
        EXPECT_EQ(c.Field(), c.Expected) << c.Name;
    }
}

// A file of random bytes reads as the defaults and is replaced at exit.
TEST_F(ConfigFile, DamagedFileNeverStopsTheStart)
{
    std::string junk;
    for (int i = 0; i < 5000; i++)
        junk += (char)((i * 7919) ^ (i >> 3));
    WriteText(Ini, junk);
    LoadConfigFileFor(Program.c_str());
    EXPECT_FALSE(ConfigState.ConfigDisabled);
    EXPECT_EQ(GuiSettings.DoubleRenderingModes16, 2);
    SaveConfigFile();
    EXPECT_EQ(Value("graphics", "DoubleRenderingModes16"), "2");
}

TEST_F(ConfigFile, WhereTheFileLives)
{
    // ".exe" is replaced; any other name gets ".ini" appended.
    LoadConfigFileFor(Dir.File("TAMRIKOV.EXE").c_str());
    EXPECT_EQ(std::string(ConfigState.ConfigFilePath), Dir.File("TAMRIKOV.ini"));

    // A folder the file cannot be made in: the user's configuration folder,
    // which is then read first and written at exit.
    Restart();
    const std::string fallback = FallbackFor(Dir.File("missing/tamrikov.ini"));
    mkdir((Dir.Path + "/config").c_str(), 0700);
    LoadConfigFileFor(Dir.File("missing/tamrikov").c_str());
    EXPECT_FALSE(ConfigState.ConfigDisabled);
    EXPECT_EQ(std::string(ConfigState.ConfigFilePath), fallback);
    GuiSettings.DoubleRenderingModes16 = 9;
    SaveConfigFile();
    Restart();
    LoadConfigFileFor(Dir.File("missing/tamrikov").c_str());
    EXPECT_EQ(GuiSettings.DoubleRenderingModes16, 9);

    // Neither place can hold it (a plain file stands where the user's
    // folder would be made): nothing is read or written.
    Restart();
    WriteText(Dir.File("none"), "a file, not a folder\n");
    setenv("XDG_CONFIG_HOME", (Dir.Path + "/none/deeper").c_str(), 1);
    LoadConfigFileFor(Dir.File("missing/tamrikov").c_str());
    EXPECT_TRUE(ConfigState.ConfigDisabled);
    EXPECT_EQ(GuiSettings.DoubleRenderingModes16, 2);

    // An executable path of 259 characters has its file beside it.
    Restart();
    setenv("XDG_CONFIG_HOME", (Dir.Path + "/config").c_str(), 1);
    ASSERT_EQ(std::remove(fallback.c_str()), 0);
    std::string name = Dir.Path + "/";
    while (name.size() < 255)
        name += 'x';
    name.resize(255);
    const std::string ok = name + ".exe";
    ASSERT_EQ(ok.size(), 259u);
    ExpectSettingsKeptIn(ok, name + ".ini", 4);
    std::remove((name + ".ini").c_str());
}

// A program whose path leaves no room for the file beside it (260 bytes
// with ".exe"; 256 without, ".ini" being added) keeps its settings in the
// user's configuration folder, as when the file beside it cannot be made;
// with no such folder the exit says nothing was saved.
TEST_F(ConfigFile, AProgramOfALongPathKeepsItsSettingsInTheUsersFolder)
{
    std::string name = Dir.Path + "/";
    while (name.size() < 256)
        name += 'y';
    name.resize(256);
    // Each program and the file beside it that its fallback stands for.
    const std::string longer = name + std::string(44, 'z');
    const std::pair<std::string, std::string> programs[] = {
        {name, name + ".ini"}, {name.substr(0, 255) + "y.exe", name + ".ini"}, {longer, longer + ".ini"}};
    for (const auto &[program, beside] : programs) {
        SCOPED_TRACE(std::to_string(program.size()) + " bytes");
        Restart();
        const std::string fallback = FallbackFor(beside);
        ExpectSettingsKeptIn(program, fallback, 8);
        ASSERT_EQ(std::remove(fallback.c_str()), 0);
    }
    for (const std::string &entry : Entries(Dir.Path))
        EXPECT_EQ(entry.find(".ini"), std::string::npos) << "nothing beside the program: " << entry;

    // No user's folder at all: nothing is read or written, and the exit says so.
    struct KeepHome {
        std::string Old = getenv("HOME") ? getenv("HOME") : "";
        ~KeepHome() { Old.empty() ? unsetenv("HOME") : setenv("HOME", Old.c_str(), 1); }
    } keepHome;
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    Restart();
    LoadConfigFileFor(name.c_str());
    EXPECT_TRUE(ConfigState.ConfigDisabled);
    char text[400];
    snprintf(text, sizeof text, CONFIG_NOT_SAVED_BESIDE_PROGRAM_TEXT, std::strerror(ENAMETOOLONG));
    EXPECT_EQ(ExitBox(), text);
}

// Copies of the program, each started and ended in turn: one whose file
// beside it cannot be made (a path too long for it, or a folder it may not
// write) keeps its settings in a file of its own in the user's folder, and
// another copy never reads that file (though it is newer than its own) nor
// writes it; a file in the user's folder of the form used before, which says
// nothing of whose it is, is read by none and left as it is. Run here, in
// the folder of the test, with the user's folder at home/.config.
void CopiesKeepTheirOwnSettings(const std::vector<std::string> &fallingBack, const std::string &own,
                                const std::function<void()> &restart)
{
    const std::string config = "home/.config";
    const auto beside = [](const std::string &program) { return program + ".ini"; };
    // A start of program: the file it reads, the filter it read; the exit
    // writes filter back.
    const auto run = [&](const std::string &program, int32 filter) {
        restart();
        LoadConfigFileFor(program.c_str());
        const std::pair<std::string, int32> seen{ConfigState.ConfigFilePath, GuiSettings.DoubleRenderingModes16};
        GuiSettings.DoubleRenderingModes16 = filter;
        HeadlessBoxes.clear();
        SaveConfigFile();
        EXPECT_TRUE(HeadlessBoxes.empty()) << program << ": " << HeadlessBoxes[0].Text;
        return seen;
    };
    // The copy with its own file beside it, older than any other.
    run(own, 5);
    struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, beside(own).c_str(), past, 0), 0);
    std::vector<std::string> fallbacks;
    for (size_t i = 0; i < fallingBack.size(); i++) {
        SCOPED_TRACE(fallingBack[i]);
        const std::string fallback = FallbackIn(config, beside(fallingBack[i]));
        EXPECT_EQ(run(fallingBack[i], (int32)(8 + i)).first, fallback) << "a first start makes its own";
        EXPECT_EQ(run(fallingBack[i], (int32)(8 + i)), std::make_pair(fallback, (int32)(8 + i)))
            << "and the next start reads it back";
        fallbacks.push_back(ReadText(fallback));
        EXPECT_FALSE(std::filesystem::exists(beside(fallingBack[i])));
    }
    EXPECT_EQ(Entries(config + "/tamrikov").size(), fallingBack.size()) << "one file each";
    EXPECT_EQ(run(own, 6), std::make_pair(beside(own), (int32)5)) << "its own file, not a newer fallback";
    EXPECT_EQ(run(own, 6).second, 6);
    for (size_t i = 0; i < fallingBack.size(); i++) {
        SCOPED_TRACE(fallingBack[i]);
        EXPECT_EQ(ReadText(FallbackIn(config, beside(fallingBack[i]))), fallbacks[i])
            << "another copy's exit left it as it was";
        EXPECT_EQ(run(fallingBack[i], (int32)(8 + i)).second, (int32)(8 + i));
    }

    // The form used before: one file for every copy.
    restart();
    GuiSettings.DoubleRenderingModes16 = 12;
    const std::string before = config + "/tamrikov/tamrikov.ini", text = FormatConfigFile();
    WriteText(before, text);
    EXPECT_EQ(run(own, 6).second, 6);
    EXPECT_EQ(run(fallingBack[0], 8).second, 8);
    ASSERT_EQ(std::remove(FallbackIn(config, beside(fallingBack[0])).c_str()), 0);
    EXPECT_EQ(run(fallingBack[0], 8).second, 2) << "a new start of its own, with the defaults";
    EXPECT_EQ(run(fallingBack[0], 8).second, 8);
    EXPECT_EQ(ReadText(before), text) << "the file of the form used before is left as it is";
}

// As whoever runs the tests (root, where a folder's mode stops nothing): a
// program of a 300-byte path and one whose folder is a plain file.
TEST_F(ConfigFile, EachCopyKeepsItsOwnSettingsInTheUsersFolder)
{
    struct KeepHome {
        std::string Old = getenv("HOME") ? getenv("HOME") : "";
        ~KeepHome() { Old.empty() ? unsetenv("HOME") : setenv("HOME", Old.c_str(), 1); }
    } keepHome;
    setenv("HOME", "home", 1);
    unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(mkdir("home", 0700), 0);
    ASSERT_EQ(mkdir("own", 0700), 0);
    WriteText("blocked", "a file, not a folder\n");
    const std::string longPath = std::string(200, 'p') + "/" + std::string(99, 'q');
    CopiesKeepTheirOwnSettings({longPath, "blocked/tamrikov"}, "own/tamrikov", [this] { Restart(); });
}

// As an ordinary user (the user nobody, when the tests run as root), in a
// process of its own: a program in a folder that user may not write.
TEST_F(ConfigFile, AsAnOrdinaryUserEachCopyKeepsItsOwnSettingsInTheUsersFolder)
{
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(mkdir("home", 0755), 0);
    ASSERT_EQ(mkdir("own", 0755), 0);
    ASSERT_EQ(mkdir("locked", 0555), 0);
    ASSERT_EQ(mkdir("also-locked", 0555), 0);
    if (geteuid() == 0) {
        // The user's own folders; the test's folder is theirs to enter.
        for (const char *folder : {"home", "own"})
            ASSERT_EQ(chown(folder, kNobody, kNobody), 0);
        ASSERT_EQ(chmod(Dir.Path.c_str(), 0755), 0);
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Its failures are printed here; the status says whether there were any.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(2);
        setenv("HOME", "home", 1);
        unsetenv("XDG_CONFIG_HOME");
        CopiesKeepTheirOwnSettings({"locked/tamrikov", "also-locked/tamrikov"}, "own/tamrikov",
                                   [this] { Restart(); });
        std::fflush(nullptr);
        _exit(HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the ordinary user's copies failed (above), status "
                                                               << status;
    EXPECT_TRUE(Entries(Dir.File("locked")).empty());
}

// A file the player made read-only is read, kept as it is at exit and never
// copied elsewhere (a copy would be read at the next start and undo the
// lock): the exit says the settings were not saved, and why.
TEST_F(ConfigFile, AReadOnlyFileIsReadAndKeptWithNoCopyElsewhere)
{
    ASSERT_EQ(mkdir((Dir.Path + "/config").c_str(), 0700), 0);
    GuiSettings.DoubleRenderingModes16 = 5;
    WriteText(Ini, FormatConfigFile());
    ASSERT_EQ(chmod(Ini.c_str(), 0444), 0);
    const std::string before = ReadText(Ini);
    Restart();
    LoadConfigFileFor(Program.c_str());
    EXPECT_EQ(std::string(ConfigState.ConfigFilePath), Ini);
    EXPECT_EQ(GuiSettings.DoubleRenderingModes16, 5);
    GuiSettings.DoubleRenderingModes16 = 9;
    EXPECT_EQ(ExitBox(), Said(CONFIG_NOT_SAVED_TEXT, Ini, EACCES));
    EXPECT_EQ(ReadText(Ini), before);
    struct stat st;
    ASSERT_EQ(stat(Ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_TRUE(Entries(Dir.Path + "/config").empty()) << "no copy in the user's folder";
    Restart();
    LoadConfigFileFor(Program.c_str());
    EXPECT_EQ(GuiSettings.DoubleRenderingModes16, 5) << "the next start reads the kept file";
}

// Start-up reads the file it can read; the exit writes the file it read,
// never one it could not read, and says so when that write fails.
TEST_F(ConfigFile, TheExitWritesTheFileReadAndNeverOneThatCouldNotBeRead)
{
    const std::string fallback = FallbackFor(Ini);
    const auto box = [](const char *format, const std::string &a, const std::string &b = "",
                        const std::string &c = "") {
        char text[1200];
        snprintf(text, sizeof text, format, a.c_str(), b.c_str(), c.c_str());
        return std::string(text);
    };
    // A folder stands at the name of each file that cannot be written.
    const std::string folderThere = strerror(EISDIR);

    // A folder where the file beside the program should be: it is not read
    // and not written over; the user's folder's file takes its place.
    ASSERT_EQ(mkdir((Dir.Path + "/config").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(Ini.c_str(), 0700), 0);
    ExpectSettingsKeptIn(Program, fallback, 7);
    EXPECT_TRUE(IsFolder(Ini));

    // A file beside the program that can be read is the one read and
    // written, while it is the newer of the two.
    ASSERT_EQ(rmdir(Ini.c_str()), 0);
    Restart();
    GuiSettings.DoubleRenderingModes16 = 5;
    WriteText(Ini, FormatConfigFile());
    Restart();
    LoadConfigFileFor(Program.c_str());
    EXPECT_EQ(std::string(ConfigState.ConfigFilePath), Ini);
    EXPECT_EQ(GuiSettings.DoubleRenderingModes16, 5);

    // Its write fails at exit (a folder stands at its name by then): the
    // user's folder takes the settings, the box says so, and the next start
    // reads them from there.
    std::remove(Ini.c_str());
    ASSERT_EQ(mkdir(Ini.c_str(), 0700), 0);
    GuiSettings.DoubleRenderingModes16 = 3;
    HeadlessBoxes.clear();
    SaveConfigFile();
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Text, box(CONFIG_SAVED_ELSEWHERE_TEXT, Ini, folderThere, fallback));
    ASSERT_EQ(rmdir(Ini.c_str()), 0);
    Restart();
    GuiSettings.DoubleRenderingModes16 = 5;
    WriteText(Ini, FormatConfigFile());  // an older file beside the program
    struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Ini.c_str(), past, 0), 0);
    Restart();
    LoadConfigFileFor(Program.c_str());
    EXPECT_EQ(std::string(ConfigState.ConfigFilePath), fallback);
    EXPECT_EQ(GuiSettings.DoubleRenderingModes16, 3);

    // Neither can be written: the box says nothing was saved.
    ASSERT_EQ(std::remove(fallback.c_str()), 0);
    ASSERT_EQ(mkdir(fallback.c_str(), 0700), 0);
    HeadlessBoxes.clear();
    SaveConfigFile();
    ASSERT_EQ(HeadlessBoxes.size(), 1u);
    EXPECT_EQ(HeadlessBoxes[0].Text, box(CONFIG_NOT_SAVED_TEXT, fallback, folderThere));
    EXPECT_TRUE(IsFolder(fallback));
}

// A home without a configuration folder: when the file beside the program
// cannot be made, the user's folder is made with every folder above it and
// takes the settings; when that cannot be made either, the exit says so.
TEST_F(ConfigFile, TheUsersFolderIsMadeWholeOrTheExitSaysWhyNothingWasSaved)
{
    struct KeepHome {
        std::string Old = getenv("HOME") ? getenv("HOME") : "";
        ~KeepHome() { Old.empty() ? unsetenv("HOME") : setenv("HOME", Old.c_str(), 1); }
    } keepHome;
    const std::string home = Dir.File("home");
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");

    // What stands in the way beside the program: a folder at the file's
    // name, or a plain file where the program's folder would be.
    struct Case {
        const char *What;
        std::string Program, Blocker;
        bool Folder;
    };
    const Case cases[] = {
        {"a folder at the name of the file beside the program", Program, Ini, true},
        {"a folder beside the program that cannot be written", Dir.File("blocked/tamrikov"), Dir.File("blocked"),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
        if (c.Folder)
            ASSERT_EQ(mkdir(c.Blocker.c_str(), 0700), 0);
        else
            WriteText(c.Blocker, "a file, not a folder\n");
        Restart();
        ExpectSettingsKeptIn(c.Program, FallbackIn(home + "/.config", c.Program + ".ini"), 6);
        std::filesystem::remove_all(home);
        std::filesystem::remove_all(c.Blocker);
    }

    // A plain file where the user's configuration folder would be, and a
    // folder at the name beside the program: nothing can be saved, and the
    // exit says where and why.
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    WriteText(home + "/.config", "a file, not a folder\n");
    ASSERT_EQ(mkdir(Ini.c_str(), 0700), 0);
    Restart();
    LoadConfigFileFor(Program.c_str());
    EXPECT_TRUE(ConfigState.ConfigDisabled);
    const std::string fallback = FallbackIn(home + "/.config", Ini);
    EXPECT_EQ(ExitBox(), Said(CONFIG_NOT_SAVED_TEXT, fallback, ENOTDIR));
    EXPECT_TRUE(IsFolder(Ini)) << "the folder is left as it is";

    // The file beside the program was read, its write fails at exit and the
    // user's folder cannot be made either: the box names both and why.
    ASSERT_EQ(rmdir(Ini.c_str()), 0);
    WriteText(Ini, FormatConfigFile());
    Restart();
    LoadConfigFileFor(Program.c_str());
    ASSERT_EQ(std::string(ConfigState.ConfigFilePath), Ini);
    std::remove(Ini.c_str());
    ASSERT_EQ(mkdir(Ini.c_str(), 0700), 0);
    char text[1200];
    snprintf(text, sizeof text, CONFIG_NOT_SAVED_EITHER_TEXT, Ini.c_str(), std::strerror(EISDIR), fallback.c_str(),
             std::strerror(ENOTDIR));
    EXPECT_EQ(ExitBox(), text);
}

// With FixedSaveFolder the saved folders carry the placeholder for the
// start drive and come back with it.
TEST_F(ConfigFile, FixedSaveFolderUsesThePlaceholder)
{
    LoadConfigFileFor(Program.c_str());
    GuiState.FixedSaveFolder = 1;
    SaveConfigFile();
    EXPECT_EQ(Value("gui", "SnapShotDirectory"), "@" + Dir.File("vududure").substr(1));
    EXPECT_EQ(Value("gui", "LastROMFileName")[0], '@');
    Restart();
    LoadConfigFileFor(Program.c_str());
    EXPECT_EQ(std::string(SaveFolder), Dir.File("vududure"));
    EXPECT_EQ(GuiState.FixedSaveFolder, 1);
}

TEST(PathHelpers, ShiftJisAndSeparators)
{
    struct Case {
        const char *Name;
        void (*Helper)(char *);
        const char *In, *Out;
    };
    constexpr Case CASES[] = {
        {"strip", StripTrailingSeparator, "/a/b/", "/a/b"},
        {"strip none", StripTrailingSeparator, "/a/b", "/a/b"},
        {"strip root", StripTrailingSeparator, "/", "/"},
        {"strip empty", StripTrailingSeparator, "", ""},
        {"directory", DirectoryOfPath, "/a/b/c.sfc", "/a/b"},
        {"directory at root", DirectoryOfPath, "/c.sfc", "/"},
        {"directory without separator", DirectoryOfPath, "c.sfc", "c.sfc"},
        {"Shift-JIS kept", DirectoryOfPath, "/a/\x95\x5C/b.sfc", "/a/\x95\x5C"},
        {"drive root", CompleteDriveRoot, "C:", "C:\\"},
        {"not a drive", CompleteDriveRoot, "C:x", "C:x"},
    };
    for (const Case &c : CASES) {
        char text[64];
        snprintf(text, sizeof text, "%s", c.In);
        c.Helper(text);
        EXPECT_STREQ(text, c.Out) << c.Name;
    }
    char text[] = "\x95\x5C\\x\\";
    ReplaceSingleByteChar(text, '\\', '/');
    EXPECT_STREQ(text, "\x95\x5C/x/");
}

}  // namespace
