// Track streams: a worker per playing track fills a ring from its source;
// the sound mix, on whichever thread mixes, resamples the ring to the output
// rate and adds it to the emulated sound. One lock guards the list of
// streams and the mix side of each; the workers never take it.
#include "trackstream.h"

#include "trackaudio.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

// Each stream is a lock-free ring between two threads: the running worker alone advances Head and
// the mix alone advances Tail. Both counters run freely and are masked on access, so RING_FRAMES
// must stay a power of two. StreamAttach has to come before StreamStart, because the worker writes
// to Ring without checking it. StreamHalt brings both sides to rest before it resets what they
// share, and starting and detaching go through it.
constexpr uint32 RING_FRAMES = 1u << 15;  // ~0.7 s at 44100 Hz
constexpr uint32 READ_FRAMES = 2352;
constexpr uint32 MAX_STREAMS = 4;

std::mutex MixLock;
TrackStream *Streams[MAX_STREAMS];

void WorkerLoop(TrackStream *s)
{
    int16 chunk[READ_FRAMES * 2];
    while (!s->Quit.load(std::memory_order_acquire)) {
        const uint32 head = s->Head.load(std::memory_order_relaxed);
        const uint32 tail = s->Tail.load(std::memory_order_acquire);
        // Unsigned subtraction keeps the fill right when the counters wrap: Head 5 and Tail
        // 0xFFFFFFFE give 7 frames. The worker sleeps unless a whole read fits.
        if (RING_FRAMES - (head - tail) < READ_FRAMES) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            continue;
        }
        const uint32 frames = std::min(s->Source.Read(s->Source.Context, chunk, READ_FRAMES), READ_FRAMES);
        if (frames == 0) {
            // The mix still plays out what the ring holds; only the reading is over.
            s->Ended.store(true, std::memory_order_release);
            return;
        }
        for (uint32 i = 0; i < frames; i++) {
            const uint32 at = ((head + i) & (RING_FRAMES - 1)) * 2;
            s->Ring[at] = chunk[i * 2];
            s->Ring[at + 1] = chunk[i * 2 + 1];
        }
        // Published after the samples are written, so the mix never reads a slot that is not
        // filled yet.
        s->Head.store(head + frames, std::memory_order_release);
    }
}

void JoinWorker(TrackStream &s)
{
    s.Quit.store(true, std::memory_order_release);
    if (s.Worker.joinable())
        s.Worker.join();
    // Cleared for the next worker, which would otherwise leave its loop at once.
    s.Quit.store(false, std::memory_order_release);
}

// Takes the next frame into Next; false when the ring is empty.
bool PopFrame(TrackStream &s)
{
    const uint32 tail = s.Tail.load(std::memory_order_relaxed);
    if (s.Head.load(std::memory_order_acquire) == tail)
        return false;
    const uint32 at = (tail & (RING_FRAMES - 1)) * 2;
    s.Last[0] = s.Next[0];
    s.Last[1] = s.Next[1];
    s.Next[0] = s.Ring[at];
    s.Next[1] = s.Ring[at + 1];
    // Gives the slot back to the worker, so it must follow the copy out of the ring.
    s.Tail.store(tail + 1, std::memory_order_release);
    return true;
}

int32 Lerp(int16 a, int16 b, uint64 phase)
{
    // The low 32 bits of phase are the fraction, of which the top 16 are used: 0x80000000 between
    // 100 and 200 gives 150. The product needs 64 bits, as a full-scale difference overflows 32.
    const int32 frac = (int32)(phase >> 16) & 0xFFFF;
    return a + (int32)(((int64)(b - a) * frac) >> 16);
}

