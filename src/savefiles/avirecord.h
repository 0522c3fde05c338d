// The AVI recorder: presented frames (24-bit, bottom-up) and the emulated
// sound written through the AVI file library, continued in numbered files
// ("_part2", "_part3" ...) when a file nears 2 GB.
#pragma once
#include "avifile.h"
#include "port.h"

struct AviRecorder {
    uint8 Recording;                // writes go through; cleared by a failed write
    uint32 Rate, Scale;             // frames per second = Rate / Scale
    uint8 VideoOn;
    AviBitmapInfoHeader VideoFormat;
    uint8 AudioOn;
    AviWaveFormat AudioFormat;
    AviStreamInfo VideoInfo, AudioInfo;
    AviFile File;
    AviStream VideoStream, AudioStream, CompressedStream;
    AviCompressOptions Options;
    AviCompressOptions *OptionsPointer;
    uint32 FrameCount, SampleCount;
    int32 BytesWritten;
    int32 LastWriteSize;
    uint8 AppendAudio;              // the library takes sound only as appended (start -1)
};

// Why the last start or write failed: an errno value; 0 when the user
// cancelled the compression choice.
extern int AviError;

// Where a recording continues in the next file; a test lowers it.
extern int32 AviSplitBytes;
constexpr int32 AVI_SPLIT_BYTES = 0x7D000000;

bool CreateAviRecorder(AviRecorder **recorder);
void DestroyAviRecorder(AviRecorder **recorder);
void SetAviFrameRate(uint32 rate, uint32 scale, AviRecorder *recorder);
void SetAviVideoFormat(const AviBitmapInfoHeader *format, AviRecorder *recorder);
void SetAviAudioFormat(const AviWaveFormat *format, AviRecorder *recorder);
int GetAviVideoFormat(const AviRecorder *recorder, AviBitmapInfoHeader *format);
int GetAviAudioFormat(const AviRecorder *recorder, AviWaveFormat *format);
int OpenAviFile(const char *path, AviRecorder *recorder);
void CloseAviStreams(AviRecorder *recorder);
void WriteAviVideoFrame(const void *frame, AviRecorder *recorder);
void WriteAviAudioSamples(const void *samples, int32 count, AviRecorder *recorder);

// A surface of 16-bit pixels (source) or of blue-green-red bytes (target).
struct AviSurface {
    uint8 *Pixels;
    int32 Pitch;                    // bytes
    int32 Width, Height;
};
// Converts the source's rectangle (left, top, right, bottom) into the
// target, centred, halving a double-width or double-height source; the
// target's parts the picture does not cover are black.
void ConvertFrameForAvi(const AviSurface &source, const AviSurface &target, const int32 rect[4]);
