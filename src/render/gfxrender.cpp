// Line pipeline: per-line latching, the frame shapes, the plain and the
// colour-maths composition of the pending lines, and the layer table.
#include "gfx.h"
#include "gamefix.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"
#include "frontend.h"

// Filled by LatchLineRegisters, one record for each line, so scroll changes within a pending range
// survive until it is drawn. Even values hold the vertical scroll plus one, odd values the
// horizontal scroll.
LineScrollRecord PerLineScroll[240];
// Written only for lines latched in Mode 7. Other lines keep whatever an earlier frame left there.
LineMode7Record PerLineMode7[240];
// The low and high depth of the Mode 7 layer, set by DrawMode7Layer before it calls a drawer.
uint8 Mode7LayerDepth[2];
uint8 HiResMerge;
// Working copies of $212C, $212D, $2130 and $2131, taken anew for each range by
// RenderPendingLines. ColourMathsPath may change the last two without touching the register
// mirror.
uint8 MainDesignation, SubDesignation, ColourWindowSelect, ColourMathControl;

namespace {

// Rows of the frame buffer the current range covers, and the column scale.
uint32 FirstRow, LastRow;
// Clip spans count 256 columns, so this factor, 2 in modes 5 and 6 and otherwise 1, turns them
// into buffer columns.
uint32 ColumnScaleOfRange;

TAMRIKOV_INLINE uint16 *Row(uint16 *buffer, uint32 row)
{
    // The pitch is in bytes and the pointer steps in 16-bit pixels, so it is halved here, while
    // DepthRow uses its byte pitch directly.
    return buffer + row * (Renderer.OutputRowBytes / 2);
}
TAMRIKOV_INLINE uint8 *DepthRow(uint8 *buffer, uint32 row) { return buffer + row * Renderer.DepthRowBytes; }

uint32 RowPixels() { return Renderer.OutputRowBytes / 2; }
uint32 DepthRowLength() { return Renderer.DepthRowBytes < 512 ? Renderer.DepthRowBytes : 512; }
uint32 FillWidth()
{
    // A width outside 1 to 512 falls back to 256, and the row pitch is the upper limit, so a fill
    // cannot run into the next row.
    const uint32 w = PPU.RenderedWidth > 0 && PPU.RenderedWidth <= 512 ? (uint32)PPU.RenderedWidth : 256;
    return w < RowPixels() ? w : RowPixels();
}

void FillPixels(uint16 *p, uint32 count, uint16 value)
{
    for (uint32 i = 0; i < count; i++)
        p[i] = value;
}

// Pixel i goes to 2i and 2i + 1, from the right end so nothing is overwritten first.
void WidenRow(uint16 *row)
{
    // The row must hold at least 512 pixels and still be 256 wide: a second pass over the same row
    // would stretch its left half.
    for (int32 i = 255; i >= 0; i--)
        row[2 * i] = row[2 * i + 1] = row[i];
}

void WidenRows(uint32 first, uint32 last)
{
    for (uint32 r = first; r <= last; r++)
        WidenRow(Row(Renderer.MainBuffer, r));
}

bool IsHiResMode() { return PPU.BGMode == 5 || PPU.BGMode == 6; }

uint32 ScreenHeight() { return PPU.ScreenHeight ? PPU.ScreenHeight : 224; }

// The colour-maths drawers of the current mode, by $2131 bits 7-6 and $2130 bit 1.
struct MathDrawers { TileDrawerFn Tile; ClippedTileDrawerFn Clipped; LargePixelDrawerFn Large; };
// $2131 = 0x80 with $2130 bit 1 clear selects [1][0][0], plain subtraction. The last index only
// matters when halving, where the fixed colour has its own drawers. The large-pixel drawers make
// no such distinction.
constexpr MathDrawers MathDrawerTable[2][2][2] = {
    // [subtract][half][sub screen]
    {{{DrawTileAdd, DrawClippedTileAdd, DrawLargePixelTileAdd}, {DrawTileAdd, DrawClippedTileAdd, DrawLargePixelTileAdd}},
     {{DrawTileAddHalfFixed, DrawClippedTileAddHalfFixed, DrawLargePixelTileAddHalf},
      {DrawTileAddHalf, DrawClippedTileAddHalf, DrawLargePixelTileAddHalf}}},
    {{{DrawTileSub, DrawClippedTileSub, DrawLargePixelTileSub}, {DrawTileSub, DrawClippedTileSub, DrawLargePixelTileSub}},
     {{DrawTileSubHalfFixed, DrawClippedTileSubHalfFixed, DrawLargePixelTileSubHalf},
      {DrawTileSubHalf, DrawClippedTileSubHalf, DrawLargePixelTileSubHalf}}},
};

// Mode 7 drawers: [smoothed][none, add, add half, sub, sub half].
constexpr Mode7DrawerFn Mode7Drawers[2][5] = {
    {DrawMode7, DrawMode7Add, DrawMode7AddHalf, DrawMode7Sub, DrawMode7SubHalf},
    {DrawMode7Smooth, DrawMode7SmoothAdd, DrawMode7SmoothAddHalf, DrawMode7SmoothSub, DrawMode7SmoothSubHalf},
};

void SetPlainDrawers()
{
    TileDrawers.Tile = DrawTile;
    TileDrawers.Clipped = DrawClippedTile;
    TileDrawers.LargePixel = DrawLargePixelTile;
}

void SetLayerDrawers(bool maths)
{
    if (!maths) {
        SetPlainDrawers();
        return;
    }
    // The drawers are passed by reference, so the shared TileDrawers entries are replaced and stay
    // so until the next setter call.
    SelectColourMathDrawers(TileDrawers.Tile, TileDrawers.Clipped, TileDrawers.LargePixel);
}

// Layer table: depths per mode, sprites first in every mode.
struct LayerDepth { uint8 Layer, Low, High; };

// Draws the backgrounds of the BG mode; `drawLayer` decides per layer whether
// it is drawn and prepares clip and drawers for it.
template <class Prepare>
void DrawBackgrounds(uint8 enabled, uint8 depthOffset, Prepare prepare)
{
    const uint32 mode = PPU.BGMode & 7;
    // Prepare runs only for a layer that is really drawn, just before it, because it changes state
    // shared by the drawers.
    auto draw = [&](uint32 layer, uint8 low, uint8 high, uint32 asMode) {
        if (!(enabled & (1u << layer)))
            return;
        prepare(layer);
        DrawBackgroundLayer(asMode, layer, (uint8)(low + depthOffset), (uint8)(high + depthOffset));
    };
    switch (mode) {
    case 0:
    case 1:
        draw(0, 10, 14, mode);
        draw(1, 9, 13, mode);
        // With the BG3 priority bit set, its high tiles move from depth 6 to 17, above the 14 and
        // 13 of the first two backgrounds.
        draw(2, 3, PPU.BG3Priority ? 17 : 6, mode);
        if (mode == 0)
            draw(3, 2, 5, 0);
        break;
    case 2: case 3: case 4: case 5: case 6:
        // These modes have two backgrounds, and mode 6 only the first. Mode 7 falls to the default
        // and draws nothing here, since DrawMode7Layer handles it.
        draw(0, 5, 13, mode);
        if (mode != 6)
            draw(1, 2, 9, mode);
        break;
    default:
        break;
    }
}

// The Mode 7 layer of a screen. Both paths give the drawer its depth pair,
// priority bit and colour mask here.
void DrawMode7Layer(uint16 *target, uint8 enabled, uint8 depthOffset, bool maths, bool plainPath)
{
    // Bit 6 of $2133 enables EXTBG, where bit 7 of a Mode 7 pixel is its priority and the lower
    // seven bits are its colour. The masks below split the pixel that way.
    const bool extbg = Memory.RegisterMirror[0x2133] & 0x40;
    if (!((enabled & 1) || (extbg && (enabled & 2))))
        return;
    uint32 layer;
    if (extbg) {
        Renderer.Mode7ColourMask = 0x7F;
        Renderer.Mode7PriorityBit = 0x80;
        Mode7LayerDepth[0] = (uint8)(depthOffset + (PortOptions.GFXengine2 ? 4 : 5));
        Mode7LayerDepth[1] = (uint8)(depthOffset + 9);
        layer = 1;
    } else {
        Renderer.Mode7ColourMask = 0xFF;
        Renderer.Mode7PriorityBit = 0;
        // Without EXTBG there is no priority bit, so both depths are the same and the full byte is
        // the colour.
        Mode7LayerDepth[0] = Mode7LayerDepth[1] = (uint8)(depthOffset + 5);
        layer = 0;
    }
    Renderer.DepthTest = plainPath ? (uint8)(extbg ? 2 : 5) : Mode7LayerDepth[0];
    Renderer.DepthWrite = Mode7LayerDepth[1];
    uint32 op = 0;
    // Bit 7 chooses subtraction and bit 6 halving: 0x41 gives index 2, add half, and 0xC1 gives 4,
    // subtract half.
    if (maths && (ColourMathControl & 1))
        op = (ColourMathControl & 0x80) ? ((ColourMathControl & 0x40) ? 4 : 3) : ((ColourMathControl & 0x40) ? 2 : 1);
    Mode7Drawers[Settings.Mode7Interpolate ? 1 : 0][op](target, layer);
}

void FillDepthRows(uint8 *buffer, uint8 value)
{
    for (uint32 r = FirstRow; r <= LastRow; r++)
        std::memset(DepthRow(buffer, r), value, DepthRowLength());
}

// Draws without colour maths. Main and sub-screen layers go into one buffer in a single pass, with
// the depth buffer deciding between them.
void PlainPath()
{
    uint16 backdrop = 0;
    // During forced blank the rows are filled with 0 and nothing else is drawn, so neither the
    // palette nor the drawers are needed.
    if (!PPU.ForcedBlank) {
        backdrop = PPU.ScreenPalette[0];
        SetPlainDrawers();
    }
    for (uint32 r = FirstRow; r <= LastRow; r++)
        FillPixels(Row(Renderer.MainBuffer, r), FillWidth(), backdrop);
    if (PPU.ForcedBlank)
        return;
    FillDepthRows(Renderer.MainDepth, 0);
    Renderer.DepthTarget = Renderer.MainDepth;
    Renderer.DrawTarget = Renderer.MainBuffer;
    const uint8 user = (uint8)~PPU.LayerSwitchMask;
    // When $2131 enables maths on some layer, the sub-screen layers are drawn too. A picture that
    // depends on blending them then still shows them, though opaque.
    const bool subShown = (ColourMathControl & 0x3F) != 0;
    const uint8 enabled = (uint8)((MainDesignation & user) | (subShown ? SubDesignation : 0));
    auto prepare = [&](uint32 layer) {
        // A layer on both screens takes the main-screen windows. One that is only on the sub
        // screen takes the sub-screen windows.
        Renderer.ActiveClip = (MainDesignation & (1u << layer)) ? &MainClip : &SubClip;
        SetPlainDrawers();
    };
    if (enabled & 0x10) {
        prepare(4);
        DrawSprites(false, 0);
        SetPlainDrawers();
    }
    if ((PPU.BGMode & 7) == 7) {
        const bool extbg = Memory.RegisterMirror[0x2133] & 0x40;
        // If only the EXTBG layer is enabled, the clip is chosen by BG2's designation instead of
        // BG1's.
        prepare((!(enabled & 1) && extbg) ? 1 : 0);
        DrawMode7Layer(Renderer.MainBuffer, enabled, 0, false, true);
        return;
    }
    DrawBackgrounds(enabled, 0, prepare);
}

// The composition for ranges where no maths applies: backdrop first, then the main-screen layers
// with depth offset 0. The sub screen is not rendered.
void SimpleComposition()
{
    const uint16 fill = PPU.ForcedBlank ? 0 : PPU.ScreenPalette[0];
    const uint32 scale = ColumnScaleOfRange;
    for (uint32 r = FirstRow; r <= LastRow; r++) {
        uint16 *row = Row(Renderer.MainBuffer, r);
        // Entry 5 of the clip data is the colour window. With spans present, the row is blacked
        // first and the backdrop returns only inside them.
        if (MainClip.SpanCount[5]) {
            FillPixels(row, FillWidth(), 0);
            for (uint32 s = 0; s < MainClip.SpanCount[5] && s < 6; s++) {
                const uint32 l = MainClip.SpanLeft[s][5] * scale, rr = MainClip.SpanRight[s][5] * scale;
                if (l < rr && rr <= RowPixels())
                    FillPixels(row + l, rr - l, fill);
            }
        } else {
            FillPixels(row, FillWidth(), fill);
        }
    }
    if (PPU.ForcedBlank)
        return;
    FillDepthRows(Renderer.MainDepth, 0);
    Renderer.DepthTarget = Renderer.MainDepth;
    RenderScreenLayers(Renderer.MainBuffer, false, true, 0);
}

// Returns the backdrop colour after maths. The value s is the sub-screen depth at the pixel: 0
// where maths is off, 1 for the fixed colour, higher for a sub-screen layer. When write comes back
// false, the caller must keep the pixel already in the row.
uint32 BackdropPixel(uint32 bd, uint8 s, uint32 sub, uint32 fixed, bool &write)
{
    write = true;
    const uint8 cmc = ColourMathControl, cgw = ColourWindowSelect;
    if (!(cmc & 0x20) || s == 0) {
        if ((cmc & 0x20) && !(cmc & 0xC0) && bd == 0) {
            // Add mode with a black backdrop.
            if (MainClip.SpanCount[5]) {
                write = false;
                return 0;
            }
            return 0;
        }
        return bd;
    }
    const bool fixedOp = s == 1;
    const uint32 op = fixedOp ? fixed : sub;
    switch (cmc & 0xC0) {
    case 0xC0:
        // The fixed colour is subtracted at full strength, and halved only under GFXengine2 with
        // $2130 bit 1 clear.
        if (fixedOp)
            return (PortOptions.GFXengine2 && !(cgw & 2)) ? ColourHalfSub(bd, fixed) : ColourSub(bd, fixed);
        return ColourHalfSub(bd, sub);
    case 0x80:
        return ColourSub(bd, op);
    case 0x40:
        if (fixedOp)
            return (PortOptions.GFXengine2 && !(cgw & 2) && (cgw & 0xC0) != 0xC0) ? ColourAverage(bd, fixed)
                                                                              : ColourAdd(bd, fixed);
        return ColourAverage(bd, sub);
    default:
        if (bd != 0)
            return ColourAdd(bd, op);
        // Adding to black gives the operand itself. With a colour window the main row was already
        // filled by the copy in FullComposition, so it is left as it stands.
        if (MainClip.SpanCount[5]) {
            write = false;
            return 0;
        }
        return op;
    }
}

void FullComposition()
{
    // The fixed colour goes through the brightness table like other colours. The masks keep each
    // 5-bit component inside the table.
    const uint8 *bt = PPU.BrightnessTable ? PPU.BrightnessTable : BrightnessLevels[PPU.Brightness & 15];
    Renderer.FixedColourPixel = BuildPixel(bt[PPU.FixedRed & 31], bt[PPU.FixedGreen & 31], bt[PPU.FixedBlue & 31]);
    const uint16 fixed = (uint16)Renderer.FixedColourPixel;
    const uint32 scale = ColumnScaleOfRange;
    const uint32 width = FillWidth();
    const bool mainWindow = MainClip.SpanCount[5] != 0;
    // Marks the sub depth first: 1 where the fixed colour may take part in maths, 0 outside the
    // colour window. The main depth is cleared to 0, which the backdrop step below reads as no
    // layer drawn.
    for (uint32 r = FirstRow; r <= LastRow; r++) {
        uint8 *subDepth = DepthRow(Renderer.SubDepth, r);
        uint8 *mainDepth = DepthRow(Renderer.MainDepth, r);
        uint16 *subRow = Row(Renderer.SubBuffer, r);
        std::memset(mainDepth, 0, DepthRowLength());
        if (SubClip.SpanCount[5]) {
            std::memset(subDepth, 0, DepthRowLength());
            // The sub-screen colours are prepared only with a main colour window, because only
            // then does the copy step below read pixels that no sub-screen layer covered.
            if (mainWindow)
                FillPixels(subRow, width, 0);
            for (uint32 s = 0; s < SubClip.SpanCount[5] && s < 6; s++) {
                const uint32 l = SubClip.SpanLeft[s][5] * scale, rr = SubClip.SpanRight[s][5] * scale;
                if (l >= rr || rr > DepthRowLength())
                    continue;
                std::memset(subDepth + l, 1, rr - l);
                if (mainWindow)
                    FillPixels(subRow + l, rr - l, fixed);
            }
        } else {
            std::memset(subDepth, 1, width < DepthRowLength() ? width : DepthRowLength());
            if (mainWindow)
                FillPixels(subRow, width, fixed);
        }
    }
    // The sub screen has to be complete before the main layers, whose maths drawers blend with it.
    // It is skipped when maths is switched off, $2130 bit 1 is clear or no layer is designated.
    if ((ColourWindowSelect & 0x30) != 0x30 && (ColourWindowSelect & 2) && (SubDesignation & 0x1F)) {
        Renderer.DepthTarget = Renderer.SubDepth;
        RenderScreenLayers(Renderer.SubBuffer, true, true, 0);
    }
    if (mainWindow) {
        // Normally only depths above 1, real sub-screen layers, are copied and the rest becomes
        // black. The game fix lowers the threshold, so pixels holding the fixed colour at depth 1
        // are copied too.
        const uint8 threshold = (GameFixWord & FIX_SUB_SCREEN_DEPTH) ? 0 : 1;
        for (uint32 r = FirstRow; r <= LastRow; r++) {
            uint16 *row = Row(Renderer.MainBuffer, r);
            const uint16 *subRow = Row(Renderer.SubBuffer, r);
            const uint8 *subDepth = DepthRow(Renderer.SubDepth, r);
            for (uint32 x = 0; x < width && x < DepthRowLength(); x++)
                row[x] = subDepth[x] > threshold ? subRow[x] : 0;
        }
    }
    Renderer.DepthTarget = Renderer.MainDepth;
    // The offset of 32 lifts the main-screen depths well above the values 0 and 1 used as marks
    // and above the sub-screen depths.
    RenderScreenLayers(Renderer.MainBuffer, false, false, 32);

    // Backdrop where no main-screen layer was drawn. Over an empty sub-screen
    // pixel or the fixed colour (and everywhere without maths on the
    // backdrop) it is one colour for the whole range; only over a sub-screen
    // layer does it read the pixel.
    const uint32 bd = PPU.ScreenPalette[0];
    const bool backdropMaths = (ColourMathControl & 0x20) != 0;
    bool plainWrite[2];
    // Index 0 is the result without maths, index 1 the one with the fixed colour. Working them out
    // once saves a call for each pixel in the common case.
    const uint32 plain[2] = {BackdropPixel(bd, 0, 0, fixed, plainWrite[0]),
                             BackdropPixel(bd, 1, 0, fixed, plainWrite[1])};
    for (uint32 r = FirstRow; r <= LastRow; r++) {
        uint16 *row = Row(Renderer.MainBuffer, r);
        const uint16 *subRow = Row(Renderer.SubBuffer, r);
        const uint8 *subDepth = DepthRow(Renderer.SubDepth, r);
        const uint8 *mainDepth = DepthRow(Renderer.MainDepth, r);
        auto fillSpan = [&](uint32 l, uint32 rr) {
            if (rr > DepthRowLength())
                rr = DepthRowLength();
            for (uint32 x = l; x < rr; x++) {
                // A nonzero main depth means a layer already covers this pixel.
                if (mainDepth[x])
                    continue;
                const uint8 s = subDepth[x];
                if (s < 2 || !backdropMaths) {
                    const uint32 k = backdropMaths ? s : 0;
                    if (plainWrite[k])
                        row[x] = (uint16)plain[k];
                    continue;
                }
                bool write;
                const uint32 v = BackdropPixel(bd, s, subRow[x], fixed, write);
                if (write)
                    row[x] = (uint16)v;
            }
        };
        if (mainWindow) {
            // Pixels outside the colour window spans are not touched here and keep what the copy
            // step put there.
            for (uint32 s = 0; s < MainClip.SpanCount[5] && s < 6; s++) {
                const uint32 l = MainClip.SpanLeft[s][5] * scale, rr = MainClip.SpanRight[s][5] * scale;
                if (l < rr)
                    fillSpan(l, rr);
            }
        } else {
            fillSpan(0, 256 * scale);
        }
    }
}

void ColourMathsPath()
{
    // Merging the two screens is done as maths: 0x5F sets the halving bit and the five layer bits,
    // and bit 1 of $2130 selects the sub screen as operand. Unless the subtract bit is set, each
    // main layer is averaged with the sub screen.
    if (HiResMerge) {
        ColourMathControl |= 0x5F;
        ColourWindowSelect |= 0x02;
    }
    // Maths is pointless in forced blank, with no layer selected, or with $2130 bits 5-4 set to
    // never. Value 0x10 limits maths to the inside of the colour window, so with no span there is
    // no pixel for it either.
    const bool maths = !PPU.ForcedBlank && (ColourMathControl & 0x3F) && (ColourWindowSelect & 0x30) != 0x30 &&
                       !((ColourWindowSelect & 0x30) == 0x10 && SubClip.SpanCount[5] == 0);
    if (maths)
        FullComposition();
    else
        SimpleComposition();
}

void CopyRow(uint32 from, uint32 to)
{
    // Source and target may be the same row, as when row 0 is copied to row 0, so this has to be
    // memmove.
    std::memmove(Row(Renderer.MainBuffer, to), Row(Renderer.MainBuffer, from), RowPixels() * sizeof(uint16));
}

} // namespace

