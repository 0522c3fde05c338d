// The screenshot encoders: RLE8 for 8-bit BMPs, PCX, GIF (LZW) and PNG.
#include "screenshot.h"

#include "pngout.h"

#include <cstdlib>
#include <cstring>

namespace {

// A byte buffer that grows by 4096 bytes, or by the write when larger; a
// failed growth frees it and every later append fails.
struct ByteBuffer {
    // Owned by the buffer until Finish hands it to the caller, or until the user of the buffer
    // frees it on an error path.
    uint8 *Data;
    size_t Size, Capacity;
    // Stays set once an append fails, so the encoders can ignore the result of each append and
    // test for failure once at the end.
    bool Failed;
};

bool Append(ByteBuffer &b, const void *bytes, size_t count)
{
    if (b.Failed)
        return false;
    if (b.Size + count > b.Capacity) {
        // Size never exceeds Capacity, so adding at least count is enough for this write. An empty
        // buffer taking 6 bytes grows to 4096.
        const size_t grown = b.Capacity + (count > 4096 ? count : 4096);
        uint8 *data = (uint8 *)std::realloc(b.Data, grown);
        if (!data) {
            // A failed realloc leaves the old block allocated, so it has to be freed here.
            std::free(b.Data);
            b = ByteBuffer{nullptr, 0, 0, true};
            return false;
        }
        b.Data = data;
        b.Capacity = grown;
    }
    memcpy(b.Data + b.Size, bytes, count);
    b.Size += count;
    return true;
}

bool AppendByte(ByteBuffer &b, uint8 value) { return Append(b, &value, 1); }

bool AppendLe16(ByteBuffer &b, uint32 value)
{
    uint8 bytes[2];
    WriteLe16(bytes, (uint16)value);
    return Append(b, bytes, 2);
}

uint8 *Finish(ByteBuffer &b, size_t *length)
{
    // The data was already freed when the append failed, and length is left untouched.
    if (b.Failed)
        return nullptr;
    *length = b.Size;
    return b.Data;
}

// The stored row that is picture row y (rows are kept bottom-up).
const uint8 *PictureRow(const uint8 *image, const BitmapInfo &info, uint32 y)
{
    // Rows are taken as packed without padding. With a height of 200, picture row 0 is stored row
    // 199.
    return image + info.DataOffset + (size_t)(info.Height - 1 - y) * info.Width * (info.Bits / 8);
}

// ---------------------------------------------------------------------------
// GIF's LZW coder: 12-bit codes through a 5003-slot hash of (prefix, pixel).
// ---------------------------------------------------------------------------

constexpr int32 GIF_HASH_SIZE = 5003;
constexpr uint32 GIF_MAX_CODES = 4096;
constexpr uint32 GIF_CLEAR = 256, GIF_END = 257, GIF_FIRST_FREE = 258;

// Must start zeroed: LzwEncode sets up the table and the width, but relies on an empty bit
// accumulator and an empty Packed buffer.
struct LzwCoder {
    int32 Keys[GIF_HASH_SIZE];
    uint16 Codes[GIF_HASH_SIZE];
    uint32 NextCode;
    uint32 Width;           // bits of the current codes
    uint32 Accumulator;
    uint32 Bits;
    ByteBuffer Packed;
};

// Only the keys are cleared, since a code is read only from a slot whose key matched. -1 marks an
// empty slot, as real keys are 0 or more.
void ResetTable(LzwCoder &c)
{
    for (int32 &k : c.Keys)
        k = -1;
    c.NextCode = GIF_FIRST_FREE;
}

// Packs codes low bit first. Fewer than 8 bits are left over between calls, so with codes of at
// most 12 bits the accumulator holds 19 at most. The 9-bit code 256 writes a 0 byte and leaves one
// bit, a 1, for the next code.
void PutCode(LzwCoder &c, uint32 code)
{
    c.Accumulator |= code << c.Bits;
    c.Bits += c.Width;
    while (c.Bits >= 8) {
        AppendByte(c.Packed, (uint8)c.Accumulator);
        c.Accumulator >>= 8;
        c.Bits -= 8;
    }
}

// Puts the code, then widens the codes when the next free one no longer
// fits (a clear code goes back to 9 bits).
void EmitCode(LzwCoder &c, uint32 code)
{
    PutCode(c, code);
    if (code == GIF_CLEAR)
        c.Width = 9;
    else if (c.NextCode > (1u << c.Width) - 1 && c.Width < 12)
        c.Width++;
}

// Extends prefix, the code of the longest string matched so far, pixel by pixel. When the pair
// (prefix, pixel) is unknown it emits prefix, gives the pair the next code and starts again from
// the pixel. Strings run on across row ends. The first pixel is read before the loop, so the image
// must not be empty.
void LzwEncode(LzwCoder &c, const uint8 *image, const BitmapInfo &info)
{
    ResetTable(c);
    c.Width = 9;
    EmitCode(c, GIF_CLEAR);
    uint32 prefix = PictureRow(image, info, 0)[0];
    for (uint32 y = 0; y < info.Height; y++) {
        const uint8 *row = PictureRow(image, info, y);
        for (uint32 x = y == 0 ? 1 : 0; x < info.Width; x++) {
            const uint32 pixel = row[x];
            // The pixel sits above the 12 bits of the prefix, so each pair has its own key. The
            // starting slot is at most 4095 and thus inside the table.
            const int32 key = (int32)((pixel << 12) + prefix);
            int32 slot = (int32)((pixel << 4) ^ prefix);
            const int32 step = slot == 0 ? 1 : GIF_HASH_SIZE - slot;
            bool found = false;
            // The table size is prime, so the steps reach every slot, and at most 4096 - 258 =
            // 3838 are filled between resets. An empty one is always met and the loop ends.
            while (c.Keys[slot] >= 0) {
                if (c.Keys[slot] == key) {
                    found = true;
                    break;
                }
                if (c.Keys[slot] == 0 && key != 0)
                    break;  // a key of 0 ends the probe, as an empty slot does
                slot -= step;
                if (slot < 0)
                    slot += GIF_HASH_SIZE;
            }
            if (found) {
                prefix = c.Codes[slot];
                continue;
            }
            EmitCode(c, prefix);
            prefix = pixel;
            if (c.NextCode < GIF_MAX_CODES) {
                c.Codes[slot] = (uint16)c.NextCode++;
                c.Keys[slot] = key;
            } else {
                // All 4096 codes are used up. The clear code still goes out at the current width,
                // and EmitCode then returns to 9 bits, as a decoder does on reading it.
                ResetTable(c);
                EmitCode(c, GIF_CLEAR);
            }
        }
    }
    EmitCode(c, prefix);
    EmitCode(c, GIF_END);
    // The last bits, fewer than 8, go out padded with zeros above them.
    if (c.Bits > 0)
        AppendByte(c.Packed, (uint8)c.Accumulator);
}

}  // namespace

