// RIFF WAVE chunks: "fmt " before "data", each chunk padded to an even
// length, none reaching past the RIFF chunk or the file.
#include "wavefile.h"

#include <algorithm>
#include <cstring>

namespace {

// Locates the samples of a WAVE file through the caller's read routine and, as a separate step,
// converts raw blocks to 16-bit stereo. ParseWaveHeader walks the chunks and has ParseFormat fill
// and check the format, which DecodeWaveFrames later uses to split the bytes into frames. Numbers
// are assembled byte by byte, so neither alignment nor the machine's byte order matters.
uint16 Le16(const uint8 *p) { return (uint16)(p[0] | p[1] << 8); }
uint32 Le32(const uint8 *p) { return (uint32)p[0] | (uint32)p[1] << 8 | (uint32)p[2] << 16 | (uint32)p[3] << 24; }

constexpr uint16 FORMAT_PCM = 1, FORMAT_EXTENSIBLE = 0xFFFE;
constexpr uint32 MIN_RATE = 1000, MAX_RATE = 192000;

// Fills out before checking it, so after false its fields may hold refused values.
bool ParseFormat(const uint8 *fmt, uint32 length, WaveFormat *out)
{
    if (length < 16)
        return false;
    uint16 tag = Le16(fmt);
    if (tag == FORMAT_EXTENSIBLE) {
        // The sub-format GUID's first two bytes carry the real format tag.
        if (length < 40)
            return false;
        tag = Le16(fmt + 24);
    }
    out->Channels = Le16(fmt + 2);
    out->Rate = Le32(fmt + 4);
    out->BlockAlign = Le16(fmt + 12);
    out->Bits = Le16(fmt + 14);
    // The BlockAlign match (two 16-bit channels make 4) also rules out zero, which the division of
    // the data length relies on.
    return tag == FORMAT_PCM && (out->Channels == 1 || out->Channels == 2) && (out->Bits == 8 || out->Bits == 16) &&
           out->Rate >= MIN_RATE && out->Rate <= MAX_RATE &&
           out->BlockAlign == (uint32)out->Channels * out->Bits / 8;
}

} // namespace

bool ParseWaveHeader(WaveReadRoutine read, void *context, uint64 fileSize, WaveFormat *out)
{
    uint8 riff[12];
    if (fileSize < 12 || !read(context, 0, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    // The stored length leaves out the 8 bytes before it; 64 bits keep the sum from wrapping.
    const uint64 end = (uint64)Le32(riff + 4) + 8;
    if (end > fileSize)
        return false;
    bool haveFormat = false;
    uint64 at = 12;
    while (at + 8 <= end) {
        uint8 header[8];
        if (!read(context, at, header, 8))
            return false;
        const uint32 length = Le32(header + 4);
        const uint64 body = at + 8;
        // The loop condition keeps body within end, so this subtraction cannot go below zero.
        if (length > end - body)
            return false;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            uint8 fmt[40];
            const uint32 take = std::min<uint32>(length, sizeof fmt);
            if (haveFormat || !read(context, body, fmt, take) || !ParseFormat(fmt, length, out))
                return false;
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            out->DataOffset = body;
            // Drops a partial last frame: 1003 bytes at 4 per frame become 1000.
            out->DataBytes = length - length % out->BlockAlign;
            return true;
        }
        // An odd length skips its pad byte: a 5-byte chunk at 12 puts the next at 26.
        at = body + length + (length & 1);
    }
    return false;
}

uint32 DecodeWaveFrames(const WaveFormat &format, const uint8 *raw, uint32 bytes, int16 *stereo)
{
    if (format.BlockAlign == 0)
        return 0;
    const uint32 frames = bytes / format.BlockAlign;
    for (uint32 i = 0; i < frames; i++) {
        const uint8 *frame = raw + (size_t)i * format.BlockAlign;
        int16 left, right;
        if (format.Bits == 16) {
            left = (int16)Le16(frame);
            right = format.Channels == 2 ? (int16)Le16(frame + 2) : left;
        } else {
            // Unsigned 8-bit samples centre on 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            left = (int16)((frame[0] - 128) << 8);
            right = format.Channels == 2 ? (int16)((frame[1] - 128) << 8) : left;
        }
        stereo[i * 2] = left;
        stereo[i * 2 + 1] = right;
    }
    return frames;
}
