// DSP-4: road projection, split-screen clipping and car sprites for one
// racing game. Commands are 16-bit words with fixed parameter sizes; the
// long ones run in phases, asking for a fixed number of further bytes each
// time, until the game sends the end word -32768.
#include <initializer_list>

#include "dspchip.h"
#include "dspfixed.h"

namespace {

// Parameters and replies have a buffer of this size each; reads and writes past the end are
// dropped or give 0.
constexpr uint32 DSP4_BUFFER_SIZE = 512;
constexpr int16 END_WORD = -32768;

struct Dsp4StateRecord {
    // Protocol.
    uint8 Waiting;
    uint8 HalfCommand;  // the low command byte has been received
    uint16 Command;
    uint32 ParameterCount, ParameterIndex;
    uint32 OutputCount, OutputIndex;
    uint8 Phase;
    uint8 Parameters[DSP4_BUFFER_SIZE];
    uint8 Output[DSP4_BUFFER_SIZE];
    uint8 LastByte;
    uint8 Initialised;

    // Road.
    int32 RoadX, RoadY;  // 16.16
    int32 StepX, StepY;
    int32 XEnvelope;
    int16 AccelX, AccelY, Distance, YOffset, YOffsetEnvelope, ViewportBottom;
    int16 ViewTurn, ViewTurnStep;
    int16 ProjX, ProjY, ProjY2, ProjXStep, ProjYStep;
    int16 PrevProjY, PrevX, PrevY2;
    int16 Lines, LineCounter;
    uint8 ColourRequests;

    // Per view side and edge.
    int16 LeftClip[2][2], RightClip[2][2], Centre[2][2], Pointer[2][2];
    int16 Bottom[2][2], Top[2][2], Raster[2][2];
    int16 ViewX[2], PrevDistance[2];

    // Car placement.
    int16 OriginX, OriginY, ClipLeft, ClipRight, ClipTop, CarY, ClipY;
    int16 SpriteX, SpriteY, SpriteAttr;
    uint8 BigSprite;

