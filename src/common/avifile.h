// The AVI file library the recorder writes through: files of streams, each
// with a format and numbered samples. The platform layer provides it (on
// Linux our own RIFF writer: uncompressed frames and PCM sound).
#pragma once
#include "port.h"

#pragma pack(push, 1)
// The frame format: 40 bytes as stored in a video stream's format chunk.
struct AviBitmapInfoHeader {
    uint32 Size;
    int32 Width, Height;        // positive height: rows bottom-up
    uint16 Planes, BitCount;
    uint32 Compression, SizeImage;
    int32 XPelsPerMeter, YPelsPerMeter;
    uint32 ClrUsed, ClrImportant;
};
// The sound format: 18 bytes as stored in an audio stream's format chunk.
struct AviWaveFormat {
    uint16 FormatTag, Channels;
    uint32 SamplesPerSec, AvgBytesPerSec;
    uint16 BlockAlign, BitsPerSample, ExtraSize;
};
#pragma pack(pop)
static_assert(sizeof(AviBitmapInfoHeader) == 40 && sizeof(AviWaveFormat) == 18);

constexpr uint32 AviFourCc(const char (&text)[5])
{
    return (uint32)(uint8)text[0] | (uint32)(uint8)text[1] << 8 | (uint32)(uint8)text[2] << 16 |
           (uint32)(uint8)text[3] << 24;
}

// A stream's header.
struct AviStreamInfo {
    uint32 Type, Handler, Flags, Caps;
    uint16 Priority, Language;
    uint32 Scale, Rate, Start, Length, InitialFrames, SuggestedBufferSize;
    int32 Quality;
    uint32 SampleSize;
    int32 Frame[4];
    uint32 EditCount, FormatChangeCount;
    char Name[64];
};
static_assert(sizeof(AviStreamInfo) == 140);

// The compression the user chose for a video stream: 0 in Handler is
// uncompressed frames, the one choice this library offers.
struct AviCompressOptions {
    uint32 Type, Handler, KeyFrameEvery, Quality, BytesPerSecond, Flags;
    uint32 FormatSize, ParmsSize, InterleaveEvery;
};

struct AviFileRecord;
struct AviStreamRecord;
typedef AviFileRecord *AviFile;
typedef AviStreamRecord *AviStream;

constexpr uint32 AVI_MODE_CREATE_WRITE = 0x1001;
constexpr uint32 AVI_KEYFRAME = 0x10;
// Results: 0 success, negative failure.
constexpr int32 AVI_OK = 0;
constexpr int32 AVI_ERROR = -1;

void AVIFileInit();
void AVIFileExit();
int32 AVIFileOpenA(AviFile *file, const char *path, uint32 mode, const void *handler);
int32 AVIFileCreateStreamA(AviFile file, AviStream *stream, const AviStreamInfo *info);
// Asks for the compression of the streams; false when the user cancelled.
bool AVISaveOptions(void *window, uint32 flags, int32 count, AviStream *streams, AviCompressOptions **options);
int32 AVIMakeCompressedStream(AviStream *compressed, AviStream source, const AviCompressOptions *options,
                              const void *handler);
int32 AVIStreamSetFormat(AviStream stream, int32 position, const void *format, int32 size);
int32 AVIStreamWrite(AviStream stream, int32 start, int32 samples, const void *data, int32 bytes, uint32 flags,
                     int32 *samplesWritten, int32 *bytesWritten);
uint32 AVIStreamRelease(AviStream stream);
// Releasing the file finishes it: index, headers and sizes.
uint32 AVIFileRelease(AviFile file);

// What AVISaveOptions answers: ask the user (the program's choice box), or
// the choice given here without asking (the runner and the tests).
enum class AviCompressionChoice : uint8 { Ask, Uncompressed, Cancel };
extern AviCompressionChoice AviSaveOptionsChoice;
// The box the program shows for Ask; null: uncompressed without asking.
extern bool (*AviAskUncompressed)();
// The largest file the writer makes (RIFF sizes are 32-bit); a write that
// would pass it fails. Lowered by tests.
extern uint64 AviFileSizeLimit;
