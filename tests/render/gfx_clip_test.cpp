// Clip windows: every combination of the two windows' enables, inversions
// and logic, for a layer and the colour window, as spans against a direct
// per-column evaluation.
#include "gfx_fixture.h"

namespace {

// Both edges belong to the window, so a left edge beyond the right one holds no column. With
// GFXengine2 a left edge of 1 counts as 0 and a right edge of 0 empties the window: edges 1 and 5
// cover columns 0-5 instead of 1-5, and edges 0 and 0 cover nothing instead of column 0.
bool InArea(uint32 l, uint32 r, uint32 x)
{
    if (PortOptions.GFXengine2) {
        if (l == 1) l = 0;
        if (r == 0) return false;
    }
    return l <= x && x <= r;
}

// -1: the entry's windows are all off.
int VisibleDirect(uint32 entry, uint32 x)
{
    const bool e1 = PPU.ClipWindow1Enable[entry], e2 = PPU.ClipWindow2Enable[entry];
    if (!e1 && !e2)
        return -1;
    const bool a1 = InArea(PPU.Window1Left, PPU.Window1Right, x), a2 = InArea(PPU.Window2Left, PPU.Window2Right, x);
    // Inversion is applied to each window before the two are combined. After it v1 and v2 mean
    // "this window shows the column", so Inside set hides the inside of the area.
    const bool v1 = PPU.ClipWindow1Inside[entry] ? !a1 : a1, v2 = PPU.ClipWindow2Inside[entry] ? !a2 : a2;
    if (!e2) return v1;
    if (!e1) return v2;
    // The operands are visible areas, not hidden ones, so logic 0 is an AND: showing only what
    // both windows show equals hiding the union of what they hide.
    switch (PPU.ClipWindowLogic[entry]) {
    case 0: return v1 && v2;
    case 1: return v1 || v2;
    case 2: return v1 == v2;
    default: return v1 != v2;
    }
}

// A span count of 0 means unclipped, so the whole line shows. A fully hidden line is instead one
// span whose left edge is not below its right edge; no column passes the half-open test for it.
bool SpanVisible(const ClipSpans &c, uint32 entry, uint32 x)
{
    if (c.SpanCount[entry] == 0)
        return true;
    for (uint32 s = 0; s < c.SpanCount[entry]; s++)
        if (c.SpanLeft[s][entry] <= x && x < c.SpanRight[s][entry])
            return true;
    return false;
}

// Checks the shape that SpanVisible takes for granted. It returns void because the ASSERT macros
// leave the function with a plain return.
void CheckWellFormed(const ClipSpans &c, uint32 entry)
{
    ASSERT_LE(c.SpanCount[entry], 6u);
    // End of the previous span. Spans must run from left to right without overlap; a span may
    // begin exactly where the last one ended.
    uint32 prev = 0;
    for (uint32 s = 0; s < c.SpanCount[entry]; s++) {
        if (c.SpanLeft[s][entry] >= c.SpanRight[s][entry]) {
            // Only the one-span "nothing" form.
            ASSERT_EQ(c.SpanCount[entry], 1u);
            continue;
        }
        ASSERT_GE(c.SpanLeft[s][entry], prev);
        ASSERT_LE(c.SpanRight[s][entry], 256u);
        prev = c.SpanRight[s][entry];
    }
}

} // namespace

using Clip = GfxFixture;

