// The AVI file library as a RIFF writer: "hdrl" with one "strl" per stream,
// "movi" with the samples as written, "idx1". The headers are known only at
// the end, so their room is reserved at the first write and they are filled
// in when the file is released.
#include "avifile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Writes an AVI to disk one chunk at a time, from a file record that owns its stream records. A
// caller opens the file, creates the streams and sets their formats before the first
// AVIStreamWrite, because that write fixes the size of the headers. A successful write appends a
// chunk, remembers its index entry and updates the stream's length and largest chunk.
// AVIFileRelease then appends the index, writes the headers again over the first ones with the
// final figures, and frees the records. A failed disk write sets Failed, which blocks later writes
// through WriteAt.
AviCompressionChoice AviSaveOptionsChoice = AviCompressionChoice::Ask;
bool (*AviAskUncompressed)() = nullptr;
// RIFF sizes and index offsets are 32-bit fields, so a larger limit would let them wrap.
uint64 AviFileSizeLimit = 0xFFFFFFFFull;

namespace {

// Bounds the Streams array; AVIFileCreateStreamA refuses a stream beyond it.
constexpr uint32 MAX_STREAMS = 2;

struct IndexEntry {
    uint32 ChunkId, Flags, Offset, Size;
};

}  // namespace

struct AviStreamRecord {
    // Null in a compressed stream, which belongs to no file's Streams and is freed by
    // AVIStreamRelease.
    AviFileRecord *File;
    AviStreamRecord *Source;        // a compressed stream writes through its source
    uint32 Number;
    // Length counts the samples written so far and is also the only start position the next write
    // accepts.
    AviStreamInfo Info;
    uint8 Format[64];
    uint32 FormatSize;
    // Largest chunk payload so far, without its 8-byte head or pad byte.
    uint32 MaxChunk;
};

struct AviFileRecord {
    std::FILE *File;
    // Never cleared once set, so a file with a broken write is not written any further.
    bool Failed;
    bool Started;                   // the header room and "movi" are written
    uint32 StreamCount;
    AviStreamRecord *Streams[MAX_STREAMS];
    uint64 HeaderBytes;             // from the file's start to the "movi" list's data
    uint64 Size;                    // bytes in the file so far
    std::vector<IndexEntry> Index;
};

