// The platform layer's sound output: the DirectSound calls the program is
// written against, with their own names, types and values, reached through
// the plain C call forms (IDirectSoundBuffer_Lock(buffer, ...)), which this
// layer provides as ordinary functions. A secondary buffer is a looping ring
// that the layer's device plays; a backend supplies the device (backend.h).
#pragma once
#include "win32.h"

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
typedef WAVEFORMATEX *LPWAVEFORMATEX;
typedef const WAVEFORMATEX *LPCWAVEFORMATEX;

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};
typedef const DSBUFFERDESC *LPCDSBUFFERDESC;

struct IDirectSound8;
struct IDirectSoundBuffer;
typedef IDirectSound8 *LPDIRECTSOUND8;
typedef IDirectSoundBuffer *LPDIRECTSOUNDBUFFER;

enum : WORD { WAVE_FORMAT_PCM = 1 };
enum : DWORD {
    DSSCL_NORMAL = 1, DSSCL_PRIORITY = 2,
    DSBCAPS_PRIMARYBUFFER = 0x1, DSBCAPS_GETCURRENTPOSITION2 = 0x10000, DSBCAPS_GLOBALFOCUS = 0x8000,
    DSBPLAY_LOOPING = 0x1,
    DSBSTATUS_PLAYING = 0x1, DSBSTATUS_BUFFERLOST = 0x2, DSBSTATUS_LOOPING = 0x4,
};
enum : HRESULT {
    DS_OK = 0,
    DSERR_GENERIC = (HRESULT)0x80004005,
    DSERR_INVALIDPARAM = (HRESULT)0x80070057,
    DSERR_OUTOFMEMORY = (HRESULT)0x8007000E,
    DSERR_NODRIVER = (HRESULT)0x88780078,
    DSERR_BUFFERLOST = (HRESULT)0x88780096,
    DSERR_INVALIDCALL = (HRESULT)0x88780032,
};

HRESULT WINAPI DirectSoundCreate8(const GUID *device, LPDIRECTSOUND8 *out, IUnknown *outer);
HRESULT IDirectSound8_SetCooperativeLevel(IDirectSound8 *ds, HWND window, DWORD level);
HRESULT IDirectSound8_CreateSoundBuffer(IDirectSound8 *ds, LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER *out,
                                        IUnknown *outer);
ULONG IDirectSound8_Release(IDirectSound8 *ds);

HRESULT IDirectSoundBuffer_SetFormat(IDirectSoundBuffer *buffer, LPCWAVEFORMATEX format);
HRESULT IDirectSoundBuffer_Play(IDirectSoundBuffer *buffer, DWORD reserved, DWORD priority, DWORD flags);
HRESULT IDirectSoundBuffer_Stop(IDirectSoundBuffer *buffer);
HRESULT IDirectSoundBuffer_GetCurrentPosition(IDirectSoundBuffer *buffer, LPDWORD play, LPDWORD write);
HRESULT IDirectSoundBuffer_GetStatus(IDirectSoundBuffer *buffer, LPDWORD status);
HRESULT IDirectSoundBuffer_Lock(IDirectSoundBuffer *buffer, DWORD offset, DWORD bytes, LPVOID *first,
                                LPDWORD firstBytes, LPVOID *second, LPDWORD secondBytes, DWORD flags);
HRESULT IDirectSoundBuffer_Unlock(IDirectSoundBuffer *buffer, LPVOID first, DWORD firstBytes, LPVOID second,
                                  DWORD secondBytes);
HRESULT IDirectSoundBuffer_Restore(IDirectSoundBuffer *buffer);
ULONG IDirectSoundBuffer_Release(IDirectSoundBuffer *buffer);
