// Screenshots read back by Pillow, ImageMagick and pngcheck, pixel for pixel
// against the frame; the encoders' byte forms; the refusals.
#include <gtest/gtest.h>

#include "desktop.h"
#include "frame_harness.h"
#include "frame_rgb.h"
#include "gfx.h"
#include "keep_globals.h"
#include "read_back.h"
#include "ppu.h"
#include "screenshot.h"
#include "settings.h"
#include "test_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void WriteFile(const std::string &path, const std::vector<uint8> &bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // another program opens the file.
    std::ofstream(path, std::ios::binary).write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

// Each row doubled, or each pixel doubled, as the stretch does.
std::vector<uint8> Stretched(const std::vector<uint8> &rgb, uint32 width, uint32 height, bool lines)
{
    // Either way the result has twice the bytes of the input. For a 2x1 picture with pixels A B,
    // lines set gives the rows AB, AB (2x2), and lines clear gives the single row AABB (4x1).
    std::vector<uint8> out;
    for (uint32 y = 0; y < height; y++) {
        const uint8 *row = &rgb[(size_t)y * width * 3];
        std::vector<uint8> line;
        for (uint32 x = 0; x < width; x++)
            for (int copy = 0; copy < (lines ? 1 : 2); copy++)
                line.insert(line.end(), row + 3 * x, row + 3 * x + 3);
        for (int copy = 0; copy < (lines ? 2 : 1); copy++)
            out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// What Pillow and ImageMagick decode, as "W H" and raw RGB bytes.
std::string PillowCheck(const std::string &file, const std::string &expected, uint32 width, uint32 height)
{
    // The arguments are the image, the file of wanted RGB bytes, the width and the height. The
    // script prints nothing on a match, so an empty output means success; sys.exit with a text
    // prints it and ends with a failing status. A differing byte is reported as its whole pixel:
    // byte 7 belongs to pixel 2, bytes 6 to 8.
    const std::string script =
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n"
        "if im.size != (int(sys.argv[3]), int(sys.argv[4])): sys.exit('size %s' % (im.size,))\n"
        "data = im.convert('RGB').tobytes()\nwant = open(sys.argv[2], 'rb').read()\n"
        "if data != want:\n    i = next(i for i in range(len(want)) if data[i] != want[i])\n"
        "    sys.exit('pixel %d: %s, expected %s' % (i // 3, tuple(data[i//3*3:i//3*3+3]), tuple(want[i//3*3:i//3*3+3])))\n";
    const std::string scriptPath = expected + ".py";
    std::ofstream(scriptPath) << script;
    return CommandOutput("/usr/bin/python3 " + scriptPath + " " + file + " " + expected + " " + std::to_string(width) +
                   " " + std::to_string(height));
}

// Runs convert twice: once for the decoded size, handed back through the size argument, and once
// to write headerless 8-bit RGB to out, which is read back as the result.
std::vector<uint8> MagickRgb(const std::string &file, const std::string &out, std::string &size)
{
    size = CommandOutput("convert " + file + " -format '%w %h' info:");
    CommandOutput("convert " + file + " -depth 8 rgb:" + out);
    return ReadFileBytes(out);
}

// Each test paints a frame straight into the renderer's buffer with MakeFrame, has the screenshot
// code read it from there, and checks the file with outside decoders. The buffer, the rendered
// size and the options are globals shared with the rest of the process, so a test that changes
// another global should add it to Kept or put it back in TearDown.
class ScreenshotTest : public ::testing::Test {
protected:
    KeepGlobals Kept{Keep(PortOptions), Keep(PPU.RenderedWidth), Keep(PPU.RenderedHeight),
                     Keep(Memory.RomFileName), Keep(ScreenshotFolder), Keep(ScreenshotCounter),
                     Keep(StatusMessages)};
    testfolder::Folder Folder;
    std::vector<uint16> Saved;
    // Taken while the fixture object is built, before SetUp or the test body runs, so it holds the
    // format from before this test's changes.
    const uint32 OriginalFormat = PixelFormat;

    void SetUp() override
    {
        StartCoreOnce();
        // A common starting point for every test: no forced reduction and no RLE8, but 8-bit files
        // for frames of few colours and the stretch switched on. Tests set only what they need to
        // differ.
        PortOptions.ReduceTheColorTo256 = PortOptions.RLEcompression256bitmap = 0;
        PortOptions.ReduceTheColorTo256IfWithin = PortOptions.ImagefileHiresStretch = 1;
        // RowBytes counts bytes and the pixels are 16-bit, hence the division by two. The whole
        // buffer is kept, not just the rendered part, since frames of several sizes are painted
        // over it.
        Saved.assign(Renderer.MainBuffer, Renderer.MainBuffer + FRAME_BUFFER_ROWS * Renderer.RowBytes / 2);
    }
    void TearDown() override
    {
        std::copy(Saved.begin(), Saved.end(), Renderer.MainBuffer);
        // EveryPixelFormatGivesTheSameColours leaves the last format selected; without this, later
        // tests in the process would start in it.
        SetPixelFormat(OriginalFormat);
    }

    // A synthetic frame of the given size with `colours` distinct colours
    // (at most 32768) in the current pixel format.
    void MakeFrame(uint32 width, uint32 height, uint32 colours)
    {
        PPU.RenderedWidth = (int32)width;
        PPU.RenderedHeight = (int32)height;
        for (uint32 y = 0; y < height; y++) {
            // Rows lie RowBytes apart whatever the frame's width, so the row address is worked out
            // in bytes and then cast back to 16-bit pixels.
            uint16 *row = (uint16 *)((uint8 *)Renderer.MainBuffer + (size_t)y * Renderer.RowBytes);
            for (uint32 x = 0; x < width; x++) {
                // 7919 is prime, so unless the colour count is a multiple of it, any run of that
                // many successive pixels meets each index once. With 5 colours the indices go 0,
                // 4, 3, 2, 1. The frame must have at least as many pixels as colours: 256x224 has
                // 57344, enough for 32768. The largest frame used, 512x478, keeps the product
                // below 2^32.
                const uint32 c = ((y * width + x) * 7919u) % colours;
                // The index is split into three 5-bit channels, so different indices give
                // different colours up to 2^15 = 32768. Index 1000 becomes 8, 31, 0.
                row[x] = (uint16)BuildPixel(c & 31, (c >> 5) & 31, (c >> 10) & 31);
            }
        }
    }

    // The file opens in Pillow and in ImageMagick with exactly these pixels.
    void ExpectPixels(const std::string &file, const std::vector<uint8> &rgb, uint32 width, uint32 height,
                      const std::string &label)
    {
        const std::string expected = file + ".want";
        WriteFile(expected, rgb);
        EXPECT_EQ(PillowCheck(file, expected, width, height), "") << label;
        std::string size;
        const std::vector<uint8> magick = MagickRgb(file, file + ".magick", size);
        EXPECT_EQ(size, std::to_string(width) + " " + std::to_string(height)) << label;
        EXPECT_TRUE(magick == rgb) << label << ": ImageMagick decodes other pixels";
    }
};

// One row of the table below. Width and Height are those of the rendered frame, before any
// stretch; the test works out the size expected in the file.
struct FormatCase {
    const char *Name;
    const char *File;
    // Copied unchanged into the three port options. They are requests, not results: the
    // 4000-colour row asks for 8-bit and RLE8 and still expects a plain 24-bit file, and the GIF
    // rows expect 8-bit with or without them.
    uint8 Reduce256, IfWithin, Rle8;
    uint32 Colours;
    uint32 Width, Height;
    bool Stretch;
    uint32 Bits;            // the depth the file keeps
};

// Every encoder, at both depths where it has both, plain and stretched.
constexpr FormatCase FORMAT_CASES[] = {
    {"bmp 24-bit", "a.bmp", 0, 0, 0, 300, 256, 224, true, 24},
    {"bmp 8-bit", "b.BMP", 0, 1, 0, 200, 256, 224, true, 8},
    {"bmp 8-bit RLE8", "c.bmp", 1, 0, 1, 5, 256, 224, true, 8},
    {"bmp RLE8 asked of a 24-bit frame", "d.bmp", 1, 1, 1, 4000, 256, 239, true, 24},
    {"pcx 24-bit", "e.pcx", 0, 0, 0, 1000, 256, 224, true, 24},
    {"pcx 8-bit", "f.PCX", 0, 1, 0, 256, 256, 224, true, 8},
    {"gif", "g.gif", 0, 0, 0, 256, 256, 224, true, 8},
    {"gif of one colour", "h.Gif", 0, 0, 0, 1, 256, 224, true, 8},
    {"png 24-bit", "i.png", 0, 0, 0, 32768, 256, 224, true, 24},
    {"png 8-bit", "j.png", 0, 1, 0, 17, 256, 224, true, 8},
    {"png 512x224 stretched", "k.png", 0, 0, 0, 500, 512, 224, true, 24},
    {"gif 256x448 stretched", "l.gif", 0, 1, 0, 77, 256, 448, true, 8},
    {"bmp 512x478 as it is", "m.bmp", 0, 1, 1, 90, 512, 478, true, 8},
    {"pcx 512x224 not stretched", "n.pcx", 0, 0, 0, 300, 512, 224, false, 24},
};

TEST_F(ScreenshotTest, EveryFormatOpensWithTheFramePixels)
{
    for (const FormatCase &c : FORMAT_CASES) {
        PortOptions.ReduceTheColorTo256 = c.Reduce256;
        PortOptions.ReduceTheColorTo256IfWithin = c.IfWithin;
        PortOptions.RLEcompression256bitmap = c.Rle8;
        PortOptions.ImagefileHiresStretch = c.Stretch;
        MakeFrame(c.Width, c.Height, c.Colours);
        std::vector<uint8> rgb;
        // The wanted pixels come from the frame buffer, not from anything the encoders produce, so
        // an encoder's mistake cannot slip into both sides of the comparison.
        AppendFrameRgb5(rgb, c.Width, c.Height);
        uint32 width = c.Width, height = c.Height;
        // Only a frame that is high-resolution in one direction is stretched: 512x224 doubles its
        // rows and 256x448 doubles its pixels, both ending as 512x448. 256x224 and 512x478 match
        // neither branch. Stretched needs the old size, so width or height is doubled after the
        // call.
        if (c.Stretch && c.Width == 512 && c.Height <= 447) {
            rgb = Stretched(rgb, width, height, true);
            height *= 2;
        } else if (c.Stretch && c.Width == 256 && c.Height > 447) {
            rgb = Stretched(rgb, width, height, false);
            width *= 2;
        }
        const std::string file = Folder.File(c.File);
        const std::string ext = std::filesystem::path(c.File).extension().string();
        // An 8-bit PCX shows its palette: the colours cut to 6 bits and
        // widened back as v * 255 / 63 (white 0xF8 becomes 250).
        if ((ext == ".pcx" || ext == ".PCX") && c.Bits == 8)
            for (uint8 &b : rgb)
                b = (uint8)((b >> 2) * 255 / 63);
        // An assertion that stops the test, because the checks below index into the file's bytes.
        ASSERT_EQ(SaveScreenshot(file.c_str()), 1) << c.Name;
        ExpectPixels(file, rgb, width, height, c.Name);
        const std::vector<uint8> bytes = ReadFileBytes(file);
        if (ext == ".bmp" || ext == ".BMP") {
            // In a BMP header, offset 28 holds the bits per pixel, offset 30 the compression (0
            // for none, 1 for RLE8) and offset 2 the size of the whole file.
            EXPECT_EQ(ReadLe16(&bytes[28]), c.Bits) << c.Name;
            EXPECT_EQ(ReadLe32(&bytes[30]), c.Rle8 && c.Bits == 8 ? 1u : 0u) << c.Name;
            EXPECT_EQ(ReadLe32(&bytes[2]), bytes.size()) << c.Name;
        } else if (ext == ".pcx" || ext == ".PCX") {
            // Byte 65 of a PCX header is the number of colour planes: three 8-bit planes for
            // 24-bit, one for a palette picture.
            EXPECT_EQ(bytes[65], c.Bits == 24 ? 3 : 1) << c.Name;
        } else if (ext == ".png") {
            EXPECT_NE(CommandOutput("pngcheck -v " + file).find("No errors"), std::string::npos)
                << c.Name << ": " << CommandOutput("pngcheck -v " + file);
            // The colour type follows the 8-byte signature, the chunk's length and name (8), width
            // and height (8) and the bit depth (1), so it is byte 25. Type 2 is true colour, 3 is
            // palette.
            EXPECT_EQ(bytes[25], c.Bits == 24 ? 2 : 3) << c.Name << ": colour type";
        } else {
            EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a") << c.Name;
            EXPECT_NE(CommandOutput("/usr/bin/python3 -c \"from PIL import Image; print(Image.open('" + file +
                              "').info['comment'])\"")
                          .find("Generated by Tamrikov"),
                      std::string::npos)
                << c.Name;
        }
    }
}

// Every layout of the core's pixels gives the same picture.
TEST_F(ScreenshotTest, EveryPixelFormatGivesTheSameColours)
{
    // With 32768 colours in 57344 pixels, every combination of the three 5-bit channels goes
    // through each layout.
    PortOptions.ReduceTheColorTo256IfWithin = 0;
    std::vector<uint8> first;
    for (uint32 format = 0; format < PIXEL_FORMAT_COUNT; format++) {
        ASSERT_TRUE(SetPixelFormat(format));
        MakeFrame(256, 224, 32768);
        char name[16];
        snprintf(name, sizeof name, "f%u.bmp", (unsigned)format);
        const std::string file = Folder.File(name);
        ASSERT_EQ(SaveScreenshot(file.c_str()), 1);
        const std::vector<uint8> bytes = ReadFileBytes(file);
        if (format == 0)
            first = bytes;
        // The first format's file is the reference, and the later ones must equal it byte for
        // byte, headers included.
        EXPECT_TRUE(bytes == first) << "format " << format;
        uint8 bgr[3];
        PixelToBgr5(BuildPixel(31, 31, 31), bgr);
        EXPECT_EQ(bgr[0] << 16 | bgr[1] << 8 | bgr[2], 0xF8F8F8) << "format " << format;
        // White looks the same with channels swapped, so three different values are tried too: red
        // 1, green 2, blue 3 must come out as the bytes 24, 16, 8 in blue, green, red order.
        PixelToBgr5(BuildPixel(1, 2, 3), bgr);
        EXPECT_EQ(bgr[0] << 16 | bgr[1] << 8 | bgr[2], 3 << 19 | 2 << 11 | 1 << 3) << "format " << format;
    }
}

// 256 colours become 8-bit; 257 stay 24-bit and are refused as GIF.
TEST_F(ScreenshotTest, MoreThan256ColoursStayTrueColourAndAreRefusedAsGif)
{
    MakeFrame(256, 224, 256);
    ASSERT_EQ(SaveScreenshot(Folder.File("256.gif").c_str()), 1);
    ASSERT_EQ(SaveScreenshot(Folder.File("256.bmp").c_str()), 1);
    // The low byte of the bits-per-pixel field is enough to tell 8 from 24.
    EXPECT_EQ(ReadFileBytes(Folder.File("256.bmp"))[28], 8);
    MakeFrame(256, 224, 257);
    EXPECT_EQ(SaveScreenshot(Folder.File("257.gif").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(Folder.File("257.gif")));
    ASSERT_EQ(SaveScreenshot(Folder.File("257.bmp").c_str()), 1);
    EXPECT_EQ(ReadFileBytes(Folder.File("257.bmp"))[28], 24);
}

// A frame size and a file name, at least one of which makes SaveScreenshot return 0.
struct RefusedCase {
    const char *Name;
    uint32 Width, Height;
    const char *File;
};

// The 240-line rows sit just past the 239 lines that FORMAT_CASES accepts. BMP and PNG both appear
// for the missing folder, so more than one writer meets a path that cannot be opened.
constexpr RefusedCase REFUSED_CASES[] = {
    {"240 lines", 256, 240, "a.png"},
    {"256x240", 256, 240, "b.bmp"},
    {"width 320", 320, 224, "c.bmp"},
    {"no dot", 256, 224, "screenshot"},
    {"dot in the folder only", 256, 224, "dir.d/shot"},
    {"missing folder", 256, 224, "no/such/x.bmp"},
    {"missing folder png", 256, 224, "no/such/x.png"},
};

TEST_F(ScreenshotTest, RefusedFramesAndPathsLeaveNoFile)
{
    // The folder must exist, so that "dir.d/shot" is refused for its missing extension and not for
    // a missing folder.
    std::filesystem::create_directory(Folder.File("dir.d"));
    for (const RefusedCase &c : REFUSED_CASES) {
        // Three colours fit every format, so the colour count cannot be the cause of a refusal.
        MakeFrame(c.Width, c.Height, 3);
        EXPECT_EQ(SaveScreenshot(Folder.File(c.File).c_str()), 0) << c.Name;
    }
    // A failed screenshot leaves the file that had the name as it was.
    MakeFrame(256, 224, 300);
    std::ofstream(Folder.File("kept.gif")) << "kept";
    // Refused because 300 colours do not fit a GIF; the four bytes of "kept" must survive.
    EXPECT_EQ(SaveScreenshot(Folder.File("kept.gif").c_str()), 0);
    EXPECT_EQ(ReadFileBytes(Folder.File("kept.gif")).size(), 4u);
    // Removed so that the count below sees only files that refused screenshots left behind.
    std::filesystem::remove(Folder.File("kept.gif"));
    size_t files = 0;
    // Searches subfolders as well and counts whatever the name, so a leftover partial file in
    // dir.d would be found too. Folders add 0.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(Folder.Path))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 0u);
}

// The byte forms the formats fix.
TEST_F(ScreenshotTest, EncodersByteForms)
{
    PortOptions.ImagefileHiresStretch = 0;
    // One colour: 8-bit, every RLE8 row 255 + 1 then the row end.
    MakeFrame(256, 224, 1);
    // The caller owns the captured bitmap and the encoders' results, and releases them with free.
    uint8 *image = CaptureScreenBitmap(false);
    ASSERT_NE(image, nullptr);
    uint8 *rle = CompressBitmapRle8(image);
    ASSERT_NE(rle, nullptr);
    const uint8 *data = rle + BMP_PALETTE_HEADER_SIZE;
    // A run length is one byte, so 256 equal pixels need two runs, 255 and 1, each followed by
    // palette index 0; the pair 0, 0 ends the row.
    EXPECT_EQ(std::vector<uint8>(data, data + 6), (std::vector<uint8>{255, 0, 1, 0, 0, 0}));
    // Offset 34 holds the size of the picture data: 224 rows of 6 bytes and the closing pair 0, 1,
    // together 1346.
    EXPECT_EQ(ReadLe32(rle + 34), 224u * 6 + 2);
    EXPECT_EQ(data[224 * 6], 0);
    EXPECT_EQ(data[224 * 6 + 1], 1);
    std::free(rle);

    size_t length = 0;
    uint8 *gif = EncodeGif(image, &length, std::string(300, 'x').c_str());
    ASSERT_NE(gif, nullptr);
    // After the signature come width 0x0100 = 256 and height 0x00E0 = 224, low byte first. The top
    // bit of 0xE7 announces a global palette, and its low three bits, 7, give 2^(7+1) = 256
    // entries.
    const uint8 head[] = {'G', 'I', 'F', '8', '7', 'a', 0x00, 0x01, 0xE0, 0x00, 0xE7, 0, 0};
    EXPECT_EQ(std::vector<uint8>(gif, gif + 13), std::vector<uint8>(head, head + 13));
    // The palette's 256 * 3 = 768 bytes follow the 13-byte header; then 0x21, 0xFE opens a
    // comment, whose block length is a single byte.
    EXPECT_EQ(gif[13 + 768], 0x21);
    EXPECT_EQ(gif[13 + 768 + 1], 0xFE);
    EXPECT_EQ(gif[13 + 768 + 2], 255) << "the comment is cut to 255";
    EXPECT_EQ(gif[length - 1], 0x3B);
    std::free(gif);
    std::free(image);

    // A PCX line of 5, 5, 5, 200, 100, then 100 to the end of the line.
    uint8 *plain = CaptureScreenBitmap(false);
    ASSERT_NE(plain, nullptr);
    // BMP rows are stored bottom up, so the last one, 223, is the top of the picture and becomes
    // the first PCX line.
    uint8 *top = plain + BMP_PALETTE_HEADER_SIZE + 223 * 256;
    const uint8 start[] = {5, 5, 5, 200};
    memcpy(top, start, 4);
    memset(top + 4, 100, 252);
    uint8 palette[1024] = {};
    uint8 *pcx = EncodePcx(plain, palette, &length);
    ASSERT_NE(pcx, nullptr);
    // A run is 0xC0 plus a count of at most 63, then the value. Three 5s give C3 5. A lone 200 is
    // itself above 0xC0 and would read as a count, so it needs a run of one. The 252 pixels of 100
    // split into exactly four runs of 63.
    const uint8 line[] = {0xC3, 5, 0xC1, 200, 0xC0 + 63, 100, 0xC0 + 63, 100, 0xC0 + 63, 100, 0xC0 + 63, 100};
    EXPECT_EQ(std::vector<uint8>(pcx + 128, pcx + 140), std::vector<uint8>(line, line + 12));
    // The value 12 marks the 768-byte palette that ends the file, so it stands 769 bytes from the
    // end.
    EXPECT_EQ(pcx[length - 769], 12);
    std::free(pcx);

    // The palette comes in 6-bit values and goes out as floor(v * 255 / 63),
    // in the header's 16 entries and in the 256 after the picture.
    struct Widened {
        uint8 In, Out;
    };
    // The pairs 32 to 129 and 62 to 250 tell cutting from rounding: the exact values are 129.52
    // and 250.95, which rounding would make 130 and 251.
    static constexpr Widened widened[] = {{0, 0}, {1, 4}, {2, 8}, {31, 125}, {32, 129}, {62, 250}, {63, 255}};
    // Adding the channel to the index gives neighbouring channels and entries different values, so
    // a swap or a shift by one shows. The input has four bytes per entry, the output three.
    for (uint32 i = 0; i < 256; i++)
        for (uint32 k = 0; k < 3; k++)
            palette[4 * i + k] = widened[(i + k) % 7].In;
    pcx = EncodePcx(plain, palette, &length);
    ASSERT_NE(pcx, nullptr);
    for (uint32 i = 0; i < 256; i++)
        for (uint32 k = 0; k < 3; k++) {
            const uint8 want = widened[(i + k) % 7].Out;
            if (i < 16) {
                EXPECT_EQ(pcx[16 + 3 * i + k], want) << "header entry " << i << " channel " << k;
            }
            EXPECT_EQ(pcx[length - 768 + 3 * i + k], want) << "entry " << i << " channel " << k;
        }
    std::free(pcx);

    // The PNG of an 8-bit image carries all 256 palette entries.
    const std::string file = Folder.File("p.png");
    FILE *f = fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(WritePngFile(plain, f));
    // Closing flushes the buffered bytes; pngcheck could otherwise see a file cut short.
    fclose(f);
    // Offset 0x25 = 37 is the 8-byte signature, the 25-byte IHDR chunk and PLTE's own 4-byte
    // length, so the palette comes directly after the header chunk.
    EXPECT_NE(CommandOutput("pngcheck -v " + file).find("PLTE at offset 0x00025, length 768: 256 palette entries"), std::string::npos)
        << CommandOutput("pngcheck -v " + file);
    std::free(plain);

    // Not a well-formed image: every encoder refuses it.
    uint8 broken[BMP_PALETTE_HEADER_SIZE] = {'B', 'M'};
    EXPECT_EQ(CompressBitmapRle8(broken), nullptr);
    EXPECT_EQ(EncodeGif(broken, &length, "c"), nullptr);
    EXPECT_EQ(EncodePcx(broken, palette, &length), nullptr);
    f = fopen(file.c_str(), "wb");
    EXPECT_FALSE(WritePngFile(broken, f));
    fclose(f);
}

// The desktop command numbers the files and never writes over "_999".
TEST_F(ScreenshotTest, NumberedNamesAndAllNamesTaken)
{
    // The cartridge's path lies in the test folder, and the numbered files are expected beside it
    // under its base name, "Game".
    snprintf(Memory.RomFileName, sizeof Memory.RomFileName, "%s", Folder.File("Game.sfc").c_str());
    ScreenshotFolder[0] = 0;
    PortOptions.SaveImagefileFormat = 3;
    MakeFrame(256, 224, 9);
    ASSERT_TRUE(ScreenshotToNextName());
    EXPECT_TRUE(std::filesystem::exists(Folder.File("Game_000.png")));
    EXPECT_STREQ(StatusMessages.Title.Text, "Game_000.png saved");
    // Names are compared without regard to case: "GAME_001.PNG" takes "_001".
    std::ofstream(Folder.File("GAME_001.PNG")) << "kept";
    ASSERT_TRUE(ScreenshotToNextName());
    EXPECT_TRUE(std::filesystem::exists(Folder.File("Game_002.png")));
    EXPECT_FALSE(std::filesystem::exists(Folder.File("Game_001.png")));
    // Takes the remaining names: 000 and 002 came from the command and 001 from the upper-case
    // file. Number 999 is spelt in another case, so the last free-looking name is also taken only
    // by a comparison that ignores case.
    for (int n = 3; n < 1000; n++) {
        char name[32];
        snprintf(name, sizeof name, n == 999 ? "game_%03d.PNG" : "Game_%03d.png", n);
        std::ofstream(Folder.File(name)) << "kept";
    }
    EXPECT_FALSE(ScreenshotToNextName());
    EXPECT_FALSE(std::filesystem::exists(Folder.File("Game_999.png"))) << "the last name was written anyway";
    // Still the four bytes of "kept", so the file under the differently cased name was not written
    // over either.
    EXPECT_EQ(ReadFileBytes(Folder.File("game_999.PNG")).size(), 4u);
    EXPECT_NE(std::string(StatusMessages.Title.Text).find("Error!"), std::string::npos);
}

// The runner's --screenshot goes through the same writer after its frames.
TEST_F(ScreenshotTest, RunnerWritesEveryFormat)
{
    static constexpr const char *FORMATS[] = {"bmp", "pcx", "gif", "png"};
    for (const char *format : FORMATS) {
        const std::string file = Folder.File(std::string("run.") + format);
        const std::string command = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless --frames 30 --screenshot " +
                                    format + " " + file + " --screenshot-options rle8 " + OwnCartridge("demo") +
                                    " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << format;
        std::string size;
        // The decoded pixels are ignored; what counts is that the file opens and has the size of
        // an ordinary frame.
        MagickRgb(file, file + ".rgb", size);
        EXPECT_EQ(size, "256 224") << format;
    }
    // The format asked for, gif, disagrees with the extension .png, and the runner must end with a
    // failing status.
    const std::string wrong = std::string(TAMRIKOV_BINARY_DIR) + "/tamrikov-headless --screenshot gif " +
                              Folder.File("x.png") + " " + OwnCartridge("demo") + " >/dev/null 2>&1";
    EXPECT_NE(std::system(wrong.c_str()), 0);
}

}  // namespace
