// Image loading: the public test cartridges, gzip, split sets, copier
// headers, IPS patches, interleaved dumps, layout scores and hostile files.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "memory_fixture.h"

using namespace memtest;

namespace {

// Bytes [from, to) of image behind a 512-byte copier header.
std::vector<uint8> WithHeader(const std::vector<uint8> &image, size_t from, size_t to)
{
    // The header is filled with 0xEE so that header bytes left in the image would show up in its
    // CRC. The range is half open, and to must not be below from, or the unsigned size would wrap.
    std::vector<uint8> out(0x200 + (to - from), 0xEE);
    std::memcpy(out.data() + 0x200, image.data() + from, to - from);
    return out;
}

// Most tests here write files into a temporary directory, load them through Memory.LoadROM and
// compare size, CRC and layout. A few fill Memory.Rom themselves to reach a single step such as
// scoring or deinterleaving.
class LoadTest : public MemoryTest {};

std::vector<std::string> TestRomPaths()
{
    std::vector<std::string> paths;
    // The path is relative to the working directory. If the manifest can't be opened, both getline
    // calls fail and the list comes back empty, which the caller has to check.
    std::ifstream manifest("../shared/testroms/manifest.tsv");
    std::string line;
    std::getline(manifest, line);  // column names
    while (std::getline(manifest, line)) {
        std::istringstream cols(line);
        std::string rom;
        // The first tab-separated column is the file name. Blank rows and rows with an empty first
        // column are passed over.
        if (std::getline(cols, rom, '\t') && !rom.empty())
            paths.push_back("../shared/testroms/" + rom);
    }
    return paths;
}

TEST_F(LoadTest, EveryTestCartridgeLoadsWithItsLayoutSizeAndCrc)
{
    const std::vector<std::string> paths = TestRomPaths();
    // Without this check a missing manifest would give an empty loop and a passing test.
    ASSERT_GT(paths.size(), 100u);
    for (const std::string &path : paths) {
        const std::vector<uint8> file = ReadFile(path);
        ASSERT_FALSE(file.empty()) << path;
        ASSERT_TRUE(Memory.LoadROM(path.c_str())) << path << ": " << LoadErrorText(LastLoadError);
        EXPECT_EQ(LastLoadError, LOAD_OK) << path;
        EXPECT_EQ(Memory.CalculatedSize, file.size()) << path;
        EXPECT_EQ(Memory.CopierHeaderCount, 0u) << path;
        EXPECT_EQ(Memory.ImageCrc32, Crc(file)) << path;
        // The expected layout comes from the path itself, so a HiROM cartridge must have "HiROM"
        // somewhere in its directory or file name.
        const bool hiRom = path.find("HiROM") != std::string::npos;
        EXPECT_EQ(Memory.IsHiRom, hiRom ? 1 : 0) << path;
        EXPECT_EQ(Memory.IsLoRom, hiRom ? 0 : 1) << path;
        // The reset vector the processor starts from lies in ROM.
        EXPECT_GE(BusReadWord(0x00FFFC), 0x8000) << path;
        EXPECT_EQ(FirstStrayBlock(Memory.ReadMap), -1) << path;
        const uint32 first = Memory.ImageCrc32;
        // Loading the same file again checks that state left by the first load does not change the
        // result.
        ASSERT_TRUE(Memory.LoadROM(path.c_str())) << path;
        EXPECT_EQ(Memory.ImageCrc32, first) << path << " (second load)";
    }
}

TEST_F(LoadTest, GzipSplitAndHeaderedCopiesGiveTheSameImage)
{
    TempDir dir;
    HeaderFields fields;
    // 0x60000 bytes divide evenly into the three 0x20000 parts of the split set below.
    const std::vector<uint8> image = MakeImage(0x60000, fields);
    const uint32 crc = Crc(image);

    // The same headered bytes are used plain and gzipped, so the header has to be found after
    // unpacking as well.
    const std::vector<uint8> headered = WithHeader(image, 0, image.size());

    std::vector<std::string> variants;
    variants.push_back(dir.Write("plain.sfc", image));
    variants.push_back(dir.WriteGzip("packed.gz", image));
    variants.push_back(dir.Write("headered.smc", headered));
    variants.push_back(dir.WriteGzip("headered.gz", headered));
    // Split by extension .1 .2 .3, each part with its own copier header.
    for (int k = 0; k < 3; k++)
        dir.Write("split." + std::to_string(k + 1), WithHeader(image, k * 0x20000, (k + 1) * 0x20000));
    variants.push_back(dir.File("split.1"));
    // Split by name SF16123A, SF16123B.
    dir.Write("SF16123A.078", std::vector<uint8>(image.begin(), image.begin() + 0x40000));
    dir.Write("SF16123B.078", std::vector<uint8>(image.begin() + 0x40000, image.end()));
    variants.push_back(dir.File("SF16123A.078"));

    // Expected header counts, in the order the variants were pushed: plain, gzip, headered,
    // headered gzip, three-part split, named split. The three-part set counts one header per part,
    // hence 3. A new variant needs its entry at the same position.
    const uint32 headers[] = {0, 0, 1, 1, 3, 0};
    for (size_t i = 0; i < variants.size(); i++) {
        ASSERT_TRUE(Memory.LoadROM(variants[i].c_str())) << variants[i];
        EXPECT_EQ(Memory.CalculatedSize, image.size()) << variants[i];
        EXPECT_EQ(Memory.ImageCrc32, crc) << variants[i];
        EXPECT_EQ(Memory.CopierHeaderCount, headers[i]) << variants[i];
        EXPECT_STREQ(Memory.RomFileName, variants[i].c_str());
    }
}

TEST_F(LoadTest, SplitSetEndsAtPartNine)
{
    TempDir dir;
    const std::vector<uint8> chunk(0x8000, 0x11);
    dir.Write("set.9", MakeImage(0x8000, HeaderFields{}));
    // Had this part been joined on, the size would be 0x10000 instead of 0x8000.
    dir.Write("set.10", chunk);
    ASSERT_TRUE(Memory.LoadROM(dir.File("set.9").c_str()));
    EXPECT_EQ(Memory.CalculatedSize, 0x8000u);
}

TEST_F(LoadTest, CopierHeaderDetectionAndForceNoHeader)
{
    TempDir dir;
    // The file is 1 MiB plus 0x200 bytes, and that excess is what marks a copier header. The 0xAB
    // stored at offset 0 below tells header from image.
    std::vector<uint8> file(0x100200, 0);
    const std::vector<uint8> image = MakeImage(0x100000, HeaderFields{});
    std::memcpy(file.data() + 0x200, image.data(), image.size());
    file[0] = 0xAB;
    const std::string path = dir.Write("big.smc", file);

    ASSERT_TRUE(Memory.LoadROM(path.c_str()));
    EXPECT_EQ(Memory.CopierHeaderCount, 1u);
    EXPECT_EQ(Memory.CalculatedSize, 0x100000u);
    EXPECT_EQ(Memory.ImageCrc32, Crc(image));
    // Whoever reads a file, the bytes the dropped header made room for are zero.
    std::vector<uint8> buffer(ROM_BUFFER_SIZE, 0);
    ASSERT_EQ(Memory.ReadRomFile(buffer.data(), path.c_str(), MAX_ROM_SIZE), 0x100000u);
    EXPECT_EQ(std::count(buffer.begin() + 0x100000, buffer.end(), 0), (long)(ROM_BUFFER_SIZE - 0x100000));

    // With detection off, the header stays as the start of the image, so Rom[0] is 0xAB. The size
    // is still 0x100000, as the 0x200 bytes beyond the last full step are not counted.
    Settings.ForceNoHeader = 1;
    ASSERT_TRUE(Memory.LoadROM(path.c_str()));
    Settings.ForceNoHeader = 0;
    EXPECT_EQ(Memory.CopierHeaderCount, 0u);
    EXPECT_EQ(Memory.CalculatedSize, 0x100000u);
    EXPECT_EQ(Memory.Rom[0], 0xAB);
}

TEST_F(LoadTest, FullSizeImageWithHeaderFitsAndOneByteMoreIsRefused)
{
    TempDir dir;
    // The size limit applies to the image without its header, so a file 0x200 bytes over
    // MAX_ROM_SIZE must still load.
    std::vector<uint8> file(MAX_ROM_SIZE + 0x200, 0);
    HeaderFields fields;
    fields.SizeCode = 0x0D;
    const std::vector<uint8> image = MakeImage(MAX_ROM_SIZE, fields);
    std::memcpy(file.data() + 0x200, image.data(), image.size());
    ASSERT_TRUE(Memory.LoadROM(dir.Write("full.smc", file).c_str()));
    EXPECT_EQ(Memory.CalculatedSize, MAX_ROM_SIZE);
    EXPECT_EQ(Memory.CopierHeaderCount, 1u);
    // Kept to show that the refused file below leaves the loaded image in place.
    const uint32 crc = Memory.ImageCrc32;

    file.push_back(0);
    EXPECT_FALSE(Memory.LoadROM(dir.Write("over.smc", file).c_str()));
    EXPECT_EQ(LastLoadError, LOAD_TOO_LARGE);
    EXPECT_EQ(Memory.ImageCrc32, crc);
}

TEST_F(LoadTest, FailedLoadsNameTheirCauseAndKeepTheRunningGame)
{
    TempDir dir;
    const std::string good = dir.Write("good.sfc", MakeImage(0x40000, HeaderFields{}));
    ASSERT_TRUE(Memory.LoadROM(good.c_str()));
    // The CRC covers the buffer up to MAX_ROM_SIZE, not just the 0x40000 bytes of the game, so a
    // failed load that leaves bytes behind the image is noticed too.
    const uint32 crc = Crc(Memory.Rom, MAX_ROM_SIZE);
    const std::string name = Memory.RomFileName;

    // A valid ten-byte gzip header followed by 0xFF bytes. The first deflate block then has the
    // reserved type 3, so unpacking fails after the file has been recognised as gzip.
    std::vector<uint8> badGzip = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF};
    // The record at offset 0x001000 announces 8 bytes, but just two follow.
    std::vector<uint8> truncatedPatch = {'P', 'A', 'T', 'C', 'H', 0x00, 0x10, 0x00, 0x00, 0x08, 1, 2};
    dir.Write("patched.sfc", MakeImage(0x40000, HeaderFields{}));
    dir.Write("patched.ips", truncatedPatch);
    // This record has all of its 0x20 data bytes, so what fails is its target: 0xFFFFF0 + 0x20 =
    // 0x1000010, beyond what a 24-bit offset can reach. A patch is found by the image's base name,
    // far.ips for far.sfc.
    std::vector<uint8> farPatch = {'P', 'A', 'T', 'C', 'H', 0xFF, 0xFF, 0xF0, 0x00, 0x20};
    farPatch.resize(farPatch.size() + 0x20, 0x55);
    dir.Write("far.sfc", MakeImage(0x40000, HeaderFields{}));
    dir.Write("far.ips", farPatch);

