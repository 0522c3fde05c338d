// Replay movies: recording and playback of the input reads, the events at
// frame ends, the image file and the state block of resume files.
#include "movie.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "bsx.h"
#include "codes.h"
#include "controls.h"
#include "cpu.h"
#include "cpuexec.h"
#include "frontend.h"
#include "gfx.h"
#include "memmap.h"
#include "ppu.h"
#include "apu.h"
#include "settings.h"
#include "snapshot.h"
#include "trackaudio.h"

// Keeps two streams in one image: run-length coded input records and a list of events stamped with
// frame numbers. MovieState holds the cursors, which recording and playback share. A start loads a
// snapshot and makes read 0 itself; from then on UpdateMovieInput hands each read to RecordRead or
// PlayRead by the state, and EndMovieFrame stores or replays events. StopMovie has to complete the
// last record and the trailer before it saves and clears the counters. TransferMovieState copies
// the live cursors to and from the image, so a resumed run can go on or a playback can be cut into
// a recording.
uint8 *MovieBuffer;
MovieStateRecord MovieState;
uint8 MovieClockHours, MovieClockMinutes, MovieClockSeconds;

namespace {

char MoviePath[FILE_NAME_BUFFER_SIZE];

// Little-endian, for records, events and the trailer; the state block is big-endian and goes
// through GetBe and PutBe. n may be at most 4: the bytes 34 12 with n = 2 give 0x1234.
uint32 GetLe(const uint8 *p, uint32 n)
{
    uint32 v = 0;
    for (uint32 i = 0; i < n; i++)
        v |= (uint32)p[i] << (8 * i);
    return v;
}

void PutLe(uint8 *p, uint32 n, uint32 v)
{
    for (uint32 i = 0; i < n; i++)
        p[i] = (uint8)(v >> (8 * i));
}

uint32 GetBe(const uint8 *p, uint32 n)
{
    uint32 v = 0;
    for (uint32 i = 0; i < n; i++)
        v = v << 8 | p[i];
    return v;
}

// Keeps only the low n bytes of v, highest first: 0x00780000 with n = 4 is stored as 00 78 00 00.
void PutBe(uint8 *p, uint32 n, uint32 v)
{
    for (uint32 i = 0; i < n; i++)
        p[i] = (uint8)(v >> (8 * (n - 1 - i)));
}

// Takes an offset from the start of the image, as the MOVIE_TRAILER_ constants are, not one
// relative to MOVIE_TRAILER.
uint8 *Trailer(uint32 offset) { return MovieBuffer + offset; }

// How long the movie's texts stay on the picture.
enum : int32 { MOVIE_TEXT_FRAMES = 100, MOVIE_COMMAND_FRAME_TEXT_FRAMES = 200, MOVIE_WARNING_FRAMES = 2000 };

void ShowMovieText(const char *text, int32 frames)
{
    ShowOnScreenMessage(text);
    // Set after the message call, so that this duration is the one left standing.
    Renderer.Message.FramesLeft = frames;
}

// The idle-loop skip as the user set it: the recording's trailer keeps it and
// a playback compares with it, whatever a game's own setting put in force.
uint8 UserIdleLoopSkip() { return Settings.IdleLoopSkipSetting; }

// The built-in codes' five state bytes, as events and the state block keep them.
void CodeStateBytes(uint8 out[5]) { memcpy(out, &CodeState, sizeof CodeState); }
// The copy length is the size of CodeState while callers pass five-byte arrays, so CodeState must
// not grow past 5 bytes without changing the event slots and the state block too.
void SetCodeStateBytes(const uint8 in[5]) { memcpy(&CodeState, in, sizeof CodeState); }

// These words lie inside the state block, so they have to be written again after the image is
// cleared.
void WriteReservedWords()
{
    PutBe(MovieBuffer + 0x7FFF85, 4, 0x00780000);
    PutBe(MovieBuffer + 0x7FFF89, 4, 0);
}

// A recording stops once its reads or frames pass this.
constexpr uint32 MOVIE_COUNT_LIMIT = 0xFFFFFFF0u;

// A record's count is the number of reads still to repeat it: never
// negative, so playback counts it down to zero and no further.
bool RepeatCountValid(uint32 count) { return count <= (uint32)INT32_MAX; }

// An offset an input record may start at.
bool RecordInArea(uint32 pos) { return pos <= MOVIE_LAST_RECORD && pos % MOVIE_RECORD_BYTES == 0; }
// The last slot starts at 0x77FFF0. EventPos may come to rest on 0x780000 when the list is full,
// and this test then refuses it.
bool EventInArea(uint32 pos)
{
    return pos >= MOVIE_EVENT_AREA && pos + MOVIE_RECORD_BYTES <= MOVIE_EVENT_AREA_END &&
           pos % MOVIE_RECORD_BYTES == 0;
}

// Slot layout: bytes 0-3 frame, byte 4 kind, bytes 5-9 code state, the rest zero. The frame is the
// counter at the time of the call; playback decides how it maps to a due frame.
void StoreEvent(uint8 kind)
{
    if (!EventInArea(MovieState.EventPos))
        return;  // the 2049th event and later are not kept
    uint8 *e = MovieBuffer + MovieState.EventPos;
    memset(e, 0, MOVIE_RECORD_BYTES);
    PutLe(e, 4, MovieState.FrameCounter);
    e[4] = kind;
    CodeStateBytes(e + 5);
    MovieState.EventPos += MOVIE_RECORD_BYTES;
}

// Only peeks at the slot: EventPos stays on it until the event is replayed. A zeroed slot yields
// kind 0, which RecordMovieEvent takes as nothing due, so the unused zero slots end the list
// without a stored count.
void LoadEvent()
{
    MovieState.EventFrame = 0;
    MovieState.EventKind = 0;
    memset(MovieState.EventCodeState, 0, 5);
    if (!EventInArea(MovieState.EventPos))
        return;  // past the area: no event is due again
    const uint8 *e = MovieBuffer + MovieState.EventPos;
    MovieState.EventFrame = GetLe(e, 4);
    MovieState.EventKind = e[4];
    memcpy(MovieState.EventCodeState, e + 5, 5);
}

// A reset the movie carries out ends the audio track that played.
void AfterReset()
{
    if (ExtraSettings.UseAudio == 1)
        StopCdTrack();
    else if (ExtraSettings.UseAudio == 2)
        StopWaveTrack();
    if (Settings.SatellitePresent && ExtraSettings.SatelliteTitle) {
        BSXResetBroadcastClock();
        BSXRestartBroadcastGame();
    }
}

void SettingChecks()
{
    if (MovieState.LoadFailed)
        return;
    // The trailer holds the inverse of the setting, so equal zero tests mean a difference.
    // Recorded with the skip on, the byte is 0; played with the skip off, the setting is 0 as
    // well, both tests are true and the warning appears.
    if ((*Trailer(MOVIE_TRAILER_SHUTDOWN) == 0) == (UserIdleLoopSkip() == 0))
        ShowMovieText("Warning - Replay file and the setting are different. (Shutdown)", MOVIE_WARNING_FRAMES);
    if ((*Trailer(MOVIE_TRAILER_IRQ_CYCLES) == 0) == (ExtraSettings.DisableIRQCycleCount == 0))
        ShowMovieText("Warning - Replay file and the setting are different. (IRQCycleCount)", MOVIE_WARNING_FRAMES);
    if (*Trailer(MOVIE_TRAILER_CORE))
        ShowMovieText("Warning - Replay file and the setting are different. (This File C Core Record Replay File)",
                      MOVIE_WARNING_FRAMES);
}

void ModeFromTrailer()
{
    const uint8 m = *Trailer(MOVIE_TRAILER_MODE);
    if (m == 0xFF) {
        MovieState.Mode = 1;
        ControllerState.Type = CONTROLLER_MULTIPLAYER5;
    } else if (m == 0xFE) {
        MovieState.Mode = 2;
    } else {
        MovieState.Mode = 0;
    }
}

// Mode 0 writes nothing and relies on the byte being zero already, which the clearing at read 0 of
// a recording provides.
void ModeToTrailer()
{
    if (MovieState.Mode == 1)
        *Trailer(MOVIE_TRAILER_MODE) = 0xFF;
    else if (MovieState.Mode == 2)
        *Trailer(MOVIE_TRAILER_MODE) = 0xFE;
}

// For a playback StopMovie saves nothing and only resets the run. Callers must not go on using the
// position or counters afterwards, as they are zero by then.
void EndPlayback()
{
    StopMovie();
    if (MovieState.StopAviAtPlayEnd)
        StopAviRecording();
    ShowMovieText(MOVIE_PLAY_FINISHED_TEXT, MOVIE_TEXT_FRAMES);
}

// A record is written when its run begins, but its count only when the run ends. Reads A A A B: A
// is stored at offset 0 and counted to 3; B puts 2 (repeats after the first read) into that
// record, moves to offset 16 and starts again at 1.
void RecordRead()
{
    MovieStateRecord &m = MovieState;
    if (m.InputReadCount == 0) {
        // The first read uses the live input and is not stored.
        CaptureMovieInput();
        // Clears the whole image, old events and trailer included, so it must come before the
        // reserved words and trailer bytes below.
        memset(MovieBuffer, 0, MOVIE_BUFFER_SIZE);
        memset(m.LastInput, 0, sizeof m.LastInput);
        WriteReservedWords();
        m.EventsOn = 1;
        *Trailer(MOVIE_TRAILER_EVENTS) = 1;
        *Trailer(MOVIE_TRAILER_SHUTDOWN) = UserIdleLoopSkip() == 0;
        *Trailer(MOVIE_TRAILER_IRQ_CYCLES) = ExtraSettings.DisableIRQCycleCount == 0;
        *Trailer(MOVIE_TRAILER_CORE) = 0;
        *Trailer(MOVIE_TRAILER_COMMAND_FRAME) = m.FixedCommandFrame;
        // RecordMode 1 or 2 forces the mode; otherwise the connected controller type decides. The
        // mode must stay fixed from here on, because it decides what the 12 input bytes mean.
        if (m.RecordMode == 1) {
            ControllerState.Type = CONTROLLER_MULTIPLAYER5;
            m.Mode = 1;
        } else if (m.RecordMode == 2) {
            m.Mode = 2;
        } else {
            m.Mode = ControllerState.Type == CONTROLLER_MULTIPLAYER5 ? 1 : 0;
        }
        m.RepeatCount = 0;
        m.FrameCounter = 0;
    } else {
        CaptureMovieInput();
        const bool changed = memcmp(m.Input, m.LastInput, sizeof m.Input) != 0;
        uint8 *record = MovieBuffer + m.RecordPos;
        // The first stored run opens without a comparison, since LastInput was just zeroed and an
        // idle pad would look unchanged. Restarting the count also drops read 0, which has no
        // record.
        if (m.InputReadCount == 1) {
            memcpy(record, m.Input, 12);
            memcpy(m.LastInput, m.Input, 12);
            m.RepeatCount = 0;
        } else if (changed || m.RepeatCount >= INT32_MAX) {
            // A run closes at the largest count a record holds, so the
            // count never overflows and the reader takes every record.
            PutLe(record + 12, 4, (uint32)(m.RepeatCount - 1));
            m.RecordPos += MOVIE_RECORD_BYTES;
            memcpy(MovieBuffer + m.RecordPos, m.Input, 12);
            memcpy(m.LastInput, m.Input, 12);
            m.RepeatCount = 0;
        }
    }
    m.RepeatCount++;
    m.InputReadCount++;
    // RecordPos first passes the limit at 0x770010, which is still a valid record start, so
    // StopMovie can fill that record. Stopping at the read limit also keeps InputReadCount from
    // wrapping to 0, which would run the first-read branch again and wipe the image.
    if (m.RecordPos > MOVIE_INPUT_AREA_END || m.InputReadCount > MOVIE_COUNT_LIMIT ||
        m.FrameCounter > MOVIE_COUNT_LIMIT) {
        if (!StopMovie())
            ShowCoreMessage(4, 0, MovieNotSavedText(MoviePath, errno));
    }
}

void PlayRead()
{
    MovieStateRecord &m = MovieState;
    // Read 0 consumes no record, matching the recording: the live input is captured and put
    // straight back. ModeFromTrailer has to run before the capture, so that capture and injection
    // use the same mode.
    if (m.InputReadCount == 0) {
        m.RepeatCount = 0;
        WriteReservedWords();
        m.EventsOn = *Trailer(MOVIE_TRAILER_EVENTS);
        m.FixedCommandFrame = *Trailer(MOVIE_TRAILER_COMMAND_FRAME);
        SettingChecks();
        ModeFromTrailer();
        m.EndPos = GetLe(Trailer(MOVIE_TRAILER_END_POS), 3);
        m.FrameTotal = GetLe(Trailer(MOVIE_TRAILER_FRAME_TOTAL), 4);
        m.FrameCounter = 0;
        CaptureMovieInput();
    } else if (m.RepeatCount == 0) {
        // Every record comes from the file: one past the input area ends
        // the playback instead of being read.
        if (!RecordInArea(m.RecordPos)) {
            EndPlayback();
            return;
        }
        const uint8 *record = MovieBuffer + m.RecordPos;
        // A loaded file's counts are checked; an image changed since is too.
        if (!RepeatCountValid(GetLe(record + 12, 4))) {
            EndPlayback();
            return;
        }
        memcpy(m.Input, record, 12);
        memcpy(m.LastInput, record, 12);
        m.RepeatCount = (int32)GetLe(record + 12, 4);
        m.LoadedRepeat = GetLe(record + 12, 4);
        // During playback RecordPos already points past the record being repeated, while in a
        // recording it points at the current one. The resume and cut code in TransferMovieState
        // depends on this difference.
        m.RecordPos += MOVIE_RECORD_BYTES;
    } else {
        memcpy(m.Input, m.LastInput, 12);
        m.RepeatCount--;
    }
    InjectMovieInput();
    m.InputReadCount++;
    // With events on, the frame count ends the playback; otherwise the record position does. With
    // EndPos 32, loading the last record moves RecordPos to 48 and its repeats still play; loading
    // another moves it to 64 and ends the run.
    if ((m.EventsOn && m.FrameTotal < m.FrameCounter) || (!m.EventsOn && m.EndPos + 16 < m.RecordPos))
        EndPlayback();
}

}  // namespace

