// Picture-processor register state and the handlers of the register page
// ($2100-$3FFF of the system banks): picture registers, the sound ports, the
// work-RAM port and the cartridge-chip register windows.
//
// The renderer never decodes registers: it reads the decoded fields below, a
// few raw bytes of RegisterMirror ($212C-$2131, $2133) and ScreenPalette.
#pragma once
#include "port.h"

struct BGRecord {
    uint16 MapBase;     // tile-map base, VRAM word address
    uint16 VScroll;
    uint16 HScroll;
    uint8 LargeTiles;   // 1 = 16x16 tiles
    uint16 TileBase;    // character base, VRAM word address
    uint16 MapSize;     // tile-map size code 0-3
};

struct SpriteRecord {
    int16 X;            // 9-bit position: high byte 0x00 or 0xFF
    uint16 Y;           // 0-255
    uint16 Tile;        // 9-bit tile number
    uint8 VFlip;
    uint8 HFlip;
    uint8 Priority;     // 0-3
    uint8 Palette;      // 0-7
    uint8 Large;        // the masked size bit: 0, or 2, 8, 32 or 128
};

// Clip targets: 0-3 BG1-BG4, 4 sprites, 5 the colour window.
enum : int { CLIP_TARGET_COUNT = 6 };

struct PpuState {
    // ---- Register group (snapshot block "PPU") ----
    uint8 BGMode;
    uint8 BG3Priority;
    uint8 Brightness;
    uint8 VramIncrementOnHigh;
    uint8 VramIncrement;        // words per step: 1, 32 or 128
    uint16 VramAddress;         // word address
    uint16 VramRemapMask;       // VramRemapCount * 8 - 1
    uint16 VramRemapCount;      // 0 off, else 32, 64 or 128
    uint16 VramRemapShift;      // 5, 6 or 7
    BGRecord BG[4];
    uint8 CgramWritePhase;      // 0 low byte next, 1 high byte next
    uint16 Cgram[256];          // console BGR555
    uint8 FirstSprite;
    uint8 LastSprite;           // 127
    SpriteRecord Sprites[128];
    uint8 SpritePriorityRotation;
    uint16 OamAddress;          // word address 0-0x1FF (0x100 up: high table)
    uint8 SpriteOverflowStatus; // bits 6, 7; not saved
    uint8 OamWritePhase;        // bit 0: the next OAM byte is the second of a pair
    uint16 Reserved1;
    uint16 VIrqLine;
    uint16 HIrqPosition;
    uint16 LatchedVCounter;
    uint16 LatchedHCounter;
    uint8 HCounterReadPhase;
    uint8 VCounterReadPhase;
    uint8 CountersLatched;
    int16 Mode7A, Mode7B, Mode7C, Mode7D;
    int16 Mode7CentreX, Mode7CentreY;
    uint8 Port1ReadPosition;
    uint8 Port2ReadPosition;
    uint8 CgramAddress;
    uint8 FixedRed, FixedGreen, FixedBlue;
    uint16 OamAddressReload;
    uint16 ScreenHeight;        // 224 or 239
    uint32 WramAddress;         // 0-0x1FFFF
    uint8 LayerSwitchMask;      // user-disabled layers; not saved
    uint8 ForcedBlank;
    uint8 SpriteSizeSelect;     // 0-7
    uint16 SpriteNameBase;      // VRAM byte address
    uint8 Reserved2;
    uint8 Oam[544];             // 512-byte low table, 32-byte high table
    uint8 VTimerEnabled;
    uint8 HTimerEnabled;
    uint16 HTimerCycle;
    uint8 MosaicSize;           // 1-16 (0 until the first $2106 write)
    uint8 BGMosaic[4];
    uint8 Mode7HFlip, Mode7VFlip;
    uint8 Mode7Repeat;          // 0, 2 or 3
    uint8 Window1Left, Window1Right, Window2Left, Window2Right;
    uint8 ClipWindowLogic[CLIP_TARGET_COUNT];   // 0 OR, 1 AND, 2 XOR, 3 XNOR
    uint8 ClipWindow1Enable[CLIP_TARGET_COUNT];
    uint8 ClipWindow2Enable[CLIP_TARGET_COUNT];
    uint8 ClipWindow1Inside[CLIP_TARGET_COUNT]; // 1: the window's own area hides the target
    uint8 ClipWindow2Inside[CLIP_TARGET_COUNT];
    uint8 ClipWindowsDirty;     // not saved
    uint8 CgramReadPhase;
    uint16 SpriteNameSelect;    // byte offset of the second sprite table, less 8 KB
    uint8 Mode7ProductStale;
    uint8 Port2Line2ReadPosition;
    uint8 MouseSpeed[2];