    // Sprite bookkeeping.
    int16 RowLimit;
    uint16 HighBitPosition, HighWord, SpriteCount;
    int16 RowCounters[32];
    uint16 HighTable[16];
    // Lets one refused sprite suppress the later ones of the same group: SpriteEntry only clears
    // it, and the commands set it before their first entry.
    uint8 Draw;
};
Dsp4StateRecord Dsp4State;

// The nibble read as a signed 4-bit number, times 48: 3 gives 144 and 8, standing for -8, gives
// -384.
constexpr int16 kNibbleTable[16] = {0, 48, 96, 144, 192, 240, 288, 336, -384, -336, -288, -240, -192, -144, -96, -48};

// 1/n as a fraction of 32768, so 4 gives 8192. For n = 1 the result does not fit and comes out as
// -32768, a sign that TwoViewsSide has to undo. Counts above 63 use the value for 63.
constexpr int16 Reciprocal(int16 n)
{
    if (n <= 0)
        return 0;
    if (n == 1)
        return -32768;
    return (int16)(32768 / (n > 63 ? 63 : n));
}

TAMRIKOV_INLINE int16 Mul15(int16 a, int16 b) { return DSPMul15(a, b); }

// Parameters in order from the start of the buffer.
struct ParameterReader {
    uint32 At = 0;
    int16 Word()
    {
        const uint32 i = At;
        At += 2;
        return i + 1 < DSP4_BUFFER_SIZE ? (int16)ReadLe16(Dsp4State.Parameters + i) : 0;
    }
    int32 Dword()
    {
        // Read in its own statement so that the low word surely comes first; inside one expression
        // the order of the two calls would not be fixed.
        const uint16 low = (uint16)Word();
        return (int32)((uint32)(uint16)Word() << 16 | low);
    }
    void Skip(uint32 words) { At += 2 * words; }
};

// Replies longer than the buffer keep their first 512 bytes.
void PutByte(uint8 value)
{
    Dsp4StateRecord &s = Dsp4State;
    if (s.OutputCount < DSP4_BUFFER_SIZE)
        s.Output[s.OutputCount++] = value;
}

void PutWord(int16 value)
{
    PutByte((uint8)value);
    PutByte((uint8)((uint16)value >> 8));
}

// Keeps the command alive: RunPhase has already marked the chip as waiting for a new command, and
// this takes that back and asks for more bytes. A routine that returns without calling it is
// finished.
void NextPhase(uint8 phase, uint32 bytes)
{
    Dsp4StateRecord &s = Dsp4State;
    s.Waiting = 0;
    s.Phase = phase;
    s.ParameterCount = bytes;
    s.ParameterIndex = 0;
}

void End() { Dsp4State.Waiting = 1; }

// Takes 32 bits so that sums can be limited before they wrap. Should low exceed high, high wins.
int16 Clamp(int32 v, int16 low, int16 high)
{
    if (v < low)
        v = low;
    if (v > high)
        v = high;
    return (int16)v;
}

// --- Sprites.

void ResetRows(int16 limit)
{
    Dsp4State.RowLimit = limit;
    for (int16 &c : Dsp4State.RowCounters)
        c = 0;
}

// Adds a sprite to the reply and charges it to its 8-line rows, or refuses it when it is too low
// on the screen, its rows are full or 128 sprites are listed. With endMarker a refusal writes a
// zero word.
void SpriteEntry(int16 x, int16 y, int16 attribute, bool big, bool endMarker)
{
    Dsp4StateRecord &s = Dsp4State;
    if (y >= 0 && (y & 0x1FF) > 234)
        s.Draw = 0;
    const uint32 row = (uint32)(y >> 3) & 31, next = (row + 1) & 31;
    if (big) {
        // A big sprite costs two units in both rows, so two must still fit: with a limit of 16, a
        // count of 14 is accepted and 15 is refused.
        if (s.RowCounters[row] + 1 >= s.RowLimit || s.RowCounters[next] + 1 >= s.RowLimit)
            s.Draw = 0;
    } else if (s.RowCounters[row] >= s.RowLimit) {
        s.Draw = 0;
    }
    if (s.SpriteCount >= 128) {
        s.Draw = 0;
    } else if (s.Draw) {
        if (big) {
            s.RowCounters[row] = (int16)(s.RowCounters[row] + 2);
            s.RowCounters[next] = (int16)(s.RowCounters[next] + 2);
        } else {
            s.RowCounters[row] = (int16)(s.RowCounters[row] + 1);
        }
        PutWord(1);
        PutByte((uint8)x);
        PutByte((uint8)y);
        PutWord(attribute);
        s.SpriteCount++;
        // Two bits per sprite, eight sprites to a word: the lower for x beyond 255, the upper for
        // the big size. The tenth sprite uses bits 2 and 3 of word 1.
        uint16 &high = s.HighTable[s.HighWord & 15];
        // The unsigned cast makes negative positions count as well: x = -4 sends the byte 0xFC and
        // sets the bit, together the 9-bit value 0x1FC.
        if ((uint16)x >= 256)
            high = (uint16)(high | 1u << s.HighBitPosition);
        if (big)
            high = (uint16)(high | 1u << (s.HighBitPosition + 1));
        s.HighBitPosition += 2;
        if (s.HighBitPosition > 14) {
            s.HighBitPosition = 0;
            s.HighWord++;
        }
        return;
    }
    if (endMarker)
        PutWord(0);
}

// --- Single-phase commands.

void Op00()
{
    ParameterReader p;
    const int16 a = p.Word(), b = p.Word();
    // Doubling and halving copies bit 30 of the product into the sign. This only shows for -32768
    // times -32768, which yields 0xC0000000. The doubling is unsigned to avoid signed overflow.
    const int32 product = (int32)((uint32)((int32)a * b) * 2u) >> 1;
    PutWord((int16)product);
    PutWord((int16)(product >> 16));
}

void Op03() { ResetRows(33); }

// Empties the high-bit table and the sprite count together; they must agree, since a sprite's bits
// are placed by counting. Row counters are left to ops 03 and 0E.
void Op05()
{
    Dsp4StateRecord &s = Dsp4State;
    for (uint16 &w : s.HighTable)
        w = 0;
    s.HighBitPosition = s.HighWord = s.SpriteCount = 0;
}

void Op06()
{
    for (uint16 w : Dsp4State.HighTable)
        PutWord((int16)w);
}

void Op0A()
{
    ParameterReader p;
    const uint16 w = (uint16)p.Word();
    // The nibbles are answered in the order second, first, fourth, third: 0x1234 gives 96, 48, 192
    // and 144.
    for (int shift : {8, 12, 0, 4})
        PutWord(kNibbleTable[(w >> shift) & 15]);
}

void Op0B()
{
    ParameterReader p;
    const int16 x = p.Word(), y = p.Word(), attribute = p.Word();
    Dsp4State.Draw = 1;
    SpriteEntry(x, y, attribute, false, true);
}

void Op0E() { ResetRows(16); }

// Reduces each word to one nibble, about the word divided by 48, and packs them with the fourth
// word on top. A word of 100 gives 34100 >> 14 = 2, so four of them give 0x2222.
void Op11()
{
    ParameterReader p;
    const int32 w1 = p.Word(), w2 = p.Word(), w3 = p.Word(), w4 = p.Word();
    PutWord((int16)((((w4 * 341) >> 2) & 0xF000) | (((w3 * 341) >> 6) & 0x0F00) | (((w2 * 341) >> 10) & 0x00F0) |
                    (((w1 * 341) >> 14) & 0x000F)));
}

// --- Road.

TAMRIKOV_INLINE bool HasColourRequests(uint16 command) { return command == 0x0F || command == 0x10; }

// Steps 1 to 3 of a segment: the projection, then the lines it covers.
void SegmentProjection(bool lineForm)
{
    Dsp4StateRecord &s = Dsp4State;
    if (lineForm) {
        s.ProjX = (int16)(s.ProjX + s.ProjXStep);
        s.ProjY = (int16)(s.ProjY + s.ProjYStep);
        PutWord(s.ProjX);
        PutWord(s.ProjY);
    } else {
        const int16 x = (int16)(DSPWrap32((int64)s.RoadX + s.XEnvelope) >> 16);
        const int16 turn = s.Command == 0x0F ? 0 : Mul15(s.ViewTurn, s.Distance);
        s.ProjX = (int16)(Mul15(x, s.Distance) + turn);
        const int16 y = (int16)(s.RoadY >> 16);
        s.ProjY = Mul15(y, s.Distance);
        PutWord(x);
        PutWord(s.ProjX);
        PutWord(y);
        PutWord(s.ProjY);
    }
    s.ProjY2 = (int16)(Mul15(s.YOffset, s.Distance) + s.Bottom[0][0] - s.ProjY);
    s.Lines = 0;
    // Raster is the highest line reached so far, and only what rises above it counts. From 200, a
    // projection at 190 gives 10 lines, and a following one at 195 lies behind it and gives none.
    if (s.ProjY < s.Raster[0][0]) {
        s.Lines = (int16)(s.Raster[0][0] - s.ProjY);
        s.Raster[0][0] = s.ProjY;
    }
    // A segment that crosses the top edge only counts down to that edge: with the top at 50, going
    // from 56 to 45 leaves 6 lines. If the previous end was above the edge too, nothing remains.
    if (s.ProjY < s.Top[0][0])
        s.Lines = s.PrevProjY >= s.Top[0][0] ? (int16)(s.PrevProjY - s.Top[0][0]) : 0;
    PutWord(s.Lines);
}

// Steps 4 and 5: the per-line values, then the segment becomes the previous one.
void SegmentLines(bool lineForm)
{
    Dsp4StateRecord &s = Dsp4State;
    if (s.Lines > 0) {
        const int16 q = Reciprocal(s.Lines);
        // The added 0x8000 is one half, so taking the upper 16 bits rounds to the nearest value.
        uint32 e = ((uint32)(uint16)(s.PrevX + s.Centre[0][0]) << 16) + 0x8000;
        uint32 f = ((uint32)(uint16)(s.PrevY2 + s.YOffsetEnvelope + s.Centre[1][0] - s.ViewportBottom - s.YOffset)
                    << 16) +
                   0x8000;
        // Distance times reciprocal times 2 gives a 16.16 step: 40 over 4 lines is 40 * 8192 * 2,
        // or exactly 10 per line.
        const uint32 stepE = (uint32)((int64)(int16)(s.ProjX - s.PrevX) * q * 2);
        const uint32 stepF = (uint32)((int64)(int16)(s.ProjY2 - s.PrevY2) * q * 2);
        for (int16 line = 0; line < s.Lines; line++) {
            PutWord(s.Pointer[0][0]);
            PutWord((int16)(f >> 16));
            PutWord((int16)(e >> 16));
            s.Pointer[0][0] = (int16)(s.Pointer[0][0] - 4);
            e += stepE;
            f += stepF;
        }
    }
    s.PrevProjY = s.ProjY;
    s.PrevX = s.ProjX;
    s.PrevY2 = s.ProjY2;
    if (!lineForm) {
        // Accelerations are in 1/256 units, hence the shift. They change the step before the step
        // moves the road, so a new acceleration already acts on this move.
        s.StepX = DSPWrap32((int64)s.StepX + ((int64)s.AccelX << 8));
        s.StepY = DSPWrap32((int64)s.StepY + ((int64)s.AccelY << 8));
        s.RoadX = DSPWrap32((int64)s.RoadX + s.StepX + s.XEnvelope);
        s.RoadY = DSPWrap32((int64)s.RoadY + s.StepY);
        if (s.Command == 0x01 || s.Command == 0x0F)
            s.ViewTurn = (int16)(s.ViewTurn + s.ViewTurnStep);
    }
}

// A whole segment; ops 0F and 10 stop before the lines to take four colour
// requests first. True when the segment is complete.
bool RoadSegment(bool lineForm)
{
    SegmentProjection(lineForm);
    if (Dsp4State.Lines > 0 && HasColourRequests(Dsp4State.Command)) {
        Dsp4State.ColourRequests = 0;
        return false;
    }
    SegmentLines(lineForm);
    return true;
}

// The shared head of ops 01, 07, 0D, 0F and 10: the road and view set-up.
void ReadRoadStart(ParameterReader &p)
{
    Dsp4StateRecord &s = Dsp4State;
    s.RoadY = p.Dword();
    s.Bottom[0][0] = p.Word();
    s.Top[0][0] = p.Word();
    s.Centre[1][0] = p.Word();
    s.ViewportBottom = p.Word();
    s.RoadX = p.Dword();
    s.Centre[0][0] = p.Word();
    s.Pointer[0][0] = p.Word();
    s.YOffset = p.Word();
}

// Gives the first segment something to start from: the road position itself, and a raster at the
// bottom so that everything above it counts as visible. It must run before the first RoadSegment.
void StartPrevious()
{
    Dsp4StateRecord &s = Dsp4State;
    s.PrevProjY = (int16)(s.RoadY >> 16);
    s.PrevX = (int16)(s.RoadX >> 16);
    s.PrevY2 = s.YOffset;
    s.Raster[0][0] = s.Bottom[0][0];
}

// Ops 01, 0D and 0F: the road-form set-up after the shared head.
void ReadRoadForm(ParameterReader &p, bool shortEnvelope)
{
    Dsp4StateRecord &s = Dsp4State;
    s.StepY = p.Dword();
    s.StepX = p.Dword();
    s.Distance = p.Word();
    p.Skip(1);
    // Op 0D sends this value as one word in 1/256 units, so 256 becomes 1.0 in 16.16; the others
    // send it in full.
    s.XEnvelope = shortEnvelope ? (int32)((uint32)(int32)p.Word() << 8) : p.Dword();
    s.AccelY = p.Word();
    s.AccelX = p.Word();
    s.YOffsetEnvelope = p.Word();
}

// Distance must already be set, because both steps are scaled by it here. The envelope word is
// read even when it is not kept, as it is part of the set.
void ReadLineSet(ParameterReader &p, bool withEnvelope)
{
    Dsp4StateRecord &s = Dsp4State;
    s.ProjY = p.Word();
    const int16 a = p.Word();
    s.ProjX = p.Word();
    const int16 b = p.Word();
    const int16 envelope = p.Word();
    if (withEnvelope)
        s.YOffsetEnvelope = envelope;
    s.ProjYStep = Mul15(a, s.Distance);
    s.ProjXStep = Mul15(b, s.Distance);
}

void ReadAcceleration(ParameterReader &p)
{
    Dsp4StateRecord &s = Dsp4State;
    s.AccelY = p.Word();
    s.AccelX = p.Word();
    s.YOffsetEnvelope = p.Word();
    // The envelope given at the start thus moves the road in the first segment only.
    s.XEnvelope = 0;
}

// Shifts the previous projection by the turn, so the next lines start from the shifted place. The
// Distance read here serves only this scaling; the phase that follows reads a new one.
void ReadViewTurn(ParameterReader &p)
{
    Dsp4StateRecord &s = Dsp4State;
    s.Distance = p.Word();
    s.ViewTurn = p.Word();
    s.ViewTurnStep = p.Word();
    s.PrevX = (int16)(s.PrevX + Mul15(s.ViewTurn, s.Distance));
    s.ViewTurn = (int16)(s.ViewTurn + s.ViewTurnStep);
}

// Multiplies the three 5-bit channels by m / 32768 separately: an m of 16384 turns 31 into 15. The
// mask keeps a channel from spilling into its neighbour.
uint16 ScaleColour(uint16 colour, int16 m)
{
    uint16 out = 0;
    for (int shift : {0, 5, 10}) {
        const int32 c = (colour >> shift) & 31;
        out = (uint16)(out | (((m * c) >> 15) & 31) << shift);
    }
    return out;
}

// Phases of the road commands (01, 07, 0D, 0F, 10).
enum : uint8 { ROAD_START, ROAD_DISTANCE, ROAD_TURN, ROAD_SEGMENT, ROAD_COLOUR };

TAMRIKOV_INLINE bool IsLineForm(uint16 command) { return command == 0x07 || command == 0x10; }

void AfterSegment(bool complete) { complete ? NextPhase(ROAD_DISTANCE, 2) : NextPhase(ROAD_COLOUR, 4); }

// The start phase handles one segment at once. After that a distance word announces each further
// segment until END_WORD, with colour phases in between for ops 0F and 10. The byte counts
// requested must match what the next phase reads.
void RoadCommand()
{
    Dsp4StateRecord &s = Dsp4State;
    const bool lineForm = IsLineForm(s.Command);
    ParameterReader p;
    switch (s.Phase) {
    case ROAD_START:
        if (HasColourRequests(s.Command))
            p.Skip(1);
        ReadRoadStart(p);
        if (lineForm) {
            s.Distance = p.Word();
            ReadLineSet(p, true);
        } else {
            ReadRoadForm(p, s.Command == 0x0D);
            if (s.Command != 0x0D)
                s.ViewTurn = s.ViewTurnStep = 0;
        }
        StartPrevious();
        return AfterSegment(RoadSegment(lineForm));
    case ROAD_DISTANCE:
        s.Distance = p.Word();
        if (s.Distance == END_WORD)
            return End();
        // Only ops 01 and 0F treat -32767 as the announcement of a view turn; for the others it is
        // an ordinary distance.
        if (s.Distance == -32767 && (s.Command == 0x01 || s.Command == 0x0F))
            return NextPhase(ROAD_TURN, 6);
        // Five words for ReadLineSet or three for ReadAcceleration.
        return NextPhase(ROAD_SEGMENT, lineForm ? 10 : 6);
    case ROAD_TURN:
        ReadViewTurn(p);
        return NextPhase(ROAD_DISTANCE, 2);
    case ROAD_SEGMENT:
        if (lineForm)
            ReadLineSet(p, s.Command == 0x07);
        else
            ReadAcceleration(p);
        return AfterSegment(RoadSegment(lineForm));
    default: {
        const int16 m = p.Word();
        PutWord((int16)ScaleColour((uint16)p.Word(), m));
        // Three replies hold a colour alone. The fourth is followed in the same reply by the lines
        // that RoadSegment had put off.
        if (++s.ColourRequests < 4)
            return NextPhase(ROAD_COLOUR, 4);
        SegmentLines(lineForm);
        return NextPhase(ROAD_DISTANCE, 2);
    }
    }
}

// --- Op 08: the road edges of the two split-screen views.

void TwoViewsStart()
{
    Dsp4StateRecord &s = Dsp4State;
    ParameterReader p;
    for (int side = 0; side < 2; side++)
        for (int k = 0; k < 2; k++)
            s.RightClip[side][k] = p.Word();
    for (int side = 0; side < 2; side++)
        for (int k = 0; k < 2; k++)
            s.LeftClip[side][k] = p.Word();
    p.Skip(8);
    int16(*const blocks[])[2][2] = {&s.Centre, &s.Pointer, &s.Bottom, &s.Top};
    for (int16(*block)[2][2] : blocks)
        for (int side = 0; side < 2; side++)
            for (int k = 0; k < 2; k++)
                (*block)[side][k] = p.Word();
    p.Skip(4);
    s.Distance = p.Word();
    int16 w[6];
    for (int16 &v : w)
        v = p.Word();
    s.ViewX[0] = w[0];
    s.ViewX[1] = w[2];
    s.Raster[0][0] = s.Raster[0][1] = w[1];
    s.Raster[1][0] = s.Raster[1][1] = w[3];
    s.PrevDistance[0] = s.PrevDistance[1] = s.Distance;
    PutByte((uint8)Clamp(w[4] + s.Centre[0][0] - w[0], s.LeftClip[0][0], s.RightClip[0][0]));
    PutByte((uint8)Clamp(s.Centre[0][1] + w[5] - w[0], s.LeftClip[0][1], s.RightClip[0][1]));
    NextPhase(1, 2);
}

// Draws one view's part of a segment. The edges at the old and the new distance are found by
// scaling e, and the lines between them are interpolated, each sending a pointer and two clipped
// edge bytes.
void TwoViewsSide(int side, const int16 x[2], const int16 y[2], const int16 (&e)[2][2])
{
    Dsp4StateRecord &s = Dsp4State;
    int16 lines = 0;
    if (s.Raster[side][0] - y[side] > 0) {
        lines = (int16)(s.Raster[side][0] - y[side]);
        s.Raster[side][0] = s.Raster[side][1] = y[side];
    }
    if (s.Top[side][0] > y[side])
        lines = 0;
    PutWord(lines);
    // The two marker values make side 0 work from the other view's position and previous distance;
    // side 1 uses its own either way.
    const int i = (e[side][0] == -0x3FFF || e[side][1] == 0x3FFF) ? 1 : side;
    if (lines > 0) {
        const int16 pd = s.PrevDistance[i], pvx = s.ViewX[i];
        const int16 a = Mul15(pd, e[side][0]), b = Mul15(pd, e[side][1]);
        const int16 q = Reciprocal(lines);
        int64 stepL = (int64)(int16)(Mul15(s.Distance, e[side][0]) + pvx - (a + x[i])) * q * 2;
        int64 stepR = (int64)(int16)(Mul15(s.Distance, e[side][1]) + pvx - (b + x[i])) * q * 2;
        // Reciprocal(1) is negative, and the steps are added before the first line is sent, so the
        // sign has to be turned back here. A change of 5 would otherwise move the edge by -5.
        if (lines == 1) {
            stepL = -stepL;
            stepR = -stepR;
        }
        s.PrevDistance[side] = s.Distance;
        uint32 left = (uint32)(uint16)(s.Centre[side][0] - pvx + a) << 16;
        uint32 right = (uint32)(uint16)(s.Centre[side][1] - pvx + b) << 16;
        for (int16 line = 0; line < lines; line++) {
            // Stepping first makes the last line land on the new edge; the old edge was the last
            // line of the segment before.
            left += (uint32)stepL;
            right += (uint32)stepR;
            PutWord(s.Pointer[side][0]);
            PutByte((uint8)Clamp((int16)(left >> 16), s.LeftClip[side][0], s.RightClip[side][0]));
            PutByte((uint8)Clamp((int16)(right >> 16), s.LeftClip[side][1], s.RightClip[side][1]));
            s.Pointer[side][0] = (int16)(s.Pointer[side][0] - 4);
            s.Pointer[side][1] = (int16)(s.Pointer[side][1] - 4);
        }
    }
    s.ViewX[side] = x[i];
}

// After the start, phases 1 and 2 alternate: a distance word, then 16 bytes with a position for
// each view and two edge factors for each. The end word is answered with a zero word.
void TwoViews()
{
    Dsp4StateRecord &s = Dsp4State;
    ParameterReader p;
    if (s.Phase == 0)
        return TwoViewsStart();
    if (s.Phase == 1) {
        s.Distance = p.Word();
        if (s.Distance == END_WORD) {
            PutWord(0);
            return End();
        }
        return NextPhase(2, 16);
    }
    int16 x[2], y[2], e[2][2];
    x[0] = p.Word();
    y[0] = p.Word();
    x[1] = p.Word();
    y[1] = p.Word();
    for (auto &side : e)
        for (int16 &v : side)
            v = p.Word();
    for (int side = 0; side < 2; side++)
        TwoViewsSide(side, x, y, e);
    NextPhase(1, 2);
}

// --- Op 09: the cars as sprites.

bool IsCarAttributeWord(uint16 w)
{
    switch (w >> 8) {
    case 0x20: case 0x2E: case 0x40: case 0x60: case 0xA0: case 0xC0: case 0xE0:
        return true;
    default:
        return false;
    }
}

// Places one sprite relative to the car and clips it. Sprites that reach across the ClipY line get
// an extra one with attribute 0xEE on that line, entered first; if that one is refused, the
// cleared Draw keeps the sprite itself out too.
void PlaceCar(int16 dy, int16 dx)
{
    Dsp4StateRecord &s = Dsp4State;
    s.Draw = 1;
    const int16 y = (int16)(s.SpriteY + dy), x = (int16)(dx + s.SpriteX);
    // CarY no longer holds a position at this point: phase 5 has overwritten it with the attribute
    // word of this sprite.
    const int16 attribute = (int16)(s.CarY + s.SpriteAttr);
    // One less than the sprite size, so a sprite that shows a single column or row at the left or
    // top edge is still accepted.
    const int32 margin = s.BigSprite ? 15 : 7;
    const bool big = s.BigSprite;
    const bool xTest = s.ClipLeft - margin <= x && x <= s.ClipRight;
    const bool yTest = s.ClipTop - margin <= y && y <= s.ViewportBottom && y <= s.ClipY;
    if (y < s.ClipY - margin || y > s.ClipY) {
        if (xTest && yTest)
            SpriteEntry(x, y, attribute, big, false);
    } else if (xTest) {
        if (s.ClipY < s.ClipTop - margin || s.ClipY > s.ViewportBottom) {
            if (yTest)
                SpriteEntry(x, y, attribute, big, false);
        } else {
            SpriteEntry(x, s.ClipY, 0xEE, big, false);
            if (yTest)
                SpriteEntry(x, y, attribute, big, false);
        }
    }
    SpriteEntry(x, 256, attribute, big, true);
}

// Phase 1 reads a car's line and distance, phases 2 and 3 or phase 4 alone find its position, and
// phases 5 and 6 alternate for its sprites.
void Cars()
{
    Dsp4StateRecord &s = Dsp4State;
    ParameterReader p;
    switch (s.Phase) {
    case 0:
        s.OriginX = p.Word();
        s.OriginY = p.Word();
        p.Skip(1);
        s.ClipLeft = p.Word();
        s.ClipRight = p.Word();
        s.ClipTop = p.Word();
        s.ViewportBottom = p.Word();
        s.Bottom[0][0] = (int16)(s.ViewportBottom - s.OriginY);
        s.Raster[0][0] = 256;
        return NextPhase(1, 4);
    case 1:
        s.CarY = p.Word();
        s.Distance = p.Word();
        // ClipY follows the highest car line so far; Bottom was set to ViewportBottom - OriginY,
        // so this comes to CarY + OriginY. Starting at 256 lets the first car below that value set
        // it.
        if (s.CarY < s.Raster[0][0]) {
            s.ClipY = (int16)(s.CarY + s.ViewportBottom - s.Bottom[0][0]);
            s.Raster[0][0] = s.CarY;
        }
        if (s.Distance == END_WORD)
            return End();
        // A distance of 0 skips the car, and -0x7000 selects the form whose position is
        // interpolated.
        if (s.Distance == 0)
            return NextPhase(1, 4);
        return s.Distance == -0x7000 ? NextPhase(2, 14) : NextPhase(4, 10);
    case 2: {
        const int32 u = (uint16)p.Word();
        const int16 b = p.Word(), c = p.Word(), d = p.Word(), e = p.Word();
        s.Distance = p.Word();
        const int16 f = p.Word();
        // Subtracts from f a point between e and d, with u as a fraction of 65536. For e = 20, d =
        // 40, u = 0x8000 and f = 50 the result is 50 - 20 - 10 = 20.
        const int16 h = (int16)(f - e - ((u * (int16)(d - e)) >> 16));
        s.SpriteX = (int16)(Mul15(s.Distance, h) + s.OriginX);
        const int16 height = (int16)(c - ((int16)(c - b) * u >> 16));
        s.SpriteY = (int16)(s.ViewportBottom + Mul15(s.Distance, height) - s.Bottom[0][0]);
        PutWord(h);
        return NextPhase(3, 4);
    }
    case 3:
        s.SpriteY = (int16)(s.SpriteY + p.Word());
        s.BigSprite = 1;
        s.SpriteAttr = p.Word();
        return NextPhase(5, 2);
    case 4: {
        s.Centre[0][0] = p.Word();
        s.Raster[1][0] = p.Word();
        const int16 a = p.Word(), b = p.Word();
        s.SpriteX = (int16)(s.OriginX + Mul15(a, s.Distance) - s.Centre[0][0]);
        s.SpriteY = (int16)(s.CarY + s.ViewportBottom + Mul15(b, s.Distance) - s.Bottom[0][0]);
        s.BigSprite = 1;
        s.SpriteAttr = p.Word();
        return NextPhase(5, 2);
    }
    case 5: {
        const int16 w = p.Word();
        s.CarY = w;
        if (w == END_WORD)
            return End();
        if (w != 0)
            return IsCarAttributeWord((uint16)w) ? NextPhase(6, 4) : NextPhase(1, 4);
        // The first zero word switches from big to small sprites, and the second one ends the car.
        if (s.BigSprite) {
            s.BigSprite = 0;
            return NextPhase(5, 2);
        }
        return NextPhase(1, 4);
    }
    default: {
        const int16 dy = p.Word(), dx = p.Word();
        PlaceCar(dy, dx);
        return NextPhase(5, 2);
    }
    }
}

// --- Protocol.

typedef void (*Dsp4Routine)();

// ParameterBytes covers the first phase only; later phases set their own count through NextPhase.
struct Dsp4Command {
    uint8 ParameterBytes;
    Dsp4Routine Run;  // nullptr: not a command
};

// Indexed by command number. The road sizes follow from the readers: op 07 takes the shared 22
// bytes, a distance and five words, 34 in total, and op 10 has a leading word more.
constexpr Dsp4Command kDsp4Commands[0x12] = {
    {4, Op00},          {44, RoadCommand}, {0, nullptr},      {0, Op03},
    {0, nullptr},       {0, Op05},         {0, Op06},         {34, RoadCommand},
    {90, TwoViews},     {14, Cars},        {6, Op0A},         {6, Op0B},
    {0, nullptr},       {42, RoadCommand}, {0, Op0E},         {46, RoadCommand},
    {36, RoadCommand},  {8, Op11},
};

void RunPhase()
{
    Dsp4StateRecord &s = Dsp4State;
    // Set before the routine runs, so that NextPhase can clear it again; the other way round, long
    // commands would end after their first phase.
    s.Waiting = 1;
    s.OutputIndex = s.OutputCount = 0;
    s.ParameterIndex = 0;
    kDsp4Commands[s.Command].Run();
}

void RunCommand(uint8 byte)
{
    Dsp4StateRecord &s = Dsp4State;
    s.LastByte = byte;
    // While a reply is unread, a written byte is not taken as input but skips one byte of the
    // reply.
    if (s.OutputIndex < s.OutputCount) {
        s.OutputIndex++;
        return;
    }
    if (s.Waiting) {
        if (!s.HalfCommand) {
            s.Command = byte;
            s.HalfCommand = 1;
            return;
        }
        s.Command = (uint16)(byte << 8 | (s.Command & 0xFF));
        s.HalfCommand = 0;
        s.ParameterIndex = 0;
        s.OutputCount = s.OutputIndex = 0;
        s.Phase = 0;
        // Waiting is still 1 here, so after an unknown command the next byte starts a new command
        // word.
        if (s.Command >= TAMRIKOV_ARRAY_SIZE(kDsp4Commands) || !kDsp4Commands[s.Command].Run)
            return;
        s.Waiting = 0;
        s.ParameterCount = kDsp4Commands[s.Command].ParameterBytes;
        if (s.ParameterCount == 0)
            RunPhase();
        return;
    }
    // Surplus bytes are counted but not stored, so the command still ends at the expected byte.
    if (s.ParameterIndex < DSP4_BUFFER_SIZE)
        s.Parameters[s.ParameterIndex] = byte;
    if (++s.ParameterIndex >= s.ParameterCount)
        RunPhase();
}

TAMRIKOV_INLINE bool IsDataRegister(uint16 address)
{
    return (address >= 0x6000 && address < 0x7000) || (address >= 0x8000 && address < 0xC000);
}

} // namespace

