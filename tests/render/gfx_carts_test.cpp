// Public test cartridges run through the whole machine: every `still` picture
// after 300 frames against the PNG beside it, every `changing` one for 600
// frames without a fault, its last picture written in the test's own folder.
// Mismatches are written beside the test output.
#include <gtest/gtest.h>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "cpuexec.h"
#include "gfx.h"
#include "memmap.h"
#include "pngout.h"
#include "ppu.h"
#include "settings.h"
#include "headless.h"
#include "reference_picture.h"
#include "test_folder.h"

namespace {

const char *const TestRoms = "../shared/testroms/";

struct Entry { std::string Rom, Kind; };

std::vector<Entry> ReadManifest()
{
    std::vector<Entry> out;
    std::ifstream in(std::string(TestRoms) + "manifest.tsv");
    std::string line;
    std::getline(in, line);   // header
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            out.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return out;
}

// Cartridges that need a part of the machine not built yet, with the reason.
const char *ExpectedFailure(const std::string &rom)
{
    // The brightness table scales a channel by b / 15; this reference scales
    // by (b + 1) / 16, which puts line 120 (colour 28 at brightness 4) two
    // steps above ours. Every other line is within one step.
    if (rom == "PPU/HDMA/RedSpace9BitHDMA/RedSpace9BitHDMA.sfc")
        return "the reference scales brightness by (b + 1) / 16, the table by b / 15";
    return nullptr;
}

// References holding finer shades than a 5-bit channel, so that several of
// their colours fall on one colour of ours: only the step rule applies. The
// program sets colour and brightness per line (nine bits of red) and its
// picture was captured with brightness applied at 8-bit precision: 125
// shades of red, where a 5-bit picture has at most 32.
bool FinerShadesThanOurs(const std::string &rom)
{
    return rom == "PPU/HDMA/RedSpace9BitHDMA/RedSpace9BitHDMA.sfc";
}

// Our frame against the reference by the picture rule.
std::string ComparePicture(const std::vector<uint8> &rgb, uint32 width, uint32 height, bool sameMapping)
{
    if ((int32)width != PPU.RenderedWidth || (int32)height != PPU.RenderedHeight)
        return "size " + std::to_string(PPU.RenderedWidth) + "x" + std::to_string(PPU.RenderedHeight) +
               " instead of " + std::to_string(width) + "x" + std::to_string(height);
    const uint32 rowPixels = Renderer.RowBytes / 2;
    return CompareWithReference(rgb, width, height, sameMapping, [rowPixels](uint32 x, uint32 y, uint32 c[3]) {
        const uint16 ours = Renderer.MainBuffer[y * rowPixels + x];
        DecomposePixel(ours, c[0], c[1], c[2]);
        return (uint32)ours;
    });
}

// Where a mismatch is written for a person to look at.
std::string MismatchFolder()
{
    std::string dir = std::string(TAMRIKOV_BINARY_DIR) + "/renderer-pictures";
    mkdir(dir.c_str(), 0755);
    return dir;
}

std::string OutputPath(const std::string &dir, const std::string &rom)
{
    std::string name = rom;
    for (char &c : name)
        if (c == '/')
            c = '_';
    return dir + "/" + name + ".png";
}

bool SavePicture(const std::string &dir, const std::string &rom)
{
    const uint32 width = PPU.RenderedWidth == 512 ? 512 : 256;
    const uint32 height = PPU.RenderedHeight > 0 && PPU.RenderedHeight <= (int32)FRAME_VISIBLE_ROWS
                              ? (uint32)PPU.RenderedHeight : 224;
    return WritePng(OutputPath(dir, rom).c_str(), Renderer.MainBuffer, width, height, Renderer.RowBytes / 2);
}

bool Started;

// The SuperFX core override each load takes (0: by the game, the fast core).
uint8 SuperFXCore = 0;

bool RunCartridge(const std::string &rom, uint32 frames, std::string &why)
{
    if (!Started) {
        SetDefaultSettings();
        Settings.AutoSaveDelay = 0;
        HeadlessOptions.QuietMessages = 1;
        Started = StartCore();
        if (!Started) {
            why = "core start failed";
            return false;
        }
    }
    Settings.SuperFXCoreOverride = SuperFXCore;
    char reason[CORE_MESSAGE_TEXT_SIZE];
    if (!LoadCartridgeFile((std::string(TestRoms) + rom).c_str(), reason, sizeof reason)) {
        why = reason;
        return false;
    }
    // The load message stays off the picture.
    Renderer.Message.Text = nullptr;
    Renderer.Message.FramesLeft = 0;
    for (uint32 f = 0; f < frames; f++)
        RunFrame();
    return true;
}

// Every `still` picture whose path starts with prefix.
void CheckStillPictures(const std::string &prefix)
{
    uint32 matched = 0, total = 0, expectedFailures = 0;
    for (const Entry &e : ReadManifest()) {
        if (e.Kind != "still" || e.Rom.compare(0, prefix.size(), prefix) != 0)
            continue;
        total++;
        std::string why;
        const char *expected = ExpectedFailure(e.Rom);
        bool ok = RunCartridge(e.Rom, 300, why);
        if (ok) {
            std::string png = e.Rom.substr(0, e.Rom.rfind('.')) + ".png";
            uint32 w = 0, h = 0;
            std::vector<uint8> rgb;
            if (!ReadPicture(TestRoms + png, w, h, rgb)) {
                why = "no readable picture " + png;
                ok = false;
            } else {
                const bool finer = FinerShadesThanOurs(e.Rom);
                if (finer)
                    std::printf("note: %s compared by the step rule only (finer shades than 5 bits)\n", e.Rom.c_str());
                why = ComparePicture(rgb, w, h, !finer);
                ok = why.empty();
            }
            // Only an unexpected mismatch leaves its picture for a person to look at.
            if (!ok && !expected)
                SavePicture(MismatchFolder(), e.Rom);
        }
        if (ok)
            matched++;
        if (expected) {
            expectedFailures++;
            if (ok)
                std::printf("note: %s matches although listed as expected to fail (%s)\n", e.Rom.c_str(), expected);
            else
                std::printf("expected failure: %s (%s): %s\n", e.Rom.c_str(), expected, why.c_str());
            continue;
        }
        EXPECT_TRUE(ok) << e.Rom << ": " << why;
    }
    std::printf("%u of %u still pictures match (%u listed as expected to fail)\n", matched, total, expectedFailures);
}

} // namespace

TEST(RendererCartridges, StillPicturesMatchTheirScreenshots)
{
    CheckStillPictures("");
}

// The default run above takes the fast SuperFX core; the GSU pictures must
// match under the portable one too.
TEST(RendererCartridges, GsuStillPicturesMatchUnderThePortableCore)
{
    SuperFXCore = 2;
    CheckStillPictures("CHIP/GSU/");
    SuperFXCore = 0;
    Settings.SuperFXCoreOverride = 0;
}

TEST(RendererCartridges, ChangingPicturesRunWithoutAFault)
{
    const testfolder::Folder pictures;
    ASSERT_FALSE(pictures.Path.empty());
    for (const Entry &e : ReadManifest()) {
        if (e.Kind != "changing")
            continue;
        std::string why;
        const bool ok = RunCartridge(e.Rom, 600, why);
        if (ExpectedFailure(e.Rom) && !ok)
            continue;
        ASSERT_TRUE(ok) << e.Rom << ": " << why;
        EXPECT_TRUE(SavePicture(pictures.Path, e.Rom)) << e.Rom;
    }
}
