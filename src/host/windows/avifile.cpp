// The program's AVI calls on Windows: the system's AVI file library, so the
// user's installed codecs compress the video. Handles are the system's.
#include "avifile.h"
#include "vfwcalls.h"

#include <cstdlib>

// Stands between the program and the vfw wrappers: each call checks its arguments, recasts handles
// as plain pointers and, where it returns an AVI code, folds the wrapper's bool into AVI_OK or
// AVI_ERROR. The handles chain: a file is needed for a stream, and a stream with options for its
// compressed form. AVISaveOptions alone can answer without the system, as AviSaveOptionsChoice or
// the environment directs.
AviCompressionChoice AviSaveOptionsChoice = AviCompressionChoice::Ask;
bool (*AviAskUncompressed)() = nullptr;
uint64 AviFileSizeLimit = 0xFFFFFFFFull;

namespace {

void *System(AviFile file) { return reinterpret_cast<void *>(file); }
void *System(AviStream stream) { return reinterpret_cast<void *>(stream); }

}  // namespace

void AVIFileInit() { vfw::Init(); }
void AVIFileExit() { vfw::Exit(); }

int32 AVIFileOpenA(AviFile *file, const char *path, uint32 mode, const void *)
{
    if (!file)
        return AVI_ERROR;
    void *f = nullptr;
    // A null path skips the call and leaves f null, so the caller's handle is overwritten even on
    // failure and can't stay stale.
    const bool ok = path && vfw::OpenFile(&f, path, mode);
    *file = reinterpret_cast<AviFile>(f);
    return ok ? AVI_OK : AVI_ERROR;
}

int32 AVIFileCreateStreamA(AviFile file, AviStream *stream, const AviStreamInfo *info)
{
    if (!stream)
        return AVI_ERROR;
    void *s = nullptr;
    const bool ok = file && info && vfw::CreateStream(System(file), &s, info);
    *stream = reinterpret_cast<AviStream>(s);
    return ok ? AVI_OK : AVI_ERROR;
}

bool AVISaveOptions(void *window, uint32, int32 count, AviStream *streams, AviCompressOptions **options)
{
    if (count != 1 || !streams || !streams[0] || !options || !options[0])
        return false;
    // The runner, the tests and a program without message boxes choose
    // without the box.
    AviCompressionChoice choice = AviSaveOptionsChoice;
    // The environment turns only Ask into Uncompressed, and only in this local copy; a preset
    // Cancel still cancels.
    if (choice == AviCompressionChoice::Ask && getenv("TAMRIKOV_NO_MESSAGE_BOXES"))
        choice = AviCompressionChoice::Uncompressed;
    if (choice == AviCompressionChoice::Cancel)
        return false;
    if (choice == AviCompressionChoice::Uncompressed) {
        *options[0] = AviCompressOptions{};
        // With the rest cleared, Handler is 0, which vfw::MakeCompressed turns into uncompressed
        // frames.
        options[0]->Type = AviFourCc("vids");
        return true;
    }
    return vfw::ChooseCompression(window, System(streams[0]), options[0]);
}

int32 AVIMakeCompressedStream(AviStream *compressed, AviStream source, const AviCompressOptions *options,
                              const void *)
{
    if (!compressed)
        return AVI_ERROR;
    void *s = nullptr;
    const bool ok = source && options && vfw::MakeCompressed(&s, System(source), options);
    *compressed = reinterpret_cast<AviStream>(s);
    return ok ? AVI_OK : AVI_ERROR;
}

int32 AVIStreamSetFormat(AviStream stream, int32 position, const void *format, int32 size)
{
    return stream && format && size > 0 && vfw::SetFormat(System(stream), position, format, size) ? AVI_OK
                                                                                                 : AVI_ERROR;
}

int32 AVIStreamWrite(AviStream stream, int32 start, int32 samples, const void *data, int32 bytes, uint32 flags,
                     int32 *samplesWritten, int32 *bytesWritten)
{
    // A null stream or data returns before the two counts are touched; once vfw::Write runs, a
    // failure sets them to 0.
    return stream && data && vfw::Write(System(stream), start, samples, data, bytes, flags, samplesWritten, bytesWritten)
               ? AVI_OK
               : AVI_ERROR;
}

// A null handle gives 0 without reaching the system, so cleanup after a failed create can call
// this unconditionally.
uint32 AVIStreamRelease(AviStream stream) { return stream ? vfw::ReleaseStream(System(stream)) : 0; }

uint32 AVIFileRelease(AviFile file) { return file ? vfw::ReleaseFile(System(file)) : 0; }