    // ---- Working group (not saved) ----
    uint16 OamWriteLatch;       // low: first byte of a pair, high: second
    uint8 ScrollLatch;
    uint8 Ppu1OpenBus;
    uint8 Ppu2OpenBus;
    uint8 ColoursChanged;
    uint8 HdmaActive;           // channel mask still running this frame
    uint8 FrameBrightness;
    uint8 SpritesChanged;
    uint8 RenderThisFrame;
    uint8 DirectColourDirty;
    uint32 FrameCounter, DisplayedFrames, DisplayedFramesPerSecond, SkippedFrames, SkipCounter;
    uint16 VramReadBuffer;
    uint8 DoubleHeight;
    uint8 Interlace;
    uint8 OBJInterlace;         // always 0
    uint8 DoubleWidth;
    int32 RenderedHeight;       // 224, 239 or 478
    int32 RenderedWidth;        // 256 or 512
    uint32 PaletteRed[256], PaletteGreen[256], PaletteBlue[256];  // brightness-scaled, 0-31
    const uint8 *BrightnessTable;   // row of BrightnessLevels for Brightness
    uint16 ScreenPalette[256];  // pixels of the current pixel format
    int32 FirstUndrawnLine;
    int32 LatchedLineCount;
};

extern PpuState PPU;

// [brightness][channel] = channel * brightness / 15, rounded half up.
extern const uint8 (&BrightnessLevels)[16][32];

// Register-page handlers (block kind 0). The bank is ignored.
void WritePpuRegister(uint8 value, uint16 address);
uint8 ReadPpuRegister(uint16 address);

// Power-on / reset values of the picture processor and the register mirror.
void SoftResetPpu();

// BrightnessTable, the channel tables and ScreenPalette for all 256 entries.
void RebuildPalette();

// Latches the H/V counters ($2137, $4201, light guns).
void LatchPpuCounters();

// VRAM word address after the $2115 remapping.
uint16 RemapVramAddress(uint16 address);

// The register logic of the data ports, shared by the register handlers and
// DMA: a VRAM byte (high = 0 for $2118, 1 for $2119), an OAM byte ($2104) and
// a palette byte ($2122).
void WriteVramByte(uint8 value, uint32 high);
void WriteOamByte(uint8 value);
void WritePaletteByte(uint8 value);

// Their block forms for general DMA: count bytes read from src, each next one
// step (+1, 0 or -1) bytes on, with the same effects in the same order as the
// byte forms called one by one. For VRAM, bit k of highs sends the bytes at
// pattern positions k (of four, the first at phase) to $2119, the others to
// $2118. The register mirror of $2104, $2122 and $2180 keeps the last byte.
void WriteVramBytes(const uint8 *src, int32 step, uint32 count, uint32 highs, uint32 phase);
void WriteOamBytes(const uint8 *src, int32 step, uint32 count);
void WritePaletteBytes(const uint8 *src, int32 step, uint32 count);
void WriteWramBytes(const uint8 *src, int32 step, uint32 count);

// The rest of the register page: the sound ports, the work-RAM port and the
// chip windows (addresses below $2100 or from $2140 up).
void WriteRegisterPagePort(uint8 value, uint16 address);
uint8 ReadRegisterPagePort(uint16 address);
// The generator behind the sound ports while the sound CPU is not emulated;
// seeded at every reset so runs repeat.
void SeedSoundPortNoise(uint32 seed);

// Draws the already-latched lines when any are pending (the flush rule).
TAMRIKOV_INLINE bool PpuLinesPending() { return PPU.FirstUndrawnLine != PPU.LatchedLineCount; }
void FlushPendingLines();

// A record restored from a file (snapshot, movie, foreign save state): true
// when every field the registers and the renderer use as an index, a step or
// a count holds a value the picture processor itself can produce.
inline bool PpuStateValid(const PpuState &s)
{
    if (s.BGMode > 7 || s.Brightness > 15 || s.CgramWritePhase > 1 || s.OamAddress > 0x1FF ||
        s.SpriteSizeSelect > 7 || s.MosaicSize > 16 || s.Mode7Repeat > 3 || s.WramAddress > 0x1FFFF ||
        (s.ScreenHeight != 224 && s.ScreenHeight != 239) || s.FixedRed > 31 || s.FixedGreen > 31 ||
        s.FixedBlue > 31 || s.MouseSpeed[0] > 2 || s.MouseSpeed[1] > 2)
        return false;
    if (s.VramIncrement != 1 && s.VramIncrement != 32 && s.VramIncrement != 128)
        return false;
    if (s.VramRemapCount != 0 &&
        ((s.VramRemapCount != 32 && s.VramRemapCount != 64 && s.VramRemapCount != 128) ||
         s.VramRemapShift < 5 || s.VramRemapShift > 7 || s.VramRemapMask != s.VramRemapCount * 8 - 1))
        return false;
    for (const BGRecord &b : s.BG)
        if (b.MapSize > 3 || b.LargeTiles > 1)
            return false;
    for (const SpriteRecord &o : s.Sprites)
        if (o.X < -256 || o.X > 255 || o.Y > 255 || o.Tile > 0x1FF || o.Priority > 3 || o.Palette > 7)
            return false;
    for (int t = 0; t < CLIP_TARGET_COUNT; t++)
        if (s.ClipWindowLogic[t] > 3)
            return false;
    return true;
}