// The caller owns the returned block and finds its length in the header at offset 2. Rows keep
// their stored bottom-up order, so PictureRow is not needed.
uint8 *CompressBitmapRle8(const uint8 *image)
{
    BitmapInfo info;
    if (!ReadBitmapInfo(image, info) || info.Bits != 8)
        return nullptr;
    // Every pixel a run of its own at worst, each row's end and the image's.
    const size_t worst = (size_t)info.Width * info.Height * 2 + (size_t)info.Height * 2 + 2;
    uint8 *out = (uint8 *)std::malloc(BMP_PALETTE_HEADER_SIZE + worst);
    if (!out)
        return nullptr;
    memcpy(out, image, BMP_PALETTE_HEADER_SIZE);
    uint8 *dst = out + BMP_PALETTE_HEADER_SIZE;
    const uint8 *src = image + BMP_PALETTE_HEADER_SIZE;
    for (uint32 y = 0; y < info.Height; y++, src += info.Width) {
        for (uint32 x = 0; x < info.Width;) {
            uint32 run = 1;
            // A run's length must fit its byte and stay within the row. Three pixels of value 7
            // become 3, 7; a length of 0 is kept for the markers, 0 0 at a row's end and 0 1 at
            // the image's.
            while (x + run < info.Width && run < 255 && src[x + run] == src[x])
                run++;
            *dst++ = (uint8)run;
            *dst++ = src[x];
            x += run;
        }
        *dst++ = 0;
        *dst++ = 0;
    }
    *dst++ = 0;
    *dst++ = 1;
    const uint32 size = (uint32)(dst - (out + BMP_PALETTE_HEADER_SIZE));
    // The copied header still describes the uncompressed image: this corrects the file size, then
    // the compression type (1 is RLE8), the data size and the number of colours.
    WriteLe32(out + 2, BMP_PALETTE_HEADER_SIZE + size);
    WriteLe32(out + 30, 1);
    WriteLe32(out + 34, size);
    WriteLe32(out + 46, 256);
    return out;
}