namespace {

void Put32(std::vector<uint8> &out, uint32 v)
{
    // Low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
    const uint8 b[4] = {(uint8)v, (uint8)(v >> 8), (uint8)(v >> 16), (uint8)(v >> 24)};
    out.insert(out.end(), b, b + 4);
}

void PutId(std::vector<uint8> &out, const char (&id)[5]) { Put32(out, AviFourCc(id)); }

void PutBytes(std::vector<uint8> &out, const void *data, size_t size)
{
    out.insert(out.end(), (const uint8 *)data, (const uint8 *)data + size);
}

// Fills in a list or chunk size reserved at `at`.
void PatchSize(std::vector<uint8> &out, size_t at)
{
    // The size covers what follows the field itself. With the field at 16 and 100 bytes in the
    // buffer, it becomes 100 - 16 - 4 = 80.
    WriteLe32(&out[at], (uint32)(out.size() - at - 4));
}

const AviStreamRecord *FindStream(const AviFileRecord &f, uint32 type)
{
    for (uint32 i = 0; i < f.StreamCount; i++)
        if (f.Streams[i]->Info.Type == type)
            return f.Streams[i];
    return nullptr;
}

// RIFF "AVI " up to and including the "movi" list header; sizes from the
// state of the file (zero-length before any write).
std::vector<uint8> BuildHeaders(const AviFileRecord &f)
{
    std::vector<uint8> h;
    PutId(h, "RIFF");
    Put32(h, 0);
    PutId(h, "AVI ");
    PutId(h, "LIST");
    const size_t hdrl = h.size();
    Put32(h, 0);
    PutId(h, "hdrl");

    const AviStreamRecord *video = FindStream(f, AviFourCc("vids"));
    // Stays all zero when there is no video stream or its format is shorter than this header, so
    // width and height are then written as 0.
    AviBitmapInfoHeader frame{};
    if (video && video->FormatSize >= sizeof frame)
        memcpy(&frame, video->Format, sizeof frame);
    PutId(h, "avih");
    Put32(h, 56);
    const uint32 rate = video ? video->Info.Rate : 0, scale = video ? video->Info.Scale : 0;
    // Rate / Scale is frames a second: Rate 15 and Scale 1 give 66666. The product is taken in 64
    // bits because 1000000 * scale can pass 32 bits.
    Put32(h, rate ? (uint32)((uint64)1000000 * scale / rate) : 0);     // microseconds a frame
    uint64 bytesPerSecond = 0;
    for (uint32 i = 0; i < f.StreamCount; i++) {
        const AviStreamInfo &s = f.Streams[i]->Info;
        // A zero Scale is skipped and a zero SampleSize counts as 1, so neither divides by zero.
        if (s.Scale)
            bytesPerSecond += (uint64)f.Streams[i]->MaxChunk * s.Rate / s.Scale / (s.SampleSize ? s.SampleSize : 1);
    }
    Put32(h, (uint32)(bytesPerSecond > 0xFFFFFFFFu ? 0xFFFFFFFFu : bytesPerSecond));
    Put32(h, 0);
    Put32(h, 0x10);                                 // has an index
    Put32(h, video ? video->Info.Length : 0);
    Put32(h, 0);
    Put32(h, f.StreamCount);
    uint32 largest = 0;
    for (uint32 i = 0; i < f.StreamCount; i++)
        largest = f.Streams[i]->MaxChunk > largest ? f.Streams[i]->MaxChunk : largest;
    Put32(h, largest);
    Put32(h, (uint32)frame.Width);
    // A bitmap height may be negative to mark top-down rows; the header takes its magnitude.
    Put32(h, (uint32)(frame.Height < 0 ? -frame.Height : frame.Height));
    for (int i = 0; i < 4; i++)
        Put32(h, 0);

    for (uint32 i = 0; i < f.StreamCount; i++) {
        const AviStreamRecord &s = *f.Streams[i];
        PutId(h, "LIST");
        const size_t strl = h.size();
        Put32(h, 0);
        PutId(h, "strl");
        PutId(h, "strh");
        Put32(h, 56);
        Put32(h, s.Info.Type);
        Put32(h, s.Info.Handler);
        Put32(h, s.Info.Flags);
        // Two 16-bit fields in one word: priority 1 and language 9 give 0x00090001.
        Put32(h, (uint32)s.Info.Priority | (uint32)s.Info.Language << 16);
        Put32(h, s.Info.InitialFrames);
        Put32(h, s.Info.Scale);
        Put32(h, s.Info.Rate);
        Put32(h, s.Info.Start);
        Put32(h, s.Info.Length);
        Put32(h, s.MaxChunk > s.Info.SuggestedBufferSize ? s.MaxChunk : s.Info.SuggestedBufferSize);
        Put32(h, (uint32)s.Info.Quality);
        Put32(h, s.Info.SampleSize);
        if (s.Info.Type == AviFourCc("vids")) {
            // The frame rectangle is four 16-bit values: left and top are 0, then right and
            // bottom. A 320 x 240 picture gives 0x00F00140.
            Put32(h, 0);
            Put32(h, (uint32)(uint16)frame.Width | (uint32)(uint16)(frame.Height < 0 ? -frame.Height : frame.Height)
                                                      << 16);
        } else {
            Put32(h, 0);
            Put32(h, 0);
        }
        PutId(h, "strf");
        Put32(h, s.FormatSize);
        PutBytes(h, s.Format, s.FormatSize);
        // RIFF chunks start on even offsets. The pad byte is left out of the "strf" size but
        // counted in the "strl" size, which is patched afterwards.
        if (s.FormatSize & 1)
            h.push_back(0);
        PatchSize(h, strl);
    }
    PatchSize(h, hdrl);
    // These must stay the last 12 bytes: AVIFileRelease finds the list's size field 8 bytes before
    // the end.
    PutId(h, "LIST");
    Put32(h, 0);
    PutId(h, "movi");
    return h;
}

bool WriteAt(AviFileRecord &f, uint64 at, const void *data, size_t size)
{
    // Failed is tested first, so after one error the file is neither moved nor written again.
    if (f.Failed || fseeko(f.File, (off_t)at, SEEK_SET) != 0 || fwrite(data, 1, size, f.File) != size)
        f.Failed = true;
    return !f.Failed;
}

// What the file would be with one more chunk of this size: the chunk, its
// index entry and the index's own header.
uint64 SizeWith(const AviFileRecord &f, uint64 chunkBytes)
{
    // Odd payloads are rounded up to even. With Size 224, no entries yet and a 5-byte chunk: 224 +
    // 8 + 6 + 8 + 16 = 262.
    return f.Size + 8 + ((chunkBytes + 1) & ~1ull) + 8 + 16 * ((uint64)f.Index.size() + 1);
}

uint32 ChunkId(const AviStreamRecord &s)
{
    const char *suffix = s.Info.Type == AviFourCc("vids") ? "db" : "wb";
    // Packed so that Put32 or WriteLe32 writes the characters in reading order: video stream 0
    // becomes "00db", and a non-video stream 1 becomes "01wb".
    return (uint32)('0' + s.Number / 10) | (uint32)('0' + s.Number % 10) << 8 | (uint32)(uint8)suffix[0] << 16 |
           (uint32)(uint8)suffix[1] << 24;
}

}  // namespace

