// The Other page of the settings sheet (template 124, or 102 for the
// Japanese interface): the screenshot format and its options, the renderer's
// whole-buffer view, the source of the games' audio tracks and five
// compatibility options.
#pragma once
#include "gui.h"
#include "sheet.h"

enum : int {
    OTHER_PAGE_ENGLISH = 124,
    OTHER_PAGE_JAPANESE = 102,
    IDC_FORMAT_BMP = 1094,
    IDC_FORMAT_PCX = 1095,
    IDC_FORMAT_GIF = 1096,
    IDC_FORMAT_PNG = 1097,
    IDC_REDUCE_IF_WITHIN = 1101,
    IDC_REDUCE_TO_256 = 1102,
    IDC_HIRES_STRETCH = 1103,
    IDC_SCREEN_BUFFER_ALL = 1121,
    IDC_RLE_BITMAP = 1153,
    IDC_TRACK_AUDIO = 1154,
    IDC_CD_DRIVE = 1155,
    IDC_NORMAL_SNAP = 1185,
    IDC_DISABLE_IRQ_CYCLES = 1186,
    IDC_OLD_AUTO_FRAME = 1187,
    IDC_OLD_FRAME_TIMER = 1192,
    IDC_ALT_FONT = 1193,
};
enum : uint8 { IMAGE_FORMAT_BMP, IMAGE_FORMAT_PCX, IMAGE_FORMAT_GIF, IMAGE_FORMAT_PNG };
enum : uint8 { TRACK_AUDIO_NONE, TRACK_AUDIO_CD, TRACK_AUDIO_WAVE };
constexpr int CD_DRIVE_LETTERS = 26;

// The working copies, taken at the sheet's opening.
struct OtherPageValues {
    uint8 SaveImagefileFormat, ReduceTheColorTo256, ReduceTheColorTo256IfWithin, ImagefileHiresStretch;
    uint8 RLEcompression256bitmap, DisplayScreenBufferAll;
    uint8 UseAudio, CDDrv;
    uint8 NormalSnap, DisableIRQCycleCount, OldAutoFrame, OldFrameTimer, FontType, InactivateWork;
};
extern OtherPageValues OtherPage;