void MixStream(TrackStream &s, uint8 *out, uint32 count, bool sixteen, bool stereo, uint32 rate)
{
    // Source frames per output frame in 32.32 fixed point: 22050 Hz into 44100 Hz gives
    // 0x80000000, one new frame every second output frame.
    const uint64 step = ((uint64)s.Source.Rate << 32) / rate;
    const uint32 channels = stereo ? 2 : 1;
    for (uint32 i = 0; i + channels <= count; i += channels) {
        int32 left = Lerp(s.Last[0], s.Next[0], s.Phase);
        int32 right = Lerp(s.Last[1], s.Next[1], s.Phase);
        s.Phase += step;
        while (s.Phase >= (1ull << 32)) {
            // On an empty ring the whole part of the phase is dropped, so late frames are not
            // skipped to catch up.
            if (!PopFrame(s)) {
                // Nothing more (or not yet): silence, not the last sample held.
                s.Phase &= 0xFFFFFFFFull;
                s.Last[0] = s.Last[1] = s.Next[0] = s.Next[1] = 0;
                break;
            }
            s.Phase -= 1ull << 32;
        }
        if (!stereo)
            left = (left + right) / 2;
        for (uint32 c = 0; c < channels; c++) {
            const int32 add = c ? right : left;
            if (sixteen) {
                int16 v;
                std::memcpy(&v, out + (size_t)(i + c) * 2, 2);
                const int16 mixed = (int16)std::clamp<int32>(v + add, -32768, 32767);
                std::memcpy(out + (size_t)(i + c) * 2, &mixed, 2);
            } else {
                // 8-bit output is unsigned around 128: 200 plus a sample of 16384 is 72 + 64,
                // clamped to 127 and stored as 255.
                const int32 v = (int32)out[i + c] - 128 + (add >> 8);
                out[i + c] = (uint8)(std::clamp<int32>(v, -128, 127) + 128);
            }
        }
    }
}

void MixTracks(uint8 *out, uint32 count, bool sixteen, bool stereo, uint32 rate)
{
    if (!out || rate == 0)
        return;
    std::lock_guard<std::mutex> hold(MixLock);
    for (TrackStream *s : Streams)
        if (s && s->Playing.load(std::memory_order_acquire) && s->Source.Rate)
            MixStream(*s, out, count, sixteen, stereo, rate);
}

// Installed before any thread runs, so the mix never sees it change.
const bool MixerInstalled = (TrackAudioMixer = MixTracks, true);

} // namespace

void StreamAttach(TrackStream &stream)
{
    std::lock_guard<std::mutex> hold(MixLock);
    if (!stream.Ring)
        stream.Ring = std::make_unique<int16[]>(RING_FRAMES * 2);
    for (TrackStream *&slot : Streams)
        if (!slot) {
            slot = &stream;
            break;
        }
}

void StreamDetach(TrackStream &stream)
{
    // Must run before the lock is taken, since StreamHalt locks the same non-recursive mutex.
    StreamHalt(stream);
    std::lock_guard<std::mutex> hold(MixLock);
    for (TrackStream *&slot : Streams)
        if (slot == &stream)
            slot = nullptr;
}

void StreamHalt(TrackStream &stream)
{
    stream.Playing.store(false, std::memory_order_release);
    // Joined outside the lock, so a slow source read does not hold up the mix.
    JoinWorker(stream);
    // Waits out a mix that saw Playing still set; with the worker gone too, the counters can be
    // reset.
    std::lock_guard<std::mutex> hold(MixLock);
    stream.Head.store(0);
    stream.Tail.store(0);
    stream.Phase = 0;
    stream.Last[0] = stream.Last[1] = stream.Next[0] = stream.Next[1] = 0;
    stream.Ended.store(false);
}

void StreamStart(TrackStream &stream, const TrackSource &source)
{
    StreamHalt(stream);
    {
        std::lock_guard<std::mutex> hold(MixLock);
        stream.Source = source;
    }
    // The worker reads Source without the lock, so it starts only once that is set.
    stream.Worker = std::thread(WorkerLoop, &stream);
    stream.Playing.store(true, std::memory_order_release);
}

void StreamSetPlaying(TrackStream &stream, bool playing) { stream.Playing.store(playing, std::memory_order_release); }

bool StreamReady(const TrackStream &stream)
{
    const uint32 buffered = stream.Head.load(std::memory_order_acquire) - stream.Tail.load(std::memory_order_acquire);
    return stream.Ended.load(std::memory_order_acquire) || RING_FRAMES - buffered < READ_FRAMES;
}
