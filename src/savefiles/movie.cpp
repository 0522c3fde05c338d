// Replay movies: the entry points the core calls every frame and at every
// input read. Recording and playback are built on these later; until a movie
// is started Mode holds no movie and the input passes through untouched.
#include "movie.h"

#include <cstdlib>

uint8 *MovieBuffer;
MovieStateRecord MovieState;
uint8 MovieClockHours, MovieClockMinutes, MovieClockSeconds;

bool MovieActive() { return MovieState.Mode == MOVIE_RECORDING || MovieState.Mode == MOVIE_PLAYING; }

void UpdateMovieInput() {
    // Nothing is recorded or replayed while no movie runs.
}

void EndMovieFrame() {
    // Playback ends after the recorded length.
    if (MovieState.Mode == MOVIE_PLAYING && MovieState.LengthKnown &&
        MovieState.FrameCount >= MovieState.TotalFrames)
        StopMovie();
}

void RecordMovieEvent(uint8, const uint8 *, uint32) {
    // Events are kept only while a movie records; no recorder exists yet.
}

void StopMovie() {
    MovieState.Mode = 0;
    MovieState.ControllerMode = 0;
}

void SplitSecondsToClock(uint32 seconds) {
    MovieClockHours = (uint8)(seconds / 3600);
    MovieClockMinutes = (uint8)(seconds % 3600 / 60);
    MovieClockSeconds = (uint8)(seconds % 60);
}

void AllocateMovieBuffer() {
    std::free(MovieBuffer);  // a second start gets a fresh image, not a leak
    MovieBuffer = (uint8 *)std::calloc(MOVIE_BUFFER_SIZE, 1);
}

void FreeMovieBuffer() {
    std::free(MovieBuffer);
    MovieBuffer = nullptr;
}