void AVIFileInit() {}
void AVIFileExit() {}

int32 AVIFileOpenA(AviFile *file, const char *path, uint32 mode, const void *)
{
    if (!file)
        return AVI_ERROR;
    *file = nullptr;
    if (!path || mode != AVI_MODE_CREATE_WRITE)
        return AVI_ERROR;
    // The braces zero the record, so Failed and Started begin false and the sizes and stream count
    // at 0.
    AviFileRecord *f = new (std::nothrow) AviFileRecord{};
    if (!f)
        return AVI_ERROR;
    // Truncates a file that already exists at this path.
    f->File = std::fopen(path, "wb");
    if (!f->File) {
        delete f;
        return AVI_ERROR;
    }
    *file = f;
    return AVI_OK;
}

int32 AVIFileCreateStreamA(AviFile file, AviStream *stream, const AviStreamInfo *info)
{
    if (!stream)
        return AVI_ERROR;
    *stream = nullptr;
    // A stream added after the first write would need more header room than was reserved.
    if (!file || !info || file->Started || file->StreamCount >= MAX_STREAMS)
        return AVI_ERROR;
    AviStreamRecord *s = new (std::nothrow) AviStreamRecord{};
    if (!s)
        return AVI_ERROR;
    s->File = file;
    // The number is the stream's place in Streams and becomes the digits of its chunk ids.
    s->Number = file->StreamCount;
    s->Info = *info;
    // The caller's length is dropped, because AVIStreamWrite counts the samples itself.
    s->Info.Length = 0;
    file->Streams[file->StreamCount++] = s;
    *stream = s;
    return AVI_OK;
}

bool AVISaveOptions(void *, uint32, int32 count, AviStream *streams, AviCompressOptions **options)
{
    if (count < 1 || !streams || !options)
        return false;
    bool uncompressed = AviSaveOptionsChoice == AviCompressionChoice::Uncompressed;
    // With no callback installed, Ask counts as a yes.
    if (AviSaveOptionsChoice == AviCompressionChoice::Ask)
        uncompressed = AviAskUncompressed ? AviAskUncompressed() : true;
    if (!uncompressed)
        return false;
    for (int32 i = 0; i < count; i++)
        if (options[i]) {
            *options[i] = AviCompressOptions{};
            options[i]->Type = AviFourCc("vids");
        }
    return true;
}

int32 AVIMakeCompressedStream(AviStream *compressed, AviStream source, const AviCompressOptions *options,
                              const void *)
{
    if (!compressed)
        return AVI_ERROR;
    *compressed = nullptr;
    // Uncompressed frames are the one form this library writes.
    if (!source || !options || options->Handler != 0)
        return AVI_ERROR;
    AviStreamRecord *s = new (std::nothrow) AviStreamRecord{};
    if (!s)
        return AVI_ERROR;
    // Borrows the source without owning it: releasing this record leaves the source alone, and the
    // source must outlive any use of it.
    s->Source = source;
    *compressed = s;
    return AVI_OK;
}

int32 AVIStreamSetFormat(AviStream stream, int32 position, const void *format, int32 size)
{
    if (stream && stream->Source)
        stream = stream->Source;
    // The format has to fit the fixed array and come before the first write, or the headers would
    // change size.
    if (!stream || !stream->File || position != 0 || !format || size <= 0 ||
        (uint32)size > sizeof stream->Format || stream->File->Started)
        return AVI_ERROR;
    memcpy(stream->Format, format, (size_t)size);
    stream->FormatSize = (uint32)size;
    return AVI_OK;
}

