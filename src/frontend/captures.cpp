// The user's capture commands: the sound-unit dump and the screenshot, each
// written under the next free numbered name, with the result in the title;
// and the AVI recording of the presented frames.
#include "desktop.h"

#include "apu.h"
#include "avirecord.h"
#include "files.h"
#include "gfx.h"
#include "ppu.h"
#include "screenshot.h"
#include "settings.h"
#include "spcdump.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Display time handed to ShowStatusMessage for capture results and for the notice of a recording
// that stopped.
constexpr uint32 STATUS_MS = 2000;

// The numbered name stops at "_999" even when that file exists; the last
// capture is never written over it.
bool CaptureToName(const char *path, bool (*write)(const char *path, void *context), void *context)
{
    char text[300];
    const char *error = IsJapaneseUi() ? "エラー!" : "Error!";
    // The test comes before the writer runs, so a taken name ends here with its file untouched.
    if (NumberedNameTaken(path)) {
        snprintf(text, sizeof text, "%s %s", error, IsJapaneseUi() ? "(000-999 使用済み)" : "(000-999 all taken)");
        ShowStatusMessage(text, STATUS_MS);
        return false;
    }
    const bool ok = write(path, context);
    if (ok)
        snprintf(text, sizeof text, "%s%s", BaseName(path), IsJapaneseUi() ? " セーブ" : " saved");
    else
        snprintf(text, sizeof text, "%s", error);
    ShowStatusMessage(text, STATUS_MS);
    return ok;
}

// The context is a pointer to SpcDumpToNextName's own parameter. That works because CaptureToName
// calls the writer before it returns; a deferred call would read a dead variable.
bool WriteSpc(const char *path, void *context) { return SaveSpcDump(path, *(const bool *)context); }

bool WriteScreenshot(const char *path, void *) { return SaveScreenshot(path) != 0; }

}  // namespace

bool ScreenshotToNextName()
{
    static constexpr const char *EXTENSIONS[] = {".BMP", ".PCX", ".GIF", ".PNG"};
    // A format number of 4 or more falls back to ".BMP" instead of reading past the table.
    const uint8 format = PortOptions.SaveImagefileFormat;
    return CaptureToName(NextScreenshotName(format < 4 ? EXTENSIONS[format] : ".BMP"), WriteScreenshot, nullptr);
}

bool SpcDumpToNextName(bool keepMuted)
{
    return CaptureToName(NextSpcName(), WriteSpc, &keepMuted);
}

// ---------------------------------------------------------------------------
// AVI recording: every presented frame, converted to 24-bit bottom-up, and
// the frame's sound.
// ---------------------------------------------------------------------------

namespace {

struct AviCaptureRecord {
    int32 Width, Height;
    int32 SkipAtStart;
    // Example with Scale 1, Rate 60 and 32000 Hz: 32000 / 60 gives 533 samples and leaves 20, the
    // next frame 533 and leaves 40, the third 534 and leaves 0.
    uint32 SamplesOwed;             // scale x samples per second, carried between frames
    uint32 BlockBytes;
    uint8 *Frame;                   // Width x Height x 3
    uint8 *FlipRow;
    uint8 *Audio;                   // (samples per frame + 1) x BlockBytes
    uint32 AudioCapacity;           // samples
};
AviCaptureRecord AviCapture;

// Null means no recorder exists. A recorder whose writes have failed is still returned here, so
// use AviRecording to ask whether frames still reach the file.
AviRecorder *Recorder() { return (AviRecorder *)GuiState.AviRecorder; }

// The sound output's current format, or false when it gives no sound.
bool SoundOutputFormat(AviWaveFormat &format)
{
    const SoundOutputStateRecord &o = SoundOutputState;
    if (Settings.MuteSound || o.OutputRate == 0)
        return false;
    // Cleared first because RecordAviFrame compares whole structures with memcmp, so a field not
    // set below must hold the same bytes each time.
    format = AviWaveFormat{};
    format.FormatTag = 1;  // PCM
    format.Channels = o.Stereo ? 2 : 1;
    format.SamplesPerSec = o.OutputRate;
    format.BitsPerSample = o.SixteenBit ? 16 : 8;
    // Bytes for one sample over all channels: 16-bit stereo gives 2 * 16 / 8 = 4.
    format.BlockAlign = (uint16)(format.Channels * format.BitsPerSample / 8);
    format.AvgBytesPerSec = format.SamplesPerSec * format.BlockAlign;
    return true;
}

void ReleaseAviBuffers()
{
    // free accepts null, so this also serves a start that got only some of its buffers. Zeroing
    // the record afterwards drops the old pointers and the carried samples before the next
    // recording.
    std::free(AviCapture.Frame);
    std::free(AviCapture.FlipRow);
    std::free(AviCapture.Audio);
    AviCapture = AviCaptureRecord{};
}

}  // namespace

