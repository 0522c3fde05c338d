// Fuzzes the DSP-3's read and write routines with streams of bus accesses.
#include "fuzz_dsp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FeedDspStream(DSP3Read, DSP3Write, 0x8000, data, size);
    return 0;
}
