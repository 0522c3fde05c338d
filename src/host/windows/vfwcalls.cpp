// The system's AVI file library behind the program's AVI calls.
#include "vfwcalls.h"

#include <windows.h>
#include <vfw.h>

#include <cerrno>
#include <cstring>

// Carries each wrapper call to the system's AVI library, converting plain pointers and the
// program's structs to system types and most results to a bool, with the reason in errno. Chosen
// and HaveChosen are the shared state: ChooseCompression fills them, MakeCompressed borrows the
// codec buffers they hold, and Exit frees them. A stream that needs the codec's state must
// therefore be made before Exit.
static_assert(sizeof(AVISTREAMINFOA) == sizeof(AviStreamInfo), "the stream header as the system has it");

namespace {

// The user's last choice, with the codec's own state, kept for the parts of
// a split recording and as the box's starting point.
AVICOMPRESSOPTIONS Chosen{};
bool HaveChosen = false;

void ForgetChoice()
{
    // AVISaveOptionsFree releases the format and parameter buffers inside Chosen; clearing it
    // afterwards drops the dead pointers, so a second call frees nothing.
    if (HaveChosen) {
        LPAVICOMPRESSOPTIONS list[1] = {&Chosen};
        AVISaveOptionsFree(1, list);
    }
    Chosen = AVICOMPRESSOPTIONS{};
    HaveChosen = false;
}

// A call's result; a failure leaves its reason in errno, as the C
// library's calls do, for the message that says why a recording stopped.
bool Succeeded(HRESULT result)
{
    if (result == AVIERR_OK)
        return true;
    switch (result) {
    case AVIERR_MEMORY: errno = ENOMEM; break;
    case AVIERR_READONLY: errno = EACCES; break;
    case AVIERR_FILEOPEN:
    case AVIERR_FILEWRITE:
        // These two codes don't say why the file failed, so the thread's last error is read before
        // another system call can replace it. A full disk during a write thus becomes ENOSPC, and
        // an unlisted cause EIO.
        switch (GetLastError()) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: errno = EACCES; break;
        default: errno = EIO; break;
        }
        break;
    case AVIERR_FILEREAD:
    case AVIERR_INTERNAL:
    case AVIERR_ERROR: errno = EIO; break;
    default: errno = EINVAL; break;  // a refused request: its parameters, format or compressor
    }
    return false;
}

}  // namespace

namespace vfw {

void Init() { AVIFileInit(); }

void Exit()
{
    // Must precede AVIFileExit, because freeing the buffers is itself a call into the library.
    ForgetChoice();
    AVIFileExit();
}

bool OpenFile(void **file, const char *path, uint32 mode)
{
    PAVIFILE f = nullptr;
    const bool ok = Succeeded(AVIFileOpenA(&f, path, mode, nullptr)) && f;
    *file = ok ? f : nullptr;
    return ok;
}

bool CreateStream(void *file, void **stream, const AviStreamInfo *info)
{
    AVISTREAMINFOA header;
    // The size assertion above makes this fill the whole header without reading past info.
    std::memcpy(&header, info, sizeof header);
    PAVISTREAM s = nullptr;
    const bool ok = Succeeded(AVIFileCreateStreamA((PAVIFILE)file, &s, &header)) && s;
    *stream = ok ? s : nullptr;
    return ok;
}

bool ChooseCompression(void *window, void *stream, AviCompressOptions *options)
{
    HWND owner = window ? (HWND)window : GetActiveWindow();
    PAVISTREAM streams[1] = {(PAVISTREAM)stream};
    LPAVICOMPRESSOPTIONS list[1] = {&Chosen};
    // Later calls keep the accepted choice, type included, for the box to open on.
    if (!HaveChosen)
        Chosen.fccType = streamtypeVIDEO;
    if (!AVISaveOptions(owner, 0, 1, streams, list))
        return false;
    // Reached only on acceptance, so a cancel leaves this flag and the caller's options alone. The
    // nine values below go by position and must follow the field order of AviCompressOptions; the
    // buffer pointers stay behind in Chosen.
    HaveChosen = true;
    *options = AviCompressOptions{Chosen.fccType,         Chosen.fccHandler, Chosen.dwKeyFrameEvery,
                                  Chosen.dwQuality,       Chosen.dwBytesPerSecond, Chosen.dwFlags,
                                  (uint32)Chosen.cbFormat, (uint32)Chosen.cbParms,  Chosen.dwInterleaveEvery};
    return true;
}

bool MakeCompressed(void **compressed, void *source, const AviCompressOptions *options)
{
    AVICOMPRESSOPTIONS real{};
    real.fccType = streamtypeVIDEO;
    real.fccHandler = options->Handler ? options->Handler : comptypeDIB;
    real.dwKeyFrameEvery = options->KeyFrameEvery;
    real.dwQuality = options->Quality;
    real.dwBytesPerSecond = options->BytesPerSecond;
    real.dwFlags = options->Flags;
    real.dwInterleaveEvery = options->InterleaveEvery;
    // The codec's own state comes with the choice it belongs to.
    if (HaveChosen && options->Handler && options->Handler == Chosen.fccHandler) {
        // Only pointers are copied, so Chosen still owns the buffers and real must not be freed.
        // The sizes come from Chosen too, to match them.
        real.lpFormat = Chosen.lpFormat;
        real.cbFormat = Chosen.cbFormat;
        real.lpParms = Chosen.lpParms;
        real.cbParms = Chosen.cbParms;
    }
    PAVISTREAM s = nullptr;
    const bool ok = Succeeded(AVIMakeCompressedStream(&s, (PAVISTREAM)source, &real, nullptr)) && s;
    *compressed = ok ? s : nullptr;
    return ok;
}

bool SetFormat(void *stream, int32 position, const void *format, int32 size)
{
    return Succeeded(AVIStreamSetFormat((PAVISTREAM)stream, position, (LPVOID)format, size));
}

bool Write(void *stream, int32 start, int32 samples, const void *data, int32 bytes, uint32 flags,
           int32 *samplesWritten, int32 *bytesWritten)
{
    // The library reports into locals, so either caller pointer may be null.
    LONG s = 0, b = 0;
    const bool ok = Succeeded(AVIStreamWrite((PAVISTREAM)stream, start, samples, (LPVOID)data, bytes, flags, &s, &b));
    if (samplesWritten)
        *samplesWritten = ok ? (int32)s : 0;
    if (bytesWritten)
        *bytesWritten = ok ? (int32)b : 0;
    return ok;
}

uint32 ReleaseStream(void *stream) { return (uint32)AVIStreamRelease((PAVISTREAM)stream); }

uint32 ReleaseFile(void *file) { return (uint32)AVIFileRelease((PAVIFILE)file); }

}  // namespace vfw
