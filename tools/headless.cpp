// The headless runner: loads a cartridge the way the program does, resets
// the console and runs frames with the real frame loop, then reports.
//
//   tamrikov-headless [options] CARTRIDGE
//
// Options are one table (RunnerOptions below); an option that needs a value
// takes the next argument.
#include "apu.h"
#include "codes.h"
#include "avifile.h"
#include "avirecord.h"
#include "controls.h"
#include "cpuexec.h"
#include "gfx.h"
#include "memmap.h"
#include "pngout.h"
#include "ppu.h"
#include "screenshot.h"
#include "settings.h"
#include "spcdump.h"
#include "movie.h"
#include "snapshot.h"
#include "wavout.h"
#include "headless.h"
#include "desktop.h"
#include "diagnostics.h"
#include "files.h"
#include "filters.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// From Frame on, pad 1 is set to exactly the PAD_* bits in Buttons. A change replaces the whole
// set: with "10:A,20:B" A is let go at frame 20, and "30:" lets go of everything. Frames count
// from 0, the first one this run executes.
struct PadChange {
    uint32 Frame;
    uint32 Buttons;
};

// A single press, handed to RunCodeHotKey just before the frame with this number runs. Unlike a
// pad change it is not held.
struct CodeKeyPress {
    uint32 Frame;
    uint8 Action;  // CODE_KEY_*
};

// What the command line asked for. The option functions fill it while ParseArguments runs, and
// main reads it afterwards. An empty string means the option was not given, so an empty value on
// the command line has the same effect as leaving the option out.
struct RunnerConfig {
    uint32 Frames = 600;
    bool Info = false;
    std::string DumpVram;
    std::string Png;
    std::string DumpWram;
    std::string Cartridge;
    std::vector<PadChange> PadSchedule;
    std::vector<CodeKeyPress> CodeSchedule;
    std::string Wav;
    uint32 SoundRate = 32000;
    bool NoSound = false;
    uint8 SuperFXCore = 0;          // SuperFXCoreOverride: 0 by the game
    std::string SpcDump;
    std::string Avi;
    std::string Screenshot;
    // The screenshot options, applied over the defaults.
    uint8 ScreenshotFormat = 0;
    // -1 leaves the program's default as it is; 0 and 1 replace it. A plain bool could not tell
    // "not given" from "switched off".
    int8 Reduce256 = -1, ReduceIfWithin = -1, Rle8 = -1, Stretch = -1;
    int32 Filter = -1;              // screen filter type; -1: none
    std::string DumpAram;
    std::string SaveState;          // written after the last frame
    std::string LoadState;          // loaded before the first frame
    std::string RecordMovie;        // recorded from before the first frame to after the last
    std::string PlayMovie;
};

// Global because the option functions are plain function pointers without a context argument.
RunnerConfig Config;

struct ButtonName {
    const char *Name;
    uint32 Bit;
};

// Names are compared exactly, so "Start" is known and "start" is refused.
constexpr ButtonName BUTTON_NAMES[] = {
    {"A", PAD_A},         {"B", PAD_B},           {"X", PAD_X},       {"Y", PAD_Y},
    {"L", PAD_L},         {"R", PAD_R},           {"Start", PAD_START}, {"Select", PAD_SELECT},
    {"Up", PAD_UP},       {"Down", PAD_DOWN},     {"Left", PAD_LEFT}, {"Right", PAD_RIGHT},
};

// Takes a decimal number that fills the whole text and fits 32 bits: 4294967295 passes, 4294967296
// does not. On failure out keeps its old value, so a default already stored there survives.
bool ParseUnsigned(const char *text, uint32 &out)
{
    // strtoull reads an empty text as 0 and leaves *end at the terminator, which would pass the
    // tests below.
    if (!text || !*text)
        return false;
    char *end = nullptr;
    errno = 0;
    const unsigned long long v = strtoull(text, &end, 10);
    // errno catches overflow of 64 bits and *end catches trailing text such as "60x". The sign
    // needs its own test because strtoull negates modulo 2^64: "-18446744073709551615" would come
    // back as 1.
    if (errno || *end || v > 0xFFFFFFFFull || text[0] == '-')
        return false;
    out = (uint32)v;
    return true;
}