namespace {

// A 6-bit palette value widened to the file's 8 bits: 63 is 255. A value
// past 6 bits counts as 63.
uint8 WidenPcxValue(uint8 v) { return (uint8)((v > 63 ? 63 : v) * 255 / 63); }

// The red, green and blue of palette entry i, widened.
void PcxEntry(const uint8 *palette, uint32 i, uint8 *rgb)
{
    for (uint32 k = 0; k < 3; k++)
        rgb[k] = WidenPcxValue(palette[4 * i + k]);
}

}  // namespace

uint8 *EncodePcx(const uint8 *image, const uint8 *palette, size_t *length)
{
    BitmapInfo info;
    // The palette is required for 24-bit images too, because its first 16 entries go into the
    // header.
    if (!ReadBitmapInfo(image, info) || !palette || !length)
        return nullptr;
    const uint32 planes = info.Bits == 24 ? 3 : 1;
    uint8 header[128] = {10, 5, 1, 8};
    // The header holds the last column and row, not the counts, hence the minus one.
    WriteLe16(header + 8, (uint16)(info.Width - 1));
    WriteLe16(header + 10, (uint16)(info.Height - 1));
    WriteLe16(header + 12, 320);
    WriteLe16(header + 14, 200);
    for (uint32 i = 0; i < 16; i++)
        PcxEntry(palette, i, header + 16 + 3 * i);
    header[65] = (uint8)planes;
    WriteLe16(header + 66, (uint16)info.Width);
    WriteLe16(header + 68, 1);
    WriteLe16(header + 70, (uint16)info.Width);
    WriteLe16(header + 72, (uint16)info.Height);
    ByteBuffer out{nullptr, 0, 0, false};
    Append(out, header, sizeof header);

    // One picture line with its planes one after another, the layout that the run coder below
    // reads.
    uint8 *line = (uint8 *)std::malloc((size_t)info.Width * planes);
    if (!line) {
        std::free(out.Data);
        return nullptr;
    }
    const uint32 lineBytes = info.Width * planes;
    for (uint32 y = 0; y < info.Height; y++) {
        const uint8 *row = PictureRow(image, info, y);
        if (planes == 1)
            memcpy(line, row, info.Width);
        else
            for (uint32 x = 0; x < info.Width; x++)
                for (uint32 p = 0; p < 3; p++)
                    line[p * info.Width + x] = row[3 * x + 2 - p];  // red plane first
        for (uint32 x = 0; x < lineBytes;) {
            uint32 run = 1;
            while (x + run < lineBytes && run < 63 && line[x + run] == line[x])
                run++;
            // A byte with its top two bits set is a count, leaving 6 bits and so runs of up to 63.
            // Five 7s become C5 07. A single pixel of 0xC0 or more would be taken for a count, so
            // it gets a count of 1: C5 is written as C1 C5.
            if (run > 1 || line[x] >= 0xC0)
                AppendByte(out, (uint8)(0xC0 + run));
            AppendByte(out, line[x]);
            x += run;
        }
    }
    std::free(line);
    if (planes == 1) {
        // The byte 12 announces the 256-colour palette that closes the file.
        AppendByte(out, 12);
        for (uint32 i = 0; i < 256; i++) {
            uint8 rgb[3];
            PcxEntry(palette, i, rgb);
            Append(out, rgb, 3);
        }
    }
    return Finish(out, length);
}

