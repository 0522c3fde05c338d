// RIFF WAVE writer.
#include "wavout.h"

#include <cerrno>

namespace {
// Streams PCM samples into a pending file behind a fixed-size header. WavOpen writes that header
// with a data size of 0, WavWrite appends and counts bytes, and WavClose rewrites the header from
// the count. The writer's File doubles as the open flag: while it is null, writes and closes
// return false.
constexpr uint32 WAV_HEADER_BYTES = 44;
// RIFF sizes are 32-bit: the whole file must stay below 4 GB.
constexpr uint64 WAV_MAX_DATA = 0xFFFFFFFFull - (WAV_HEADER_BYTES - 8);
}

void WavBuildHeader(uint8 h[44], uint32 rate, uint16 channels, uint16 bits, uint32 dataBytes)
{
    const uint16 blockAlign = (uint16)(channels * (bits / 8));
    std::memcpy(h, "RIFF", 4);
    // Counts the pad byte but not the 8-byte chunk head: 5 data bytes give 5 + 36 + 1 = 42, while
    // the data chunk's own size stays 5.
    WriteLe32(h + 4, dataBytes + (WAV_HEADER_BYTES - 8) + (dataBytes & 1));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    WriteLe32(h + 16, 16);
    WriteLe16(h + 20, 1);   // PCM
    WriteLe16(h + 22, channels);
    WriteLe32(h + 24, rate);
    WriteLe32(h + 28, rate * blockAlign);
    WriteLe16(h + 32, blockAlign);
    WriteLe16(h + 34, bits);
    std::memcpy(h + 36, "data", 4);
    WriteLe32(h + 40, dataBytes);
}

bool WavOpen(WavWriter &w, const char *path, uint32 rate, uint16 channels, uint16 bits)
{
    // Cleared before the checks, so a writer whose open failed refuses later calls.
    w.File = nullptr;
    w.DataBytes = 0;
    if (!path || rate == 0 || rate > 1000000 || channels < 1 || channels > 2 || (bits != 8 && bits != 16))
        return false;
    w.Rate = rate;
    w.Channels = channels;
    w.Bits = bits;
    w.Failed = false;
    w.Error = 0;
    if (!BeginFile(w.Pending, path))
        return false;
    uint8 header[WAV_HEADER_BYTES];
    WavBuildHeader(header, rate, channels, bits, 0);
    if (std::fwrite(header, 1, sizeof header, w.Pending.File) != sizeof header) {
        FinishFile(w.Pending, false);
        return false;
    }
    w.File = w.Pending.File;
    return true;
}

bool WavWrite(WavWriter &w, const void *data, uint32 bytes)
{
    if (!w.File)
        return false;
    // Widened so the sum cannot wrap. A refusal here leaves Failed unset, so the samples already
    // written can still be kept.
    if ((uint64)w.DataBytes + bytes > WAV_MAX_DATA)
        return false;
    if (bytes && std::fwrite(data, 1, bytes, w.File) != bytes) {
        w.Failed = true;
        w.Error = errno;
        return false;
    }
    w.DataBytes += bytes;
    return true;
}

bool WavClose(WavWriter &w)
{
    if (!w.File)
        return false;
    bool ok = !w.Failed;
    // Brings back the failed write's errno, which calls since then may have changed.
    errno = w.Error;
    if (ok && (w.DataBytes & 1))
        ok = std::fputc(0, w.File) != EOF;   // chunks are word-aligned
    uint8 header[WAV_HEADER_BYTES];
    WavBuildHeader(header, w.Rate, w.Channels, w.Bits, w.DataBytes);
    // The pad byte must go out before this seek, while the position is still at the end of the
    // samples.
    ok = ok && std::fseek(w.File, 0, SEEK_SET) == 0 && std::fwrite(header, 1, sizeof header, w.File) == sizeof header;
    w.File = nullptr;
    return FinishFile(w.Pending, ok);
}
