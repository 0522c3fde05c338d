// DSP-3: hexagonal-map work for one strategy game (cell numbers, neighbour
// walks, movement ranges by path search, bit-plane conversion and a
// compressed symbol stream). It exchanges 16-bit words; every complete
// transfer runs the current step routine, which consumes or produces the
// data register and chooses the next step.
#include <array>

#include "dspchip.h"

namespace {

// A power of two, so that CellIndex can wrap any cell number into the maps with a plain mask.
constexpr uint32 DSP3_MAP_CELLS = 8192;
// Size of the symbol table. DecodeSymbolTable drops codes past it, and DecodeData returns symbol 0
// for an index outside it.
constexpr uint32 DSP3_CODES = 512;

constexpr uint16 SR_BYTE_MODE = 0b0000'0100;
// Toggled by WordTransferDone between the two bytes of a word. A step that assigns SR as a whole
// clears it too, so the next word starts again at its low byte.
constexpr uint16 SR_HIGH_BYTE_NEXT = 0b0001'0000;
constexpr uint16 SR_WORD_MODE = 0x0080;
// Bit 0x40 is what DecodeData tests to tell a freshly written input word from the transfer that
// merely collected the previous output.
constexpr uint16 SR_WANTS_INPUT = 0x00C0;
constexpr uint16 SR_BYTE_READY = 0x0084;

typedef void (*Dsp3Step)();

// One record holds the working state of the commands, so data can pass from step to step. The
// decoder stages reuse Symbol and TableIndex for different purposes, and each stage must leave
// them cleared for the next.
struct Dsp3StateRecord {
    uint16 DR, SR;
    Dsp3Step Step;
    uint16 MemoryIndex;
    uint16 WindowWidth, WindowHeight;
    int16 CursorColumn, CursorRow;
    uint16 CoordinateIndex, SavedX, SavedY;
    // Bit-plane conversion.
    uint16 Blocks;
    uint8 Bitmap[8];
    uint16 BitmapIndex;
    uint8 Bitplanes[8];
    uint16 BitplaneIndex;
    // Decoder.
    uint16 CodeWords, OutputWords, BitCount, BitsLeft, InputWord, RequestedBits;
    uint16 Symbol, BitCommand, BaseCodes, BaseLength, BaseCode, CopyState, CopyLength, TableIndex;
    uint8 CodeLengths[8];
    uint16 CodeOffsets[8];
    uint16 Codes[DSP3_CODES];
    // Path search.
    uint8 OriginColumn, OriginRow;
    uint16 Terrain[DSP3_MAP_CELLS], Cost[DSP3_MAP_CELLS], Weight[DSP3_MAP_CELLS];
    uint16 MinRadius, MaxRadius, LargestSearchRadius, LargestPathRadius;
    uint16 LoopRadius, LoopSteps, LoopTurns, Turn;
    int16 WalkColumn, WalkRow;
    uint16 Cell;
};
Dsp3StateRecord Dsp3State;

// Fills the single-bit masks at words 0 to 15 and the direction pairs from word 0x3B2; the other
// words stay zero. Direction 2, for example, puts row step 0 at 0x3B6 and column step 1 at 0x3B7.
constexpr std::array<uint16, 1024> BuildDataRom()
{
    std::array<uint16, 1024> rom{};
    for (int i = 0; i < 16; i++)
        rom[i] = (uint16)(0x8000 >> i);
    // Hexagonal directions as (row step, column step).
    constexpr int16 kDirections[8][2] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    // Directions 6 and 7 repeat 0 and 1, because AdvanceRing asks for Turn + 2, which reaches 7 on
    // the last side.
    for (int d = 0; d < 8; d++) {
        rom[0x3B2 + 2 * d] = (uint16)kDirections[d][0];
        rom[0x3B3 + 2 * d] = (uint16)kDirections[d][1];
    }
    return rom;
}
constexpr std::array<uint16, 1024> kDsp3DataRom = BuildDataRom();

// Ring-walk steps; 0x00FF stands for one step back, the coordinates being bytes.
constexpr uint16 kRingColumnSteps[8] = {0, 0, 1, 1, 0, 0x00FF, 0x00FF, 0};
// The first index is the low bit of the column. In direction 2 an odd column at row 5 gives 0xFF +
// 5 = 260, which is row 4 once cut to a byte.
constexpr uint16 kRingRowSteps[2][8] = {{0, 0x00FF, 0, 1, 1, 1, 0, 0}, {0, 0x00FF, 0x00FF, 0, 1, 0, 0x00FF, 0}};

TAMRIKOV_INLINE uint16 RomWord(uint32 index) { return kDsp3DataRom[index & 0x3FF]; }

// Cells outside the maps wrap into them, as the chip's RAM addresses do.
TAMRIKOV_INLINE uint32 CellIndex(uint16 cell) { return cell & (DSP3_MAP_CELLS - 1); }

// Turns a column and row into a cell number: with a window 32 wide, column 3 of row 2 is cell 67.
// Doubling, cutting to 16 bits and halving as a signed value copies bit 14 into bit 15, so 0x4000
// comes back as 0xC000.
uint16 WindowAddress(uint8 column, uint8 row)
{
    const Dsp3StateRecord &s = Dsp3State;
    return (uint16)((int16)(2 * (row * s.WindowWidth + column)) >> 1);
}

uint16 WalkCell() { return WindowAddress((uint8)Dsp3State.WalkColumn, (uint8)Dsp3State.WalkRow); }

// Corrects by one window size at most, so the value must lie within one size of the valid range.
// With size 32, -1 becomes 31 and 32 becomes 0.
int16 WrapInto(int32 value, uint16 size)
{
    if (value < 0)
        value += size;
    else if (value >= size)
        value -= size;
    return (int16)value;
}

void Reset();
void DecodeCommand();

// Takes one step from the given cell and wraps it at the window edges. The result goes to both
// cursor and walk position, which lets WalkFromOrigin and AdvanceRing chain steps. In direction 1,
// column 2 of row 5 leads to column 3 of row 4, but column 3 of row 5 leads to column 4 of row 5.
void NeighbourStep(uint16 direction, int16 column, int16 row)
{
    Dsp3StateRecord &s = Dsp3State;
    const uint32 o = (2u * direction + 0x3B2) & 0x3FF;
    const int16 rowStep = (int16)RomWord(o), columnStep = (int16)RomWord(o + 1);
    const uint8 lo = (uint8)column;
    uint8 hi = (uint8)row;
    // Steps that change the column land one row lower from an odd column; the low bit of the
    // column step is set for both +1 and -1.
    if (lo & 1)
        hi = (uint8)(hi + (columnStep & 1));
    s.CursorColumn = WrapInto(columnStep + lo, s.WindowWidth);
    s.CursorRow = WrapInto(rowStep + hi, s.WindowHeight);
    s.WalkColumn = s.CursorColumn;
    s.WalkRow = s.CursorRow;
}

// Unlike NeighbourStep this does not wrap at the window. A step off the top or left edge gives
// byte 255, and since the window sides are at most 255, WalkInsideWindow rejects it.
void RingStep(uint16 direction, int16 column, int16 row)
{
    Dsp3StateRecord &s = Dsp3State;
    const uint8 lo = (uint8)column, hi = (uint8)row;
    s.CursorColumn = (int16)(kRingColumnSteps[direction & 7] + lo);
    s.CursorRow = (int16)(kRingRowSteps[lo & 1][direction & 7] + hi);
    s.WalkColumn = s.CursorColumn;
    s.WalkRow = s.CursorRow;
}

bool WalkInsideWindow()
{
    const Dsp3StateRecord &s = Dsp3State;
    const uint8 column = (uint8)s.WalkColumn, row = (uint8)s.WalkRow;
    return row < s.WindowHeight && column < s.WindowWidth;
}

void WalkFromOrigin(uint16 steps, uint16 direction)
{
    Dsp3StateRecord &s = Dsp3State;
    s.WalkColumn = s.OriginColumn;
    s.WalkRow = s.OriginRow;
    for (uint16 i = 0; i < steps; i++)
        NeighbourStep(direction, s.WalkColumn, s.WalkRow);
}

// Ends a command and waits for the next command byte. Window, origin, maps and covered radii
// survive. Steps that leave a result in DR set Step to Reset instead of calling it, so that the
// result stays until a transfer has collected it.
void Reset()
{
    Dsp3StateRecord &s = Dsp3State;
    // The high byte must be zero here: a byte transfer replaces only the low half of DR, and
    // DecodeCommand compares the whole register with the command code.
    s.DR = 0x0080;
    s.SR = SR_BYTE_READY;
    s.Step = DecodeCommand;
}

// --- Small commands.

void CoordinateEcho()
{
    Dsp3StateRecord &s = Dsp3State;
    switch (++s.CoordinateIndex) {
    case 3:
        if (s.DR == 0xFFFF)
            Reset();
        break;
    case 4:
        s.SavedX = s.DR;
        break;
    case 5:
        s.SavedY = s.DR;
        s.DR = 1;
        break;
    case 6:
        s.DR = s.SavedX;
        break;
    case 7:
        s.DR = s.SavedY;
        // SavedY is still waiting in DR here, so the transfer that collects it becomes number 1 of
        // the next round.
        s.CoordinateIndex = 0;
        break;
    default:
        break;
    }
}

void ConvertAddress()
{
    Dsp3State.DR = WindowAddress((uint8)Dsp3State.DR, (uint8)(Dsp3State.DR >> 8));
    Dsp3State.Step = Reset;
}

void SetWindow()
{
    Dsp3State.WindowWidth = Dsp3State.DR & 0xFF;
    Dsp3State.WindowHeight = Dsp3State.DR >> 8;
    Reset();
}

// Last step of command 0x07: WalkFirst looks up the direction, WalkSecond applies it to a position
// and replies with the packed neighbour, and this one replies with the neighbour's cell number.
void WalkThird()
{
    Dsp3StateRecord &s = Dsp3State;
    s.DR = (uint16)((int16)(2 * (s.CursorRow * s.WindowWidth + s.CursorColumn)) >> 1);
    s.Step = Reset;
}

void WalkSecond()
{
    Dsp3StateRecord &s = Dsp3State;
    const uint8 lo = (uint8)s.DR;
    uint8 hi = (uint8)(s.DR >> 8);
    // CursorColumn still holds the column step left by WalkFirst, so its parity must be used
    // before the next line turns it into a position.
    if (lo & 1)
        hi = (uint8)(hi + (s.CursorColumn & 1));
    s.CursorColumn = WrapInto(s.CursorColumn + lo, s.WindowWidth);
    s.CursorRow = WrapInto(s.CursorRow + hi, s.WindowHeight);
    s.DR = (uint16)((uint16)s.CursorColumn | (uint16)s.CursorRow << 8 | (((uint16)s.CursorRow >> 8) & 0xFF));
    s.Step = WalkThird;
}

void WalkFirst()
{
    Dsp3StateRecord &s = Dsp3State;
    const uint32 o = (2u * s.DR + 0x3B2) & 0x3FF;
    s.CursorRow = (int16)RomWord(o);
    s.CursorColumn = (int16)RomWord(o + 1);
    // The direction came as a single byte, because command 0x07 stays in byte mode; the position
    // that follows is a full word.
    s.SR = SR_WORD_MODE;
    s.Step = WalkSecond;
}

void ZeroResult()
{
    Dsp3State.DR = 0;
    Dsp3State.Step = Reset;
}

// Leaves DR untouched, so a read returns the word just written, until the word is 0xFFFF.
void Echo()
{
    if (Dsp3State.DR == 0xFFFF)
        Reset();
}

void Unknown1C()
{
    Dsp3StateRecord &s = Dsp3State;
    if (++s.CoordinateIndex >= 3)
        s.DR = 0;
    if (s.CoordinateIndex == 4)
        s.Step = Reset;
}

// DSP3Read fetches its value before running the step, so the first transfer only loads word 0.
// Loading word 1023 selects Reset, which then runs as that word is collected.
void Dump()
{
    Dsp3StateRecord &s = Dsp3State;
    s.DR = RomWord(s.MemoryIndex++);
    if (s.MemoryIndex >= 1024)
        s.Step = Reset;
}

void SetOrigin()
{
    Dsp3StateRecord &s = Dsp3State;
    s.OriginColumn = (uint8)s.DR;
    s.OriginRow = (uint8)(s.DR >> 8);
    s.DR = WindowAddress(s.OriginColumn, s.OriginRow);
    const uint32 cell = CellIndex(s.DR);
    s.Terrain[cell] = 0;
    // With weight 0 the origin is the start of every path, and a cost of 0xFF keeps Weighting from
    // replacing that 0, since it only weighs cells that cost less than 0x80.
    s.Cost[cell] = 0xFF;
    s.Weight[cell] = 0;
    // A new origin makes earlier rings meaningless, so the next search and read-out begin at the
    // requested radius again.
    s.LargestSearchRadius = 0;
    s.LargestPathRadius = 0;
    s.Step = Reset;
}

// --- Bit-plane conversion.

void ConvertBitplanes()
{
    Dsp3StateRecord &s = Dsp3State;
    if (s.BitmapIndex < 8) {
        s.Bitmap[s.BitmapIndex++] = (uint8)s.DR;
        s.Bitmap[s.BitmapIndex++] = (uint8)(s.DR >> 8);
        if (s.BitmapIndex == 8) {
            // Bit j of each row goes to plane j, with row 0 ending up in the top bit: a Bitmap[0]
            // of 0x01 sets bit 7 of plane 0. Eight shifts push out the previous block, so the
            // planes need no clearing.
            for (int i = 0; i < 8; i++)
                for (int j = 0; j < 8; j++)
                    s.Bitplanes[j] = (uint8)(s.Bitplanes[j] << 1 | ((s.Bitmap[i] >> j) & 1));
            s.BitplaneIndex = 0;
            s.Blocks--;
        }
    }
    if (s.BitmapIndex == 8) {
        if (s.BitplaneIndex >= 8) {
            if (s.Blocks == 0)
                Reset();
            s.BitmapIndex = 0;
        } else {
            s.DR = (uint16)(s.Bitplanes[s.BitplaneIndex] | s.Bitplanes[s.BitplaneIndex + 1] << 8);
            s.BitplaneIndex += 2;
        }
    }
}

void StartBitplanes()
{
    Dsp3State.Blocks = Dsp3State.DR;
    Dsp3State.BitmapIndex = 0;
    Dsp3State.Step = ConvertBitplanes;
}

// --- Decoder.

// Gathers n bits, most significant first, across input words: false while
// the request waits for the next word.
bool GetBits(uint16 n)
{
    Dsp3StateRecord &s = Dsp3State;
    // BitsLeft above zero means an interrupted request is being resumed, so the caller must repeat
    // the same request and n is then ignored. With 4 bits left, a request for 9 takes those 4,
    // returns false and finishes with 5 bits of the next word.
    if (s.BitsLeft == 0) {
        s.BitsLeft = n;
        s.RequestedBits = 0;
    }
    while (s.BitsLeft) {
        if (s.BitCount == 0) {
            s.SR = SR_WANTS_INPUT;
            return false;
        }
        s.RequestedBits = (uint16)(s.RequestedBits << 1 | s.InputWord >> 15);
        s.InputWord = (uint16)(s.InputWord << 1);
        s.BitCount--;
        s.BitsLeft--;
    }
    return true;
}

void TakeInputWord()
{
    Dsp3State.InputWord = Dsp3State.DR;
    Dsp3State.BitCount = 16;
}

// Setting word mode also drops bit 0x40, which tells DecodeData that the next transfer is a read.
// Words sent with counted false do not use up OutputWords.
void EmitWord(uint16 value, bool counted)
{
    Dsp3StateRecord &s = Dsp3State;
    if (counted && --s.OutputWords == 0)
        s.Step = Reset;
    s.SR = SR_WORD_MODE;
    s.DR = value;
}

// Produces one output word per successful pass. Any bit request may run dry and return; CopyState,
// BaseCode and the pending request in GetBits then lead the next call back to the same point.
void DecodeData()
{
    Dsp3StateRecord &s = Dsp3State;
    if (s.BitCount == 0) {
        if (!(s.SR & 0x40)) {
            s.SR = SR_WANTS_INPUT;
            return;
        }
        TakeInputWord();
    }
    // CopyState 1 still needs the bit that chooses an 8 or 12 bit value, and 2 needs the value
    // itself.
    if (s.CopyState == 1) {
        if (!GetBits(1))
            return;
        s.CopyLength = s.RequestedBits ? 12 : 8;
        s.CopyState = 2;
    }
    if (s.CopyState == 2) {
        if (!GetBits(s.CopyLength))
            return;
        s.CopyState = 0;
        EmitWord(s.RequestedBits, true);
        return;
    }
    if (s.BaseCode == 0xFFFF) {
        if (!GetBits(s.BaseLength))
            return;
        s.BaseCode = s.RequestedBits;
    }
    const uint32 base = s.BaseCode & 7;
    if (!GetBits(s.CodeLengths[base]))
        return;
    // The base code picks a group and the further bits pick a symbol in it. If group 0 has 1-bit
    // codes and group 1 has 3-bit codes, group 1 starts at offset 2, so base 1 followed by 101 is
    // index 7.
    const uint32 index = (uint32)s.CodeOffsets[base] + s.RequestedBits;
    s.Symbol = index < DSP3_CODES ? s.Codes[index] : 0;
    s.BaseCode = 0xFFFF;
    // Symbols from 0x0100 up are sent as markers, 0x0100 becoming 0x8002. They are not counted;
    // the value word that follows them is.
    if (s.Symbol >= 0x0100) {
        s.Symbol = (uint16)(s.Symbol + 0x7F02);
        s.CopyState = 1;
        EmitWord(s.Symbol, false);
    } else {
        EmitWord(s.Symbol, true);
    }
}

// Reads 4 or 8 group lengths of 3 bits each. Symbol serves as the running table offset: a length
// of n bits reserves 2 to the power n entries, so lengths 1 and 3 give offsets 0 and 2 and leave
// 10 for the next group.
void DecodeLengthTree()
{
    Dsp3StateRecord &s = Dsp3State;
    if (s.BitCount == 0)
        TakeInputWord();
    if (s.BaseCodes == 0) {
        if (!GetBits(1))
            return;
        s.BaseLength = s.RequestedBits ? 3 : 2;
        s.BaseCodes = s.RequestedBits ? 8 : 4;
    }
    while (s.BaseCodes) {
        if (!GetBits(3))
            return;
        const uint32 i = s.TableIndex & 7;
        s.CodeLengths[i] = (uint8)(s.RequestedBits + 1);
        s.CodeOffsets[i] = s.Symbol;
        s.TableIndex++;
        s.Symbol = (uint16)(s.Symbol + (1u << (s.RequestedBits + 1)));
        s.BaseCodes--;
    }
    s.BaseCode = 0xFFFF;
    s.CopyState = 0;
    s.Step = DecodeData;
    if (s.BitCount)
        DecodeData();
}

void DecodeSymbolTable()
{
    Dsp3StateRecord &s = Dsp3State;
    TakeInputWord();
    while (s.CodeWords > 0) {
        // The 2-bit command is kept across words, because its bits are already consumed when the
        // operand runs dry; 0xFFFF means none is pending.
        if (s.BitCommand == 0xFFFF) {
            if (!GetBits(2))
                return;
            s.BitCommand = s.RequestedBits;
        }
        // Symbols are coded as a 9-bit value or as a distance from the last one: 1, 2 to 3, or 4
        // to 19. After symbol 10, command 3 with bits 0101 gives 10 + 4 + 5 = 19.
        switch (s.BitCommand) {
        case 0:
            if (!GetBits(9))
                return;
            s.Symbol = s.RequestedBits;
            break;
        case 1:
            s.Symbol++;
            break;
        case 2:
            if (!GetBits(1))
                return;
            s.Symbol = (uint16)(s.Symbol + 2 + s.RequestedBits);
            break;
        default:
            if (!GetBits(4))
                return;
            s.Symbol = (uint16)(s.Symbol + 4 + s.RequestedBits);
            break;
        }
        s.BitCommand = 0xFFFF;
        // A request for more codes than the table holds keeps only the first ones.
        if (s.TableIndex < DSP3_CODES)
            s.Codes[s.TableIndex] = s.Symbol;
        s.TableIndex++;
        s.CodeWords--;
    }
    s.TableIndex = 0;
    s.Symbol = 0;
    s.BaseCodes = 0;
    s.Step = DecodeLengthTree;
    // The next stage starts in the middle of this word if bits remain; otherwise SR still asks for
    // input and the next word starts it.
    if (s.BitCount)
        DecodeLengthTree();
}

void DecodeOutputCount()
{
    Dsp3StateRecord &s = Dsp3State;
    s.OutputWords = s.DR;
    s.BitCount = 0;
    // A leftover request from an earlier stream would make GetBits resume it instead of starting
    // afresh.
    s.BitsLeft = 0;
    s.Symbol = 0;
    s.TableIndex = 0;
    s.BitCommand = 0xFFFF;
    s.SR = SR_WANTS_INPUT;
    s.Step = DecodeSymbolTable;
}

void DecodeStart()
{
    Dsp3State.CodeWords = Dsp3State.DR;
    Dsp3State.Step = DecodeOutputCount;
}

// --- Path search.

void RingStepA();
void RingStepC();
void Weighting();

// The radii of a request in DR; the walk starts on the ring of the first
// radius not covered by an earlier request.
void StartRings(uint16 &largest)
{
    Dsp3StateRecord &s = Dsp3State;
    s.MinRadius = s.DR & 0xFF;
    if (s.MinRadius == 0)
        s.MinRadius = 1;
    s.MaxRadius = s.DR >> 8;
    if (largest >= s.MinRadius)
        s.MinRadius = (uint16)(largest + 1);
    if (s.MaxRadius > largest)
        largest = s.MaxRadius;
    s.LoopRadius = s.LoopSteps = s.MinRadius;
    s.LoopTurns = 6;
    s.Turn = 0;
    WalkFromOrigin(s.MinRadius, s.Turn);
}

// Moves the ring walk to its next cell; false when all six sides are done.
bool NextRingCell()
{
    Dsp3StateRecord &s = Dsp3State;
    if (s.LoopSteps == 0) {
        s.LoopRadius++;
        s.LoopSteps = s.LoopRadius;
        WalkFromOrigin(s.LoopRadius, s.Turn);
    }
    if (s.LoopRadius > s.MaxRadius) {
        s.Turn++;
        s.LoopTurns--;
        s.LoopRadius = s.LoopSteps = s.MinRadius;
        WalkFromOrigin(s.MinRadius, s.Turn);
    }
    if (s.LoopTurns == 0) {
        s.DR = 0xFFFF;
        s.SR = SR_WORD_MODE;
        return false;
    }
    s.Cell = WalkCell();
    s.SR = SR_WORD_MODE;
    return true;
}

// Walking along a side means turning two directions on from the line that led from the origin to
// its corner.
void AdvanceRing()
{
    Dsp3StateRecord &s = Dsp3State;
    NeighbourStep((uint16)(s.Turn + 2), s.WalkColumn, s.WalkRow);
    s.LoopSteps--;
}

void CellCost()
{
    Dsp3StateRecord &s = Dsp3State;
    const uint32 cell = CellIndex(s.Cell);
    s.Cost[cell] = s.DR & 0xFF;
    // Seeds the search: a cell next to the origin starts with its own cost unless the low terrain
    // bit is set, and the others start at 0xFF, meaning not reached. This must happen before
    // AdvanceRing and RingStepA move on to another cell.
    s.Weight[cell] = (s.LoopRadius == 1 && !(s.Terrain[cell] & 1)) ? s.Cost[cell] : 0xFF;
    AdvanceRing();
    s.SR = SR_WORD_MODE;
    RingStepA();
}

void CellTerrain()
{
    Dsp3State.Terrain[CellIndex(Dsp3State.Cell)] = Dsp3State.DR & 0xFF;
    Dsp3State.SR = SR_BYTE_READY;
    Dsp3State.Step = CellCost;
}

void CellAnnounced()
{
    Dsp3State.SR = SR_BYTE_READY;
    Dsp3State.Step = CellTerrain;
}

// For each cell one word transfer passes first, then the terrain byte, then the cost byte. Once
// the sides are done, DR holds 0xFFFF and the transfer that collects it runs the whole of
// Weighting.
void RingStepA() { Dsp3State.Step = NextRingCell() ? CellAnnounced : Weighting; }

void PathSearchStart()
{
    StartRings(Dsp3State.LargestSearchRadius);
    RingStepA();
}

// The read-out is pipelined: the transfer that fetches a cell's weight
// moves the ring on at once, so each word read carries the weight of the
// cell before, and the last cell's weight gives way to the end mark.
void ReadOutCell()
{
    Dsp3StateRecord &s = Dsp3State;
    s.DR = s.Weight[CellIndex(s.Cell)];
    AdvanceRing();
    s.SR = SR_BYTE_READY;
    RingStepC();
}

void RingStepC() { Dsp3State.Step = NextRingCell() ? ReadOutCell : Reset; }

void ReadOutStart()
{
    StartRings(Dsp3State.LargestPathRadius);
    RingStepC();
}

// The smallest weight among the usable neighbours of the walk position, 0xFF for none.
uint16 BestNeighbourWeight()
{
    Dsp3StateRecord &s = Dsp3State;
    const int16 column = s.WalkColumn, row = s.WalkRow;
    uint16 path = 0xFF;
    for (uint16 n = 6; n >= 1; n--) {
        RingStep(n, column, row);
        if (WalkInsideWindow()) {
            const uint32 cell = CellIndex(WalkCell());
            if ((s.Terrain[cell] < 0x80 || s.Weight[cell] == 0) && s.Weight[cell] < path)
                path = s.Weight[cell];
        }
    }
    // RingStep moved both positions while probing the neighbours, so the caller's place on the
    // ring has to be restored.
    s.WalkColumn = s.CursorColumn = column;
    s.WalkRow = s.CursorRow = row;
    return path;
}

// Weighs the rings from the inside outwards, so a cell can build on weights found closer to the
// origin. A cell of cost 2 whose best neighbour weighs 3 gets 5; with no reachable neighbour it
// keeps its old weight.
void Weighting()
{
    Dsp3StateRecord &s = Dsp3State;
    s.WalkColumn = s.OriginColumn;
    s.WalkRow = s.OriginRow;
    s.LoopRadius = 1;
    while (s.LoopRadius < s.MaxRadius) {
        // The six sides end on the cell where the ring began, straight above the origin, so one
        // row further up is the start of the next ring.
        s.WalkRow = (int16)(s.WalkRow - 1);
        s.LoopTurns = 6;
        s.Turn = 5;
        for (; s.LoopTurns > 0; s.LoopTurns--) {
            for (uint16 step = 0; step < s.LoopRadius; step++) {
                RingStep(s.Turn, s.WalkColumn, s.WalkRow);
                // Cells outside the window are skipped, but the walk still passes through them so
                // that the ring keeps its shape.
                if (!WalkInsideWindow())
                    continue;
                const uint32 cell = CellIndex(WalkCell());
                if (s.Cost[cell] < 0x80 && s.Terrain[cell] < 0x40) {
                    const uint16 path = BestNeighbourWeight();
                    if (path != 0xFF)
                        s.Weight[cell] = (uint16)(path + s.Cost[cell]);
                }
            }
            s.Turn = s.Turn == 1 ? 6 : (uint16)(s.Turn - 1);
        }
        s.LoopRadius++;
    }
    s.Step = ReadOutStart;
}

// --- Command decoder.

struct Dsp3Command {
    uint8 Code;
    Dsp3Step First;
    bool WordMode;  // SR to word mode and the coordinate index to 0
};

constexpr Dsp3Command kDsp3Commands[] = {
    {0x02, CoordinateEcho, true}, {0x03, ConvertAddress, true}, {0x06, SetWindow, true},
    {0x07, WalkFirst, false},     {0x0C, ZeroResult, true},     {0x0F, ZeroResult, true},
    {0x10, Echo, true},           {0x18, StartBitplanes, true}, {0x1C, Unknown1C, true},
    {0x1E, PathSearchStart, true}, {0x1F, Dump, true},          {0x38, DecodeStart, true},
    {0x3E, SetOrigin, true},
};

// An unknown code changes nothing, so this step stays current and the next byte is tried as a
// command.
void DecodeCommand()
{
    Dsp3StateRecord &s = Dsp3State;
    for (const Dsp3Command &c : kDsp3Commands) {
        if (c.Code != s.DR)
            continue;
        s.Step = c.First;
        if (c.Code == 0x1F)
            s.MemoryIndex = 0;
        if (c.WordMode) {
            s.SR = SR_WORD_MODE;
            s.CoordinateIndex = 0;
        }
        return;
    }
}

TAMRIKOV_INLINE bool IsDataRegister(uint16 address) { return address >= 0x8000 && address < 0xC000; }

// In word mode the low byte goes first; true when the transfer is complete.
bool WordTransferDone()
{
    Dsp3StateRecord &s = Dsp3State;
    if (s.SR & SR_BYTE_MODE)
        return true;
    s.SR ^= SR_HIGH_BYTE_NEXT;
    return !(s.SR & SR_HIGH_BYTE_NEXT);
}

} // namespace

