// Front-end services the core calls: messages, file naming, frame pacing,
// controller input, the frame hand-off and the battery-RAM auto-save.
// The desktop program's front end (src/frontend) provides them; every
// program links it with one backend of the platform layer.
#pragma once
#include "port.h"

// ---------------------------------------------------------------------------
// Frame buffers and pixel format (StartCore calls these)
// ---------------------------------------------------------------------------

// Frame and sub-screen buffers and depth buffers into Renderer; always true.
bool InitFrameBuffer();
// Pixel format for the output surface; InitRenderer must follow.
void ChooseCorePixelFormat();
// The colour and scan-line tables of the output, for the pixel format chosen.
void BuildColourConversion();
// Bytes of one block of the sound output (its default until the device's
// buffer is built).
int32 SoundOutputBlockBytes();

// ---------------------------------------------------------------------------
// Messages and files
// ---------------------------------------------------------------------------

// The one buffer the cores format their texts in before ShowCoreMessage.
constexpr uint32 CORE_MESSAGE_TEXT_SIZE = 512;
extern char CoreMessageText[CORE_MESSAGE_TEXT_SIZE];

// The cores' message sink; the text becomes the on-screen message.
void ShowCoreMessage(int type, int number, const char *text);

// Folder for per-game files; empty: beside the ROM.
constexpr uint32 SAVE_FOLDER_SIZE = 261;
extern char SaveFolder[SAVE_FOLDER_SIZE];

// The running ROM's base name plus ext, in SaveFolder when one is set, else
// beside the ROM. The result lives in a static buffer the next call
// overwrites. Never fails.
// Room for the save folder, a full ROM path and an extension, so a name is
// never cut short into the name of some other file.
constexpr uint32 FILE_NAME_BUFFER_SIZE = SAVE_FOLDER_SIZE + 4096 + 64;
const char *BuildFileName(const char *ext);

// Snapshot streams (zlib gzip streams, plain files read as they are). The
// name gets ".000" when it has none. Opening for writing reports its own
// failure through ShowCoreMessage; opening for reading is silent.
struct gzFile_s;
bool OpenSnapshotFile(const char *fileName, bool reading, gzFile_s **stream);
void CloseSnapshotFile(gzFile_s *stream);

bool IsJapaneseUi();

// The SPC7110 graphics-pack folder of the running cartridge: the save folder,
// or the ROM's folder, plus a sub-folder chosen by the header title. Static
// buffer, valid until the next call.
const char *GetGraphicsPackFolder();

// ---------------------------------------------------------------------------
// Per-frame services
// ---------------------------------------------------------------------------

// Frame pacing, once per emulated frame; decides PPU.RenderThisFrame.
void SyncSpeed();
// The per-line sound generator (SoundSync 1 and 2).
void RenderSoundForLine();
// Hands the finished frame (Renderer.MainBuffer, RowBytes) to the display;
// false when it could not be shown (the next frame tries again).
bool PresentFrame(int width, int height, int flag);
// Writes the running game's battery RAM to its ".srm" file.
void AutoSaveBatteryRam();
// Ends the AVI recording when one runs (the end of a movie playback may ask).
void StopAviRecording();


// ---------------------------------------------------------------------------
// Controller input
// ---------------------------------------------------------------------------

// What the input devices report for pads 0-4, in the controls.h PAD_* layout
// (bit 31 connected). The headless runner and tests write them directly.
extern uint32 PadStates[5];

// Pad state with turbo applied.
uint32 ReadJoypad(int pad);

// Pointer input.
struct PointerInputRecord {
    int32 X, Y;             // the mouse's summed motion; for the light guns the screen position
    uint32 Buttons;         // bit 0 left, bit 1 right, bit 2 middle
};

// Where the pointer services read the pointer (the window's mouse).
extern PointerInputRecord PointerInput;

// True only for port 0.
bool GetMousePosition(int port, int32 *x, int32 *y, uint32 *buttons);
// Always true; clears the pause request.
bool GetSuperScopePosition(int32 *x, int32 *y, uint32 *buttons);
bool IsRightMouseButtonDown();
// ORs 0x100 (left or right button) and 0x400 (button bit 2) into the report.
void ApplyMouseButtonsToPad(uint32 *report);
