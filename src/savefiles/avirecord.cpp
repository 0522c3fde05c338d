// The AVI recorder over the AVI file library.
#include "avirecord.h"

#include "files.h"
#include "gfx.h"
#include "screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Records 24-bit frames and sound into an AVI file through the library, and converts 16-bit
// pictures into such frames. A recorder is created, given its rate and formats, then opened,
// because OpenAviFile builds the stream headers from those fields; the write calls do nothing
// until it has set Recording. Video writes also watch the file's size and, past AviSplitBytes,
// close it and reopen under a numbered name through the same OpenAviFile. The file-wide split
// state carries the name and compression options across, and a failure leaves its reason in
// AviError.
int32 AviSplitBytes = AVI_SPLIT_BYTES;
int AviError;

namespace {

// The split lives for the whole run: the part counter is never reset, and
// the options of the first file are reused without asking.
struct AviSplitState {
    char Path[4200];
    char Stem[4200];
    char Extension[4200];
    // Left unchanged by a successful library call; OpenAviFile presets it to EINVAL and clears it
    // once the file is open.
    int32 PartCounter;
    // Nonzero only while SplitFile reopens; it makes OpenAviFile take the options from Saved
    // instead of asking.
    uint8 Splitting;
    AviRecorder Saved;
};
AviSplitState Split;

// A dot counts as the extension only after the last separator, so "/v1.2/run" is not cut inside
// its folder name. "/v/run.avi" gives the stem "/v/run" and the extension ".avi".
void RememberPath(const char *path)
{
    snprintf(Split.Path, sizeof Split.Path, "%s", path);
    snprintf(Split.Stem, sizeof Split.Stem, "%s", path);
    const char *dot = strrchr(path, '.');
    const char *slash = strrchr(path, '/');
    const char *backslash = strrchr(path, '\\');
    if (dot && (!slash || dot > slash) && (!backslash || dot > backslash)) {
        snprintf(Split.Extension, sizeof Split.Extension, "%s", dot);
        Split.Stem[dot - path] = 0;
    }
}

void SplitFile(AviRecorder *r)
{
    // OpenAviFile calls RememberPath with the part's own name, which would turn the stem into
    // "run_part2" and the next name into "run_part2_part3". The copy kept here is put back at the
    // end.
    char stem[sizeof Split.Stem];
    memcpy(stem, Split.Stem, sizeof stem);
    char name[sizeof Split.Stem + sizeof Split.Extension + 32];
    // The counter starts at 0 and the first file has no number, so the first split is "_part2".
    snprintf(name, sizeof name, "%s_part%d%s", stem, (int)Split.PartCounter + 2, Split.Extension);
    Split.Saved = *r;
    Split.Splitting = 1;
    Split.PartCounter++;
    // Formats, rate and AppendAudio survive the close, so the next part continues with the same
    // settings.
    CloseAviStreams(r);
    if (!OpenAviFile(name, r))
        r->Recording = 0;
    Split.Splitting = 0;
    memcpy(Split.Stem, stem, sizeof stem);
}

// A library call's failure: the system's reason when it left one.
bool Failed(bool failed)
{
    // Callers zero errno before the library call, or an older error would be reported as this
    // one's reason.
    if (failed && (AviError = errno) == 0)
        AviError = EIO;
    return failed;
}

}  // namespace

// The zeroed memory matters: CloseAviStreams takes a null handle as not open, and Recording starts
// off.
bool CreateAviRecorder(AviRecorder **recorder)
{
    *recorder = (AviRecorder *)std::calloc(1, sizeof(AviRecorder));
    // Runs even when the allocation failed, matching DestroyAviRecorder, which calls AVIFileExit
    // for a null recorder too.
    AVIFileInit();
    return *recorder != nullptr;
}

void DestroyAviRecorder(AviRecorder **recorder)
{
    if (*recorder) {
        CloseAviStreams(*recorder);
        std::free(*recorder);
    }
    *recorder = nullptr;
    AVIFileExit();
}

void SetAviFrameRate(uint32 rate, uint32 scale, AviRecorder *recorder)
{
    recorder->Rate = rate;
    recorder->Scale = scale;
}

void SetAviVideoFormat(const AviBitmapInfoHeader *format, AviRecorder *recorder)
{
    recorder->VideoFormat = *format;
    recorder->VideoOn = 1;
}

// Must come before OpenAviFile, which creates the sound stream only when AudioOn is set.
void SetAviAudioFormat(const AviWaveFormat *format, AviRecorder *recorder)
{
    recorder->AudioFormat = *format;
    recorder->AudioOn = 1;
}