bool MovieActive() { return MovieState.State == MOVIE_RECORDING || MovieState.State == MOVIE_PLAYING; }

void CaptureMovieInput()
{
    uint8 *in = MovieState.Input;
    // Mode 1 fills 10 bytes and the other modes 8. The unused ones must be zero, or RecordRead's
    // comparison of all 12 would see changes that are not input.
    memset(in, 0, sizeof MovieState.Input);
    if (MovieState.Mode == 1) {
        for (int i = 0; i < 5; i++)
            PutLe(in + 2 * i, 2, ControllerState.PadState[i]);
    } else {
        memcpy(in, &RegisterByte(0x4218), 8);
    }
}

void InjectMovieInput()
{
    const uint8 *in = MovieState.Input;
    if (MovieState.Mode == 1) {
        // Only 16 bits of each pad are stored, so the connected flag has to be added back here.
        for (int i = 0; i < 5; i++)
            ControllerState.PadState[i] = PAD_CONNECTED | GetLe(in + 2 * i, 2);
    } else {
        memcpy(&RegisterByte(0x4218), in, 8);
    }
}

void UpdateMovieInput()
{
    if (!MovieBuffer)
        return;
    if (MovieState.State == MOVIE_RECORDING)
        RecordRead();
    else if (MovieState.State == MOVIE_PLAYING)
        PlayRead();
}

