// The headless front end: the services the core calls, for the runner and the
// tests. No window, no clock and no sound device: frames run as fast as the
// host allows, every frame is drawn, pads come from PadStates and the pointer
// from HeadlessPointer, and messages go to standard error.
#include "headless.h"

#include "apu.h"
#include "controls.h"
#include "gfx.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

char CoreMessageText[CORE_MESSAGE_TEXT_SIZE];
char SaveFolder[SAVE_FOLDER_SIZE];
uint32 PresentedFrames;
uint32 PadStates[5] = {PAD_CONNECTED, PAD_CONNECTED, 0, 0, 0};
PointerInputRecord HeadlessPointer = {128, 112, 0};
HeadlessOptionsRecord HeadlessOptions = {1, 0, 0, 0};
char LastCoreMessage[CORE_MESSAGE_TEXT_SIZE];

// ---------------------------------------------------------------------------
// Core start and stop
// ---------------------------------------------------------------------------

// 16-bit frame and sub-screen buffers, and one depth byte per pixel.
static uint16 MainFrame[FRAME_BUFFER_ROWS * FRAME_ROW_BYTES / 2];
static uint16 SubFrame[FRAME_BUFFER_ROWS * FRAME_ROW_BYTES / 2];
static uint8 MainDepthBuffer[FRAME_BUFFER_ROWS * DEPTH_ROW_BYTES];
static uint8 SubDepthBuffer[FRAME_BUFFER_ROWS * DEPTH_ROW_BYTES];

bool InitFrameBuffer()
{
    RendererState &r = Renderer;
    r.MainBuffer = MainFrame;
    r.SubBuffer = SubFrame;
    r.MainDepth = MainDepthBuffer;
    r.SubDepth = SubDepthBuffer;
    r.RowBytes = r.LineBytes = r.OutputRowBytes = FRAME_ROW_BYTES;
    r.DepthRowBytes = DEPTH_ROW_BYTES;
    // Two separate arrays: take the distance on integers, not pointers.
    r.SubOffsetPixels = (int32)(((intptr_t)(uintptr_t)SubFrame - (intptr_t)(uintptr_t)MainFrame) / 2);
    r.LinePixels = r.LineBytes / 2;
    return true;
}

void ChooseCorePixelFormat()
{
    // No output surface: the frame stays in the first format, RGB565.
    SetPixelFormat(PIXEL_RGB565);
}

// The device is the caller's own buffer; nothing to open.
bool OpenSoundDevice() { return true; }

// ---------------------------------------------------------------------------
// Messages and files
// ---------------------------------------------------------------------------

void ShowCoreMessage(int type, int number, const char *text)
{
    (void)number;
    (void)type;
    if (!text)
        return;
    if (text != LastCoreMessage) {
        strncpy(LastCoreMessage, text, sizeof LastCoreMessage - 1);
        LastCoreMessage[sizeof LastCoreMessage - 1] = 0;
    }
    ShowOnScreenMessage(LastCoreMessage);
    if (!HeadlessOptions.QuietMessages)
        fprintf(stderr, "%s\n", LastCoreMessage);
}

const char *BuildFileName(const char *ext)
{
    static_assert(FILE_NAME_BUFFER_SIZE >= SAVE_FOLDER_SIZE + ROM_PATH_SIZE + 64, "BuildFileName buffer");
    static char path[FILE_NAME_BUFFER_SIZE];
    const char *rom = Memory.RomFileName;
    const char *slash = strrchr(rom, '/');
    const char *base = slash ? slash + 1 : rom;
    const char *dot = strrchr(base, '.');
    const size_t baseLength = dot ? (size_t)(dot - base) : strlen(base);
    if (!ext)
        ext = "";
    // Extensions are short literals; the buffer holds any folder and ROM path.
    if (SaveFolder[0])
        snprintf(path, sizeof path, "%s/%.*s%s", SaveFolder, (int)baseLength, base, ext);
    else
        snprintf(path, sizeof path, "%.*s%s", (int)(base - rom + baseLength), rom, ext);
    return path;
}

bool IsJapaneseUi() { return false; }

const char *GetGraphicsPackFolder()
{
    struct PackTitle {
        const char *Title;   // 21 bytes at image offset 0xFFC0
        const char *Folder;
    };
    static const PackTitle PACKS[] = {
        {"SUPER POWER LEAG 4   ", "SPL4-SP7"},
        {"MOMOTETSU HAPPY      ", "SMHT-SP7"},
        {"HU TENGAI MAKYO ZERO ", "FEOEZSP7"},
        {"JUMP TENGAIMAKYO ZERO", "SJUMPSP7"},
    };
    const char *sub = "MISC-SP7";
    for (const PackTitle &p : PACKS)
        if (Memory.Rom && memcmp(Memory.Rom + 0xFFC0, p.Title, 21) == 0)
            sub = p.Folder;
    static char path[FILE_NAME_BUFFER_SIZE];
    if (SaveFolder[0]) {
        snprintf(path, sizeof path, "%s/%s", SaveFolder, sub);
    } else {
        const char *rom = Memory.RomFileName;
        const char *slash = strrchr(rom, '/');
        const int folderLength = slash ? (int)(slash - rom) : 1;
        snprintf(path, sizeof path, "%.*s/%s", folderLength, slash ? rom : ".", sub);
    }
    return path;
}

// ---------------------------------------------------------------------------
// Per-frame services
// ---------------------------------------------------------------------------

void SyncSpeed()
{
    // No clock to wait for; every frame is drawn unless the runner asks
    // for speed only. The frame finish counts the frames.
    PPU.RenderThisFrame = HeadlessOptions.RenderFrames ? 1 : 0;
    if (!PPU.RenderThisFrame)
        PPU.SkippedFrames++;
}

