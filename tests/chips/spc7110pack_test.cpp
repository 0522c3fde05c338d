// The SPC7110 graphics-pack loader over a folder of the test's own: slots
// shared by table, the 48-table limit, missing files and folders, entries
// cut to their file and to the output buffer, and the release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"
#include "pack_folder.h"
#include "spc7110_fixture.h"

namespace {

// Each test writes an index and table files into its own PackFolder, loads it, then asks for
// entries through the chip's registers and compares SPC7110State.Output with the bytes it put in
// the files. The loader works on globals, so SetUp clears the last message and TearDown releases
// the pack.
class Spc7110Pack : public Spc7110Fixture {
protected:
    PackFolder Pack;

    void SetUp() override
    {
        Spc7110Fixture::SetUp();
        HeadlessOptions.QuietMessages = 1;
        LastCoreMessage[0] = 0;
    }
    void TearDown() override
    {
        // The pointer is null when no pack is held, for example after the release test has called
        // it itself, so it is tested before the call.
        if (SPC7110PackRelease)
            SPC7110PackRelease();
        Spc7110Fixture::TearDown();
    }

    void Load() { SPC7110LoadPack(Pack.Root.c_str()); }

    // Requests entry e of table t as a game does, by writing $4806.
    static void Request(uint32 t, uint8 e)
    {
        // The table address and the entry number must be in place before the last write, because
        // writing $4806 is what starts the copy.
        Write24(0x4801, t);
        Write(0x4804, e);
        Write(0x4806, 0);
    }

    static std::vector<uint8> OutputStart(uint32 n)
    {
        return std::vector<uint8>(SPC7110State.Output, SPC7110State.Output + n);
    }

