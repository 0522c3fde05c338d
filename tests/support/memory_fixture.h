// Cartridge-memory tests: a started memory object, synthetic cartridge images
// built in memory, temporary files and a check that every host entry of the
// block maps lands inside a real buffer.
#pragma once
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cpu.h"
#include "gamefix.h"
#include "memmap.h"
#include "settings.h"
#include "headless.h"
#include "keep_globals.h"
#include "test_folder.h"

namespace memtest {

struct HeaderFields {
    const char *Title = "TEST CARTRIDGE";
    uint8 MapMode = 0x20;
    uint8 RomType = 0x00;
    uint8 SizeCode = 0x0A;
    uint8 SramCode = 0x00;
    uint8 Region = 0x01;
    bool Extended = true;   // $xFDA = 0x33
    bool HiRom = false;
};

// An image of size bytes with one valid header for its layout.
inline std::vector<uint8> MakeImage(uint32 size, const HeaderFields &h)
{
    std::vector<uint8> rom(size);
    for (uint32 i = 0; i < size; i++)
        rom[i] = (uint8)(i * 7 + (i >> 13));
    const uint32 base = h.HiRom ? 0xFFC0 : 0x7FC0;
    uint8 *p = rom.data() + base;
    std::memset(p - 0x10, '0', 0x10);
    std::memcpy(p - 0x0E, "ATST", 4);
    std::memset(p, ' ', 21);
    std::memcpy(p, h.Title, std::min<size_t>(21, std::strlen(h.Title)));
    p[0x15] = h.MapMode;
    p[0x16] = h.RomType;
    p[0x17] = h.SizeCode;
    p[0x18] = h.SramCode;
    p[0x19] = h.Region;
    p[0x1A] = h.Extended ? 0x33 : 0x01;
    p[0x1B] = 0;
    p[0x3C] = 0x00;  // reset vector $8000
    p[0x3D] = 0x80;
    p[0x1C] = 0xFF;
    p[0x1D] = 0xFF;
    p[0x1E] = 0;
    p[0x1F] = 0;
    uint32 sum = 0;
    for (uint8 b : rom)
        sum += b;
    p[0x1E] = (uint8)sum;
    p[0x1F] = (uint8)(sum >> 8);
    p[0x1C] = (uint8)~sum;
    p[0x1D] = (uint8)(~sum >> 8);
    return rom;
}

inline uint32 Crc(const uint8 *data, size_t n) { return (uint32)crc32(0, data, (uInt)n); }
inline uint32 Crc(const std::vector<uint8> &v) { return Crc(v.data(), v.size()); }

// A folder of the test's own, removed when it goes out of scope.
class TempDir {
public:
    TempDir() : Path(Owned.Path) {}
    std::string File(const std::string &name) const { return Owned.File(name); }
    std::string Write(const std::string &name, const std::vector<uint8> &data) const
    {
        const std::string p = File(name);
        FILE *f = std::fopen(p.c_str(), "wb");
        if (f) {
            if (!data.empty())
                std::fwrite(data.data(), 1, data.size(), f);
            std::fclose(f);
        }
        return p;
    }
    std::string WriteGzip(const std::string &name, const std::vector<uint8> &data) const
    {
        const std::string p = File(name);
        gzFile f = gzopen(p.c_str(), "wb");
        if (f) {
            gzwrite(f, data.data(), (unsigned)data.size());
            gzclose(f);
        }
        return p;
    }
private:
    testfolder::Folder Owned;
public:
    std::filesystem::path Path;
};

inline std::vector<uint8> ReadFile(const std::string &path)
{
    std::vector<uint8> v;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return v;
    uint8 buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        v.insert(v.end(), buf, buf + n);
    std::fclose(f);
    return v;
}

inline void ClearLoadOptions()
{
    SettingsRecord &s = Settings;
    s.ForceLoROM = s.ForceHiROM = s.ForceHeader = s.ForceNoHeader = 0;
    s.ForceInterleaved = s.ForceInterleaved2 = s.ForceNotInterleaved = 0;
    s.ForcePAL = s.ForceNTSC = 0;
}

// Host buffers a map entry may reach, with their sizes.
inline bool InsideBuffers(const uint8 *from, uint32 length)
{
    struct Range { const uint8 *Start; uint32 Size; };
    const Range ranges[] = {
        {Memory.WorkRam, WORK_RAM_SIZE},
        {Memory.SaveRam, SAVE_RAM_SIZE},
        {Memory.RegisterMirror, SHARED_BLOCK_SIZE},
        {ExpansionWindowRam, EXPANSION_WINDOW_RAM_SIZE},
    };
    const uintptr_t a = (uintptr_t)from;
    for (const Range &r : ranges)
        if (a >= (uintptr_t)r.Start && a + length <= (uintptr_t)r.Start + r.Size)
            return true;
    return false;
}

// The first block whose host bytes leave every buffer, or -1.
inline int FirstStrayBlock(uint8 *const *map)
{
    for (uint32 i = 0; i < 0x1000; i++) {
        if (MapIsKind(map[i]))
            continue;
        const uint8 *start = MapHostAddress(map[i], (i & 0xF) << 12);
        if (!InsideBuffers(start, 0x1000))
            return (int)i;
    }
    return -1;
}

// Memory started once for the whole binary.
class MemoryTest : public ::testing::Test {
protected:
    // The globals set below; the memory itself stays started for the binary.
    KeepGlobals Kept{Keep(Settings), Keep(CpuState), Keep(Memory.SaveRamMask)};

    static void SetUpTestSuite()
    {
        static bool started = false;
        if (!started) {
            SetDefaultSettings();
            ASSERT_TRUE(Memory.Init());
            started = true;
        }
        HeadlessOptions.QuietMessages = 1;
        SaveFolder[0] = 0;  // patches and cheats beside the image
    }
    void SetUp() override
    {
        ClearLoadOptions();
        CpuState.InDma = 0;
        CpuState.FastRomCycles = 8;
        Memory.SaveRamMask = 0;
        std::memset(Memory.SaveRam, 0, SAVE_RAM_SIZE);  // no test reads another's save RAM
    }
public:
    // Installs image as the cartridge without the loader.
    static void Install(const std::vector<uint8> &image)
    {
        std::memset(Memory.Rom, 0, MAX_ROM_SIZE);
        std::memcpy(Memory.Rom, image.data(), std::min<size_t>(image.size(), MAX_ROM_SIZE));
        Memory.CalculatedSize = (uint32)image.size() & ~0x1FFFu;
        Memory.LargeImageLayout = 0;
        Memory.AddOnImageOffset = 0;
    }
};

} // namespace memtest