int32 AVIStreamWrite(AviStream stream, int32 start, int32 samples, const void *data, int32 bytes, uint32 flags,
                     int32 *samplesWritten, int32 *bytesWritten)
{
    if (stream && stream->Source)
        stream = stream->Source;
    if (!stream || !stream->File || start < 0 || samples < 0 || bytes < 0 || (bytes && !data))
        return AVI_ERROR;
    AviFileRecord &f = *stream->File;
    // Samples are only appended: after 10 samples the next start must be 10, so gaps and rewrites
    // are refused.
    if (f.Failed || (uint32)start != stream->Info.Length)
        return AVI_ERROR;
    // Done before the size check below, which needs Size to include the headers.
    if (!f.Started) {
        const std::vector<uint8> headers = BuildHeaders(f);
        if (!WriteAt(f, 0, headers.data(), headers.size()))
            return AVI_ERROR;
        f.HeaderBytes = f.Size = headers.size();
        f.Started = true;
    }
    // Refused before any byte of the chunk is written and without setting Failed, so the file can
    // still be finished with the chunks it has.
    if (SizeWith(f, (uint64)bytes) > AviFileSizeLimit) {
        errno = EFBIG;  // as the system says of a file grown past its limit
        return AVI_ERROR;
    }
    // Taken while Size is still the chunk's start. Offsets count from the "movi" id, the last 4
    // header bytes, so the first chunk has offset 4.
    const IndexEntry entry{ChunkId(*stream), flags & AVI_KEYFRAME, (uint32)(f.Size - (f.HeaderBytes - 4)),
                           (uint32)bytes};
    uint8 head[8];
    WriteLe32(head, entry.ChunkId);
    WriteLe32(head + 4, (uint32)bytes);
    const uint8 pad = 0;
    // WriteAt leaves the position just after the head, so the payload and pad byte follow without
    // another seek.
    if (!WriteAt(f, f.Size, head, 8) || fwrite(data, 1, (size_t)bytes, f.File) != (size_t)bytes ||
        ((bytes & 1) && fwrite(&pad, 1, 1, f.File) != 1)) {
        f.Failed = true;
        return AVI_ERROR;
    }
    f.Index.push_back(entry);
    // Advances past the pad byte too: 5 bytes of data add 8 + 6 = 14.
    f.Size += 8 + (((uint64)bytes + 1) & ~1ull);
    stream->Info.Length += (uint32)samples;
    stream->MaxChunk = (uint32)bytes > stream->MaxChunk ? (uint32)bytes : stream->MaxChunk;
    if (samplesWritten)
        *samplesWritten = samples;
    // Counts the chunk head but not the pad byte.
    if (bytesWritten)
        *bytesWritten = bytes + 8;
    return AVI_OK;
}

uint32 AVIStreamRelease(AviStream stream)
{
    // A file's own streams live until the file is released: its headers
    // need them.
    if (stream && stream->Source)
        delete stream;
    return 0;
}

// Finishes the file and frees it with its own streams, so their handles must not be used
// afterwards. Compressed streams still need their own AVIStreamRelease.
uint32 AVIFileRelease(AviFile file)
{
    if (!file)
        return 0;
    AviFileRecord &f = *file;
    // A file with no samples still gets its headers, followed by an empty index.
    if (!f.Started) {
        const std::vector<uint8> headers = BuildHeaders(f);
        if (WriteAt(f, 0, headers.data(), headers.size()))
            f.HeaderBytes = f.Size = headers.size();
    }
    std::vector<uint8> index;
    PutId(index, "idx1");
    Put32(index, (uint32)(16 * f.Index.size()));
    for (const IndexEntry &e : f.Index) {
        Put32(index, e.ChunkId);
        Put32(index, e.Flags);
        Put32(index, e.Offset);
        Put32(index, e.Size);
    }
    // Kept before the index is added, because "idx1" lies after the "movi" list and not inside it.
    const uint64 moviEnd = f.Size;
    if (WriteAt(f, f.Size, index.data(), index.size()))
        f.Size += index.size();
    std::vector<uint8> headers = BuildHeaders(f);
    // The RIFF size leaves out its own id and size field, 8 bytes together.
    WriteLe32(&headers[4], (uint32)(f.Size - 8));
    // Counts from the "movi" id, so a list without chunks has size 4.
    WriteLe32(&headers[headers.size() - 8], (uint32)(moviEnd - (f.HeaderBytes - 4)));
    // The sizes differ when the first header write failed, since HeaderBytes is then 0. Longer
    // headers would overwrite the samples.
    if (headers.size() == f.HeaderBytes)
        WriteAt(f, 0, headers.data(), headers.size());
    fclose(f.File);
    for (uint32 i = 0; i < f.StreamCount; i++)
        delete f.Streams[i];
    delete file;
    return 0;
}