    struct Case { std::string Path; LoadError Error; };
    const Case cases[] = {
        {dir.File("missing.sfc"), LOAD_NOT_FOUND},
        {dir.Write("empty.sfc", {}), LOAD_EMPTY},
        {dir.Write("tiny.sfc", std::vector<uint8>(100, 0x42)), LOAD_NOT_CARTRIDGE},
        {dir.Write("bad.gz", badGzip), LOAD_CORRUPT_ARCHIVE},
        {dir.Write("bad.zip", std::vector<uint8>(4096, 0x50)), LOAD_CORRUPT_ARCHIVE},
        {dir.Write("bad.lzh", std::vector<uint8>(4096, 0x2D)), LOAD_CORRUPT_ARCHIVE},
        {dir.File("patched.sfc"), LOAD_BAD_PATCH},
        {dir.File("far.sfc"), LOAD_BAD_PATCH},
        {"", LOAD_NOT_FOUND},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(Memory.LoadROM(c.Path.c_str())) << c.Path;
        EXPECT_EQ(LastLoadError, c.Error) << c.Path << ": " << LoadErrorText(LastLoadError);
        // A load must not touch the running game until it is sure to succeed, so after each
        // failure both the ROM bytes and the file name are compared with the good load.
        EXPECT_EQ(Crc(Memory.Rom, MAX_ROM_SIZE), crc) << c.Path;
        EXPECT_EQ(name, Memory.RomFileName) << c.Path;
        EXPECT_NE(std::string(LoadErrorText(LastLoadError)), "") << c.Path;
    }
}