// Splits the list at '+' and ORs the bits together: "A+Start" gives PAD_A | PAD_START. An empty
// list succeeds with no bits, which is how a schedule lets go of the buttons. On failure bits may
// hold the names read so far, so the caller has to drop it.
bool ParseButtons(const std::string &list, uint32 &bits, std::string &error)
{
    bits = 0;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('+', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string name = list.substr(start, end - start);
        bool found = false;
        for (const ButtonName &b : BUTTON_NAMES)
            if (name == b.Name) {
                bits |= b.Bit;
                found = true;
            }
        if (!found) {
            error = "unknown button \"" + name + "\"";
            return false;
        }
        // Steps over the '+'. After the last name end is list.size(), so start passes it and the
        // loop ends.
        start = end + 1;
    }
    return true;
}

// 0 is accepted: the frame loop is then skipped and the dumps show the state as it was loaded.
bool OptionFrames(const char *value, std::string &error)
{
    if (!ParseUnsigned(value, Config.Frames)) {
        error = "--frames needs a whole number";
        return false;
    }
    return true;
}

bool OptionInfo(const char *, std::string &)
{
    Config.Info = true;
    return true;
}

// The options that only store a file name do not check it; a path that cannot be used is reported
// when main opens or writes it.
bool OptionDumpVram(const char *value, std::string &)
{
    Config.DumpVram = value;
    return true;
}

bool OptionPng(const char *value, std::string &)
{
    Config.Png = value;
    return true;
}

bool OptionDumpWram(const char *value, std::string &)
{
    Config.DumpWram = value;
    return true;
}