void DSP3Write(uint8 value, uint16 address)
{
    if (!IsDataRegister(address))
        return;
    Dsp3StateRecord &s = Dsp3State;
    // Must be sampled before WordTransferDone flips the flag. In word mode, bytes 0x34 and 0x12
    // thus become 0x1234, and the step runs once, after the second.
    const bool highByte = !(s.SR & SR_BYTE_MODE) && (s.SR & SR_HIGH_BYTE_NEXT);
    if (WordTransferDone()) {
        s.DR = highByte ? (uint16)(value << 8 | (s.DR & 0xFF)) : (uint16)((s.DR & 0xFF00) | value);
        s.Step();
    } else {
        s.DR = (uint16)((s.DR & 0xFF00) | value);
    }
}

uint8 DSP3Read(uint16 address)
{
    Dsp3StateRecord &s = Dsp3State;
    if (!IsDataRegister(address))
        return (uint8)s.SR;
    const bool highByte = !(s.SR & SR_BYTE_MODE) && (s.SR & SR_HIGH_BYTE_NEXT);
    // The value is taken before the step runs, because the step may load DR with the next result.
    const uint8 value = highByte ? (uint8)(s.DR >> 8) : (uint8)s.DR;
    if (WordTransferDone())
        s.Step();
    return value;
}

void DSP3Reset() { Reset(); }

void DSP3ResetAll()
{
    // A cleared record has a null Step, so the Reset that follows is needed before any data
    // transfer can run.
    Dsp3State = Dsp3StateRecord{};
    Reset();
}