// Joins the "PATCH" mark, the raw records and, if asked, the "EOF" mark. A record is a three-byte
// offset and a two-byte length, both big endian, then the data. Length 0 means a run: a two-byte
// count and one fill value. Records are not checked, so a test can pass broken ones.
std::vector<uint8> Patch(std::initializer_list<std::vector<uint8>> records, bool end = true)
{
    std::vector<uint8> p = {'P', 'A', 'T', 'C', 'H'};
    for (const auto &r : records)
        p.insert(p.end(), r.begin(), r.end());
    if (end)
        p.insert(p.end(), {'E', 'O', 'F'});
    return p;
}

TEST_F(LoadTest, IpsRecordsRunsGrowthAndTruncation)
{
    TempDir dir;
    const std::vector<uint8> image = MakeImage(0x40000, HeaderFields{});

    struct Case {
        const char *Name;
        std::vector<uint8> Ips;
        bool Headered;
        uint32 Size;                 // CalculatedSize after the load
        uint32 At;                   // an image offset to check
        uint8 Value;
    };
    // Record offsets count from the start of the file, header included. In "headered", 0x210 is
    // image offset 0x10. In "before image start", three bytes go to 0x1FF: the first falls in the
    // header, and the other two reach image offsets 0 and 1, so Rom[1] is 3. The empty run at
    // 0x50000 writes nothing but still grows the image to that size.
    const Case cases[] = {
        {"bytes", Patch({{0x00, 0x10, 0x00, 0x00, 0x02, 0xAA, 0xBB}}), false, 0x40000, 0x1001, 0xBB},
        {"run", Patch({{0x00, 0x20, 0x00, 0x00, 0x00, 0x01, 0x00, 0x5A}}), false, 0x40000, 0x2080, 0x5A},
        {"grows", Patch({{0x05, 0xFF, 0xFF, 0x00, 0x01, 0x77}}), false, 0x60000, 0x5FFFF, 0x77},
        {"empty run grows", Patch({{0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x99}}), false, 0x50000, 0x4FFFF, 0},
        {"truncates", Patch({}) , false, 0x20000, 0x20000, 0x00},
        {"no end mark", Patch({{0x00, 0x00, 0x10, 0x00, 0x01, 0x42}}, false), false, 0x40000, 0x10, 0x42},
        {"headered", Patch({{0x00, 0x02, 0x10, 0x00, 0x01, 0x24}}), true, 0x40000, 0x10, 0x24},
        {"headered grows over zeros", Patch({{0x06, 0x01, 0xFF, 0x00, 0x01, 0x77}}), true, 0x60000, 0x40000, 0},
        {"before image start", Patch({{0x00, 0x01, 0xFF, 0x00, 0x03, 1, 2, 3}}), true, 0x40000, 1, 3},
    };
    for (const Case &c : cases) {
        std::vector<uint8> ips = c.Ips;
        // The truncated size follows the end mark, so it can't be passed as a record. The bytes 02
        // 00 00 cut the image to 0x20000.
        if (std::string(c.Name) == "truncates")
            ips.insert(ips.end(), {0x02, 0x00, 0x00});
        const std::vector<uint8> file = c.Headered ? WithHeader(image, 0, image.size()) : image;
        char base[16];
        // The case index gives each case its own file pair. The subtraction works because c is a
        // reference into the array; with a copy it would be meaningless.
        std::snprintf(base, sizeof base, "p_%d", (int)(&c - cases));
        const std::string rom = dir.Write(std::string(base) + ".sfc", file);
        dir.Write(std::string(base) + ".ips", ips);
        ASSERT_TRUE(Memory.LoadROM(rom.c_str())) << c.Name << ": " << LoadErrorText(LastLoadError);
        EXPECT_EQ(Memory.CalculatedSize, c.Size) << c.Name;
        EXPECT_EQ(Memory.Rom[c.At], c.Value) << c.Name;
        // The last byte of the ROM area must stay zero whether a patch grew, cut or merely changed
        // the image.
        EXPECT_EQ(Memory.Rom[MAX_ROM_SIZE - 1], 0) << c.Name;
    }
}

