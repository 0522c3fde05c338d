// The configuration reader over arbitrary files: whatever the file holds,
// every checked field ends inside its range, and writing the settings and
// reading them back gives the same file again.
#include "config.h"
#include "desktop.h"
#include "settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string Folder;
// The fuzzer's own paths (corpus, output) are relative to where it started:
// each input runs in the scratch folder and comes back here.
char StartFolder[4096];

void RemoveFolder()
{
    std::error_code ec;
    if (!Folder.empty())
        std::filesystem::remove_all(Folder, ec);
}

// The process works in a folder of its own: the reader makes the default
// folders in the current one.
bool EnterFolder()
{
    if (!Folder.empty())
        return true;
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamrikov-fuzz-config-XXXXXX";
    if (!mkdtemp(pattern.data()) || !getcwd(StartFolder, sizeof StartFolder))
        return false;
    Folder = pattern;
    setenv("XDG_CONFIG_HOME", (Folder + "/config").c_str(), 1);
    std::atexit(RemoveFolder);
    return true;
}

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

int RunOneInput(const uint8_t *data, size_t size);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!EnterFolder() || chdir(Folder.c_str()) != 0)
        return 0;
    const int result = RunOneInput(data, size);
    Check(chdir(StartFolder) == 0);
    return result;
}

namespace {

int RunOneInput(const uint8_t *data, size_t size)
{
    const std::string program = Folder + "/tamrikov", ini = program + ".ini";
    if (FILE *f = std::fopen(ini.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    ResetFrontEndRecords();
    GuiState.WindowedStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    BuildWindowSizeTable();
    LoadStartupSettings();
    StartDirectory[0] = 0;
    LoadConfigFileFor(program.c_str());

    Check(GuiSettings.DoubleRenderingModes16 >= 1 && GuiSettings.DoubleRenderingModes16 <= 22);
    Check(GuiState.SoundMode >= 0 && GuiState.SoundMode <= 23);
    Check(FrontOptions.adjustwindow >= 1 && FrontOptions.adjustwindow <= 24);
    Check(Settings.NTSCtiming >= 1 && Settings.NTSCtiming <= 999);
    Check(Settings.PALtiming >= 1 && Settings.PALtiming <= 999);
    Check((int32)Settings.AutoSaveDelay >= 0);
    Check(ExtraSettings.TovkeyPage <= 7);
    for (const JoypadConfigRecord &pad : FrontOptions.JoypadConfig)
        for (uint16 key : pad.Keys)
            Check(ValidKeyCode(key) == key);
    for (uint32 binding : FrontOptions.HotKeyBinding)
        Check((binding >> 16) <= HOTKEY_FUNCTION_LAST && ValidKeyCode(binding & 0xFFFF) == (binding & 0xFFFF));
    const RECT &rect = FrontOptions.WindowRect;
    Check(rect.left == -1 || (int64)rect.right - rect.left >= FrontOptions.MinimumOuterWidth ||
          rect.right == INT32_MAX);

    SaveConfigFile();
    const std::string first = FormatConfigFile();
    LoadConfigFileFor(program.c_str());
    Check(FormatConfigFile() == first);
    return 0;
}

}  // namespace