TEST_F(Clip, EveryWindowCombinationMatchesPerColumnEvaluation)
{
    struct Edges { uint8 l1, r1, l2, r2; };
    // In order: separate windows, one inside a full-line window, a reversed and so empty window 1,
    // the edges that GFXengine2 reads differently, and two identical windows.
    constexpr Edges EdgeCases[] = {{10, 20, 50, 100}, {0, 255, 30, 40}, {40, 30, 15, 60}, {1, 5, 0, 0}, {10, 20, 10, 20}};
    uint32 checked = 0;
    for (int engine = 0; engine < 2; engine++)
        for (const Edges &e : EdgeCases)
            for (uint32 layerBits = 0; layerBits < 16; layerBits++)        // enable1, enable2, inside1, inside2
                for (uint32 logic = 0; logic < 4; logic++)
                    for (uint32 cwMode = 0; cwMode < 4; cwMode++)
                        for (uint32 cwBits : {0u, 1u, 5u, 3u, 15u}) {
                            PortOptions.GFXengine2 = (uint8)engine;
                            PPU.Window1Left = e.l1; PPU.Window1Right = e.r1;
                            PPU.Window2Left = e.l2; PPU.Window2Right = e.r2;
                            PPU.ClipWindow1Enable[0] = layerBits & 1;
                            PPU.ClipWindow2Enable[0] = (layerBits >> 1) & 1;
                            PPU.ClipWindow1Inside[0] = (layerBits >> 2) & 1;
                            PPU.ClipWindow2Inside[0] = (layerBits >> 3) & 1;
                            PPU.ClipWindowLogic[0] = (uint8)logic;
                            // cwBits is unpacked like layerBits: 0 turns both windows off, 1 uses
                            // window 1, 5 inverts it, 3 uses both windows and 15 inverts both.
                            PPU.ClipWindow1Enable[5] = cwBits & 1;
                            PPU.ClipWindow2Enable[5] = (cwBits >> 1) & 1;
                            PPU.ClipWindow1Inside[5] = (cwBits >> 2) & 1;
                            PPU.ClipWindow2Inside[5] = (cwBits >> 3) & 1;
                            // One step ahead of the layer's logic, with 3 wrapping to 0, so the
                            // two entries never share a logic value and a mix-up between them
                            // shows.
                            PPU.ClipWindowLogic[5] = (uint8)((logic + 1) & 3);
                            // BG1 has to be on the main screen as well as masked there; without
                            // the designation its own windows would not clip it.
                            Reg(0x212C, 0x01);
                            Reg(0x212E, 0x01);
                            Reg(0x212D, 0x00);
                            // The top two bits choose where the colour window leaves the main
                            // screen visible, so cwMode 0-3 becomes 0x00, 0x40, 0x80 and 0xC0.
                            Reg(0x2130, (uint8)(cwMode << 6));
                            ComputeClipWindows();
                            CheckWellFormed(MainClip, 0);
                            CheckWellFormed(MainClip, 5);
                            for (uint32 x = 0; x < 256; x++) {
                                const int own = VisibleDirect(0, x);
                                const int cw = VisibleDirect(5, x);
                                // Mode 0 shows every column and mode 3 none. Mode 1 shows the
                                // complement of the window result and mode 2 the result itself;
                                // with both colour windows off, modes 1 and 2 hide nothing.
                                bool colour = true;
                                if (cwMode == 3) colour = false;
                                else if (cwMode != 0 && cw >= 0) colour = cwMode == 1 ? !cw : cw;
                                // A layer's spans are already cut by the colour window, so a
                                // column needs both. A layer with its own windows off is limited
                                // by the colour window alone.
                                const bool layer = (own < 0 ? true : own) && colour;
                                ASSERT_EQ(SpanVisible(MainClip, 5, x), colour)
                                    << "colour window, column " << x << " mode " << cwMode << " bits " << cwBits;
                                ASSERT_EQ(SpanVisible(MainClip, 0, x), layer)
                                    << "BG1, column " << x << " bits " << layerBits << " logic " << logic
                                    << " engine " << engine;
                            }
                            checked++;
                        }
    // 12800 combinations; the count fails if a loop is shortened or skipped.
    EXPECT_EQ(checked, 2u * 5 * 16 * 4 * 4 * 5);
}