// The interleaved dump of an image: the high halves of all 64 KiB banks first.
std::vector<uint8> Interleave(const std::vector<uint8> &image)
{
    // For two banks, the 32 KiB blocks 0 1 2 3 come out as 1 3 0 2. The size should be a multiple
    // of 64 KiB; bytes of a partial bank would be left as zeros.
    const size_t n = image.size() / 0x10000;
    std::vector<uint8> out(image.size());
    for (size_t i = 0; i < n; i++) {
        std::memcpy(&out[i * 0x8000], &image[(2 * i + 1) * 0x8000], 0x8000);
        std::memcpy(&out[(n + i) * 0x8000], &image[2 * i * 0x8000], 0x8000);
    }
    return out;
}

TEST_F(LoadTest, InterleavedHiRomDumpIsRestored)
{
    TempDir dir;
    HeaderFields fields;
    fields.HiRom = true;
    fields.MapMode = 0x21;
    // Interleaving moves block 1 to the front, so the HiROM header at 0xFFC0 ends up at 0x7FC0,
    // where a LoROM header would sit. The loader has to see through that and restore the order.
    const std::vector<uint8> image = MakeImage(0x100000, fields);
    ASSERT_TRUE(Memory.LoadROM(dir.Write("inter.sfc", Interleave(image)).c_str()));
    EXPECT_EQ(Memory.IsHiRom, 1);
    EXPECT_EQ(Memory.ImageCrc32, Crc(image));
    EXPECT_EQ(CpuState.TriedInterleavedMode2, 1);

    Settings.ForceNotInterleaved = 1;
    ASSERT_TRUE(Memory.LoadROM(dir.File("inter.sfc").c_str()));
    Settings.ForceNotInterleaved = 0;
    // With the option set, the mixed order must survive, so the CRC is that of the file as
    // written.
    EXPECT_EQ(Memory.ImageCrc32, Crc(Interleave(image)));
}