void SelectColourMathDrawers(TileDrawerFn &tile, ClippedTileDrawerFn &clipped, LargePixelDrawerFn &large)
{
    // Reads the working copies, not the register mirror, so the bits forced on for a hi-res merge
    // count here.
    const MathDrawers &d = MathDrawerTable[(ColourMathControl >> 7) & 1][(ColourMathControl >> 6) & 1]
                                          [(ColourWindowSelect >> 1) & 1];
    tile = d.Tile;
    clipped = d.Clipped;
    large = d.Large;
}

// Sets up the shape of the frame before its first line is latched. The width, height and pitches
// chosen here are a starting point, which RenderPendingLines may still enlarge when the mode
// changes within the frame.
void BeginFrameRender()
{
    // The message timer also runs on skipped frames, so it has to stay above the early return.
    if (Renderer.Message.FramesLeft != 0) {
        Renderer.Message.FramesLeft--;
        if (Renderer.Message.FramesLeft == 0)
            Renderer.Message.Text = nullptr;
    }
    if (!PPU.RenderThisFrame)
        return;
    InitFrameBuffer();
    PPU.LatchedLineCount = 0;
    PPU.FirstUndrawnLine = 0;
    PPU.FrameBrightness = PPU.Brightness;
    const uint32 height = ScreenHeight();
    bool interlaced = false, single = false;
    if (IsHiResMode()) {
        PPU.Interlace = Memory.RegisterMirror[0x2133] & 1;
        PPU.RenderedWidth = 512;
        PPU.DoubleWidth = 1;
        interlaced = PPU.Interlace;
        single = !interlaced;
    } else if (PPU.Interlace) {
        // Interlace left over from before is checked against $2133 bit 0 again. If the game has
        // cleared it, the frame takes the 256-column shape at the end.
        PPU.Interlace = Memory.RegisterMirror[0x2133] & 1;
        if (PPU.Interlace) {
            PPU.RenderedWidth = 512;
            PPU.DoubleWidth = 1;
            interlaced = true;
        }
    }
    if (interlaced) {
        PPU.RenderedHeight = (int32)(2 * height);
        PPU.DoubleHeight = 1;
        Renderer.OutputRowBytes = Renderer.RowBytes;
        // A line step now covers two buffer rows while the output pitch stays at one. LinePixels
        // equals RowBytes because two rows of two-byte pixels cancel out.
        Renderer.LineBytes = 2 * Renderer.RowBytes;
        Renderer.LinePixels = Renderer.RowBytes;
    } else if (single) {
        PPU.RenderedHeight = (int32)height;
        PPU.DoubleHeight = 0;
        Renderer.LineBytes = Renderer.OutputRowBytes = Renderer.RowBytes;
        Renderer.LinePixels = Renderer.RowBytes / 2;
    } else {
        PPU.RenderedWidth = 256;
        PPU.RenderedHeight = (int32)height;
        PPU.DoubleWidth = 0;
        PPU.DoubleHeight = 0;
        Renderer.LineBytes = Renderer.OutputRowBytes = Renderer.RowBytes;
        Renderer.LinePixels = Renderer.RowBytes / 2;
        Renderer.DepthRowBytes = Renderer.RowBytes / 2;
    }
    PPU.ClipWindowsDirty = 1;
    // Distances from the main to the sub buffers, so that the same position in the other buffer is
    // one addition away. The second one is in 16-bit pixels, hence the halving.
    Renderer.SubDepthOffset = (int32)((intptr_t)Renderer.SubDepth - (intptr_t)Renderer.MainDepth);
    Renderer.SubOffsetPixels = (int32)(((intptr_t)Renderer.SubBuffer - (intptr_t)Renderer.MainBuffer) / 2);
}