void EndMovieFrame()
{
    // Checked before the events: a playback that ends here is idle by the next call, so it replays
    // nothing more.
    if (MovieState.State == MOVIE_PLAYING && MovieState.EventsOn && MovieState.FrameTotal < MovieState.FrameCounter)
        EndPlayback();
    RecordMovieEvent(0, MovieState.PendingReset);
}

void RecordMovieEvent(uint8 command, uint8 resetKind)
{
    MovieStateRecord &m = MovieState;
    if (!m.EventsOn || !MovieBuffer)
        return;
    if (m.State == MOVIE_RECORDING) {
        // At frame 1 only the position is set and nothing is stored. PendingReset is not cleared,
        // so a reset waiting here is carried out at a later frame end.
        if (m.FrameCounter == 1) {
            m.EventPos = MOVIE_EVENT_AREA;
            return;
        }
        if (command == CODE_CMD_TOGGLE || command == CODE_CMD_NEXT) {
            m.EventKind = command;
            CodeStateBytes(m.EventCodeState);
            StoreEvent(command);
        } else if (resetKind == MOVIE_EVENT_SOFT_RESET || resetKind == MOVIE_EVENT_HARD_RESET) {
            // Stored before the console is reset, so the slot holds the code state from before it.
            StoreEvent(resetKind);
            if (resetKind == MOVIE_EVENT_SOFT_RESET) {
                ShowMovieText("Movie Record - Soft Reset", MOVIE_TEXT_FRAMES);
                SoftResetConsole();
            } else {
                ResetConsole();
            }
            m.PendingReset = 0;
            SoftResetConsole();
            AfterReset();
        }
        return;
    }
    // A playback takes its commands from the event list, so a live code command is ignored and
    // only the frame-end call, with command 0, replays.
    if (m.State != MOVIE_PLAYING || command != 0)
        return;
    if (m.FrameCounter == 1) {
        m.EventPos = MOVIE_EVENT_AREA;
        LoadEvent();
        return;
    }
    // An event stored at frame 120 is replayed when the counter reads 121, or already at 120 when
    // the command frame byte is set.
    const uint32 due = m.FixedCommandFrame ? m.FrameCounter : m.FrameCounter - 1;
    if (m.EventFrame != due || m.EventKind == 0)
        return;
    uint8 state[5];
    // Kind and code state are copied out first because LoadEvent below overwrites them with the
    // next event, while ReplayCodeEvent still needs this one's.
    memcpy(state, m.EventCodeState, sizeof state);
    SetCodeStateBytes(state);
    const uint8 kind = m.EventKind;
    m.EventPos += MOVIE_RECORD_BYTES;
    LoadEvent();
    if (kind == MOVIE_EVENT_SOFT_RESET) {
        ShowMovieText("Movie Play - Soft Reset", MOVIE_TEXT_FRAMES);
        SoftResetConsole();
        AfterReset();
    } else if (kind == MOVIE_EVENT_HARD_RESET) {
        ResetConsole();
        AfterReset();
    } else if (kind == CODE_CMD_TOGGLE || kind == CODE_CMD_NEXT) {
        ReplayCodeEvent(kind, state);
    }
}