TEST_F(LoadTest, DeinterleaveRestoresBankOrder)
{
    std::vector<uint8> image(0x60000);
    // Each 32 KiB block is filled with its own number, 1 to 12, so one misplaced block is enough
    // to fail the comparison.
    for (size_t i = 0; i < image.size(); i++)
        image[i] = (uint8)(i / 0x8000 + 1);
    const std::vector<uint8> mixed = Interleave(image);
    std::memcpy(Memory.Rom, mixed.data(), mixed.size());
    Memory.Deinterleave((int32)mixed.size(), Memory.Rom);
    EXPECT_EQ(std::memcmp(Memory.Rom, image.data(), image.size()), 0);
    // Less than one 64 KiB bank is left alone.
    Memory.Rom[0] = 9;
    Memory.Deinterleave(0xFFFF, Memory.Rom);
    EXPECT_EQ(Memory.Rom[0], 9);
}

TEST_F(LoadTest, HeaderScores)
{
    struct Case {
        const char *Name;
        uint32 Size;
        std::vector<std::pair<uint32, uint8>> Bytes;  // image offset, value
        int32 Hi, Lo;
    };
    // The blank rows give the base scores: size alone moves the HiROM score from -7 to -3. In the
    // HiROM row, 0xFFFF at 0xFFDC is the checksum complement, which matches the zero checksum
    // after it, and 0x80 at 0xFFFD puts the reset vector at $8000.
    const Case cases[] = {
        {"blank 1 MiB", 0x100000, {}, -7, -2},
        {"blank 4 MiB", 0x400000, {}, -3, -2},
        {"HiROM header", 0x100000,
         {{0xFFD5, 0x21}, {0xFFDA, 0x33}, {0xFFFD, 0x80}, {0xFFD7, 0x0A}, {0xFFDC, 0xFF}, {0xFFDD, 0xFF},
          {0xFFD4, 0x20}},
         8, -2},
        {"LoROM 0x23 map", 0x100000, {{0x7FD5, 0x23}, {0x7FFD, 0x80}, {0x7FD7, 0x0A}}, -7, 4},
        {"vector above $FFB0", 0x100000, {{0x7FFC, 0xC0}, {0x7FFD, 0xFF}, {0x7FD7, 0x0A}}, -7, 3},
    };
    for (const Case &c : cases) {
        // A case lists just its nonzero bytes, so those of the case before must be cleared first.
        std::memset(Memory.Rom, 0, 0x410000);
        for (auto [at, v] : c.Bytes)
            Memory.Rom[at] = v;
        // Scoring is called without a load, so the size it depends on is set by hand.
        Memory.CalculatedSize = c.Size;
        EXPECT_EQ(Memory.ScoreHiRom(false, 0), c.Hi) << c.Name;
        EXPECT_EQ(Memory.ScoreLoRom(false, 0), c.Lo) << c.Name;
    }
    // The copier-header form reads 512 bytes further.
    std::memset(Memory.Rom, 0, 0x20000);
    Memory.Rom[0x7FD5 + 0x200] = 0x23;
    EXPECT_EQ(Memory.ScoreLoRom(true, 0), -3);
    // The byte at 0x81D5 is outside what the plain form reads, so its score remains the blank -2.
    EXPECT_EQ(Memory.ScoreLoRom(false, 0), -2);
}