void LatchLineRegisters(uint32 line)
{
    if (line >= 239)
        return;
    if (PPU.RenderThisFrame) {
        LineScrollRecord &s = PerLineScroll[line];
        // In Mode 7 only the first two layers have their scroll recorded. The matrix below takes
        // the place of the usual tile map scrolling.
        const uint32 layers = (PPU.BGMode & 7) == 7 ? 2 : 4;
        for (uint32 l = 0; l < layers; l++) {
            s.Values[2 * l] = (uint16)(PPU.BG[l].VScroll + 1);
            s.Values[2 * l + 1] = PPU.BG[l].HScroll;
        }
        if ((PPU.BGMode & 7) == 7) {
            LineMode7Record &m = PerLineMode7[line];
            m.A = PPU.Mode7A;
            m.B = PPU.Mode7B;
            m.C = PPU.Mode7C;
            m.D = PPU.Mode7D;
            m.CentreX = PPU.Mode7CentreX;
            m.CentreY = PPU.Mode7CentreY;
        }
        PPU.LatchedLineCount = (int32)line + 1;
    } else {
        // On a skipped frame nothing is drawn, but the sprite overflow flags still have to build
        // up line by line, since the game can read them.
        if (PPU.SpritesChanged)
            BuildSpriteLineLists();
        PPU.SpriteOverflowStatus |= SpriteLineLists[line].Flags;
    }
}

