// The SNES Emulation page of the settings sheet (template 111, or 126 for
// the Japanese interface): sound emulation and the sound options, the
// idle-loop skip, frame skipping, the scan-line length and frame times, the
// renderer options, the controller devices and the battery-RAM auto-save.
#pragma once
#include "gui.h"
#include "sheet.h"

enum : int {
    EMULATION_PAGE_JAPANESE = 126,
    EMULATION_PAGE_ENGLISH = 111,
    IDC_TRANSPARENCY = 1025,
    IDC_ALT_SPRITES = 1026,
    IDC_VSYNC = 1029,
    IDC_INTERPOLATED_SOUND = 1054,
    IDC_MODE7_INTERPOLATE = 1066,
    IDC_CUSTOM_GFX = 1100,
    IDC_SOUND_EMULATION = 1122,
    IDC_ENVELOPE_READING = 1123,
    IDC_MASTER_VOLUME = 1125,
    IDC_REVERSE_STEREO = 1126,
    IDC_SOUND_SYNC = 1127,
    IDC_SPEED_HACK = 1128,
    IDC_SOUND_SKIP_METHOD = 1135,
    IDC_HDMA = 1136,
    IDC_GRAPHIC_WINDOWS = 1137,
    IDC_PLUGGED_DEVICE = 1138,
    IDC_MOUSE = 1139,
    IDC_SUPER_SCOPE = 1140,
    IDC_MULTIPLAYER5 = 1141,
    IDC_JUSTIFIER = 1142,
    IDC_JOY_READ_RATE = 1143,
    IDC_FRAME_SKIP = 1144,
    IDC_MAX_FRAME_SKIP = 1145,
    IDC_CYCLES = 1146,
    IDC_NTSC_TIMING = 1147,
    IDC_PAL_TIMING = 1148,
    IDC_AUTO_SAVE = 1184,
};

// The working copies, taken at the sheet's opening. Transparency and
// GFXengine2 are the sheet's SharedCopies: the Settings page's apply writes
// them too.
struct EmulationPageValues {
    uint8 Mode7Interpolate, OBJengine2, DisableGraphicWindows, DisableHDMA;
    uint8 WaitForVsync, InterpolatedSound, APUEnabled, DisableEcho, ReverseStereo, SoundSync;
    uint8 DisableMasterVolume, SoundEnvelopeHeightReading, SoundSkipMethod, Shutdown;
    int32 DefaultPlugedInputDevice;
    uint8 SnesMultiPlayer5, SnesMouse, SnesSuperScope, SnesJustifier;
    int32 JoyReadRate, SkipFrames, AutoMaxSkipFrames, CyclesPercentage;
    uint32 PALtiming, NTSCtiming, AutoSaveDelay;
};
extern EmulationPageValues EmulationPage;

void FillPlugedDeviceList(HWND page);
LRESULT CALLBACK EmulationEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
void RestoreEmulationEdits();

// The numeric edits of the pages: the leading digits of the text as a
// number (none: 0; one too long for any field's range reads as 1000000000),
// and whether a message may reach the edit (typed characters only digits
// and backspace).
uint32 ReadPageNumber(HWND page, int id);
bool NumberEditKeeps(UINT message, WPARAM character);
