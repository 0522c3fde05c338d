// The track player: CD audio tracks and WAVE files played through the media
// control interface's command messages. The device operations send the
// commands and keep the device fields of TrackAudio; the track operations
// each run one of them and then set TrackPlaying as the request asks. Only
// the opens look at a result. Everything runs on the main thread.
#include "settings.h"
#include "trackaudio.h"
#include "win32.h"

#include <cstdio>

namespace {

DWORD_PTR Record(const void *record) { return (DWORD_PTR)record; }

void StopCdAudio()
{
    MCI_GENERIC_PARMS generic{};
    mciSendCommandA(TrackAudio.CdDeviceId, MCI_STOP, MCI_NOTIFY, Record(&generic));
    TrackAudio.CdPaused = 0;
}

void CloseCdAudio()
{
    if (TrackAudio.CdDeviceId != 0) {
        StopCdAudio();
        mciSendCommandA(TrackAudio.CdDeviceId, MCI_CLOSE, MCI_WAIT, 0);
        TrackAudio.CdDeviceId = 0;
    }
    TrackAudio.CdPaused = 0;
}

// Opens the CD device on the drive CDDrv names when none is open, and reads
// the disc's track count; a device without a readable disc is closed again.
void OpenCdAudio()
{
    const DWORD ticks = GetTickCount();
    if (TrackAudio.CdDeviceId == 0) {
        char element[8], alias[24];
        std::snprintf(element, sizeof element, "%c:", ExtraSettings.CDDrv <= 25 ? 'A' + ExtraSettings.CDDrv : '?');
        std::snprintf(alias, sizeof alias, "CD%lu:", (unsigned long)ticks);
        MCI_OPEN_PARMSA open{};
        open.lpstrDeviceType = (LPCSTR)(uintptr_t)MCI_DEVTYPE_CD_AUDIO;
        open.lpstrElementName = element;
        open.lpstrAlias = alias;
        const DWORD flags =
            MCI_WAIT | MCI_OPEN_SHAREABLE | MCI_OPEN_ELEMENT | MCI_OPEN_ALIAS | MCI_OPEN_TYPE_ID | MCI_OPEN_TYPE;
        if (mciSendCommandA(0, MCI_OPEN, flags, Record(&open)) == MMSYSERR_NOERROR)
            TrackAudio.CdDeviceId = open.wDeviceID;
        if (TrackAudio.CdDeviceId != 0) {
            MCI_SET_PARMS set{};
            set.dwTimeFormat = MCI_FORMAT_TMSF;
            set.dwAudio = MCI_SET_AUDIO_ALL;
            mciSendCommandA(TrackAudio.CdDeviceId, MCI_SET, MCI_WAIT | MCI_SET_TIME_FORMAT | MCI_SET_AUDIO | MCI_SET_ON,
                            Record(&set));
        }
    }
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
    if (mciSendCommandA(TrackAudio.CdDeviceId, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, Record(&status)) !=
        MMSYSERR_NOERROR) {
        if (TrackAudio.CdDeviceId != 0) {
            mciSendCommandA(TrackAudio.CdDeviceId, MCI_CLOSE, MCI_WAIT, 0);
            TrackAudio.CdDeviceId = 0;
        }
        return;
    }
    TrackAudio.CdTrackCount = (uint8)status.dwReturn;
    TrackAudio.CdPaused = 0;
}

void PauseCdAudio()
{
    MCI_GENERIC_PARMS generic{};
    mciSendCommandA(TrackAudio.CdDeviceId, MCI_PAUSE, MCI_NOTIFY, Record(&generic));
    TrackAudio.CdPaused = 1;
}

// Plays on from where the disc stands, to its end.
void ResumeCdAudio()
{
    MCI_PLAY_PARMS play{};
    mciSendCommandA(TrackAudio.CdDeviceId, MCI_PLAY, MCI_NOTIFY, Record(&play));
    TrackAudio.CdPaused = 0;
}

// Plays from the start of track CurrentTrack to the end of the disc.
void PlayCdTrack()
{
    MCI_PLAY_PARMS play{};
    play.dwFrom = MCI_MAKE_TMSF(ExtraSettings.CurrentTrack, 0, 0, 0);
    mciSendCommandA(TrackAudio.CdDeviceId, MCI_PLAY, MCI_NOTIFY | MCI_FROM, Record(&play));
    TrackAudio.CdPaused = 0;
}

void CloseWaveAudio()
{
    mciSendCommandA(TrackAudio.WaveDeviceId, MCI_CLOSE, 0, 0);
    TrackAudio.WavePaused = 0;
}

// One WAVE device is open at a time, each start closing the one before, so
// closing that one closes every WAVE device. The CD device, which
// CdDeviceId still names, stays open.
void CloseAllWaveAudio() { CloseWaveAudio(); }

void PauseWaveAudio()
{
    MCI_GENERIC_PARMS generic{};
    mciSendCommandA(TrackAudio.WaveDeviceId, MCI_PAUSE, 0, Record(&generic));
    TrackAudio.WavePaused = 1;
}

void ResumeWaveAudio()
{
    MCI_GENERIC_PARMS generic{};
    mciSendCommandA(TrackAudio.WaveDeviceId, MCI_RESUME, 0, Record(&generic));
    TrackAudio.WavePaused = 0;
}

// Opens a device of its own on the file and plays it once from its start.
void PlayWaveFile(const char *path)
{
    if (TrackAudio.WaveOpen == 1)
        mciSendCommandA(TrackAudio.WaveDeviceId, MCI_CLOSE, 0, 0);
    MCI_WAVE_OPEN_PARMSA open{};
    open.lpstrDeviceType = (LPCSTR)(uintptr_t)MCI_DEVTYPE_WAVEFORM_AUDIO;
    open.lpstrElementName = path;
    open.dwBufferSeconds = 4;
    const DWORD flags = MCI_NOTIFY | MCI_OPEN_ELEMENT | MCI_OPEN_TYPE_ID | MCI_OPEN_TYPE | MCI_WAVE_OPEN_BUFFER;
    if (mciSendCommandA(0, MCI_OPEN, flags, Record(&open)) == MMSYSERR_NOERROR) {
        MCI_PLAY_PARMS play{};
        play.dwFrom = 0;
        mciSendCommandA(open.wDeviceID, MCI_PLAY, MCI_NOTIFY | MCI_FROM, Record(&play));
        // The whole id: a cut one could name some other device.
        TrackAudio.WaveDeviceId = open.wDeviceID;
    } else
        TrackAudio.WaveDeviceId = 0;
    TrackAudio.WaveOpen = 1;
    TrackAudio.WavePaused = 0;
}

} // namespace

void OpenCdTracks() { OpenCdAudio(); }

void CloseCdTracks()
{
    CloseCdAudio();
    ExtraSettings.TrackPlaying = 0;
}

void StopCdTrack()
{
    StopCdAudio();
    ExtraSettings.TrackPlaying = 0;
}

void PauseCdTrack() { PauseCdAudio(); }

void ResumeCdTrack()
{
    ResumeCdAudio();
    ExtraSettings.TrackPlaying = 1;
}

void StartCdTrack()
{
    PlayCdTrack();
    ExtraSettings.TrackPlaying = 1;
}

void CloseAllWaveTracks()
{
    CloseAllWaveAudio();
    ExtraSettings.TrackPlaying = 0;
}

void StopWaveTrack()
{
    CloseWaveAudio();
    ExtraSettings.TrackPlaying = 0;
}

void PauseWaveTrack() { PauseWaveAudio(); }

void ResumeWaveTrack()
{
    ResumeWaveAudio();
    ExtraSettings.TrackPlaying = 1;
}

void StartWaveTrack(const char *path)
{
    PlayWaveFile(path);
    ExtraSettings.TrackPlaying = 1;
}
