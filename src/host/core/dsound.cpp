// Sound output. A secondary buffer is a ring of bytes that the backend's
// device plays in a loop from its play cursor. Lock hands out a staging copy
// of the region, and Unlock copies it into the ring under the device lock, so
// the device thread never reads bytes the program is writing.
#include "hostcore.h"

#include "dsound.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

struct IDirectSound8 {
    HWND Window;
    ULONG References;
};

struct IDirectSoundBuffer {
    bool Primary;
    WAVEFORMATEX Format;
    std::vector<uint8_t> Ring;      // under DeviceLock
    std::vector<uint8_t> Staging;   // the writer's own
    DWORD Play;                     // under DeviceLock
    bool Playing;                   // under DeviceLock
    bool Locked;
    // The device would not open for this buffer (under DeviceLock). Its
    // owner calls Play at every refill while it is stopped; the device is
    // asked again only for a new buffer (new sound settings or format), so
    // the backend says its failure once, not a few hundred times a second.
    bool OpenFailed;
    ULONG References;
};

namespace {

std::mutex DeviceLock;
IDirectSoundBuffer *Playing;   // the buffer the device plays; under DeviceLock
WAVEFORMATEX DeviceFormat;     // of the open device
bool DeviceOpen;

bool SameFormat(const WAVEFORMATEX &a, const WAVEFORMATEX &b)
{
    return a.nChannels == b.nChannels && a.nSamplesPerSec == b.nSamplesPerSec && a.wBitsPerSample == b.wBitsPerSample;
}

bool ValidFormat(const WAVEFORMATEX *f)
{
    return f && f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
           (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) && f->nSamplesPerSec >= 1000 &&
           f->nSamplesPerSec <= 192000 && f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8;
}

}  // namespace

void HostAudioPull(uint8_t *out, uint32_t bytes)
{
    std::lock_guard<std::mutex> guard(DeviceLock);
    IDirectSoundBuffer *b = Playing;
    if (!b || !b->Playing || b->Ring.empty()) {
        memset(out, DeviceFormat.wBitsPerSample == 8 ? 128 : 0, bytes);
        return;
    }
    const uint32_t size = (uint32_t)b->Ring.size();
    while (bytes > 0) {
        const uint32_t n = std::min(bytes, size - b->Play);
        memcpy(out, b->Ring.data() + b->Play, n);
        out += n;
        bytes -= n;
        b->Play = (b->Play + n) % size;
    }
}

void HostAudioDeviceFailed()
{
    std::lock_guard<std::mutex> guard(DeviceLock);
    if (Playing)
        Playing->Playing = false;
    Playing = nullptr;
    DeviceOpen = false;
}

HRESULT WINAPI DirectSoundCreate8(const GUID *, LPDIRECTSOUND8 *out, IUnknown *)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (!BackendAudioAvailable())
        return DSERR_NODRIVER;
    *out = new IDirectSound8{nullptr, 1};
    return DS_OK;
}

HRESULT IDirectSound8_SetCooperativeLevel(IDirectSound8 *ds, HWND window, DWORD)
{
    if (!ds)
        return DSERR_INVALIDPARAM;
    ds->Window = window;
    return DS_OK;
}

HRESULT IDirectSound8_CreateSoundBuffer(IDirectSound8 *ds, LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER *out, IUnknown *)
{
    if (!ds || !desc || !out)
        return DSERR_INVALIDPARAM;
    *out = nullptr;
    IDirectSoundBuffer *b = new IDirectSoundBuffer{};
    b->References = 1;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        b->Primary = true;
        b->Format = WAVEFORMATEX{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    } else {
        if (!ValidFormat(desc->lpwfxFormat) || desc->dwBufferBytes < 4 || desc->dwBufferBytes > (1u << 24) ||
            desc->dwBufferBytes % desc->lpwfxFormat->nBlockAlign) {
            delete b;
            return DSERR_INVALIDPARAM;
        }
        b->Format = *desc->lpwfxFormat;
        b->Ring.assign(desc->dwBufferBytes, b->Format.wBitsPerSample == 8 ? 128 : 0);
        b->Staging = b->Ring;
    }
    *out = b;
    return DS_OK;
}

ULONG IDirectSound8_Release(IDirectSound8 *ds)
{
    if (!ds)
        return 0;
    const ULONG left = --ds->References;
    if (!left) {
        bool close;
        {
            std::lock_guard<std::mutex> guard(DeviceLock);
            close = DeviceOpen;
            DeviceOpen = false;
            Playing = nullptr;
        }
        // The device thread takes the lock, so it is closed without it.
        if (close)
            BackendCloseAudio();
        delete ds;
    }
    return left;
}