// Draws the lines latched since the last call. Registers other than the latched scroll and Mode 7
// values are read once here and apply to the whole range, so a change to them within the frame
// calls for this function first.
void RenderPendingLines()
{
    Renderer.DrawTarget = Renderer.MainBuffer;
    const uint8 *mirror = Memory.RegisterMirror;
    ColourMathControl = mirror[0x2131];
    MainDesignation = mirror[0x212C];
    SubDesignation = mirror[0x212D];
    ColourWindowSelect = mirror[0x2130];
    // Merging needs the hi-res bit of $2133 and backgrounds that differ between the two screens.
    // Without GFXengine2 it also requires that the game has no maths of its own enabled.
    HiResMerge = (mirror[0x2133] & 8) && ((MainDesignation ^ SubDesignation) & 0x0F) &&
                 (PortOptions.GFXengine2 || (ColourMathControl & 0x3F) == 0);
    // This comes before the sprite flags are read below, which would otherwise use outdated lists.
    if (PPU.SpritesChanged)
        BuildSpriteLineLists();
    if (PPU.ClipWindowsDirty) {
        ComputeClipWindows();
        PPU.ClipWindowsDirty = 0;
    }
    const int32 height = (int32)ScreenHeight();
    int32 first = PPU.FirstUndrawnLine < 0 ? 0 : PPU.FirstUndrawnLine;
    int32 last = PPU.LatchedLineCount - 1;
    if (last >= height)
        last = height - 1;
    if (last > 238)
        last = 238;
    if (last >= 0)
        PPU.SpriteOverflowStatus |= SpriteLineLists[last].Flags;
    // With nothing visible left, the latched lines still count as drawn, so the next call starts
    // after them.
    if (first > last) {
        PPU.FirstUndrawnLine = PPU.LatchedLineCount;
        return;
    }
    Renderer.FirstLine = (uint32)first;
    Renderer.LastLine = (uint32)last;
    int32 firstRow = first, lastRow = last;
    ColumnScaleOfRange = 1;
    if (IsHiResMode()) {
        PPU.RenderedWidth = 512;
        ColumnScaleOfRange = 2;
    }
    const bool wide = IsHiResMode() || PPU.Interlace || PPU.DoubleHeight;
    if (PPU.DoubleHeight) {
        PPU.RenderedWidth = 512;
        switch (Settings.LatchedInterlace_Fix) {
        case 0:
            firstRow = 2 * first;
            lastRow = 2 * last + 1;
            break;
        case 1: {
            int32 l = PPU.LatchedLineCount;
            if (l >= height) l = height - 1;
            Renderer.LastLine = (uint32)(l > 238 ? 238 : l);
            firstRow = 2 * first;
            lastRow = 2 * l + 3;
            break;
        }
        case 2: {
            int32 l = PPU.LatchedLineCount;
            if (l > height) l = height;
            Renderer.LastLine = (uint32)(l > 238 ? 238 : l);
            firstRow = 2 * first + 1;
            lastRow = 2 * l + 3;
            break;
        }
        default:
            break;
        }
    }
    // The frame turned wide after some lines were drawn at 256 columns. Those rows are stretched
    // first, so that the finished picture has a single width.
    if (wide && !PPU.DoubleWidth) {
        if (first > 0)
            WidenRows(0, (uint32)first - 1);
        PPU.DoubleWidth = 1;
    }
    if (PPU.Interlace && !PPU.DoubleHeight) {
        firstRow = 2 * first;
        lastRow = 2 * last + 1;
        PPU.RenderedHeight = 2 * height;
        PPU.DoubleHeight = 1;
        Renderer.OutputRowBytes = Renderer.RowBytes;
        Renderer.LineBytes = 2 * Renderer.RowBytes;
        Renderer.LinePixels = Renderer.RowBytes;
        // Interlace began within the frame, so the finished rows are spread out from the bottom
        // up. With first = 3, row 2 goes to 5 and 4, row 1 to 3 and 2, row 0 to 1 and 0. Going
        // upwards in y would overwrite rows not yet moved.
        for (int32 y = first - 1; y >= 0; y--) {
            CopyRow((uint32)y, (uint32)(2 * y + 1));
            CopyRow((uint32)y, (uint32)(2 * y));
        }
    }
    // Rows past the buffer are never written.
    if (lastRow >= (int32)FRAME_BUFFER_ROWS)
        lastRow = (int32)FRAME_BUFFER_ROWS - 1;
    FirstRow = (uint32)firstRow;
    LastRow = (uint32)lastRow;

    if (Settings.Transparency)
        ColourMathsPath();
    else
        PlainPath();

    // Low-resolution modes draw 256 columns even in a wide frame, so the new rows are stretched
    // after composition. Stretching them earlier would leave the layers unscaled.
    if (!IsHiResMode() && PPU.DoubleWidth)
        WidenRows(FirstRow, LastRow);
    // The drawn even rows are repeated on the odd ones. Hi-res interlace is left out, since there
    // the two rows of a line carry different picture data.
    if (PPU.DoubleHeight && !(IsHiResMode() && PPU.Interlace))
        for (uint32 y = Renderer.FirstLine; y <= Renderer.LastLine; y++)
            if (2 * y + 1 < FRAME_BUFFER_ROWS)
                CopyRow(2 * y, 2 * y + 1);
    PPU.FirstUndrawnLine = PPU.LatchedLineCount;
}