TEST_F(LoadTest, LayoutRules)
{
    TempDir dir;
    struct Case {
        const char *Name;
        HeaderFields Header;
        uint8 ForceLoROM, ForceHiROM;
        uint8 HiRom;
    };
    HeaderFields lo;
    HeaderFields hi;
    hi.HiRom = true;
    hi.MapMode = 0x21;
    HeaderFields mode32 = lo;
    mode32.MapMode = 0x32;
    // This differs from mode32 in its title alone, so keeping LoROM here can come from nothing but
    // the title.
    HeaderFields soccer = mode32;
    soccer.Title = "SUPER FORMATION SOCCER";
    const Case cases[] = {
        {"LoROM", lo, 0, 0, 0},
        {"HiROM", hi, 0, 0, 1},
        {"forced HiROM", lo, 0, 1, 1},
        {"forced LoROM beats forced HiROM", hi, 1, 1, 0},
        {"map mode 0x32 runs as HiROM", mode32, 0, 0, 1},
        {"listed title keeps LoROM", soccer, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const std::string path = dir.Write(std::string("l") + std::to_string(&c - cases) + ".sfc",
                                           MakeImage(0x100000, c.Header));
        Settings.ForceLoROM = c.ForceLoROM;
        Settings.ForceHiROM = c.ForceHiROM;
        ASSERT_TRUE(Memory.LoadROM(path.c_str())) << c.Name;
        EXPECT_EQ(Memory.IsHiRom, c.HiRom) << c.Name;
        // Exactly one of the two layout flags is set, even when both force options are on.
        EXPECT_EQ(Memory.IsLoRom, !c.HiRom) << c.Name;
    }
    ClearLoadOptions();
}

TEST_F(LoadTest, HostileImagesLoadWithoutStrayMapEntries)
{
    TempDir dir;
    // At is the image offset of the first header byte: +0x15 starts at the map mode, while the
    // broadcast row starts one byte earlier, at the end of the title.
    struct Case { const char *Name; uint32 Size; uint32 At; std::vector<uint8> Header; };
    // Header bytes written at At: title..., map mode, type, size code, SRAM code...
    const Case cases[] = {
        {"extended HiROM map on a small image", 0x40000, 0xFFC0 + 0x15, {0x25, 0x00, 0xFF, 0xFF}},
        {"extended LoROM map on a small image", 0x40000, 0x7FC0 + 0x15, {0x25, 0x00, 0xFF, 0xFF}},
        {"odd size HiROM", 0x46000, 0xFFC0 + 0x15, {0x21, 0x02, 0x0C, 0x0F}},
        {"SPC7110 header on 1 MiB", 0x100000, 0xFFC0 + 0x15, {0x3A, 0xF9, 0x0B, 0x07}},
        {"SA-1 header", 0x80000, 0x7FC0 + 0x15, {0x23, 0x35, 0x0A, 0x05}},
        {"SuperFX header", 0x60000, 0x7FC0 + 0x15, {0x20, 0x15, 0x0A, 0x05}},
        {"Seta header", 0x40000, 0x7FC0 + 0x15, {0x20, 0xF6, 0x09, 0x02}},
        {"satellite BIOS type", 0x40000, 0x7FC0 + 0x15, {0x20, 0xE5, 0x09, 0x02}},
        {"broadcast header", 0x40000, 0x7FC0 + 0x14, {0x00, 0x20, 0x00, 0x09, 0x02}},
        {"save RAM code 0x1F", 0x40000, 0x7FC0 + 0x15, {0x20, 0x02, 0x09, 0x1F}},
        {"two-slot BIOS", 0x40000, 0, {'B', 'A', 'N', 'D', 'A', 'I', ' ', 'S', 'F', 'C', '-', 'A', 'D', 'X'}},
    };
    for (const Case &c : cases) {
        std::vector<uint8> image(c.Size);
        // Patterned filler leaves junk in the header fields and vectors that a case does not set.
        for (size_t i = 0; i < image.size(); i++)
            image[i] = (uint8)(i * 13 + 5);
        std::memcpy(image.data() + c.At, c.Header.data(), c.Header.size());
        const std::string path = dir.Write(std::string("h") + std::to_string(&c - cases) + ".sfc", image);
        ASSERT_TRUE(Memory.LoadROM(path.c_str())) << c.Name;
        EXPECT_EQ(FirstStrayBlock(Memory.ReadMap), -1) << c.Name;
        EXPECT_EQ(FirstStrayBlock(Memory.WriteMap), -1) << c.Name;
        // The mask is the highest offset it lets through, so it must stay below the buffer size,
        // even for size code 0x1F.
        EXPECT_LT(Memory.SaveRamMask, SAVE_RAM_SIZE) << c.Name;
        // Every byte the bus maps is readable (the sanitizers watch).
        uint32 sum = 0;
        // 0x1000 blocks of 4 KiB cover the 24-bit address space. Reading the last byte of a block
        // catches a mapping that begins inside a buffer but runs past its end. Kind entries are
        // left out, as they hold no host address.
        for (uint32 block = 0; block < 0x1000; block++)
            if (!MapIsKind(Memory.ReadMap[block]))
                sum += *MapHostAddress(Memory.ReadMap[block], (block << 12) | 0xFFF);
        (void)sum;
    }
}

TEST_F(LoadTest, RandomBytesNeverCrash)
{
    TempDir dir;
    // A fixed seed makes a failing image come back on each run.
    uint32 seed = 12345;
    for (int k = 0; k < 12; k++) {
        // Sizes are multiples of 8 KiB spread from 0x2000 to 0x174000. For k = 1 the size is 38 *
        // 0x2000 = 0x4C000, and for k = 6 it is 23 * 0x2000 = 0x2E000.
        const uint32 size = 0x2000u * (1 + (k * 37) % 200);
        std::vector<uint8> image(size);
        for (uint8 &b : image) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of this kind of generator repeat after short periods, so the byte is
            // taken from bit 16 upwards.
            b = (uint8)(seed >> 16);
        }
        char name[16];
        std::snprintf(name, sizeof name, "r%d.sfc", k);
        const std::string path = dir.Write(name, image);
        ASSERT_TRUE(Memory.LoadROM(path.c_str())) << size;
        EXPECT_EQ(FirstStrayBlock(Memory.ReadMap), -1) << size;
    }
}

