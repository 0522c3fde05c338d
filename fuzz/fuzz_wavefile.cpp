// The track player's WAVE reader over arbitrary bytes: the chunk walk must
// stay inside the file, and the samples it promises must be there to decode.
#include "mci/wavefile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Bytes {
    const uint8_t *Data;
    size_t Size;
};

bool ReadBytes(void *context, uint64 offset, void *buffer, uint32 n)
{
    const Bytes &b = *(const Bytes *)context;
    if (offset > b.Size || n > b.Size - offset)
        return false;
    std::memcpy(buffer, b.Data + offset, n);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes bytes{data, size};
    WaveFormat format{};
    if (!ParseWaveHeader(ReadBytes, &bytes, size, &format))
        return 0;
    if (format.DataOffset + format.DataBytes > size || format.DataBytes % format.BlockAlign)
        __builtin_trap();
    std::vector<int16> stereo(8192);
    for (uint64 at = 0; at < format.DataBytes;) {
        const uint32 take = (uint32)(format.DataBytes - at < 4096 * format.BlockAlign ? format.DataBytes - at
                                                                                     : 4096 * format.BlockAlign);
        DecodeWaveFrames(format, data + format.DataOffset + at, take, stereo.data());
        at += take;
    }
    return 0;
}