namespace {

// The counters of a run back to idle; the event position and the events
// byte stay for the next start.
void EndMovieRun()
{
    MovieStateRecord &m = MovieState;
    m.State = 0;
    m.InputReadCount = 0;
    m.RepeatCount = 0;
    m.EndPos = 0;
    m.RecordPos = 0;
    m.Mode = 0;
    m.FrameCounter = 0;
    m.FrameTotal = 0;
    m.FixedCommandFrame = 0;
}

}  // namespace

bool StopMovie()
{
    MovieStateRecord &m = MovieState;
    bool saved = true;
    if (m.State == MOVIE_RECORDING && MovieBuffer) {
        CaptureMovieInput();
        uint8 *record = MovieBuffer + m.RecordPos;
        memcpy(record, m.Input, 12);
        memcpy(m.LastInput, m.Input, 12);
        // The open run is stored without the minus one that RecordRead uses, so the last record
        // covers one read more than was counted, for the input captured just above.
        PutLe(record + 12, 4, (uint32)m.RepeatCount);
        ModeToTrailer();
        PutLe(Trailer(MOVIE_TRAILER_FRAME_TOTAL), 4, m.FrameCounter);
        PutLe(Trailer(MOVIE_TRAILER_READ_TOTAL), 4, m.InputReadCount);
        PutLe(Trailer(MOVIE_TRAILER_END_POS), 3, m.RecordPos);
        saved = SaveMovieFile(MoviePath);
    }
    // errno is kept across the cleanup, because callers build their failure text from it. The
    // cleanup runs even when the save failed, so the movie is idle either way.
    const int error = errno;
    if (m.State == MOVIE_RECORDING || m.State == MOVIE_PLAYING)
        EndMovieRun();
    errno = error;
    return saved;
}