TEST_F(Clip, DesignationMaskingAndForcedResults)
{
    PPU.Window1Left = 10;
    PPU.Window1Right = 20;
    PPU.ClipWindow1Enable[0] = 1;
    PPU.ClipWindow1Inside[0] = 1;
    // Masked but not designated: not clipped by its own windows.
    Reg(0x212C, 0x00);
    // This masking stays in force through the next write to 0x212C, so the designation is the only
    // difference between the two results.
    Reg(0x212E, 0x01);
    ComputeClipWindows();
    EXPECT_EQ(MainClip.SpanCount[0], 0u);
    Reg(0x212C, 0x01);
    ComputeClipWindows();
    // Hiding columns 10-20 leaves [0, 10) and [21, 256). Right edges are exclusive, which is why
    // the second span starts at 21 and ends at 256.
    ASSERT_EQ(MainClip.SpanCount[0], 2u);
    EXPECT_EQ(MainClip.SpanLeft[0][0], 0u);
    EXPECT_EQ(MainClip.SpanRight[0][0], 10u);
    EXPECT_EQ(MainClip.SpanLeft[1][0], 21u);
    EXPECT_EQ(MainClip.SpanRight[1][0], 256u);
    // Sub screen "never" empties every sub entry, with or without the switch.
    for (int disable = 0; disable < 2; disable++) {
        Settings.DisableGraphicWindows = (uint8)disable;
        // Bits 4-5 both set choose "never". Each entry must then hold the single empty span, since
        // a count of 0 would mean unclipped.
        Reg(0x2130, 0x30);
        ComputeClipWindows();
        for (uint32 e = 0; e < 6; e++) {
            EXPECT_EQ(SubClip.SpanCount[e], 1u);
            EXPECT_GE(SubClip.SpanLeft[0][e], SubClip.SpanRight[0][e]);
        }
    }
    // Main "always black" with windows disabled: only entry 5 empties.
    Settings.DisableGraphicWindows = 1;
    Reg(0x2130, 0xC0);
    ComputeClipWindows();
    // With the windows in use, this mode would also cut the layer's entry, as the per-column test
    // expects.
    EXPECT_EQ(MainClip.SpanCount[0], 0u);
    EXPECT_EQ(MainClip.SpanCount[5], 1u);
    Settings.DisableGraphicWindows = 0;
}

