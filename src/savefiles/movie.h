// Replay movies of controller input. Only the entry points the core calls
// live here for now: with no movie running they leave the input alone.
#pragma once
#include "port.h"

enum : uint8 { MOVIE_PLAYING = 0x20, MOVIE_RECORDING = 0x21 };
enum : uint32 { MOVIE_BUFFER_SIZE = 0x800000, MOVIE_INPUT_AREA_END = 0x770000 };

// The movie's image in memory (8 MiB, zero-filled), obtained with the
// console's memories at start-up and released with them; null when the
// allocation failed, which the core's start does not depend on.
extern uint8 *MovieBuffer;
void AllocateMovieBuffer();
void FreeMovieBuffer();

struct MovieStateRecord {
    uint8 Mode;            // MOVIE_RECORDING, MOVIE_PLAYING, other values: none
    uint8 ControllerMode;  // 0, 1 or 2: where the controller code calls UpdateMovieInput
    uint8 LengthKnown;
    uint8 Slot;            // 0-9
    uint32 FrameCount;
    uint32 TotalFrames;
    uint32 InputPosition;  // byte position of the next input record in MovieBuffer
};
extern MovieStateRecord MovieState;

// Hours, minutes and seconds the status line shows.
extern uint8 MovieClockHours, MovieClockMinutes, MovieClockSeconds;

bool MovieActive();
void UpdateMovieInput();
void EndMovieFrame();
void RecordMovieEvent(uint8 kind, const uint8 *data, uint32 length);
void StopMovie();
void SplitSecondsToClock(uint32 seconds);