char AviStopText[CORE_MESSAGE_TEXT_SIZE];

bool AviRecording()
{
    const AviRecorder *recorder = Recorder();
    return recorder && recorder->Recording;
}

bool StartAviRecording(const char *path)
{
    AviRecorder *recorder = Recorder();
    if (recorder)
        StopAviRecording();
    AviStopText[0] = 0;
    if (!CreateAviRecorder(&recorder)) {
        DestroyAviRecorder(&recorder);
        AviError = ENOMEM;
        return false;
    }
    // Stored before the file is opened, because the failure path below calls StopAviRecording,
    // which finds the recorder through GuiState.
    GuiState.AviRecorder = recorder;
    const uint32 rate = Settings.IsPal ? 50 : 60;
    // One recorded picture stands for Scale frame periods: a skip of 1 gives scale 2, so 60 / 2 =
    // 30 pictures a second. The setting 200 is not a count of skipped frames here and takes scale
    // 1.
    const uint32 scale = FrontSettings.SkipFrames == 200 ? 1 : (uint32)FrontSettings.SkipFrames + 1;
    SetAviFrameRate(rate, scale, recorder);

    int32 width = PPU.RenderedWidth == 512 ? 512 : 256;
    int32 height = std::clamp<int32>(PPU.RenderedHeight, 1, (int32)FRAME_VISIBLE_ROWS);
    // The recorded height is always even: with Is239 set, 224 becomes 240; without it 224 stays
    // and 225 becomes 226.
    if (DisplayState.Is239 && height <= 238)
        height = 240;
    else if (height & 1)
        height++;
    AviCapture.Width = width;
    AviCapture.Height = height;
    // The file's rate was fixed from this skip value, so RecordAviFrame ends the recording once
    // the setting differs.
    AviCapture.SkipAtStart = FrontSettings.SkipFrames;

    AviBitmapInfoHeader video{};
    video.Size = 40;
    video.Width = width;
    video.Height = height;
    video.Planes = 1;
    video.BitCount = 24;
    // No row padding is needed: 256 and 512 pixels give 768 and 1536 bytes, both multiples of the
    // 4 that bitmap rows are aligned to.
    video.SizeImage = (uint32)(width * height * 3);
    SetAviVideoFormat(&video, recorder);
    AviWaveFormat audio;
    if (SoundOutputFormat(audio))
        SetAviAudioFormat(&audio, recorder);

    bool ok = OpenAviFile(path, recorder) != 0;
    if (ok) {
        // The buffers are sized after the open, from the recorder's own AudioOn and AudioFormat.
        AviCapture.BlockBytes = recorder->AudioOn ? recorder->AudioFormat.BlockAlign : 0;
        // The extra sample covers the carried remainder: 32000 Hz at 60 frames gives 533 + 1 =
        // 534, the most one frame can be owed.
        AviCapture.AudioCapacity = recorder->AudioOn ? scale * recorder->AudioFormat.SamplesPerSec / rate + 1 : 0;
        AviCapture.Frame = (uint8 *)std::malloc(video.SizeImage);
        AviCapture.FlipRow = (uint8 *)std::malloc((size_t)width * 3);
        // The extra byte keeps the request above zero without sound; malloc(0) may return null,
        // which the next line would take for a lack of memory.
        AviCapture.Audio = (uint8 *)std::malloc((size_t)AviCapture.AudioCapacity * AviCapture.BlockBytes + 1);
        ok = AviCapture.Frame && AviCapture.FlipRow && AviCapture.Audio;
        if (!ok)
            AviError = ENOMEM;
    }
    if (!ok)
        StopAviRecording();
    else {
        PPU.RenderThisFrame = 1;  // the recording holds every frame from its start
        ResetAviTitleCount();
    }
    return ok;
}