void DSP4Write(uint8 value, uint16 address)
{
    // An all-zero record has Waiting at 0 and would take the first byte as a parameter of command
    // 0.
    if (!Dsp4State.Initialised)
        DSP4ResetAll();
    if (IsDataRegister(address))
        RunCommand(value);
}

// Outside the data register it returns the constant 0x80, and with no reply left it returns 0xFF.
// Reading the last byte empties the reply, so the next written byte is input again.
uint8 DSP4Read(uint16 address)
{
    if (!IsDataRegister(address))
        return 0x80;
    Dsp4StateRecord &s = Dsp4State;
    if (s.OutputIndex >= s.OutputCount)
        return 0xFF;
    const uint8 byte = s.Output[s.OutputIndex % DSP4_BUFFER_SIZE];
    if (++s.OutputIndex >= s.OutputCount)
        s.OutputCount = 0;
    return byte;
}

void DSP4ResetAll()
{
    Dsp4State = Dsp4StateRecord{};
    Dsp4State.Waiting = 1;
    Dsp4State.Initialised = 1;
}

// A reset abandons the command in progress; half a command word or unread
// results would otherwise swallow the first bytes the game sends after it.
void DSP4WaitForCommand()
{
    // Only the protocol is reset; road values, row counters and the sprite table stay as they
    // were.
    Dsp4State.Waiting = 1;
    Dsp4State.HalfCommand = 0;
    Dsp4State.OutputCount = Dsp4State.OutputIndex = 0;
}