int GetAviVideoFormat(const AviRecorder *recorder, AviBitmapInfoHeader *format)
{
    if (!recorder || !recorder->Recording || !recorder->VideoOn)
        return 0;
    *format = recorder->VideoFormat;
    return 1;
}

int GetAviAudioFormat(const AviRecorder *recorder, AviWaveFormat *format)
{
    if (!recorder || !recorder->Recording || !recorder->AudioOn)
        return 0;
    *format = recorder->AudioFormat;
    return 1;
}

int OpenAviFile(const char *path, AviRecorder *r)
{
    AviError = EINVAL;
    if (!r->VideoOn || !path)
        return 0;
    // The file is checked as every save is, and made or emptied without
    // waiting on a FIFO; what stood there before is never removed.
    bool existed = false;
    errno = 0;
    const int fd = OpenFileInPlace(path, &existed);
    if (fd < 0) {
        Failed(true);
        r->Recording = 0;
        return 0;
    }
    // Closed again because the library opens the file by its path.
    close(fd);
    bool ok = false;
    // Runs once; each break leads to the shared cleanup below with ok still false.
    do {
        errno = 0;
        if (Failed(AVIFileOpenA(&r->File, path, AVI_MODE_CREATE_WRITE, nullptr) != AVI_OK))
            break;
        r->VideoInfo = AviStreamInfo{};
        r->VideoInfo.Type = AviFourCc("vids");
        r->VideoInfo.Scale = r->Scale;
        r->VideoInfo.Rate = r->Rate;
        r->VideoInfo.SuggestedBufferSize = r->VideoFormat.SizeImage;
        if (Failed(AVIFileCreateStreamA(r->File, &r->VideoStream, &r->VideoInfo) != AVI_OK))
            break;
        r->OptionsPointer = &r->Options;
        if (Split.Splitting) {
            r->Options = Split.Saved.Options;
        } else {
            r->Options = AviCompressOptions{};
            if (!AVISaveOptions(nullptr, 0, 1, &r->VideoStream, &r->OptionsPointer)) {
                AviError = 0;  // the user's own choice
                break;
            }
        }
        errno = 0;
        if (Failed(AVIMakeCompressedStream(&r->CompressedStream, r->VideoStream, &r->Options, nullptr) != AVI_OK ||
                   AVIStreamSetFormat(r->CompressedStream, 0, &r->VideoFormat, sizeof r->VideoFormat) != AVI_OK))
            break;
        if (r->AudioOn) {
            r->AudioInfo = AviStreamInfo{};
            r->AudioInfo.Type = AviFourCc("auds");
            r->AudioInfo.Quality = -1;
            // Rate / Scale is blocks per second: 16-bit stereo at 44100 Hz has 176400 / 4 = 44100.
            r->AudioInfo.Scale = r->AudioFormat.BlockAlign;
            r->AudioInfo.Rate = r->AudioFormat.AvgBytesPerSec;
            r->AudioInfo.SampleSize = r->AudioFormat.BlockAlign;
            r->AudioInfo.InitialFrames = 1;
            if (Failed(AVIFileCreateStreamA(r->File, &r->AudioStream, &r->AudioInfo) != AVI_OK ||
                       AVIStreamSetFormat(r->AudioStream, 0, &r->AudioFormat, sizeof r->AudioFormat) != AVI_OK))
                break;
        }
        ok = true;
    } while (false);
    if (!ok) {
        // Copes with a half-built set of streams, and lets go of the file before it may be
        // removed.
        CloseAviStreams(r);
        // Only a file this start made goes; one the player had stays as
        // the start left it.
        if (!existed)
            RemoveSavedFile(path);
        r->Recording = 0;
        return 0;
    }
    AviError = 0;
    // Stream positions and the size limit count per file, so each part starts from zero.
    r->FrameCount = r->SampleCount = 0;
    r->BytesWritten = r->LastWriteSize = 0;
    RememberPath(path);
    r->Recording = 1;
    return 1;
}

// Streams go before the file that holds them, and the compressed stream before the one it wraps.
// Cleared handles make a second call do nothing.
void CloseAviStreams(AviRecorder *r)
{
    if (r->AudioStream) {
        AVIStreamRelease(r->AudioStream);
        r->AudioStream = nullptr;
    }
    if (r->CompressedStream) {
        AVIStreamRelease(r->CompressedStream);
        r->CompressedStream = nullptr;
    }
    if (r->VideoStream) {
        AVIStreamRelease(r->VideoStream);
        r->VideoStream = nullptr;
    }
    if (r->File) {
        AVIFileRelease(r->File);
        r->File = nullptr;
    }
}