uint8 *EncodeGif(const uint8 *image, size_t *length, const char *comment)
{
    BitmapInfo info;
    if (!ReadBitmapInfo(image, info) || info.Bits != 8 || !length)
        return nullptr;
    ByteBuffer out{nullptr, 0, 0, false};
    Append(out, "GIF87a", 6);
    AppendLe16(out, info.Width);
    AppendLe16(out, info.Height);
    const uint8 screen[3] = {0xE7, 0, 0};
    Append(out, screen, 3);
    const uint8 *palette = image + BMP_HEADER_SIZE;
    for (uint32 i = 0; i < 256; i++) {
        // BMP palette entries are stored blue, green, red; GIF wants red first.
        const uint8 rgb[3] = {palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]};
        Append(out, rgb, 3);
    }
    // The comment goes out as one sub-block whose length is a single byte, so it is cut at 255
    // characters. A null or empty comment writes no block.
    const size_t commentLength = comment ? strnlen(comment, 255) : 0;
    if (commentLength) {
        const uint8 start[3] = {0x21, 0xFE, (uint8)commentLength};
        Append(out, start, 3);
        Append(out, comment, commentLength);
        AppendByte(out, 0);
    }
    AppendByte(out, 0x2C);
    AppendLe16(out, 0);
    AppendLe16(out, 0);
    AppendLe16(out, info.Width);
    AppendLe16(out, info.Height);
    AppendByte(out, 0);
    // A minimum code size of 8 makes the clear code 256, the end code 257 and the first width 9
    // bits, which LzwEncode must match.
    AppendByte(out, 8);

    LzwCoder *coder = (LzwCoder *)std::calloc(1, sizeof(LzwCoder));
    if (!coder) {
        std::free(out.Data);
        return nullptr;
    }
    LzwEncode(*coder, image, info);
    // Copied out because the coder is freed before the result is decided. A failure of out itself
    // is left to Finish.
    bool failed = coder->Packed.Failed;
    // The stream is cut into blocks led by their length: 600 bytes go out as 254, 254 and 92. The
    // 0 appended after the loop ends the chain.
    for (size_t at = 0; !failed && at < coder->Packed.Size; at += 254) {
        const size_t count = coder->Packed.Size - at < 254 ? coder->Packed.Size - at : 254;
        AppendByte(out, (uint8)count);
        Append(out, coder->Packed.Data + at, count);
    }
    std::free(coder->Packed.Data);
    std::free(coder);
    AppendByte(out, 0);
    AppendByte(out, 0x3B);
    if (failed) {
        std::free(out.Data);
        return nullptr;
    }
    return Finish(out, length);
}

bool WritePngFile(const uint8 *image, std::FILE *file)
{
    BitmapInfo info;
    if (!ReadBitmapInfo(image, info) || !file)
        return false;
    // Holds only pointers into image, in top-down order, so freeing it leaves the pixels alone.
    const uint8 **rows = (const uint8 **)std::malloc(sizeof(uint8 *) * info.Height);
    if (!rows)
        return false;
    for (uint32 y = 0; y < info.Height; y++)
        rows[y] = PictureRow(image, info, y);
    uint8 palette[256 * 3];
    const bool indexed = info.Bits == 8;
    if (indexed)
        for (uint32 i = 0; i < 256; i++) {
            const uint8 *entry = image + BMP_HEADER_SIZE + 4 * i;
            palette[3 * i] = entry[2];
            palette[3 * i + 1] = entry[1];
            palette[3 * i + 2] = entry[0];
        }
    const PngPicture picture{info.Width, info.Height, rows, indexed ? palette : nullptr, true, 9, 9};
    const bool ok = WritePngStream(file, picture);
    std::free(rows);
    return ok;
}