HRESULT IDirectSoundBuffer_SetFormat(IDirectSoundBuffer *b, LPCWAVEFORMATEX format)
{
    if (!b || !b->Primary || !ValidFormat(format))
        return DSERR_INVALIDPARAM;
    b->Format = *format;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Play(IDirectSoundBuffer *b, DWORD, DWORD, DWORD)
{
    if (!b)
        return DSERR_INVALIDPARAM;
    if (b->Primary)
        return DS_OK;
    std::unique_lock<std::mutex> lock(DeviceLock);
    if (b->OpenFailed)
        return DSERR_NODRIVER;
    if (!DeviceOpen || !SameFormat(DeviceFormat, b->Format)) {
        const bool close = DeviceOpen;
        DeviceOpen = false;
        Playing = nullptr;
        // The device thread calls HostAudioPull, which takes the lock.
        lock.unlock();
        if (close)
            BackendCloseAudio();
        const bool opened = BackendOpenAudio(b->Format);
        lock.lock();
        if (!opened) {
            b->OpenFailed = true;
            return DSERR_NODRIVER;
        }
        DeviceOpen = true;
        DeviceFormat = b->Format;
    }
    if (Playing && Playing != b)
        Playing->Playing = false;
    Playing = b;
    b->Playing = true;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Stop(IDirectSoundBuffer *b)
{
    if (!b)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(DeviceLock);
    b->Playing = false;
    if (Playing == b)
        Playing = nullptr;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_GetCurrentPosition(IDirectSoundBuffer *b, LPDWORD play, LPDWORD write)
{
    if (!b || b->Primary)
        return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> guard(DeviceLock);
    const DWORD size = (DWORD)b->Ring.size();
    // The write cursor runs about 10 ms ahead of the play cursor, as the
    // device's own read-ahead.
    const DWORD ahead = std::min<DWORD>(size - 1, b->Format.nAvgBytesPerSec / 100 / b->Format.nBlockAlign *
                                                      b->Format.nBlockAlign);
    if (play)
        *play = b->Play;
    if (write)
        *write = (b->Play + ahead) % size;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_GetStatus(IDirectSoundBuffer *b, LPDWORD status)
{
    if (!b || !status)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(DeviceLock);
    *status = b->Primary || b->Playing ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Lock(IDirectSoundBuffer *b, DWORD offset, DWORD bytes, LPVOID *first, LPDWORD firstBytes,
                                LPVOID *second, LPDWORD secondBytes, DWORD)
{
    if (!b || b->Primary || !first || !firstBytes || b->Locked)
        return DSERR_INVALIDPARAM;
    const DWORD size = (DWORD)b->Staging.size();
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;
    const DWORD one = std::min(bytes, size - offset);
    *first = b->Staging.data() + offset;
    *firstBytes = one;
    if (second)
        *second = bytes > one ? b->Staging.data() : nullptr;
    if (secondBytes)
        *secondBytes = bytes - one;
    else if (bytes > one)
        return DSERR_INVALIDPARAM;
    b->Locked = true;
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Unlock(IDirectSoundBuffer *b, LPVOID first, DWORD firstBytes, LPVOID second,
                                  DWORD secondBytes)
{
    if (!b || !b->Locked)
        return DSERR_INVALIDPARAM;
    b->Locked = false;
    uint8_t *base = b->Staging.data();
    const size_t size = b->Staging.size();
    std::lock_guard<std::mutex> guard(DeviceLock);
    for (auto [p, n] : {std::pair<LPVOID, DWORD>{first, firstBytes}, {second, secondBytes}}) {
        const uint8_t *from = (const uint8_t *)p;
        if (!from || n == 0)
            continue;
        if (from < base || from + n > base + size)
            return DSERR_INVALIDPARAM;
        memcpy(b->Ring.data() + (from - base), from, n);
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer_Restore(IDirectSoundBuffer *b) { return b ? DS_OK : DSERR_INVALIDPARAM; }

ULONG IDirectSoundBuffer_Release(IDirectSoundBuffer *b)
{
    if (!b)
        return 0;
    const ULONG left = --b->References;
    if (!left) {
        {
            std::lock_guard<std::mutex> guard(DeviceLock);
            if (Playing == b)
                Playing = nullptr;
        }
        delete b;
    }
    return left;
}