// Returns a static buffer that the next call overwrites; a path or reason too long for it is cut
// off.
const char *MovieNotSavedText(const char *path, int error)
{
    static char text[FILE_NAME_BUFFER_SIZE + 160];
    snprintf(text, sizeof text, MOVIE_FILE_NOT_SAVED_TEXT, path, std::strerror(error));
    return text;
}

void SplitSecondsToClock(uint32 seconds)
{
    MovieClockHours = MovieClockMinutes = 0;
    if (seconds >= 3600) {
        MovieClockHours = (uint8)(seconds / 3600);
        // Subtracts the full quotient, not the 8-bit hours, so minutes and seconds stay right even
        // when the hours wrap past 255. 3725 gives 1 hour with 125 left, then 2 minutes and 5
        // seconds.
        seconds -= (seconds / 3600) * 3600;
    }
    if (seconds >= 60) {
        MovieClockMinutes = (uint8)(seconds / 60);
        seconds -= MovieClockMinutes * 60;
    }
    MovieClockSeconds = (uint8)seconds;
}

void AllocateMovieBuffer()
{
    std::free(MovieBuffer);  // a second start gets a fresh image, not a leak
    MovieBuffer = (uint8 *)std::calloc(MOVIE_BUFFER_SIZE, 1);
}

void FreeMovieBuffer()
{
    std::free(MovieBuffer);
    // The null pointer is what makes the starts, saves and transfers refuse, and it keeps a second
    // release harmless.
    MovieBuffer = nullptr;
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

const char *MovieFilePath() { return MoviePath; }

// A null path becomes an empty one, which SaveMovieFile refuses with ENOENT.
void SetMovieFilePath(const char *path) { snprintf(MoviePath, sizeof MoviePath, "%s", path ? path : ""); }

void FixMovieCommandFrame(uint8 value)
{
    MovieStateRecord &m = MovieState;
    if (!MovieBuffer || (m.State != MOVIE_RECORDING && m.State != MOVIE_PLAYING))
        return;
    m.FixedCommandFrame = value;
    *Trailer(MOVIE_TRAILER_COMMAND_FRAME) = value;
    if (m.State == MOVIE_RECORDING) {
        ShowMovieText("Rewrite Replay Command Frame Fixed Movie Play File", MOVIE_COMMAND_FRAME_TEXT_FRAMES);
        return;
    }
    // StartMoviePlayback does not set MoviePath, so it must already name the playing file through
    // SetMovieFilePath; otherwise the image goes to whichever file it named last.
    const bool saved = SaveMovieFile(MoviePath);
    const int error = errno;
    EndMovieRun();
    if (!saved) {
        ShowCoreMessage(4, 0, MovieNotSavedText(MoviePath, error));
        return;
    }
    ShowMovieText("Movie Play Stop (Rewrite Replay Command Frame Fixed Movie Play File)",
                  MOVIE_COMMAND_FRAME_TEXT_FRAMES);
}

// Expects a whole image and does not check its size. Each record slot up to the last is tested,
// including unused ones past the end position; a count of 0x80000000 or more would turn negative
// in RepeatCount.
bool MovieImageValid(const uint8 *image)
{
    if (GetLe(image + MOVIE_TRAILER_END_POS, 3) > MOVIE_LAST_RECORD)
        return false;
    for (uint32 pos = 0; pos <= MOVIE_LAST_RECORD; pos += MOVIE_RECORD_BYTES)
        if (!RepeatCountValid(GetLe(image + pos + 12, 4)))
            return false;
    return true;
}

bool SaveMovieFile(const char *path)
{
    if (!MovieBuffer || !path || !*path) {
        errno = !MovieBuffer ? ENOMEM : ENOENT;
        return false;
    }
    return WriteGzipFileAtomically(path, MovieBuffer, MOVIE_BUFFER_SIZE);
}

bool LoadMovieFile(const char *path)
{
    uint8 *data = nullptr;
    uint32 size = 0;
    const bool read = MovieBuffer && path && ReadWholeFile(path, MOVIE_BUFFER_SIZE, &data, &size);
    // The file is unpacked into its own buffer and copied over MovieBuffer only once its size and
    // contents pass. A file that could not be read sets LoadFailed too, but gets no message here.
    const bool good = read && size == MOVIE_BUFFER_SIZE && MovieImageValid(data);
    if (good)
        memcpy(MovieBuffer, data, MOVIE_BUFFER_SIZE);
    free(data);
    MovieState.LoadFailed = good ? 0 : 1;
    if (read && !good)
        ShowCoreMessage(4, 0, MOVIE_FILE_BAD_TEXT);
    return good;
}

// ---------------------------------------------------------------------------
// The state block of resume files
// ---------------------------------------------------------------------------

namespace {

// Copies the block's fields between the image and their sources (toImage
// true writes the block). The 12-byte inputs and the code state bytes are
// stored last element first.
void MovieStateFields(bool toImage, uint8 state)
{
    uint8 *b = MovieBuffer;
    MovieStateRecord &m = MovieState;
    auto word = [&](uint32 at, uint32 n, auto &field) {
        if (toImage)
            PutBe(b + at, n, (uint32)field);
        else
            field = (std::remove_reference_t<decltype(field)>)GetBe(b + at, n);
    };
    auto reversed = [&](uint32 at, uint8 *bytes, uint32 n) {
        for (uint32 i = 0; i < n; i++) {
            if (toImage)
                b[at + n - 1 - i] = bytes[i];
            else
                bytes[i] = b[at + n - 1 - i];
        }
    };
    word(0x7FFF39, 4, SoundCpuState.TimerCatchUpStep);
    word(0x7FFF3D, 4, SoundCpuState.TimerCatchUpPosition);
    word(0x7FFF44, 2, PPU.VramReadBuffer);
    word(0x7FFF46, 1, PPU.ScrollLatch);
    word(0x7FFF47, 2, PPU.OamWriteLatch);
    word(0x7FFF49, 1, PPU.SpriteOverflowStatus);
    word(0x7FFF4A, 1, PPU.Ppu2OpenBus);
    word(0x7FFF4B, 1, PPU.Ppu1OpenBus);
    word(0x7FFF4C, 1, PPU.ClipWindowsDirty);
    word(0x7FFF4D, 1, PPU.LayerSwitchMask);
    word(0x7FFF51, 4, ControllerState.MouseReport[1]);
    word(0x7FFF55, 4, ControllerState.MouseReport[0]);
    // Pads are stored last first: PadState[4] at 0x7FFF5D, PadState[0] at 0x7FFF6D.
    for (int i = 0; i < 5; i++)
        word(0x7FFF5D + 4 * (4 - i), 4, ControllerState.PadState[i]);
    word(0x7FFF73, 4, CpuState.NmiDelay);
    word(0x7FFF77, 1, CpuState.InDma);
    word(0x7FFF78, 4, CpuState.WaitCounter);
    uint8 codes[5];
    CodeStateBytes(codes);
    reversed(0x7FFF7C, codes, 5);
    if (!toImage)
        SetCodeStateBytes(codes);
    word(0x7FFF81, 4, m.EventPos);
    word(0x7FFF8D, 4, m.FrameCounter);
    reversed(0x7FFF95, m.LastInput, 12);
    reversed(0x7FFFA5, m.Input, 12);
    word(0x7FFFB3, 4, m.RepeatCount);
    word(0x7FFFB7, 4, m.InputReadCount);
    word(0x7FFFBB, 3, m.RecordPos);
    word(0x7FFFBE, 1, m.Mode);
    if (toImage) {
        b[0x7FFF4E] = 0x7F;
        b[0x7FFFBF] = state;
        WriteReservedWords();
    } else {
        // When reading, the state comes from the image and the state argument is ignored.
        m.State = b[0x7FFFBF];
    }
}

}  // namespace

bool TransferMovieState(int mode)
{
    if (!MovieBuffer)
        return false;
    MovieStateRecord &m = MovieState;
    switch (mode) {
    case 0:
        MovieStateFields(true, m.State);
        ModeToTrailer();
        return true;
    case 1: {
        // Every position, the mode and the state from the file are checked
        // before anything is taken over.
        const uint8 *b = MovieBuffer;
        const uint32 recordPos = GetBe(b + 0x7FFFBB, 3), eventPos = GetBe(b + 0x7FFF81, 4);
        const uint32 repeatCount = GetBe(b + 0x7FFFB3, 4), readCount = GetBe(b + 0x7FFFB7, 4);
        const uint8 movieMode = b[0x7FFFBE], state = b[0x7FFFBF];
        // A playback goes on with the record before RecordPos, the one add
        // record cuts; a recording past its second read has counted at
        // least one read of its run, and stops before its counters reach
        // the end of their range.
        const uint32 frames = GetBe(b + 0x7FFF8D, 4);
        // The area test comes first so the count is never fetched from outside the image. For a
        // playback at RecordPos 48, the record in use starts at 32 and its count is at 44.
        const uint32 loadedRepeat =
            state == MOVIE_PLAYING && RecordInArea(recordPos) && recordPos >= MOVIE_RECORD_BYTES
                ? GetLe(b + recordPos - MOVIE_RECORD_BYTES + 12, 4) : 0;
        // An event position equal to the area's end is accepted, since a full list leaves it
        // there. A recording with a run count of 0 is refused because RecordRead would store 0 -
        // 1, a count that no reader accepts.
        if (!RecordInArea(recordPos) || eventPos < MOVIE_EVENT_AREA || eventPos > MOVIE_EVENT_AREA_END ||
            !RepeatCountValid(repeatCount) ||
            (state == MOVIE_RECORDING &&
             ((readCount >= 2 && repeatCount == 0) || readCount > MOVIE_COUNT_LIMIT || frames > MOVIE_COUNT_LIMIT)) ||
            eventPos % MOVIE_RECORD_BYTES != 0 || movieMode > 2 ||
            (state != 0 && state != MOVIE_PLAYING && state != MOVIE_RECORDING) || !MovieImageValid(b)) {
            ShowCoreMessage(4, 0, MOVIE_FILE_BAD_TEXT);
            return false;
        }
        MovieStateFields(false, 0);
        m.LoadedRepeat = loadedRepeat;
        m.EndPos = GetLe(Trailer(MOVIE_TRAILER_END_POS), 3);
        m.FrameTotal = GetLe(Trailer(MOVIE_TRAILER_FRAME_TOTAL), 4);
        // Needs the EventPos just restored: the block holds the position of the next event, not
        // its contents.
        LoadEvent();
        SettingChecks();
        m.EventsOn = *Trailer(MOVIE_TRAILER_EVENTS);
        const uint8 trailerMode = *Trailer(MOVIE_TRAILER_MODE);
        // Unlike ModeFromTrailer, any other byte leaves the mode that was restored from the block.
        if (trailerMode == 0xFF) {
            m.Mode = 1;
            ControllerState.Type = CONTROLLER_MULTIPLAYER5;
        } else if (trailerMode == 0xFE) {
            m.Mode = 2;
        }
        m.FixedCommandFrame = *Trailer(MOVIE_TRAILER_COMMAND_FRAME);
        return true;
    }
    case 2:
        // Ends at 0x7FFFBF, so the trailer is left alone.
        memset(MovieBuffer + MOVIE_STATE_AREA, 0, 0x100);
        return true;
    case 4: {
        // Only a playback that has loaded a record can become a recording
        // of it, and only while the reads it used of that record fit a
        // recording's count.
        if (m.State != MOVIE_PLAYING || m.RecordPos < MOVIE_RECORD_BYTES || m.RecordPos > MOVIE_LAST_RECORD + 16 ||
            m.RepeatCount < 0 || (uint32)m.RepeatCount > m.LoadedRepeat ||
            m.LoadedRepeat + 1 - (uint32)m.RepeatCount > (uint32)INT32_MAX)
            return false;
        // EventPos is still on the event not yet replayed, so this drops the future events and
        // keeps those already carried out.
        if (EventInArea(m.EventPos))
            memset(MovieBuffer + m.EventPos, 0, MOVIE_EVENT_AREA_END - m.EventPos);
        m.EventFrame = 0;
        m.EventKind = 0;
        memset(m.EventCodeState, 0, 5);
        // Has to run before RecordPos steps back. From here it clears only later records; the
        // current one must keep its input bytes, because a recording writes just the count when
        // the run closes.
        if (m.RecordPos < MOVIE_EVENT_AREA)
            memset(MovieBuffer + m.RecordPos, 0, MOVIE_EVENT_AREA - m.RecordPos);
        memset(MovieBuffer + MOVIE_RESERVED_AREA, 0, MOVIE_STATE_AREA - MOVIE_RESERVED_AREA);
        // Turns repeats left into reads used. A loaded count of 9 means 10 reads; with 6 left, 9 +
        // 1 - 6 = 4 have been played, and the recording goes on counting from 4.
        m.RepeatCount = (int32)(m.LoadedRepeat + 1 - (uint32)m.RepeatCount);
        m.RecordPos -= MOVIE_RECORD_BYTES;
        // Only the block says MOVIE_RECORDING; State itself stays as it was until the block is
        // read back with mode 1.
        MovieStateFields(true, MOVIE_RECORDING);
        ModeToTrailer();
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Starts
// ---------------------------------------------------------------------------

namespace {

// Movie snapshots always carry the save RAM.
bool LoadMovieSnapshot(const char *path)
{
    const uint8 normal = Settings.NormalSnap;
    Settings.NormalSnap = 1;
    const bool ok = UnfreezeGame(path);
    // Restored whether or not the load succeeded, so the user's setting survives a failure.
    Settings.NormalSnap = normal;
    return ok;
}

// Sets the state to idle directly instead of through StopMovie, which would save an image for a
// recording that never began.
bool FailStart()
{
    ShowOnScreenMessage("Error!");
    MovieState.State = 0;
    MovieState.LoadFailed = 1;
    return false;
}

}  // namespace

bool StartMovieRecording(const char *snapshotPath, const char *moviePath)
{
    if (!MovieBuffer || MovieActive())
        return false;
    snprintf(MoviePath, sizeof MoviePath, "%s", moviePath);
    MovieStateRecord &m = MovieState;
    m.State = MOVIE_RECORDING;
    m.Mode = 0;
    m.InputReadCount = 0;
    m.RecordPos = 0;
    // Events of this recording start at the event area, not where an
    // earlier movie left the position.
    m.EventPos = MOVIE_EVENT_AREA;
    // The reset comes before the snapshot is taken, so the snapshot holds the console after it.
    // With 2, a hard reset is also left pending and becomes an event of the movie.
    if (m.ResetStart == 1 || m.ResetStart == 2) {
        ResetConsole();
        if (m.ResetStart == 2)
            m.PendingReset = MOVIE_EVENT_HARD_RESET;
    }
    // The snapshot is loaded straight back after saving, so the recording runs on from the same
    // loaded state a playback starts with.
    if (!FreezeGame(snapshotPath) || !LoadMovieSnapshot(snapshotPath))
        return FailStart();
    m.LoadFailed = 0;
    // This is read 0, which clears the image and fills the trailer. It must follow the snapshot
    // load, since it captures the live input.
    UpdateMovieInput();
    return true;
}

bool StartMoviePlayback(const char *snapshotPath, const char *moviePath)
{
    if (!MovieBuffer || MovieActive())
        return false;
    // The image first: a missing or damaged movie changes nothing.
    if (!LoadMovieFile(moviePath))
        return FailStart();
    MovieStateRecord &m = MovieState;
    m.State = MOVIE_PLAYING;
    m.Mode = 0;
    m.InputReadCount = 0;
    m.RecordPos = 0;
    if (!LoadMovieSnapshot(snapshotPath))
        return FailStart();
    m.LoadFailed = 0;
    // Read 0 of the playback takes the mode, totals and event switch from the trailer, so the
    // image must be in memory by now.
    UpdateMovieInput();
    return true;
}
