// Fuzzes the movie reader: the input as a movie file (refused unless it is
// a whole image), then as the records at the start of an image and its
// state block and trailer at the end, resumed or played for a while; no
// position may leave its area.
#include <cstdint>
#include <cstring>

#include "fuzz_rom.h"
#include "fuzz_scratch.h"
#include "movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!StartFuzzCartridge() || !MovieBuffer)
        __builtin_trap();
    static const FuzzScratchFile file("-movie.m0t");
    if (file.Write(data, size))
        LoadMovieFile(file.Path.c_str());

    constexpr uint32 TAIL = MOVIE_BUFFER_SIZE - MOVIE_STATE_AREA;   // state block and trailer
    memset(MovieBuffer, 0, MOVIE_BUFFER_SIZE);
    const size_t tail = size < TAIL ? size : TAIL;
    memcpy(MovieBuffer + MOVIE_BUFFER_SIZE - tail, data + size - tail, tail);
    const size_t head = size - tail < 0x10000 ? size - tail : 0x10000;
    memcpy(MovieBuffer, data, head);
    memcpy(MovieBuffer + MOVIE_EVENT_AREA, data, head < 0x8000 ? head : 0x8000);

    MovieState = MovieStateRecord{};
    if (!TransferMovieState(1) || !MovieActive()) {
        MovieState = MovieStateRecord{};
        MovieState.State = MOVIE_PLAYING;
    }
    for (int frame = 0; frame < 64 && MovieActive(); frame++) {
        for (int read = 0; read < 4 && MovieActive(); read++)
            UpdateMovieInput();
        if (MovieState.RecordPos > MOVIE_LAST_RECORD + MOVIE_RECORD_BYTES ||
            (MovieState.EventPos > MOVIE_EVENT_AREA_END))
            __builtin_trap();
        MovieState.FrameCounter++;
        EndMovieFrame();
    }
    // A recording resumed from the block is stopped without writing a file.
    MovieState.State = 0;
    return 0;
}