// The items of a comma-separated list; an empty text is one empty item.
std::vector<std::string> SplitList(const std::string &text)
{
    std::vector<std::string> items;
    size_t start = 0;
    // The <= allows one more pass when start equals the size, so "a," gives "a" and an empty item,
    // which the callers then refuse as malformed.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// FRAME:BUTTONS[,FRAME:BUTTONS...]
bool OptionPad(const char *value, std::string &error)
{
    for (const std::string &item : SplitList(value)) {
        const size_t colon = item.find(':');
        PadChange change{};
        // The colon is tested first because with npos the substr would hand the whole item to
        // ParseUnsigned.
        if (colon == std::string::npos || !ParseUnsigned(item.substr(0, colon).c_str(), change.Frame)) {
            error = "--pad needs FRAME:BUTTONS, got \"" + item + "\"";
            return false;
        }
        if (!ParseButtons(item.substr(colon + 1), change.Buttons, error))
            return false;
        // Giving --pad again adds to the schedule. Items stored before a bad one do no harm, since
        // a false return ends the program before a frame is run.
        Config.PadSchedule.push_back(change);
    }
    return true;
}

// FRAME:KEY[,FRAME:KEY...], KEY next, on or back: the built-in code keys.
bool OptionCode(const char *value, std::string &error)
{
    static constexpr struct {
        const char *Name;
        uint8 Action;
    } KEYS[] = {{"next", CODE_KEY_NEXT}, {"on", CODE_KEY_TOGGLE}, {"back", CODE_KEY_PREVIOUS}};
    for (const std::string &item : SplitList(value)) {
        const size_t colon = item.find(':');
        CodeKeyPress press{};
        // Stays false for a missing colon, a bad frame number and an unknown key alike, so one
        // message covers the three cases.
        bool known = false;
        if (colon != std::string::npos && ParseUnsigned(item.substr(0, colon).c_str(), press.Frame))
            for (const auto &k : KEYS)
                if (item.substr(colon + 1) == k.Name) {
                    press.Action = k.Action;
                    known = true;
                }
        if (!known) {
            error = "--code needs FRAME:next, FRAME:on or FRAME:back, got \"" + item + "\"";
            return false;
        }
        Config.CodeSchedule.push_back(press);
    }
    return true;
}

bool OptionWav(const char *value, std::string &)
{
    Config.Wav = value;
    return true;
}

// One of the rates of the sound-mode table.
bool OptionSoundRate(const char *value, std::string &error)
{
    // The error text below spells out the same rates, so the two have to change together. A valid
    // number outside the list, such as 16000, is refused like a malformed one.
    static constexpr uint32 RATES[] = {8000, 11025, 22050, 32000, 44100, 48000};
    uint32 hz = 0;
    if (ParseUnsigned(value, hz))
        for (uint32 r : RATES)
            if (r == hz) {
                Config.SoundRate = hz;
                return true;
            }
    error = "--sound-rate needs one of 8000, 11025, 22050, 32000, 44100, 48000";
    return false;
}

bool OptionNoSound(const char *, std::string &)
{
    Config.NoSound = true;
    return true;
}

// The user's core over the per-title choice: fast is SuperFXCoreChoice 0.
bool OptionSuperFXCore(const char *value, std::string &error)
{
    // 0 is kept for "by the game", so the two explicit choices are stored as 1 and 2.
    if (!strcmp(value, "fast")) {
        Config.SuperFXCore = 1;
    } else if (!strcmp(value, "portable")) {
        Config.SuperFXCore = 2;
    } else {
        error = "--superfx-core needs portable or fast";
        return false;
    }
    return true;
}

bool OptionAvi(const char *value, std::string &)
{
    Config.Avi = value;
    return true;
}

bool OptionSpcDump(const char *value, std::string &)
{
    Config.SpcDump = value;
    return true;
}

// FORMAT FILE: the screenshot command's encoder for FORMAT; FILE carries
// the format's extension, as the program's numbered names do.
bool OptionScreenshot(const char *format, const char *file, std::string &error)
{
    // The index of the matching name is what goes into ScreenshotFormat, and main copies it to
    // SaveImagefileFormat. The order here is therefore part of the meaning: "gif" stores 2.
    static constexpr const char *FORMATS[] = {"bmp", "pcx", "gif", "png"};
    for (uint8 i = 0; i < 4; i++) {
        const char *dot = strrchr(file, '.');
        if (strcmp(format, FORMATS[i]) != 0)
            continue;
        // The extension is what follows the last dot, compared without regard to case: "png
        // shot.1.PNG" passes and "png shot" does not. FORMAT itself has to be in lower case.
        if (!dot || strcasecmp(dot + 1, format) != 0) {
            error = std::string("--screenshot ") + format + " needs a FILE ending in ." + format;
            return false;
        }
        Config.ScreenshotFormat = i;
        Config.Screenshot = file;
        return true;
    }
    error = "--screenshot needs a FORMAT of bmp, pcx, gif or png";
    return false;
}

// Comma-separated: reduce256 (always try 256 colours), truecolour (never),
// rle8 (8-bit BMPs compressed), no-stretch (hi-res frames as they are).
bool OptionScreenshotOptions(const char *value, std::string &error)
{
    for (const std::string &item : SplitList(value)) {
        if (item == "reduce256") {
            Config.Reduce256 = 1;
        } else if (item == "truecolour") {
            // Clears both settings, where reduce256 sets only the first. Items apply from left to
            // right, so "truecolour,reduce256" ends with Reduce256 at 1 and ReduceIfWithin at 0.
            Config.Reduce256 = Config.ReduceIfWithin = 0;
        } else if (item == "rle8") {
            Config.Rle8 = 1;
        } else if (item == "no-stretch") {
            Config.Stretch = 0;
        } else {
            error = "--screenshot-options takes reduce256, truecolour, rle8 and no-stretch, got \"" + item + "\"";
            return false;
        }
    }
    return true;
}

bool OptionFilter(const char *value, std::string &error)
{
    char *end = nullptr;
    const long type = std::strtol(value, &end, 10);
    // Refusing negative numbers keeps -1 free to mean "no filter". A number too large for long
    // comes back as LONG_MAX and fails the range test, so errno is not consulted. The 22 in the
    // message is written out and has to follow FILTER_TYPE_COUNT.
    if (!*value || *end || type < 0 || type >= (long)FILTER_TYPE_COUNT) {
        error = "--filter needs a filter type from 0 to 22";
        return false;
    }
    Config.Filter = (int32)type;
    return true;
}

// With --filter every frame goes through the filter into a 32-bit surface
// that persists between frames, as the window's would. The window's own
// present runs the filters too, so the runner keeps its filter state and
// settings of its own and swaps them in around its call.
struct FilterRun {
    // The part of the destination surface that the latest picture covers, filled in by
    // FilterPresentFrame. It means something only while Drawn is true.
    FilterRect Shown{};
    bool Drawn = false;
    // Between calls these two hold the runner's records; while a filter call is under way they
    // hold the window's, which the swap has parked here.
    FilterStateRecord State{};
    FilterSettingsRecord Settings{};
};

// Its own inverse: the first call puts the runner's records into the globals, the second restores
// the window's. Calls must come in pairs on each path, or the window would go on with the runner's
// settings.
void SwapFilterRecords(FilterRun &run)
{
    std::swap(run.State, FilterState);
    std::swap(run.Settings, FilterSettings);
}

// Sets up the runner's filter once, before the first frame. The filter functions take their
// settings from the globals, so the whole setup sits between two swaps. Returns false when the
// destination surface could not be prepared.
bool StartFilterRun(FilterRun &run)
{
    SwapFilterRecords(run);
    FilterSettings = {};
    // The cast relies on main calling this only when Config.Filter is 0 or more.
    FilterSettings.FilterType = (uint32)Config.Filter;
    FilterSettings.OutputDepth = 32;
    // XRGB8888: red bits 16-23, blue 0-7; each shift plus 3 at 32 bits.
    FilterSettings.RedShift = 19;
    FilterSettings.GreenShift = 11;
    FilterSettings.BlueShift = 3;
    FilterSettings.ScanLinesEffect = FilterSettings.SoftEffect = FilterSettings.SoftRenderColor = 1;
    BuildFilterColourTables();
    SetFilterPixelLayout(PixelFormat);
    FilterOptions.MmxPresent = (uint8)CpuHasMmx();
    // Kept in a variable instead of returned at once, so that the swap back also happens on
    // failure.
    const bool ok = PrepareFilterDestination();
    SwapFilterRecords(run);
    return ok;
}

// Runs after each RunFrame, not just the last, because the filter's state and surface carry over
// from one frame to the next.
void FilterFrame(FilterRun &run)
{
    // A width other than 512 counts as 256, and a height of 0 or less, or above
    // FRAME_VISIBLE_ROWS, becomes 224. The unfiltered PNG in main uses the same rule, so a change
    // belongs in both places.
    const uint32 width = PPU.RenderedWidth == 512 ? 512 : 256;
    const uint32 height = PPU.RenderedHeight > 0 && PPU.RenderedHeight <= (int32)FRAME_VISIBLE_ROWS
                              ? (uint32)PPU.RenderedHeight : 224;
    SwapFilterRecords(run);
    run.Drawn = FilterPresentFrame(Renderer.MainBuffer, Renderer.RowBytes, width, height, FilterDestinationSurface(),
                                   &run.Shown);
    SwapFilterRecords(run);
}

// Writes just the picture's rectangle, not the whole surface. With no picture, as after --frames
// 0, it returns false without touching errno, and main then reports the failure without a system
// reason.
bool WriteFilteredPng(const FilterRun &run)
{
    const FilterRect &r = run.Shown;
    if (!run.Drawn || r.Right <= r.Left || r.Bottom <= r.Top)
        return false;
    const FilterDestinationRecord &d = FilterDestination;
    // Pixels is read as 32-bit units, so the offset counts pixels: with a Width of 800, Top 10 and
    // Left 20 it is 8020. Passing d.Width as the row step below makes each row skip what lies
    // outside the rectangle.
    const uint32 *first = (const uint32 *)d.Pixels + (size_t)r.Top * d.Width + r.Left;
    return WritePngXrgb(Config.Png.c_str(), first, (uint32)(r.Right - r.Left), (uint32)(r.Bottom - r.Top), d.Width);
}

// After each frame, that frame's samples (16-bit stereo) go to the WAVE file:
// the lines of the frame times the samples per line, the fraction carried.
struct WavCapture {
    WavWriter Writer{};
    // Between video frames only the fraction stays here, always less than 0x10000.
    uint64 Owed = 0;                // 16.16 frames of samples owed
    std::vector<int16> Buffer;
};

// A frame's share of samples is seldom whole, so the rest is carried to keep sound and picture in
// step. With a LineStep of 0x20800 (2.03125 per line) and 262 lines, a frame adds 532.1875: 532
// are written and 0x3000 stays in Owed. The sixth frame then finds more than one whole sample
// saved up and writes 533.
void CaptureFrameSound(WavCapture &capture)
{
    const uint32 lines = Settings.IsPal ? CpuState.LinesPerFramePal : CpuState.LinesPerFrameNtsc;
    capture.Owed += (uint64)SoundOutputState.LineStep * lines;
    const uint32 frames = (uint32)(capture.Owed >> 16);
    capture.Owed &= 0xFFFF;
    capture.Buffer.resize((size_t)frames * 2);
    // The two calls count differently: MixSoundAt gets 16-bit values, two per stereo frame, and
    // WavWrite gets bytes, four per stereo frame. 532 frames are 1064 values and 2128 bytes. This
    // holds because main switches the sound to 16-bit stereo when --wav is given.
    MixSoundAt((uint8 *)capture.Buffer.data(), frames * 2, 0);
    WavWrite(capture.Writer, capture.Buffer.data(), frames * 4);
}

bool OptionDumpAram(const char *value, std::string &)
{
    Config.DumpAram = value;
    return true;
}

bool OptionSaveState(const char *value, std::string &)
{
    Config.SaveState = value;
    return true;
}

bool OptionLoadState(const char *value, std::string &)
{
    Config.LoadState = value;
    return true;
}

bool OptionRecordMovie(const char *value, std::string &)
{
    Config.RecordMovie = value;
    return true;
}

bool OptionPlayMovie(const char *value, std::string &)
{
    Config.PlayMovie = value;
    return true;
}

void PrintDiagnostic(const char *line) { fprintf(stderr, "%s\n", line); }

bool OptionDiagnostics(const char *, std::string &)
{
    // Takes effect during parsing, so the sink is in place before the core starts and the
    // cartridge is loaded.
    DiagnosticSink = PrintDiagnostic;
    return true;
}

// The one line that says why a snapshot or movie could not be read or
// started: the file that could not be read and why, else the reader's own
// message, never a message left over from before.
std::string FileFailure(const std::string &given, const char *otherwise)
{
    // Only meaningful right after Quietly, which clears both records. The path printed is the one
    // that failed to read, which for a movie can be its snapshot instead of the name that was
    // given.
    if (LastFileReadFailure.Reason)
        return std::string(LastFileReadFailure.Path) + ": " + LastFileReadFailure.Reason;
    return given + ": " + (LastCoreMessage[0] ? LastCoreMessage : otherwise);
}

// Runs a reader or writer quietly (its message is printed once, by the
// caller), with no earlier message or failure left to report.
template <typename Read>
bool Quietly(Read read)
{
    LastCoreMessage[0] = 0;
    LastFileReadFailure = FileReadFailureRecord{};
    // The old value is put back afterwards instead of 0, so a run that was already quiet stays
    // quiet.
    const uint8 quiet = HeadlessOptions.QuietMessages;
    HeadlessOptions.QuietMessages = 1;
    const bool ok = read();
    HeadlessOptions.QuietMessages = quiet;
    return ok;
}

// A movie's starting snapshot: the movie's name with its last letter made
// 's' when it ends in 't' (game.m0t, game.m0s), else with 's' added.
std::string MovieSnapshotName(const std::string &movie)
{
    if (!movie.empty() && movie.back() == 't')
        return movie.substr(0, movie.size() - 1) + "s";
    return movie + "s";
}

// One row per option. ParseArguments finds the row by its exact name, and PrintUsage lists the
// rows in table order, so a new option needs only its function and a row.
struct RunnerOption {
    const char *Name;
    bool TakesValue;
    // value is null for an option without a value. On false the function has to fill error, which
    // ParseArguments prints as it stands.
    bool (*Apply)(const char *value, std::string &error);
    // Begins with the placeholder for the value and its padding, because PrintUsage puts only a
    // space after the name.
    const char *Help;
    // Set for the options that take two values (Apply is then unused).
    bool (*ApplyPair)(const char *first, const char *second, std::string &error) = nullptr;
};

// Apply may be null only in a row that sets ApplyPair, as --screenshot does.
const RunnerOption RunnerOptions[] = {
    {"--frames", true, OptionFrames, "N          frames to run (600)"},
    {"--info", false, OptionInfo, "            print the cartridge's details after loading"},
    {"--dump-vram", true, OptionDumpVram, "FILE    write the 64 KB video RAM after the last frame"},
    {"--png", true, OptionPng, "FILE          write the last frame as a PNG at its rendered size"},
    {"--dump-wram", true, OptionDumpWram, "FILE    write the 128 KB work RAM after the last frame"},
    {"--pad", true, OptionPad, "F:B[,F:B] pad 1 from frame F on (A+B+Start...; empty: none)"},
    {"--code", true, OptionCode, "F:K[,F:K] built-in code key K (next, on, back) before frame F"},
    {"--wav", true, OptionWav, "FILE          write each frame's sound as a 16-bit stereo WAVE file"},
    {"--sound-rate", true, OptionSoundRate, "HZ     output rate of the sound (32000)"},
    {"--no-sound", false, OptionNoSound, "         do not emulate the sound CPU (its ports answer as without it)"},
    {"--superfx-core", true, OptionSuperFXCore, "C   SuperFX core: portable or fast (by the game)"},
    {"--spc-dump", true, OptionSpcDump, "FILE     write the sound unit as an SPC dump after the last frame"},
    {"--avi", true, OptionAvi, "FILE          record every frame and its sound as an uncompressed AVI"},
    {"--screenshot", true, nullptr, "F FILE  screenshot of the last frame: F is bmp, pcx, gif or png", OptionScreenshot},
    {"--screenshot-options", true, OptionScreenshotOptions,
     "L  reduce256, truecolour, rle8, no-stretch (comma-separated)"},
    {"--filter", true, OptionFilter, "N          screen filter 0-22 on every frame; --png then writes its picture (32-bit)"},
    {"--dump-aram", true, OptionDumpAram, "FILE    write the 64 KB sound RAM after the last frame"},
    {"--save-state", true, OptionSaveState, "FILE  write a snapshot after the last frame"},
    {"--load-state", true, OptionLoadState, "FILE  load a snapshot before the first frame"},
    {"--record-movie", true, OptionRecordMovie, "FILE record a movie (FILE, its snapshot beside it) over the run"},
    {"--play-movie", true, OptionPlayMovie, "FILE  play a movie recorded with --record-movie"},
    {"--diagnostics", false, OptionDiagnostics, "     print traces of unusual register writes to standard error"},
};

// The stream is a parameter because --help is an answer on standard output, while a missing
// cartridge prints the same text as an error.
void PrintUsage(FILE *to)
{
    fprintf(to, "usage: tamrikov-headless [options] CARTRIDGE\n");
    fprintf(to, "  --help, -h          print this and end\n");
    for (const RunnerOption &o : RunnerOptions)
        fprintf(to, "  %s %s\n", o.Name, o.Help);
}

// False when the run cannot go on; status is then what the runner ends with.
bool ParseArguments(int argc, char **argv, int &status)
{
    // 2 stands for a faulty command line and is the result of each false return except --help. It
    // is still 2 on success, so main sets it back to 0.
    status = 2;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (!strcmp(arg, "--help") || !strcmp(arg, "-h")) {
            PrintUsage(stdout);
            status = 0;
            return false;
        }
        // Only two dashes make an option; an argument with a single dash, other than -h, is taken
        // as the cartridge's name.
        if (arg[0] == '-' && arg[1] == '-') {
            const RunnerOption *option = nullptr;
            for (const RunnerOption &o : RunnerOptions)
                if (!strcmp(o.Name, arg))
                    option = &o;
            if (!option) {
                fprintf(stderr, "unknown option %s\n", arg);
                return false;
            }
            const char *value = nullptr;
            const int values = option->ApplyPair ? 2 : option->TakesValue ? 1 : 0;
            // Checks that the values exist before argv is read past i. With argc 4 and a one-value
            // option at index 3, 3 + 1 >= 4 refuses it. What the values look like is not checked:
            // "--png --info" names a file "--info".
            if (i + values >= argc) {
                fprintf(stderr, "%s needs %s\n", arg, values == 2 ? "two values" : "a value");
                return false;
            }
            if (values)
                value = argv[++i];
            std::string error;
            // The first value was read in a statement of its own, so this expression advances i
            // only once and the order of the pair is certain.
            const bool applied = values == 2 ? option->ApplyPair(value, argv[++i], error) : option->Apply(value, error);
            if (!applied) {
                fprintf(stderr, "%s\n", error.c_str());
                return false;
            }
        } else if (Config.Cartridge.empty()) {
            Config.Cartridge = arg;
        } else {
            fprintf(stderr, "only one cartridge can be run\n");
            return false;
        }
    }
    if (Config.Cartridge.empty()) {
        PrintUsage(stderr);
        return false;
    }
    return true;
}