void WriteAviVideoFrame(const void *frame, AviRecorder *r)
{
    if (!r || !r->Recording || !r->VideoOn)
        return;
    errno = 0;
    // The frame buffer must hold SizeImage bytes; the frame count doubles as the position in the
    // stream.
    if (Failed(AVIStreamWrite(r->CompressedStream, (int32)r->FrameCount, 1, frame, (int32)r->VideoFormat.SizeImage,
                              AVI_KEYFRAME, nullptr, &r->LastWriteSize) < 0)) {
        r->Recording = 0;
        return;
    }
    r->FrameCount++;
    r->BytesWritten += r->LastWriteSize;
    // Tested every 60 frames, so a file may pass the limit by that much video and its sound. The
    // default limit, 2,097,152,000, leaves about 50 million bytes before the signed 32-bit total
    // would overflow.
    if (r->FrameCount % 60 == 0 && r->BytesWritten > AviSplitBytes)
        SplitFile(r);
}

void WriteAviAudioSamples(const void *samples, int32 count, AviRecorder *r)
{
    if (!r || !r->Recording || !r->AudioOn)
        return;
    // count is in blocks covering all channels: 735 blocks of 4 bytes are 2940 bytes.
    const int32 bytes = count * r->AudioFormat.BlockAlign;
    errno = 0;
    int32 result = AVIStreamWrite(r->AudioStream, r->AppendAudio ? -1 : (int32)r->SampleCount, count, samples, bytes,
                                  0, nullptr, &r->LastWriteSize);
    // A library that counts a sound stream in its blocks, not in samples,
    // refuses every later block at its sample position: it takes them as
    // appended (start -1), from then on.
    if (result < 0 && !r->AppendAudio && r->SampleCount > 0) {
        // The retry clears errno, so the first refusal's reason is kept in case the second gives
        // none.
        const int first = errno;
        errno = 0;
        result = AVIStreamWrite(r->AudioStream, -1, count, samples, bytes, 0, nullptr, &r->LastWriteSize);
        // Appending becomes the rule only once it has worked.
        r->AppendAudio = result >= 0;
        if (result < 0 && !errno)
            errno = first;  // the retry's refusal said nothing of its own
    }
    if (Failed(result < 0)) {
        r->Recording = 0;
        return;
    }
    r->SampleCount += (uint32)count;
    r->BytesWritten += r->LastWriteSize;
}

void ConvertFrameForAvi(const AviSurface &source, const AviSurface &target, const int32 rect[4])
{
    const int32 w = rect[2] - rect[0], h = rect[3] - rect[1];
    // The target is cleared first: where the picture is smaller the AVI
    // shows black, never the bytes of an earlier frame.
    for (int32 y = 0; y < target.Height; y++)
        memset(target.Pixels + (size_t)y * target.Pitch, 0, (size_t)target.Width * 3);
    if (w <= 0 || h <= 0 || rect[0] < 0 || rect[1] < 0)
        return;
    // A 256-wide rectangle on a 512-wide source is halved by averaging pixel pairs; doubled height
    // instead skips every second row.
    const bool halve = 2 * w <= source.Width;
    const bool everySecond = source.Height >= 2 * h;
    const int32 outW = w < target.Width ? w : target.Width;
    const int32 outH = h < target.Height ? h : target.Height;
    // Centres the picture: 224 rows in a 240-row target start at row 8. A picture larger than the
    // target loses its right and bottom edges.
    uint8 *out = target.Pixels + (size_t)((target.Width - outW) / 2) * 3 + (size_t)((target.Height - outH) / 2) * target.Pitch;
    for (int32 i = 0; i < outH; i++, out += target.Pitch) {
        const int32 row = rect[1] + (everySecond ? 2 * i : i);
        if (row >= source.Height)
            continue;  // rows the frame does not have stay black
        // Pitch is in bytes, so the row offset is added before the cast to 16-bit pixels.
        const uint16 *src = (const uint16 *)(source.Pixels + (size_t)row * source.Pitch) + rect[0];
        // Columns past the frame's row stay black.
        const int32 available = halve ? (source.Width - rect[0]) / 2 : source.Width - rect[0];
        const int32 columns = outW < available ? outW : available;
        for (int32 x = 0; x < columns; x++) {
            if (halve) {
                uint32 ra, ga, ba, rb, gb, bb;
                DecomposePixel(src[2 * x], ra, ga, ba);
                DecomposePixel(src[2 * x + 1], rb, gb, bb);
                // Averaged before widening: 31 and 28 give 29, stored as 232. Bytes go out blue,
                // green, red.
                out[3 * x] = (uint8)(((ba + bb) / 2) << 3);
                out[3 * x + 1] = (uint8)(((ga + gb) / 2) << 3);
                out[3 * x + 2] = (uint8)(((ra + rb) / 2) << 3);
            } else {
                PixelToBgr5(src[x], out + 3 * x);
            }
        }
    }
}