// The composition of main screen, sub screen, fixed colour and backdrop under
// the colour window, pixel by pixel against the rules evaluated directly from
// the spans the windows give.
TEST_F(Clip, ColourMathsCompositionFollowsTheColourWindow)
{
    // BG1 (main) covers columns 0-127 with colour 1; BG2 (sub) covers the whole
    // line with colour 19.
    PPU.BGMode = 1;
    // Map and tile bases count words: 0x0400 is byte 0x800, 0x0C00 is byte 0x1800 and 0x1000 is
    // byte 0x2000. At 32 bytes a tile, tiles 1 and 2 lie at 0x2020 and 0x2040.
    PPU.BG[0].MapBase = 0x0400;
    PPU.BG[0].TileBase = 0x1000;
    PPU.BG[1].MapBase = 0x0C00;
    PPU.BG[1].TileBase = 0x1000;
    SolidTile(0x2020, 4, 1);
    SolidTile(0x2040, 4, 3);
    for (uint32 e = 0; e < 32 * 32; e++) {
        Vram[0x800 + 2 * e] = (e & 31) < 16 ? 1 : 0;
        Vram[0x1800 + 2 * e] = 2;
        Vram[0x1800 + 2 * e + 1] = 1 << 2;   // palette 1
    }
    SetColour(1, 20, 10, 5);
    SetColour(19, 8, 25, 12);
    PPU.FixedRed = 3;
    PPU.FixedGreen = 7;
    PPU.FixedBlue = 9;
    // The window crosses BG1's right edge at column 128, so one line holds layer and backdrop
    // pixels both inside and outside the window.
    PPU.Window1Left = 64;
    PPU.Window1Right = 191;
    PPU.ClipWindow1Enable[5] = 1;
    Reg(0x212C, 0x01);
    Reg(0x212D, 0x02);

    struct Case { uint8 Cgwsel, Cgadsub, Inside, BlackBackdrop; };
    const Case cases[] = {
        {0x02, 0x21, 1, 0}, {0x02, 0x61, 1, 0}, {0x02, 0xA1, 1, 0}, {0x02, 0xE1, 1, 0},
        {0x00, 0x21, 1, 0}, {0x00, 0x61, 1, 0}, {0x00, 0xA1, 1, 0}, {0x00, 0xE1, 1, 0},
        {0x12, 0x21, 1, 0}, {0x22, 0x61, 0, 0}, {0x52, 0xA1, 1, 0}, {0x92, 0x61, 0, 0},
        {0x42, 0x21, 0, 0}, {0x80, 0x21, 1, 1}, {0x02, 0x20, 1, 1}, {0x40, 0x20, 0, 1},
        {0xC2, 0x61, 1, 0}, {0x32, 0x21, 1, 0}, {0x10, 0x21, 0, 1}, {0x82, 0xE1, 1, 0},
    };
    for (const Case &c : cases) {
        Reg(0x2130, c.Cgwsel);
        Reg(0x2131, c.Cgadsub);
        PPU.ClipWindow1Inside[5] = c.Inside;
        SetColour(0, c.BlackBackdrop ? 0 : 6, c.BlackBackdrop ? 0 : 6, c.BlackBackdrop ? 0 : 20);
        // Inside is written straight into the field rather than through a register, so the spans
        // have to be marked for recomputation by hand.
        PPU.ClipWindowsDirty = 1;
        DrawFrame();
        const uint32 bd = PPU.ScreenPalette[0], main = PPU.ScreenPalette[1], sub = PPU.ScreenPalette[19];
        const uint32 fixed = Renderer.FixedColourPixel;
        const bool subtract = c.Cgadsub & 0x80, half = c.Cgadsub & 0x40, withSub = c.Cgwsel & 2;
        const bool maths = (c.Cgadsub & 0x3F) && (c.Cgwsel & 0x30) != 0x30 &&
                           !((c.Cgwsel & 0x30) == 0x10 && SubClip.SpanCount[5] == 0);
        for (uint32 x = 0; x < 256; x++) {
            const bool keep = SpanVisible(MainClip, 5, x), allowed = SpanVisible(SubClip, 5, x);
            const bool mainLayer = x < 128 && keep;
            uint32 want;
            if (!maths) {
                want = mainLayer ? main : keep ? bd : 0;
            } else {
                // 0 means no maths in this column, 1 the fixed colour and 2 the sub screen. BG2
                // fills the whole line, so a sub-screen pixel always exists and needs no test per
                // column.
                const uint8 s = !allowed ? 0 : withSub ? 2 : 1;
                const uint32 op = s == 1 ? fixed : sub;
                // With the fixed colour as operand, halving is skipped unless the caller asks for
                // it; sub-screen operands follow the half bit.
                auto combine = [&](uint32 a, bool halfWithFixed) -> uint32 {
                    if (s == 0)
                        return a;
                    if (s == 1 && !halfWithFixed)
                        return subtract ? ColourSub(a, fixed) : ColourAdd(a, fixed);
                    if (half)
                        return subtract ? ColourHalfSub(a, op) : ColourAverage(a, op);
                    return subtract ? ColourSub(a, op) : ColourAdd(a, op);
                };
                if (mainLayer) {
                    // The layer's half forms halve with the fixed colour only
                    // when the fixed colour is the chosen operand.
                    want = (c.Cgadsub & 1) ? (half && s == 1 ? combine(main, !withSub) : combine(main, false)) : main;
                } else if (!keep) {
                    // A column blacked out on the main screen still shows the sub-screen pixel
                    // where maths is allowed, but never the fixed colour.
                    want = MainClip.SpanCount[5] && s > 1 ? sub : 0;
                } else if (!(c.Cgadsub & 0x20)) {
                    want = bd;
                } else if (!subtract && !half && bd == 0 && MainClip.SpanCount[5]) {
                    want = s > 1 ? sub : 0;   // nothing written: the forced-black result stays
                } else if (!subtract && !half && bd == 0) {
                    // Adding to a black backdrop gives the operand itself, or black where maths is
                    // not allowed.
                    want = s == 0 ? 0 : op;
                } else {
                    const bool fixedHalves = PortOptions.GFXengine2 && !withSub &&
                                             (subtract || (c.Cgwsel & 0xC0) != 0xC0);
                    want = combine(bd, fixedHalves);
                }
            }
            ASSERT_EQ(Pixel(x, 10), want) << "cgwsel " << std::hex << int(c.Cgwsel) << " cgadsub " << int(c.Cgadsub)
                                          << " inside " << int(c.Inside) << std::dec << " x " << x;
        }
    }
}
