// Replay movies: the controller input of every input read, the code commands
// and the console resets of a run, recorded from a snapshot onward into one
// 8 MiB image and played back from it.
#pragma once
#include "port.h"

enum : uint8 { MOVIE_PLAYING = 0x20, MOVIE_RECORDING = 0x21 };

// Layout of the image.
enum : uint32 {
    MOVIE_BUFFER_SIZE = 0x800000,
    MOVIE_RECORD_BYTES = 16,
    MOVIE_INPUT_AREA_END = 0x770000,    // a recording stops once RecordPos passes this
    MOVIE_LAST_RECORD = 0x770010,       // the highest offset a record may start at
    MOVIE_EVENT_AREA = 0x778000,
    MOVIE_EVENT_AREA_END = 0x780000,    // 2048 events of 16 bytes
    MOVIE_RESERVED_AREA = 0x780000,
    MOVIE_STATE_AREA = 0x7FFEC0,        // 256 bytes
    MOVIE_TRAILER = 0x7FFFED,
};

// Trailer bytes.
enum : uint32 {
    MOVIE_TRAILER_COMMAND_FRAME = 0x7FFFED,
    MOVIE_TRAILER_CORE = 0x7FFFEE,
    MOVIE_TRAILER_IRQ_CYCLES = 0x7FFFEF,
    MOVIE_TRAILER_SHUTDOWN = 0x7FFFF0,
    MOVIE_TRAILER_EVENTS = 0x7FFFF1,
    MOVIE_TRAILER_MODE = 0x7FFFF2,
    MOVIE_TRAILER_FRAME_TOTAL = 0x7FFFF4,
    MOVIE_TRAILER_READ_TOTAL = 0x7FFFF8,
    MOVIE_TRAILER_END_POS = 0x7FFFFD,
};

enum : uint8 { MOVIE_EVENT_SOFT_RESET = 32, MOVIE_EVENT_HARD_RESET = 33 };

// The movie's image in memory (8 MiB, zero-filled), obtained with the
// console's memories at start-up and released with them; null when the
// allocation failed, and then no movie can start.
extern uint8 *MovieBuffer;
void AllocateMovieBuffer();
void FreeMovieBuffer();

struct MovieStateRecord {
    uint32 RecordPos;       // offset of the current input record
    uint32 EventPos;        // offset of the next event slot
    uint32 EndPos;          // the trailer's end record position (playback)
    uint8 EventsOn;         // the trailer's events byte
    uint8 State;            // MOVIE_RECORDING, MOVIE_PLAYING or 0 (idle)
    uint8 RecordMode;       // 0 standard, 1 five pads, 2 auto-read registers at the update
    uint8 PendingReset;     // 0, or the reset event waiting for the frame end
    uint32 FrameCounter;    // frames finished since the start
    uint32 FrameTotal;
    uint32 EventFrame;      // frame of the next event to replay
    uint32 InputReadCount;
    uint8 Input[12];        // this read's input
    uint8 LastInput[12];    // the current record's input
    uint8 EventKind;
    uint8 EventCodeState[5];
    int32 RepeatCount;      // recording: reads of this run; playback: repeats left
    uint32 LoadedRepeat;    // playback: count of the record last loaded
    uint8 Mode;             // controller mode 0, 1 or 2: where UpdateMovieInput is called
    uint8 Slot;             // 0-9
    uint8 LoadFailed;
    uint8 FixedCommandFrame;
    uint8 StopAviAtPlayEnd;
    uint8 ResetStart;       // Replay_Reset_Start: 0, 1 or 2
};
extern MovieStateRecord MovieState;

// Hours, minutes and seconds the status line shows.
extern uint8 MovieClockHours, MovieClockMinutes, MovieClockSeconds;

bool MovieActive();
void UpdateMovieInput();
void CaptureMovieInput();
void InjectMovieInput();
void EndMovieFrame();
// A code command (17-22) or 0, and the reset waiting at this frame end.
void RecordMovieEvent(uint8 command, uint8 resetKind);
// Ends a recording or a playback. A recording is saved to MovieFilePath();
// false when that save failed, with errno holding the reason (true when
// there was nothing to save).
bool StopMovie();
// The failure of a movie save, naming the file and the reason.
const char *MovieNotSavedText(const char *path, int error);
inline constexpr const char MOVIE_FILE_NOT_SAVED_TEXT[] = "Movie file \"%s\" could not be saved: %s";
void SplitSecondsToClock(uint32 seconds);

// The image to or from a gzip file. Saving writes through a temporary file
// and a rename; false with errno holding the reason when it failed. Loading
// takes the file only when it holds exactly a whole image and its trailer's
// positions lie inside their areas; otherwise the image in memory is left
// as it was, LoadFailed is set and false returned.
bool SaveMovieFile(const char *path);
bool LoadMovieFile(const char *path);
// The checks of a loaded image, shared by the loader and its fuzz target:
// the trailer's end position must lie inside the input area.
bool MovieImageValid(const uint8 *image);

// 0 writes the state block, 1 reads it (refused, with nothing changed, when
// a position or the mode or state it holds is out of range), 2 clears it,
// 4 cuts a playback for re-recording and writes the block. False when mode
// 1 refused the block or mode 4 had nothing to cut.
bool TransferMovieState(int mode);

// Starts: the snapshot at snapshotPath is saved (record) or loaded (play),
// and for a playback the image is read from moviePath. False, with the
// movie idle, when a file fails.
bool StartMovieRecording(const char *snapshotPath, const char *moviePath);
bool StartMoviePlayback(const char *snapshotPath, const char *moviePath);
// Where StopMovie saves a recording. A resume load or add record can turn
// a movie into a recording without a record start, so the slot's commands
// name the file themselves.
const char *MovieFilePath();
void SetMovieFilePath(const char *path);

// The "command frame fixed" byte of the running movie (0 or 1): a recording
// keeps it in its trailer; a playback writes it into its file and ends (a
// write that fails is said). Idle, nothing changes.
void FixMovieCommandFrame(uint8 value);

inline constexpr const char MOVIE_FILE_BAD_TEXT[] = "Movie file is damaged or not a whole movie: not loaded";
inline constexpr const char MOVIE_PLAY_FINISHED_TEXT[] = "Movie Play Finished";
