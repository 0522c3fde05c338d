// Clip windows: the two window registers, their logic and the colour window
// turned into per-layer spans once per change, so the drawers only walk spans.
#include "gfx.h"
#include "memmap.h"
#include "ppu.h"
#include "settings.h"

// Turns the window registers into visible column spans for the main and sub screen, six entries
// each: 0 to 4 for layers, 5 for the colour window. ComputeClipWindows splits the control byte
// into two modes, and ComputeRecord builds column sets, combines them with bit operations and
// stores them as spans. Entry 5 comes first because the other entries are cut by its result. A
// span count of 0 means unclipped, so an entry with nothing visible holds one empty span instead.
ClipSpans MainClip, SubClip;

namespace {

// A set of the 256 screen columns.
struct ColumnSet {
    // Column x is bit x & 63 of word x >> 6: column 130 is bit 2 of word 2.
    uint64 Bits[4];
};

ColumnSet Empty() { return ColumnSet{{0, 0, 0, 0}}; }
ColumnSet Full() { return ColumnSet{{~0ull, ~0ull, ~0ull, ~0ull}}; }

ColumnSet Range(uint32 first, uint32 last)   // inclusive; empty when first > last
{
    ColumnSet s = Empty();
    for (uint32 x = first; x <= last && x < 256; x++)
        s.Bits[x >> 6] |= 1ull << (x & 63);
    return s;
}

ColumnSet And(const ColumnSet &a, const ColumnSet &b)
{
    ColumnSet r;
    for (int i = 0; i < 4; i++) r.Bits[i] = a.Bits[i] & b.Bits[i];
    return r;
}
ColumnSet Or(const ColumnSet &a, const ColumnSet &b)
{
    ColumnSet r;
    for (int i = 0; i < 4; i++) r.Bits[i] = a.Bits[i] | b.Bits[i];
    return r;
}
ColumnSet Not(const ColumnSet &a)
{
    ColumnSet r;
    for (int i = 0; i < 4; i++) r.Bits[i] = ~a.Bits[i];
    return r;
}
bool Test(const ColumnSet &s, uint32 x) { return (s.Bits[x >> 6] >> (x & 63)) & 1; }

ColumnSet WindowArea(uint32 left, uint32 right)
{
    // Under this option a left edge of 1 also takes in column 0, and a right edge of 0 gives an
    // empty window where Range(0, 0) would still cover column 0.
    if (PortOptions.GFXengine2) {
        if (left == 1)
            left = 0;
        if (right == 0)
            return Empty();
    }
    return Range(left, right);
}

// The visible set of an entry from its own windows; false when no window is
// enabled (the entry is then not clipped).
bool EntryVisibleSet(uint32 entry, ColumnSet &out)
{
    // On a false return out is left unset, so callers must not read it.
    const bool use1 = PPU.ClipWindow1Enable[entry], use2 = PPU.ClipWindow2Enable[entry];
    if (!use1 && !use2)
        return false;
    ColumnSet v1 = Empty(), v2 = Empty();
    if (use1) {
        const ColumnSet area = WindowArea(PPU.Window1Left, PPU.Window1Right);
        v1 = PPU.ClipWindow1Inside[entry] ? Not(area) : area;
    }
    if (use2) {
        const ColumnSet area = WindowArea(PPU.Window2Left, PPU.Window2Right);
        v2 = PPU.ClipWindow2Inside[entry] ? Not(area) : area;
    }
    if (use1 && !use2)
        out = v1;
    else if (use2 && !use1)
        out = v2;
    else {
        // The logic names the hidden areas; the visible sets combine dually.
        switch (PPU.ClipWindowLogic[entry] & 3) {
        // With v1 showing 0-99 and v2 showing 50-149, the cases give 50-99, 0-149, 50-99 plus
        // 150-255, and 0-49 plus 100-149.
        case 0: out = And(v1, v2); break;
        case 1: out = Or(v1, v2); break;
        case 2: out = Or(And(v1, v2), And(Not(v1), Not(v2))); break;
        default: out = Or(And(v1, Not(v2)), And(Not(v1), v2)); break;
        }
    }
    return true;
}

void StoreUnclipped(ClipSpans &c, uint32 entry) { c.SpanCount[entry] = 0; }

void StoreNothing(ClipSpans &c, uint32 entry)
{
    // Left 1 beyond right 0 marks the span as empty.
    c.SpanCount[entry] = 1;
    c.SpanLeft[0][entry] = 1;
    c.SpanRight[0][entry] = 0;
}

void StoreSet(ClipSpans &c, uint32 entry, const ColumnSet &s)
{
    uint32 count = 0;
    uint32 x = 0;
    while (x < 256) {
        if (!Test(s, x)) {
            x++;
            continue;
        }
        uint32 end = x;
        // The bound is tested first, since column 256 would read past the last word.
        while (end < 256 && Test(s, end))
            end++;
        // Two windows and the colour window give at most five pieces.
        if (count < 6) {
            c.SpanLeft[count][entry] = x;
            // The right edge is exclusive: columns 10-20 are stored as 10 and 21.
            c.SpanRight[count][entry] = end;
            count++;
        }
        x = end;
    }
    if (count == 0)
        StoreNothing(c, entry);
    else
        c.SpanCount[entry] = count;
}

ColumnSet SpansToSet(const ClipSpans &c, uint32 entry)
{
    if (c.SpanCount[entry] == 0)
        return Full();
    ColumnSet s = Empty();
    for (uint32 i = 0; i < c.SpanCount[entry]; i++)
        if (c.SpanLeft[i][entry] < c.SpanRight[i][entry])
            s = Or(s, Range(c.SpanLeft[i][entry], c.SpanRight[i][entry] - 1));
    return s;
}

void ComputeRecord(ClipSpans &c, uint32 mode, uint8 designation, uint8 masking)
{
    // Entry 5, the colour window.
    if (mode == 3) {
        StoreNothing(c, 5);
    } else if (mode == 0 || Settings.DisableGraphicWindows) {
        StoreUnclipped(c, 5);
    } else {
        ColumnSet v;
        // Mode 1 shows the complement of the colour window's set and mode 2 the set itself; with
        // no window enabled for entry 5, both leave it unclipped.
        if (!EntryVisibleSet(5, v))
            StoreUnclipped(c, 5);
        else
            StoreSet(c, 5, mode == 1 ? Not(v) : v);
    }
    // Also true in mode 3, where the empty colour set blanks the layers unless windows are
    // disabled.
    const bool colourWindow = c.SpanCount[5] > 0;
    const ColumnSet colourSet = SpansToSet(c, 5);
    for (int entry = 4; entry >= 0; entry--) {
        if (Settings.DisableGraphicWindows) {
            StoreUnclipped(c, entry);
            continue;
        }
        ColumnSet v;
        // A layer needs its bit in both registers and an enabled window to use its own set;
        // otherwise the colour window alone limits it.
        const bool own = (designation & masking & (1u << entry)) && EntryVisibleSet(entry, v);
        if (!own) {
            if (colourWindow)
                StoreSet(c, entry, colourSet);
            else
                StoreUnclipped(c, entry);
        } else {
            StoreSet(c, entry, colourWindow ? And(v, colourSet) : v);
        }
    }
}

} // namespace

void ComputeClipWindows()
{
    const uint8 *mirror = Memory.RegisterMirror;
    const uint8 cgwsel = mirror[0x2130];
    // Bits 7-6 are the main mode and bits 5-4 the sub mode: 0x90 gives 2 and 1.
    ComputeRecord(MainClip, (cgwsel >> 6) & 3, mirror[0x212C], mirror[0x212E]);
    const uint32 subMode = (cgwsel >> 4) & 3;
    // Blanks the layers here even when graphic windows are disabled, a case in which ComputeRecord
    // would leave entries 0 to 4 unclipped.
    if (subMode == 3) {
        for (uint32 entry = 0; entry < 6; entry++)
            StoreNothing(SubClip, entry);
        return;
    }
    ComputeRecord(SubClip, subMode, mirror[0x212D], mirror[0x212F]);
}