// No sound device: nothing mixes ahead of a refill.
void RenderSoundForLine() {}

void PresentFrame(int width, int height, int flag)
{
    (void)flag;
    PresentedFrames++;
    HeadlessOptions.LastWidth = width;
    HeadlessOptions.LastHeight = height;
}

void AutoSaveBatteryRam()
{
    Memory.SaveBatteryRam(BuildFileName(".srm"));
}

// ---------------------------------------------------------------------------
// Controller input
// ---------------------------------------------------------------------------

uint32 ReadJoypad(int pad)
{
    if (pad < 0 || pad > 4)
        return 0;
    uint32 state = PadStates[pad];
    if (pad == 0 && ExtraSettings.TurboButtonsPad1) {
        // Turbo buttons read as released on every second poll.
        static uint8 turboPhase;
        turboPhase ^= 1;
        if (!turboPhase)
            state &= ~ExtraSettings.TurboButtonsPad1;
    }
    return state;
}

bool GetMousePosition(int port, int32 *x, int32 *y, uint32 *buttons)
{
    if (port != 0)
        return false;
    *x = HeadlessPointer.X;
    *y = HeadlessPointer.Y;
    *buttons = HeadlessPointer.Buttons & 3;
    return true;
}

bool GetSuperScopePosition(int32 *x, int32 *y, uint32 *buttons)
{
    int32 px = HeadlessPointer.X, py = HeadlessPointer.Y;
    const int32 height = PPU.ScreenHeight;
    px = px < 0 ? 0 : (px > 256 ? 256 : px);
    py = py < 0 ? 0 : (py > height ? height : py);
    *x = px;
    *y = py;
    *buttons = HeadlessPointer.Buttons & 0xF;
    HeadlessPointer.Buttons &= ~8u;  // the pause request is taken once
    return true;
}

bool IsRightMouseButtonDown() { return (HeadlessPointer.Buttons & 2) != 0; }

void ApplyMouseButtonsToPad(uint32 *report)
{
    if (HeadlessPointer.Buttons & 3)
        *report |= 0x100;
    if (HeadlessPointer.Buttons & 4)
        *report |= 0x400;
}

// ---------------------------------------------------------------------------
// Opening a cartridge
// ---------------------------------------------------------------------------

static void CopyReason(char *reason, uint32 size, const char *text)
{
    if (reason && size) {
        strncpy(reason, text, size - 1);
        reason[size - 1] = 0;
    }
}

bool LoadCartridgeFile(const char *path, char *reason, uint32 reasonSize)
{
    struct stat st;
    if (!path || !*path || stat(path, &st) != 0) {
        CopyReason(reason, reasonSize, "file not found");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        CopyReason(reason, reasonSize, "not a file");
        return false;
    }
    if (st.st_size == 0) {
        CopyReason(reason, reasonSize, "empty file");
        return false;
    }

    const uint8 quiet = HeadlessOptions.QuietMessages;
    HeadlessOptions.QuietMessages = 1;
    LastCoreMessage[0] = 0;
    const bool ok = Memory.LoadROM(path);
    HeadlessOptions.QuietMessages = quiet;
    if (!ok) {
        // A refusal without a recorded cause still gets a reason line.
        CopyReason(reason, reasonSize,
                   LastLoadError == LOAD_OK ? "not a cartridge image" : LoadErrorText(LastLoadError));
        return false;
    }
    // As after every good load: the game's battery RAM, when a file exists.
    Memory.LoadBatteryRam(BuildFileName(".srm"));
    return true;
}

struct ChipName {
    const uint8 *Present;
    const char *Name;
};

void FormatCartridgeInfo(char *out, uint32 size)
{
    if (!out || !size)
        return;
    const ChipName chips[] = {
        {&Settings.DSPPresent, "DSP"},        {&Settings.SuperFXPresent, "SuperFX"},
        {&Settings.SA1Present, "SA-1"},       {&Settings.C4Present, "C4"},
        {&Settings.SDD1Present, "S-DD1"},     {&Settings.SRTCPresent, "S-RTC"},
        {&Settings.SPC7110Present, "SPC7110"}, {&Settings.SPC7110RtcPresent, "SPC7110 RTC"},
        {&Settings.OBC1Present, "OBC1"},      {&Settings.SatellitePresent, "Satellaview"},
        {&Settings.TwoSlotCartridge, "Sufami Turbo"},
    };
    static const char *const SETA_NAMES[] = {"", "ST-010", "ST-011", "ST-018"};
    char list[160] = "";
    auto add = [&list](const char *name) {
        if (list[0])
            strncat(list, ", ", sizeof list - strlen(list) - 1);
        strncat(list, name, sizeof list - strlen(list) - 1);
    };
    for (const ChipName &c : chips)
        if (*c.Present)
            add(c.Name);
    if (Settings.SetaChip >= 1 && Settings.SetaChip <= 3)
        add(SETA_NAMES[Settings.SetaChip]);

    const uint32 saveBytes = Memory.SaveRamMask ? Memory.SaveRamMask + 1 : 0;
    snprintf(out, size,
             "title: %s\nlayout: %s\nROM size: %u\nsave RAM size: %u\nchips: %s\nvideo: %s\nCRC-32: %08X\n",
             Memory.RomName, Memory.IsHiRom ? "HiROM" : "LoROM", (unsigned)Memory.CalculatedSize,
             (unsigned)saveBytes, list[0] ? list : "none", Settings.IsPal ? "PAL" : "NTSC",
             (unsigned)Memory.ImageCrc32);
}