// A file the runner could not write, with the system's reason when the
// failed call left one (errno is cleared before each write).
void SayCannotWrite(const std::string &path)
{
    if (errno)
        fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    else
        fprintf(stderr, "cannot write %s\n", path.c_str());
}

bool DumpBytes(const std::string &path, const uint8 *data, size_t size)
{
    errno = 0;
    if (WriteWholeFile(path.c_str(), data, size))
        return true;
    SayCannotWrite(path);
    return false;
}

// The files a movie recording writes, its snapshot at the start and the
// movie at the end, are checked before either is: a refused one writes
// neither.
bool MovieFilesWritable(const std::string &snapshot, const std::string &movie)
{
    // CheckFileToWrite needs somewhere to put its result; only its yes or no is used here.
    char target[4200];
    for (const std::string *file : {&snapshot, &movie}) {
        errno = 0;
        if (!CheckFileToWrite(file->c_str(), target, sizeof target, nullptr)) {
            SayCannotWrite(*file);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    // The exit code: 0 when everything asked for was done, 1 when loading, starting or writing
    // something failed, 2 for a faulty command line.
    int status = 0;
    if (!ParseArguments(argc, argv, status))
        return status;
    status = 0;

    // The defaults come first and the command line's choices go on top; the other way round the
    // choices would be lost.
    SetDefaultSettings();
    // Runs must repeat and never write beside the cartridge.
    Settings.AutoSaveDelay = 0;
    Settings.SoundPlaybackRate = Config.SoundRate;
    if (Config.NoSound)
        Settings.APUEnabled = 0;
    Settings.SuperFXCoreOverride = Config.SuperFXCore;
    PortOptions.SaveImagefileFormat = Config.ScreenshotFormat;
    // A negative value keeps the default already in the field; 0 or 1 replaces it.
    const auto option = [](int8 value, uint8 &to) { to = value < 0 ? to : (uint8)value; };
    option(Config.Reduce256, PortOptions.ReduceTheColorTo256);
    option(Config.ReduceIfWithin, PortOptions.ReduceTheColorTo256IfWithin);
    option(Config.Rle8, PortOptions.RLEcompression256bitmap);
    option(Config.Stretch, PortOptions.ImagefileHiresStretch);
    // CaptureFrameSound sizes its buffer and the WAVE header is written for 16-bit stereo, so the
    // mixer has to produce exactly that.
    if (!Config.Wav.empty())
        Settings.SoundStereo = Settings.SoundSixteenBit = 1;
    if (!StartCore()) {
        fprintf(stderr, "Tamrik - Memory Init\n");
        return 1;
    }

    char reason[CORE_MESSAGE_TEXT_SIZE];
    // From here on each early exit calls ShutdownCore first, since the core has been started.
    if (!LoadCartridgeFile(Config.Cartridge.c_str(), reason, sizeof reason)) {
        fprintf(stderr, "%s: %s\n", Config.Cartridge.c_str(), reason);
        ShutdownCore();
        return 1;
    }
    if (Config.Info) {
        char info[1024];
        FormatCartridgeInfo(info, sizeof info);
        fputs(info, stdout);
    }

    // Writer.File stays null without --wav. The frame loop and the closing step below use it to
    // tell whether sound is being captured.
    WavCapture capture;
    errno = 0;
    if (!Config.Wav.empty() && !WavOpen(capture.Writer, Config.Wav.c_str(), Config.SoundRate, 2, 16)) {
        SayCannotWrite(Config.Wav);
        ShutdownCore();
        return 1;
    }

    // The recording starts as the program's command does, choosing
    // uncompressed frames without asking.
    AviSaveOptionsChoice = AviCompressionChoice::Uncompressed;
    if (!Config.Avi.empty() && !StartAviRecording(Config.Avi.c_str())) {
        // The recorder keeps its error in AviError, while SayCannotWrite reads errno.
        errno = AviError;
        SayCannotWrite(Config.Avi);
        ShutdownCore();
        return 1;
    }

    FilterRun filterRun;
    if (Config.Filter >= 0 && !StartFilterRun(filterRun)) {
        fprintf(stderr, "Tamrik - Memory Init\n");
        ShutdownCore();
        return 1;
    }

    // Comes before the movie is started, so a recording given together with --load-state begins
    // from the loaded state.
    if (!Config.LoadState.empty() && !Quietly([] { return UnfreezeGame(Config.LoadState.c_str()); })) {
        fprintf(stderr, "%s\n", FileFailure(Config.LoadState, "cannot be read").c_str());
        ShutdownCore();
        return 1;
    }

    // With both options given, recording wins and the movie to play is ignored.
    const std::string movie = !Config.RecordMovie.empty() ? Config.RecordMovie : Config.PlayMovie;
    if (!movie.empty()) {
        const std::string snapshot = MovieSnapshotName(movie);
        if (!Config.RecordMovie.empty() && !MovieFilesWritable(snapshot, movie)) {
            ShutdownCore();
            return 1;
        }
        const bool started = Quietly([&] {
            return !Config.RecordMovie.empty() ? StartMovieRecording(snapshot.c_str(), movie.c_str())
                                               : StartMoviePlayback(snapshot.c_str(), movie.c_str());
        });
        if (!started) {
            fprintf(stderr, "%s\n", FileFailure(movie, "cannot be started").c_str());
            ShutdownCore();
            return 1;
        }
    }

    // Started after loading and setup, so the reported speed covers the frames, their filtering
    // and sound capture, and finishing the movie.
    const auto start = std::chrono::steady_clock::now();
    for (uint32 frame = 0; frame < Config.Frames; frame++) {
        // A change takes effect from its frame on; a later entry for the
        // same frame wins.
        for (const PadChange &change : Config.PadSchedule)
            if (change.Frame == frame)
                PadStates[0] = PAD_CONNECTED | change.Buttons;
        for (const CodeKeyPress &press : Config.CodeSchedule)
            if (press.Frame == frame)
                RunCodeHotKey(press.Action);
        // Pad changes and code keys have to be applied before this call to count for the frame;
        // the filter and the sound capture use what it produced and so come after.
        RunFrame();
        if (Config.Filter >= 0)
            FilterFrame(filterRun);
        if (capture.Writer.File)
            CaptureFrameSound(capture);
    }
    const bool movieSaved = StopMovie();    // a recording is saved
    // Saved at once, because reading the clock and printing below could change errno before the
    // message is made.
    const int movieError = errno;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // From here on a failure sets status to 1 and the run carries on, so one output that cannot be
    // written does not cost the others.
    if (!movieSaved) {
        fprintf(stderr, "%s\n", MovieNotSavedText(MovieFilePath(), movieError));
        status = 1;
    }
    if (!Config.Avi.empty()) {
        // Asked before stopping, because afterwards the answer would no longer tell. A recording
        // that ended by itself during the run counts as a failure, and AviStopText gives the
        // reason if there is one.
        const bool recorded = AviRecording();
        StopAviRecording();
        if (!recorded) {
            fprintf(stderr, "%s: %s\n", Config.Avi.c_str(), AviStopText[0] ? AviStopText : "AVI recording stopped");
            status = 1;
        }
    }
    errno = 0;
    if (capture.Writer.File && !WavClose(capture.Writer)) {
        SayCannotWrite(Config.Wav);
        status = 1;
    }
    if (!Config.SaveState.empty() && !Quietly([] { return FreezeGame(Config.SaveState.c_str()); })) {
        // Quietly kept FreezeGame's own message from being shown, so it is printed here, once.
        fprintf(stderr, "%s\n", LastCoreMessage);
        status = 1;
    }
    if (!Config.DumpVram.empty() && !DumpBytes(Config.DumpVram, Memory.VideoRam, 0x10000))
        status = 1;
    errno = 0;
    // With a filter the PNG comes from the 32-bit filter surface, otherwise from the renderer's
    // own 16-bit buffer.
    if (!Config.Png.empty() && Config.Filter >= 0) {
        if (!WriteFilteredPng(filterRun)) {
            SayCannotWrite(Config.Png);
            status = 1;
        }
    } else if (!Config.Png.empty()) {
        const uint32 width = PPU.RenderedWidth == 512 ? 512 : 256;
        const uint32 height = PPU.RenderedHeight > 0 && PPU.RenderedHeight <= (int32)FRAME_VISIBLE_ROWS
                                  ? (uint32)PPU.RenderedHeight : 224;
        // The row step is wanted in pixels of two bytes: a RowBytes of 1024 gives 512, whatever
        // the picture's width.
        if (!WritePng(Config.Png.c_str(), Renderer.MainBuffer, width, height, Renderer.RowBytes / 2)) {
            SayCannotWrite(Config.Png);
            status = 1;
        }
    }
    errno = 0;
    if (!Config.SpcDump.empty() && !SaveSpcDump(Config.SpcDump.c_str(), false)) {
        SayCannotWrite(Config.SpcDump);
        status = 1;
    }
    errno = 0;
    // Only the name is passed; the format and the reduction choices were put into PortOptions
    // before the core was started.
    if (!Config.Screenshot.empty() && !SaveScreenshot(Config.Screenshot.c_str())) {
        SayCannotWrite(Config.Screenshot);
        status = 1;
    }
    if (!Config.DumpWram.empty() && !DumpBytes(Config.DumpWram, Memory.WorkRam, 0x20000))
        status = 1;
    if (!Config.DumpAram.empty() && !DumpBytes(Config.DumpAram, SoundCpuState.Ram, 0x10000))
        status = 1;

    // The test avoids dividing by zero when the clock shows no time passed. 600 frames in 2
    // seconds print fps=300.0.
    printf("frames=%u seconds=%.3f fps=%.1f\n", (unsigned)Config.Frames, seconds,
           seconds > 0 ? Config.Frames / seconds : 0.0);
    // Must come after the PNG is written, since WriteFilteredPng reads the pixels of this surface.
    FreeFilterDestination();
    ShutdownCore();
    return status;
}
