// Fuzzes the DSP-4's read and write routines with streams of bus accesses.
#include "fuzz_dsp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FeedDspStream(DSP4Read, DSP4Write, 0x6000, data, size);
    return 0;
}