TEST_F(LoadTest, DamagedLaterPartEndsTheSetKeepingTheCount)
{
    TempDir dir;
    const std::vector<uint8> image = MakeImage(0x20000, HeaderFields{});
    dir.Write("cut.1", WithHeader(image, 0, image.size()));
    // The same broken gzip data fails the load when it is the first file. As a later part it just
    // ends the set, and the size and header count of part one stand.
    dir.Write("cut.2", {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(Memory.LoadROM(dir.File("cut.1").c_str()));
    EXPECT_EQ(Memory.CalculatedSize, 0x20000u);
    EXPECT_EQ(Memory.CopierHeaderCount, 1u);
    EXPECT_EQ(Memory.ImageCrc32, Crc(image));
}

TEST_F(LoadTest, RetryRestoresTheSecondInterleaveScheme)
{
    std::vector<uint8> image(0x100000);
    for (size_t i = 0; i < image.size(); i++)
        image[i] = (uint8)(i / 0x8000);
    // Bits 1-2 and 3-4 of the block number exchanged: its own inverse.
    std::vector<uint8> mixed(image.size());
    for (uint32 i = 0; i < 32; i++) {
        // Bit 0 and the bits above 4 stay where they are. Block 2 trades places with block 8 and
        // block 6 with block 24, while block 10 has one bit of each pair set and maps to itself.
        const uint32 t = (i & 0xE1) | ((i & 0x06) << 2) | ((i & 0x18) >> 2);
        std::memcpy(&mixed[i * 0x8000], &image[t * 0x8000], 0x8000);
    }
    Install(mixed);
    // No load has run on this image, so the layout flags are set by hand before the retry.
    Memory.IsLoRom = 1;
    Memory.IsHiRom = 0;
    Memory.RetryDeinterleaved();
    EXPECT_EQ(std::memcmp(Memory.Rom, image.data(), image.size()), 0);
}

TEST_F(LoadTest, FiveMegabyteImageWithItsLastMegabyteFirstIsRotated)
{
    TempDir dir;
    std::vector<uint8> file(0x500000);
    for (size_t i = 0; i < file.size(); i++)
        file[i] = (uint8)(i >> 20);
    // The title and game code sit at 0xFFC0 and 0xFFB0 within the last megabyte, so the rotation
    // brings them to those offsets of the whole image. Megabytes 0 1 2 3 4 become 4 0 1 2 3.
    std::memcpy(&file[0x40FFC0], "DAIKAIJYUMONOGATARI2", 20);
    std::memcpy(&file[0x40FFB0], "18AE6J", 6);
    ASSERT_TRUE(Memory.LoadROM(dir.Write("five.sfc", file).c_str()));
    EXPECT_EQ(Memory.Rom[0], 4);          // the old last megabyte
    EXPECT_EQ(Memory.Rom[0x100000], 0);   // then the first
    EXPECT_EQ(Memory.Rom[0x4FFFFF], 3);
    EXPECT_EQ(Memory.Rom[0x500000], 0);   // nothing after the image
}

TEST_F(LoadTest, LargeImagesChooseTheirPartOrderByHeaderScore)
{
    TempDir dir;
    HeaderFields fields;
    fields.HiRom = true;
    fields.MapMode = 0x25;
    fields.SizeCode = 0x0D;
    const std::vector<uint8> header = MakeImage(0x10000, fields);
    struct Case { const char *Name; uint32 HeaderAt; uint8 Layout; uint32 FirstBankOffset; };
    // The image is 6 MiB. In the second case the 2 MiB remainder moves to the front, so the file's
    // first byte lands at 0x200000. Bank $C0 therefore shows the start of the file in both cases.
    const Case cases[] = {
        {"header at 4 MiB: the first 4 MiB come first", 0x400000, 2, 0},
        {"header in the first 4 MiB: the remainder comes first", 0, 3, 0x200000},
    };
    for (const Case &c : cases) {
        // Identification reads the header at $FFC0 of the image; the copy at
        // 4 MiB is what the layout score sees first.
        std::vector<uint8> file(0x600000, 0);
        std::memcpy(&file[0xFFB0], &header[0xFFB0], 0x50);
        // With HeaderAt at 0 this repeats the copy above, leaving one header in the file;
        // otherwise there are two.
        std::memcpy(&file[c.HeaderAt + 0xFFB0], &header[0xFFB0], 0x50);
        ASSERT_TRUE(Memory.LoadROM(dir.Write("large.sfc", file).c_str())) << c.Name;
        EXPECT_EQ(Memory.LargeImageLayout, c.Layout) << c.Name;
        EXPECT_EQ(Memory.IsHiRom, 1) << c.Name;
        // The host address is turned into an offset within Memory.Rom, which shows the part order
        // directly.
        const uintptr_t host = (uintptr_t)MapHostAddress(Memory.ReadMap[0xC00], 0xC00000);
        EXPECT_EQ(host - (uintptr_t)Memory.Rom, c.FirstBankOffset) << c.Name;
        EXPECT_EQ(BusReadByte(0x00FFD5), 0x25) << c.Name;
    }
}

} // namespace
