// A played track: samples read from a source on a worker thread into a ring,
// resampled to the output rate and added into the sound output by the mix.
#pragma once
#include "port.h"

#include <atomic>
#include <memory>
#include <thread>

struct TrackSource {
    void *Context;
    // Reads up to frames stereo frames (left, right) into out; 0 at the end.
    uint32 (*Read)(void *context, int16 *out, uint32 frames);
    uint32 Rate;
};

struct TrackStream {
    TrackSource Source{};
    std::thread Worker;
    std::atomic<bool> Quit{false}, Ended{false}, Playing{false};
    std::unique_ptr<int16[]> Ring;
    std::atomic<uint32> Head{0}, Tail{0};
    // Mix side only.
    uint64 Phase = 0;
    int16 Last[2] = {0, 0}, Next[2] = {0, 0};
};

// Joins the mix; the stream neither reads nor plays until StreamStart.
void StreamAttach(TrackStream &stream);
// Leaves the mix and stops its worker.
void StreamDetach(TrackStream &stream);
// Drops what is buffered and starts reading source from its current place.
void StreamStart(TrackStream &stream, const TrackSource &source);
// Stops the worker and drops what is buffered (the source stays where the
// worker left it).
void StreamHalt(TrackStream &stream);
void StreamSetPlaying(TrackStream &stream, bool playing);
// The ring holds all the worker will put in it for now: it is full, or the
// source has ended.
bool StreamReady(const TrackStream &stream);
