// The S-DD1: its decompressor on streams traced by hand and on streams cut
// short, its bank windows through the bus, and the ".dat" transfer log.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "chip_fixture.h"
#include "cpuexec.h"
#include "frontend.h"
#include "headless.h"
#include "sdd1.h"
#include "test_folder.h"

namespace {

std::vector<uint8> Decode(const std::vector<uint8> &stream, uint32 count, uint8 fill = 0xEE)
{
    std::vector<uint8> out(0x10000, fill);
    SDD1Decompress(out.data(), stream.data(), (uint32)stream.size(), count);
    return out;
}

TEST(Sdd1Decoder, HandTracedStreams)
{
    struct Case {
        const char *Name;
        std::vector<uint8> Stream;
        std::vector<uint8> Expected;
    };
    // Traced bit by bit from the coder's rules: the first plane bit of each
    // stream is a surprise in start state 0 (the likely symbol flips to 1),
    // every later codeword is a run of likely symbols.
    const Case cases[] = {
        {"type 3: bit i of a byte from plane i, bit 0 first", {0xC8, 0x00, 0x00}, {0x55}},
        {"type 0: plane 0 gives the first byte of a pair, high bit first", {0x08, 0x00, 0x00}, {0xAA, 0x00}},
        {"type 0 without surprises is all zeros", {0x00, 0x00}, std::vector<uint8>(64, 0)},
    };
    for (const Case &c : cases) {
        const std::vector<uint8> out = Decode(c.Stream, (uint32)c.Expected.size());
        EXPECT_EQ(std::vector<uint8>(out.begin(), out.begin() + c.Expected.size()), c.Expected) << c.Name;
        EXPECT_EQ(out[c.Expected.size()], 0xEE) << c.Name << ": wrote past the length";
    }
}

TEST(Sdd1Decoder, LengthsAndPairs)
{
    // Zero means 65536 bytes; an odd length ends after the first byte of a pair.
    const std::vector<uint8> zeros(16, 0);
    EXPECT_EQ(Decode(zeros, 0)[0xFFFF], 0x00);
    const std::vector<uint8> three = Decode({0x08, 0x00, 0x00}, 3);
    EXPECT_EQ(three[0], 0xAA);
    EXPECT_EQ(three[3], 0xEE);
    for (uint8 type : {0x00, 0x40, 0x80}) {
        const std::vector<uint8> odd = Decode({type, 0x5A, 0xC3}, 17);
        EXPECT_EQ(odd[17], 0xEE) << "type " << (type >> 6);
    }
}

TEST(Sdd1Decoder, InputPastTheSpanReadsAsZero)
{
    // The span ends exactly at the vector's end (the sanitizers watch it); the
    // output is that of the same stream followed by zeros.
    for (uint8 header : {0x00, 0x1F, 0x6A, 0xB5, 0xC8, 0xFF}) {
        const std::vector<uint8> cut = {header, 0x9B, 0x4E};
        std::vector<uint8> padded = cut;
        padded.resize(0x20000, 0);
        EXPECT_EQ(Decode(cut, 0), Decode(padded, 0)) << "header " << (int)header;
    }
    EXPECT_EQ(Decode({}, 8), Decode({0x00, 0x00}, 8));
    std::vector<uint8> out(16, 0xEE);
    SDD1Decompress(out.data(), nullptr, 100, 16);
    EXPECT_EQ(out, std::vector<uint8>(16, 0));
}

class Sdd1Windows : public ChipFixture {
protected:
    void SetUp() override
    {
        ChipFixture::SetUp();
        for (uint32 i = 0; i < IMAGE_BYTES; i += 0x10000) {
            Image[i] = (uint8)(i >> 16);        // which 64 KB of the image
            Image[i + 0x1234] = 0xB0 | (uint8)(i >> 20);  // which MB
        }
        for (uint32 block = 0; block < 0x1000; block++)
            Memory.BlockCycles[block] = 8;
        Settings.SDD1Present = 1;
        Settings.SPC7110Present = 0;
    }
};

TEST_F(Sdd1Windows, ResetAndRegisterWritesMapTheBlocks)
{
    Mirror[0x4800] = Mirror[0x4801] = Mirror[0x4803] = 0x55;
    SDD1Reset();
    for (uint32 r = 0x4800; r < 0x4804; r++)
        EXPECT_EQ(Mirror[r], 0) << std::hex << r;
    for (uint32 w = 0; w < 4; w++) {
        EXPECT_EQ(Mirror[0x4804 + w], w);
        EXPECT_EQ(BusReadByte(((0xC0 + 16 * w) << 16) | 0x1234), 0xB0 + w) << "window " << w;
    }
    // $4805 = 0x0B: block 3 in banks D0-DF, bank D0 + k at 3 MB + k x 64 KB.
    WriteCpuRegister(0x0B, 0x4805);
    EXPECT_EQ(Mirror[0x4805], 0x0B);
    EXPECT_EQ(BusReadByte(0xD01234), 0xB3);
    EXPECT_EQ(BusReadByte(0xDF0000), 0x3F);
    EXPECT_EQ(BusReadByte(0xDFFFFF), Image[0x3FFFFF]);
    EXPECT_EQ(ReadCpuRegister(0x4805), 0x0B);
}

TEST_F(Sdd1Windows, PostLoadFollowsTheRestoredRegisters)
{
    SDD1Reset();
    const uint8 restored[4] = {7, 6, 5, 4};
    for (uint32 w = 0; w < 4; w++)
        Mirror[0x4804 + w] = restored[w];
    SDD1PostLoad();
    for (uint32 w = 0; w < 4; w++)
        EXPECT_EQ(BusReadByte(((0xC0 + 16 * w) << 16) | 0x1234), 0xB0 + restored[w]) << "window " << w;
}

// The log lives in a folder of the test's own.
class Sdd1Log : public ChipFixture {
protected:
    void SetUp() override
    {
        ChipFixture::SetUp();
        Folder = testfolder::Make();
        ASSERT_FALSE(Folder.empty());
        memcpy(SavedFolder, SaveFolder, sizeof SaveFolder);
        snprintf(SaveFolder, sizeof SaveFolder, "%s", Folder.c_str());
        snprintf(Memory.RomFileName, sizeof Memory.RomFileName, "/nowhere/game.sfc");
        Path = BuildFileName(".dat");
        SavedLog = SDD1Log;
        SavedQuiet = HeadlessOptions.QuietMessages;
        HeadlessOptions.QuietMessages = 1;
    }
    void TearDown() override
    {
        SDD1Log = SavedLog;
        HeadlessOptions.QuietMessages = SavedQuiet;
        memcpy(SaveFolder, SavedFolder, sizeof SaveFolder);
        std::filesystem::remove_all(Folder);
        ChipFixture::TearDown();
    }
    void WriteFile(const std::vector<uint8> &bytes) const
    {
        FILE *f = fopen(Path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    std::vector<uint8> ReadFile() const
    {
        std::vector<uint8> v;
        FILE *f = fopen(Path.c_str(), "rb");
        if (!f)
            return v;
        int c;
        while ((c = fgetc(f)) != EOF)
            v.push_back((uint8)c);
        fclose(f);
        return v;
    }

    std::string Folder, Path;

private:
    char SavedFolder[SAVE_FOLDER_SIZE];
    SDD1LogRecord SavedLog;
    uint8 SavedQuiet;
};

TEST_F(Sdd1Log, GrownLogIsWrittenSortedOnce)
{
    SDD1LoadLog();
    EXPECT_EQ(SDD1Log.CountNow, 0u);
    EXPECT_TRUE(SDD1AddLogEntry(0xD1, 0x8000, 0x0800, 0x01));
    EXPECT_TRUE(SDD1AddLogEntry(0xC2, 0x1234, 0x0000, 0x00));
    EXPECT_FALSE(SDD1AddLogEntry(0xD1, 0x8000, 0x0800, 0x01)) << "the same transfer twice";
    EXPECT_TRUE(SDD1AddLogEntry(0xD1, 0x8000, 0x0800, 0x02)) << "another window";
    SDD1SaveLog();
    const std::vector<uint8> expected = {0xC2, 0x12, 0x34, 0x00, 0x00, 0, 0, 0xF0,
                                         0xD1, 0x80, 0x00, 0x08, 0x00, 0, 0, 0xF1,
                                         0xD1, 0x80, 0x00, 0x08, 0x00, 0, 0, 0xF2};
    std::vector<uint8> got = ReadFile();
    ASSERT_EQ(got.size(), expected.size());
    // Entries with the same source may come in either order.
    EXPECT_EQ(std::vector<uint8>(got.begin(), got.begin() + 8), std::vector<uint8>(expected.begin(), expected.begin() + 8));
    EXPECT_EQ(got[8], 0xD1);
    EXPECT_EQ(got[16], 0xD1);
    EXPECT_FALSE(std::filesystem::exists(Path + ".tmp"));

    // Read back, not extended: not written again.
    SDD1LoadLog();
    EXPECT_EQ(SDD1Log.CountLoaded, 3u);
    EXPECT_EQ(SDD1Log.CountNow, 3u);
    std::filesystem::remove(Path);
    SDD1SaveLog();
    EXPECT_FALSE(std::filesystem::exists(Path));
}

TEST_F(Sdd1Log, FullLogTakesNoMore)
{
    SDD1LoadLog();
    for (uint32 i = 0; i < SDD1_LOG_ENTRIES; i++)
        ASSERT_TRUE(SDD1AddLogEntry((uint8)(0xC0 + (i >> 12)), (uint16)(i << 4), 0x100, 0));
    EXPECT_FALSE(SDD1AddLogEntry(0xFF, 0xFFFF, 0xFFFF, 7));
    SDD1SaveLog();
    EXPECT_EQ(ReadFile().size(), SDD1_LOG_ENTRIES * SDD1_LOG_ENTRY_BYTES);
    SDD1LoadLog();
    EXPECT_EQ(SDD1Log.CountNow, SDD1_LOG_ENTRIES);
}

TEST_F(Sdd1Log, DamagedFilesAreNeitherUsedNorOverwritten)
{
    struct Case {
        const char *Name;
        size_t Bytes;
    };
    static constexpr Case Cases[] = {
        {"a cut-off entry", 12},
        {"more entries than the log holds", (SDD1_LOG_ENTRIES + 1) * SDD1_LOG_ENTRY_BYTES},
    };
    for (const Case &c : Cases) {
        const std::vector<uint8> damaged(c.Bytes, 0xC5);
        WriteFile(damaged);
        LastCoreMessage[0] = 0;
        SDD1LoadLog();
        EXPECT_EQ(SDD1Log.CountNow, 0u) << c.Name;
        EXPECT_NE(std::string(LastCoreMessage).find("S-DD1 log"), std::string::npos) << c.Name;
        SDD1AddLogEntry(0xC0, 0, 1, 0);
        SDD1SaveLog();
        EXPECT_EQ(ReadFile(), damaged) << c.Name;
    }
    // A file of whole entries, however few, is read, and written again
    // when the log grows.
    WriteFile(std::vector<uint8>(16, 0xC5));
    SDD1LoadLog();
    EXPECT_EQ(SDD1Log.CountNow, 2u);
    SDD1AddLogEntry(0xC0, 0, 1, 0);
    SDD1SaveLog();
    EXPECT_EQ(ReadFile().size(), 24u);
}

TEST_F(Sdd1Log, FailedWriteIsTriedAgain)
{
    SDD1LoadLog();
    SDD1AddLogEntry(0xC0, 0x1000, 0x10, 0);
    // A folder where the file should be: the write fails, the log stays unsaved.
    std::filesystem::create_directory(Path);
    SDD1SaveLog();
    EXPECT_EQ(SDD1Log.CountLoaded, 0u);
    std::filesystem::remove(Path);
    SDD1SaveLog();
    EXPECT_EQ(SDD1Log.CountLoaded, 1u);
    EXPECT_EQ(ReadFile().size(), SDD1_LOG_ENTRY_BYTES);
}

} // namespace