void StopAviRecording()
{
    AviRecorder *recorder = Recorder();
    if (!recorder)
        return;
    DestroyAviRecorder(&recorder);
    GuiState.AviRecorder = nullptr;
    ReleaseAviBuffers();
    UpdateWindowTitle();
}

void RecordAviFrame(int32 width, int32 height)
{
    AviRecorder *recorder = Recorder();
    if (!recorder)
        return;
    AviWaveFormat recorded, current;
    const bool recordedOn = GetAviAudioFormat(recorder, &recorded) != 0;
    const bool currentOn = SoundOutputFormat(current);
    // Frame rate and sound format cannot change inside the file, so a change ends it and the frame
    // in hand is not written. Sound that comes on during a silent recording changes nothing, as
    // recordedOn is false.
    if (FrontSettings.SkipFrames != AviCapture.SkipAtStart ||
        (recordedOn && (!currentOn || memcmp(&recorded, &current, sizeof current) != 0))) {
        StopAviRecording();
        return;
    }
    const AviCaptureRecord &c = AviCapture;
    const AviSurface source{(uint8 *)Renderer.MainBuffer, (int32)Renderer.RowBytes, width, height};
    // The target keeps the size chosen at the start, whatever size the presented frame has now.
    const AviSurface target{c.Frame, c.Width * 3, c.Width, c.Height};
    const int32 rect[4] = {0, 0, c.Width, c.Height};
    ConvertFrameForAvi(source, target, rect);
    // AVI rows run bottom-up.
    const size_t rowBytes = (size_t)c.Width * 3;
    // Swaps rows in place from the outside inwards through the one-row buffer: 224 rows take 112
    // swaps, the last between rows 111 and 112.
    for (int32 top = 0, bottom = c.Height - 1; top < bottom; top++, bottom--) {
        memcpy(c.FlipRow, c.Frame + top * rowBytes, rowBytes);
        memcpy(c.Frame + top * rowBytes, c.Frame + bottom * rowBytes, rowBytes);
        memcpy(c.Frame + bottom * rowBytes, c.FlipRow, rowBytes);
    }
    // Number and state are taken before the writes: the stop text needs this frame's number
    // counted from 1, and the comparison below must see the change from recording to stopped once
    // only.
    const uint32 frame = recorder->FrameCount + 1;
    const bool wasRecording = recorder->Recording;
    WriteAviVideoFrame(c.Frame, recorder);
    if (recorder->AudioOn) {
        // The frame's share of samples, the remainder carried, so that the
        // sound keeps pace with the pictures at every rate.
        AviCapture.SamplesOwed += recorder->Scale * recorder->AudioFormat.SamplesPerSec;
        uint32 samples = AviCapture.SamplesOwed / recorder->Rate;
        AviCapture.SamplesOwed %= recorder->Rate;
        samples = std::min(samples, c.AudioCapacity);
        // MixSound is given the count over all channels, the AVI writer the count per channel: 533
        // stereo samples are 1066 for the mixer.
        MixSound(c.Audio, samples * recorder->AudioFormat.Channels);
        WriteAviAudioSamples(c.Audio, (int32)samples, recorder);
    }
    // Tested after both writes, so a failure of the picture or of the sound is reported. The
    // recorder stays in place until a stop.
    if (wasRecording && !recorder->Recording) {
        snprintf(AviStopText, sizeof AviStopText, AVI_STOPPED_TEXT, (unsigned)frame, FileErrorText(AviError));
        UpdateWindowTitle();
        ShowCoreMessage(4, 0, AviStopText);
        ShowStatusMessage(AviStopText, STATUS_MS);
    }
}