    // A request that copies nothing leaves 0xEE behind, and a short copy leaves 0xEE from its end
    // on.
    static void MarkOutput() { memset(SPC7110State.Output, 0xEE, SPC7110_OUTPUT_BYTES); }
};

TEST_F(Spc7110Pack, RecordsOfOneTableShareASlotAndItsFile)
{
    const std::vector<uint8> a = TableBytes(300, 1), b = TableBytes(40, 9);
    // A record is entry, table address, offset, size. The first and third name the same table with
    // another one between them, so slots must be matched by address and not by the previous
    // record.
    PackFolder::WriteIndex(Pack.Root, {{0, 0x123456, 0, 16}, {7, 0x0ABCDE, 8, 8}, {5, 0x123456, 200, 100}});
    PackFolder::WriteTable(Pack.Root, 0x123456, a);
    PackFolder::WriteTable(Pack.Root, 0x0ABCDE, b);
    Load();
    ASSERT_NE(GraphicsPackIndex, nullptr);
    EXPECT_EQ(GraphicsPackIndex->Slots[0].TableAddress, 0x123456u);
    EXPECT_EQ(GraphicsPackIndex->Slots[1].TableAddress, 0x0ABCDEu);
    // Three records make two slots; address 0 marks the unused third.
    EXPECT_EQ(GraphicsPackIndex->Slots[2].TableAddress, 0u);
    EXPECT_EQ(GraphicsPackIndex->Slots[0].DataSize, 300u);
    EXPECT_EQ(LastCoreMessage[0], 0);

    // Offset 200 plus size 100 ends exactly at the file's 300 bytes, so nothing is cut.
    Request(0x123456, 5);
    EXPECT_EQ(OutputStart(100), std::vector<uint8>(a.begin() + 200, a.end()));
    Request(0x0ABCDE, 7);
    EXPECT_EQ(OutputStart(8), std::vector<uint8>(b.begin() + 8, b.begin() + 16));
    Request(0x123456, 0);
    EXPECT_EQ(OutputStart(16), std::vector<uint8>(a.begin(), a.begin() + 16));
    EXPECT_EQ(GraphicsPackIndex->CurrentSlot, 0u);
}

TEST_F(Spc7110Pack, TheFortyNinthTableEndsTheIndex)
{
    std::vector<PackRecord> records;
    for (uint32 t = 1; t <= 49; t++)
        records.push_back({0, t * 0x100, 0, 4});
    records.push_back({1, 0x100, 4, 4});  // after the 49th: never read
    PackFolder::WriteIndex(Pack.Root, records);
    for (uint32 t = 1; t <= 49; t++)
        PackFolder::WriteTable(Pack.Root, t * 0x100, TableBytes(8, (uint8)t));
    Load();
    // Slots run from 0 to 47, so the 48th table, at address 0x3000, takes the last one.
    EXPECT_EQ(GraphicsPackIndex->Slots[47].TableAddress, 48u * 0x100);
    EXPECT_EQ(GraphicsPackIndex->Slots[0].Entries[1].Size, 0u);

    Request(48 * 0x100, 0);
    EXPECT_EQ(OutputStart(4), std::vector<uint8>(TableBytes(4, 48)));
    MarkOutput();
    Request(49 * 0x100, 0);
    EXPECT_EQ(OutputStart(4), std::vector<uint8>(4, 0xEE)) << "the 49th table has no slot";
    Request(1 * 0x100, 1);
    EXPECT_EQ(OutputStart(4), std::vector<uint8>(4, 0xEE)) << "entry 1 came after the 49th table";
    Request(1 * 0x100, 0);
    EXPECT_EQ(OutputStart(4), std::vector<uint8>(TableBytes(4, 1))) << "earlier tables stay usable";
}

TEST_F(Spc7110Pack, AMissingFolderIsReportedAndLeavesAnEmptyIndex)
{
    const std::string missing = (Pack.Root / "no such pack").string();
    SPC7110LoadPack(missing.c_str());
    EXPECT_STREQ(LastCoreMessage, "Graphics Pack not found!");
    ASSERT_NE(GraphicsPackIndex, nullptr);
    // The copy routine is installed even though no folder was found, so the request below goes
    // through an empty index.
    EXPECT_EQ(SPC7110PackCopy, SPC7110CopyPackEntry);
    MarkOutput();
    Request(0x123456, 0);
    EXPECT_EQ(OutputStart(4), std::vector<uint8>(4, 0xEE));
}

TEST_F(Spc7110Pack, MissingFilesAndUnlistedTablesCopyNothing)
{
    // No index at all.
    Load();
    EXPECT_EQ(LastCoreMessage[0], 0);
    MarkOutput();
    Request(0x123456, 0);
    EXPECT_EQ(OutputStart(4), std::vector<uint8>(4, 0xEE));

    // A listed table whose file is missing, and one that is not listed.
    PackFolder::WriteIndex(Pack.Root, {{0, 0x111111, 0, 4}, {0, 0x222222, 0, 4}});
    PackFolder::WriteTable(Pack.Root, 0x222222, TableBytes(4, 2));
    Load();
    // 0x111111 is listed without a file and 0x333333 is not listed. Address 0 is the value unused
    // slots hold, so a plain search would find one; it must still copy nothing.
    for (uint32 t : {0x111111u, 0x333333u, 0u}) {
        MarkOutput();
        Request(t, 0);
        EXPECT_EQ(OutputStart(4), std::vector<uint8>(4, 0xEE)) << std::hex << t;
    }
    Request(0x222222, 0);
    EXPECT_EQ(OutputStart(4), TableBytes(4, 2));
}

TEST_F(Spc7110Pack, EntriesAreCutToTheirFileAndTheOutputBuffer)
{
    const std::vector<uint8> small = TableBytes(100, 3), large = TableBytes(0x18000, 4);
    PackFolder::WriteIndex(Pack.Root, {{0, 0x000010, 90, 50},          // runs past the file
                                       {1, 0x000010, 100, 8},          // starts at its end
                                       {2, 0x000010, 0xFFFFFFF0, 64},  // offset far past it
                                       {3, 0x000010, 10, 0xFFFFFFFF},  // size that wraps a sum
                                       {0, 0x000020, 0x100, 0x17000}});  // more than the buffer
    PackFolder::WriteTable(Pack.Root, 0x000010, small);
    PackFolder::WriteTable(Pack.Root, 0x000020, large);
    Load();

    MarkOutput();
    // 90 + 50 would end at 140 in a 100-byte file, so ten bytes are copied and byte 10 keeps its
    // mark.
    Request(0x10, 0);
    EXPECT_EQ(OutputStart(10), std::vector<uint8>(small.begin() + 90, small.end()));
    EXPECT_EQ(SPC7110State.Output[10], 0xEE);
    for (uint8 e : {1, 2}) {
        MarkOutput();
        Request(0x10, e);
        EXPECT_EQ(OutputStart(4), std::vector<uint8>(4, 0xEE)) << "entry " << (int)e;
    }
    MarkOutput();
    // 10 + 0xFFFFFFFF wraps to 9 in 32 bits, which would pass a check on the sum; the copy must
    // still stop after the 90 bytes left in the file.
    Request(0x10, 3);
    EXPECT_EQ(OutputStart(90), std::vector<uint8>(small.begin() + 10, small.end()));
    EXPECT_EQ(SPC7110State.Output[90], 0xEE);

    // The file still has 0x17F00 bytes after offset 0x100, more than the 0x17000 asked for, so
    // here the buffer's size sets the limit.
    Request(0x20, 0);
    EXPECT_EQ(0, memcmp(SPC7110State.Output, large.data() + 0x100, SPC7110_OUTPUT_BYTES));
}

TEST_F(Spc7110Pack, ReleaseFreesThePackAndClearsTheChipFlags)
{
    PackFolder::WriteIndex(Pack.Root, {{0, 0x10, 0, 4}});
    PackFolder::WriteTable(Pack.Root, 0x10, TableBytes(4, 1));
    Settings.SPC7110RtcPresent = 1;
    Load();
    ASSERT_EQ(SPC7110PackRelease, SPC7110FreePack);
    SPC7110PackRelease();
    EXPECT_EQ(GraphicsPackIndex, nullptr);
    EXPECT_EQ(SPC7110PackCopy, nullptr);
    EXPECT_EQ(SPC7110PackRelease, nullptr);
    EXPECT_EQ(Settings.SPC7110Present, 0);
    EXPECT_EQ(Settings.SPC7110RtcPresent, 0);
    MarkOutput();
    Request(0x10, 0);  // no copy routine: the output stays
    EXPECT_EQ(OutputStart(4), std::vector<uint8>(4, 0xEE));
}

} // namespace