// Draws the sprites and then the backgrounds of one screen into the target. The caller must have
// set Renderer.DepthTarget and prepared that depth buffer beforehand.
void RenderScreenLayers(uint16 *target, bool isSubScreen, bool noColourMaths, uint8 depthOffset)
{
    Renderer.DrawTarget = target;
    uint8 enabled;
    if (!isSubScreen) {
        Renderer.ActiveClip = &MainClip;
        enabled = (uint8)(MainDesignation & ~PPU.LayerSwitchMask);
    } else {
        Renderer.ActiveClip = &SubClip;
        // The sub screen matters only as an operand for maths, so nothing is drawn when maths is
        // off or the fixed colour is selected.
        if ((ColourWindowSelect & 0x30) == 0x30 || !(ColourWindowSelect & 2))
            return;
        enabled = (uint8)(SubDesignation & ~PPU.LayerSwitchMask);
    }
    const bool mathsPossible = !isSubScreen && !noColourMaths;
    if (enabled & 0x10) {
        // DrawSprites starts from the plain drawers, and they are put back afterwards so that a
        // choice made for sprites does not carry over to the backgrounds.
        SetPlainDrawers();
        DrawSprites(mathsPossible, depthOffset);
        SetPlainDrawers();
    }
    if ((PPU.BGMode & 7) == 7) {
        DrawMode7Layer(target, enabled, depthOffset, mathsPossible, false);
        return;
    }
    DrawBackgrounds(enabled, depthOffset, [&](uint32 layer) {
        // Bits 0 to 3 of $2131 switch maths for each background, so the drawers are chosen anew
        // for each layer.
        SetLayerDrawers(mathsPossible && (ColourMathControl & (1u << layer)));
    });
    // The last background may have left maths drawers behind, so the plain ones are restored for
    // whoever draws next.
    SetPlainDrawers();
}
