// Seta ST-010, ST-011 and ST-018. The ST-010's maths run on the battery RAM
// in place; the other two only accept commands and give the few result
// bytes their games wait for at start-up.
#include "seta.h"

#include <cmath>
#include <cstdio>

#include "memmap.h"

// Serves bus reads and writes through two handler pointers, which start on the ST-010 pair. A
// write that sets bit 7 of the ST-010's execute register runs one operation at once: it takes its
// operands from fixed offsets of the battery RAM and leaves the results there before the write
// returns. The ST-011 and ST-018 handlers are small state machines that collect a command, count
// its parameters and prepare fixed answers. Each chip has its own state record, and SetaReset
// renews these but leaves the RAM and the handler pointers alone.
SetaReadFn SetaReadHandler = ST010Read;
SetaWriteFn SetaWriteHandler = ST010Write;
ST010StateRecord ST010State;
ST011StateRecord ST011State;
ST018StateRecord ST018State;

// With no handler stored, a read gives the open-bus value and SetaWrite drops the byte.
uint8 SetaRead(uint32 address) { return SetaReadHandler ? SetaReadHandler(address) : OpenBus; }

void SetaWrite(uint8 value, uint32 address)
{
    if (SetaWriteHandler)
        SetaWriteHandler(address, value);
}

namespace {

// ---------------------------------------------------------------------------
// ST-010 tables.

constexpr double PI = 3.14159265358979323846;
constexpr uint32 SCALE_ENTRIES = 176;

struct St010Tables {
    int16 Sine[256];
    uint8 Arctangent[32][32];   // [y][x]
    int16 Scale[SCALE_ENTRIES];
};

St010Tables BuildTables()
{
    St010Tables t{};
    // One full turn in 256 steps: entry 64 is 32767 and entry 192 is -32767.
    for (int i = 0; i < 256; i++)
        t.Sine[i] = (int16)std::lround(32767.0 * std::sin(2.0 * PI * i / 256.0));
    // Entries where the chip's own table differs from the rounded sine.
    static constexpr struct { uint8 Index; int16 Value; } SineFixes[] = {
        {120, 6392},    {131, -2411},   {147, -14733},  {163, -24812}, {206, -30851}, {227, -21402},
        {231, -18867},  {234, -16845},  {238, -14009},  {239, -13278}, {241, -11792}, {244, -9511},
        {246, -7961},   {248, -6392},   {252, -3211},   {254, -1607},
    };
    // Runs after the loop above, or the rounded values would win: entry 120 rounds to 6393 and
    // becomes 6392 here.
    for (const auto &f : SineFixes)
        t.Sine[f.Index] = f.Value;
    // Angles in 1/256 turn, offset by 128: equal x and y give 128 + 32 = 160. Row 0 is fixed at
    // 128 because AngleOf adds the missing quarter turn itself. Entries stay within 128-191, so
    // their top two bits are 10.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            t.Arctangent[y][x] = y == 0 ? 128 : (uint8)(128 + std::lround(std::atan2((double)x, (double)y) * 128.0 / PI));
    // The formula gives 182 here and 162 for the next entry.
    t.Arctangent[8][31] = 181;
    t.Arctangent[9][10] = 160;
    // Falls from 896 at entry 0 (78848 / 88) to 43 at entry 175 (78848 / 1838).
    for (uint32 i = 0; i < SCALE_ENTRIES; i++)
        t.Scale[i] = (int16)std::lround(78848.0 / (88.0 + 10.0 * i));
    return t;
}

const St010Tables &Tables()
{
    // Built on the first call and kept, so the tables do not depend on the order in which globals
    // are initialised.
    static const St010Tables tables = BuildTables();
    return tables;
}

TAMRIKOV_INLINE int32 Sin(uint16 a) { return Tables().Sine[(a >> 8) & 0xFF]; }
// A quarter turn ahead of the sine. The sum may pass 0xFFFF, and the mask brings it back: 0xC000
// gives index 0x100, which becomes 0.
TAMRIKOV_INLINE int32 Cos(uint16 a) { return Tables().Sine[((a + 0x4000) >> 8) & 0xFF]; }

// The work area: words and long words of the battery RAM, kept inside the
// 4 KiB the chip owns.
constexpr uint32 WORK_MASK = 0xFFF;
TAMRIKOV_INLINE uint8 *Work(uint32 offset) { return Memory.SaveRam + (offset & WORK_MASK); }
// Each byte is masked separately, so a word at 0xFFF takes its high byte from offset 0.
TAMRIKOV_INLINE uint16 Word(uint32 offset) { return (uint16)(Work(offset)[0] | (Work(offset + 1)[0] << 8)); }
TAMRIKOV_INLINE int16 SignedWord(uint32 offset) { return (int16)Word(offset); }
TAMRIKOV_INLINE void SetWord(uint32 offset, uint32 v)
{
    Work(offset)[0] = (uint8)v;
    Work(offset + 1)[0] = (uint8)(v >> 8);
}
TAMRIKOV_INLINE uint32 Long(uint32 offset) { return Word(offset) | ((uint32)Word(offset + 2) << 16); }
TAMRIKOV_INLINE void SetLong(uint32 offset, uint32 v)
{
    SetWord(offset, v);
    SetWord(offset + 2, v >> 16);
}

// X and Y are the folded and halved coordinates, Quadrant the turn that was folded away, Value the
// finished angle with 0x10000 to a full turn.
struct Angle {
    int32 X, Y;
    uint16 Quadrant, Value;
};

// The angle of (x0, y0) from the 32 x 32 arctangent table. The arithmetic
// is wider than 16 bits, so -32768 negates to 32768 and halves down into the
// table like any other input.
Angle AngleOf(int16 x0, int16 y0)
{
    Angle a{};
    // Each branch turns the point by quarter turns until both coordinates are non-negative, as the
    // table indexes need, and notes the turn in Quadrant.
    if (x0 < 0 && y0 < 0) {
        a.X = -x0; a.Y = -y0; a.Quadrant = 0x8000;
    } else if (x0 < 0) {
        a.X = y0; a.Y = -x0; a.Quadrant = 0xC000;
    } else if (y0 < 0) {
        a.X = -y0; a.Y = x0; a.Quadrant = 0x4000;
    } else {
        a.X = x0; a.Y = y0; a.Quadrant = 0;
    }
    // Both coordinates are halved together to keep their ratio, but a 1 stays 1: (100, 3) becomes
    // (50, 1), then (25, 1). A non-zero coordinate therefore cannot reach 0, and the test for Y ==
    // 0 below still speaks of the original input.
    while (a.X > 31 || a.Y > 31) {
        if (a.X > 1)
            a.X >>= 1;
        if (a.Y > 1)
            a.Y >>= 1;
    }
    if (a.Y == 0)
        a.Quadrant = (uint16)(a.Quadrant + 0x4000);
    // The table byte's top bits are 10, so the XOR only selects the quarter: (5, 5) gives 0xA000,
    // (-5, 5) gives 0xA000 ^ 0xC000 = 0x6000, and (5, 0) gives 0x8000 ^ 0x4000 = 0xC000.
    a.Value = (uint16)((Tables().Arctangent[a.Y][a.X] << 8) ^ a.Quadrant);
    return a;
}

void St010Angle()
{
    const int16 x = SignedWord(0x0000), y = SignedWord(0x0002);
    // Keeps the original y, because the reduced Y overwrites offset 2 below.
    SetWord(0x0006, Word(0x0002));
    const Angle a = AngleOf(x, y);
    SetWord(0x0000, (uint32)a.X);
    SetWord(0x0002, (uint32)a.Y);
    SetWord(0x0004, a.Quadrant);
    SetWord(0x0010, a.Value);
}

// Driver positions sorted into descending order with their indexes. The
// positions live at 0x40 and the indexes at 0x80, so no more than 32 drivers
// fit; a larger count from the game would only run over its own index list
// (and would cost a quadratic number of steps in one write).
void St010Sort()
{
    constexpr uint32 MAX_DRIVERS = 32;
    uint32 count = Word(0x0024);
    if (count > MAX_DRIVERS)
        count = MAX_DRIVERS;
    // A bubble sort: each pass sinks the smallest remaining position to the end, so the next is
    // one pair shorter. The test for 0 keeps the unsigned count - 1 from wrapping.
    for (uint32 pairs = count > 0 ? count - 1 : 0; pairs > 0; pairs--) {
        bool swapped = false;
        for (uint32 i = 0; i < pairs; i++) {
            const uint32 p = 0x40 + 2 * i, q = 0x80 + 2 * i;
            const uint16 a = Word(p), b = Word(p + 2);
            // The comparison is unsigned and strict: 0xFFFF sorts first, and drivers with equal
            // positions keep their order.
            if (a < b) {
                SetWord(p, b);
                SetWord(p + 2, a);
                const uint16 ia = Word(q), ib = Word(q + 2);
                SetWord(q, ib);
                SetWord(q + 2, ia);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
}

// Products are formed in 64 bits; the chip keeps the low 32.
TAMRIKOV_INLINE uint32 Twice(int64 a, int64 b) { return (uint32)(a * b * 2); }

void St010Multiply()
{
    const int16 x = SignedWord(0x0000), y = SignedWord(0x0002), m = SignedWord(0x0004);
    // Twice the signed product: 0x4000 x 0x4000 gives 0x20000000. With both operands at -32768 the
    // result is 0x80000000, which fits only as an unsigned long.
    SetLong(0x0010, Twice(x, m));
    SetLong(0x0014, Twice(y, m));
}

void St010Distance()
{
    const int32 x = SignedWord(0x0000), y = SignedWord(0x0002);
    // Rounded down. The largest result, for (-32768, -32768), is 46340, which fits the unsigned
    // word.
    SetWord(0x0010, (uint32)std::sqrt((double)x * x + (double)y * y));
}

void St010ScaleTable()
{
    const uint16 angle = Word(0x0000);
    const int32 c = Cos(angle), s = Sin(angle);
    // Fills four tables of 176 words (0x160 bytes) that lie end to end from 0x00F0 to 0x066F. The
    // shift rounds down: at angle 0 the first cosine is 896 x 32767 >> 15 = 895.
    for (uint32 k = 0; k < SCALE_ENTRIES; k++) {
        const int32 scale = Tables().Scale[k];
        const int32 cosine = (scale * c) >> 15;
        const int32 sine = (scale * s) >> 15;
        SetWord(0x00F0 + 2 * k, (uint32)cosine);
        SetWord(0x0510 + 2 * k, (uint32)cosine);
        SetWord(0x0250 + 2 * k, (uint32)sine);
        // The complement is one below the negated sine, so 895 is stored as -896; a sine of 0
        // stays 0.
        SetWord(0x03B0 + 2 * k, sine == 0 ? 0 : (uint32)~sine);
    }
    // Leaves the angle's high byte in the low one: 0x4000 becomes 0x0040.
    Work(0x0000)[0] = Work(0x0001)[0];
    Work(0x0001)[0] = 0;
}

void St010Rotate()
{
    const int32 x = SignedWord(0x0000), y = SignedWord(0x0002);
    const uint16 angle = Word(0x0004);
    const int32 s = Sin(angle), c = Cos(angle);
    // Each product is shifted before the sum, which can differ by one from shifting the sum. For
    // (1000, 0) at 0x4000 the results are 0 and -999.
    SetWord(0x0010, (uint32)(((y * s) >> 15) + ((x * c) >> 15)));
    SetWord(0x0012, (uint32)(((y * c) >> 15) - ((x * s) >> 15)));
}

// One step of a computer driver towards its target.
void St010DriverStep()
{
    // Turns the heading, sets the speed, tests for arrival, then moves. Targets are whole units;
    // the positions carry them in the high word and a fraction in the low one.
    uint16 targetY = Word(0x00C0), targetX = Word(0x00C2);
    uint32 positionY = Long(0x00C4), positionX = Long(0x00C8);
    int32 direction = Word(0x00CC);
    const uint16 oldSpeed = Word(0x00D4);
    const uint16 acceleration = Word(0x00D6), maxSpeed = Word(0x00D8);
    // The system word decides the axis of the arrival test below; it is read
    // before the step clears it.
    const uint16 system = Word(0x00DA);
    uint16 flags = Word(0x00DC);
    const uint16 nextY = Word(0x00DE), nextX = Word(0x00E0);

    Work(0x00D2)[0] = Work(0x00D3)[0] = 0xFF;
    Work(0x00DA)[0] = Work(0x00DB)[0] = 0;

    // The y difference goes in first, to match the subtractions of the move below: a target
    // straight ahead in x gives 0x8000, whose cosine is negative, so x grows.
    int32 target = AngleOf((int16)(targetY - (uint16)(positionY >> 16)),
                           (int16)(targetX - (uint16)(positionX >> 16))).Value;
    bool wrapped = false;
    // Both angles move by half a turn when the short way crosses zero: target 0xF000 and direction
    // 0x1000 become 0x7000 and 0x9000, a distance of 0x2000 instead of 0xE000.
    if (std::abs(target - direction) > 0x8000) {
        target = (target + 0x8000) & 0xFFFF;
        direction = (direction + 0x8000) & 0xFFFF;
        wrapped = true;
    }
    const int32 d = std::abs(target - direction);
    uint16 speed;
    if (d == 0x8000) {
        speed = 0x100;
    } else if (d > 0xFFF) {
        // Braking grows with the angle still to turn: a distance of 0x2000 takes off 0x200.
        speed = (uint16)(oldSpeed - (d >> 4));
    } else {
        speed = (uint16)(oldSpeed + acceleration);
        if (speed > maxSpeed)
            speed = maxSpeed;
    }
    // A jump of more than 0x8000 counts as a 16-bit wrap: 0x100 - 0x200 gives 0xFF00 and becomes
    // 0.
    if ((int32)speed - (int32)oldSpeed > 0x8000)
        speed = 0;
    else if ((int32)oldSpeed - (int32)speed > 0x8000)
        speed = 0xFF00;

    // Turns by a fixed 0x280. A difference of exactly 0x80 turns only downwards.
    if (target - direction > 0x80)
        direction += 0x280;
    else if (direction - target >= 0x80)
        direction -= 0x280;
    // Undoes the half turn; the 16-bit cast then wraps a negative result. The example above goes
    // from 0x9000 to 0x8D80 and ends at 0x0D80.
    if (wrapped)
        direction -= 0x8000;
    const uint16 heading = (uint16)direction;

    const int32 dx = (int32)(((uint32)targetX << 16) - positionX) >> 16;
    const int32 dy = (int32)(((uint32)targetY << 16) - positionY) >> 16;
    const int32 along = system ? dy : dx, across = system ? dx : dy;
    // Measured from the position before this step's move. The window is narrow along the chosen
    // axis and wide across it; inside it the next target is taken over.
    if (along >= -8 && along <= 6 && across >= -128 && across <= 126) {
        targetY = nextY;
        targetX = (uint16)(nextX & 0x7FFF);
        flags = (uint16)(flags + 8);
    }

    // Only the high byte of the speed moves the driver, so a speed below 0x100 stands still. At
    // 0x0400 the step is 8 and the largest move 1023 x 8 = 8184, about an eighth of a unit.
    const int32 step = (int32)(speed >> 8) * 2;
    positionX = (positionX - (uint32)((Cos(heading) >> 5) * step)) & 0x1FFFFFFF;
    positionY = (positionY - (uint32)((Sin(heading) >> 5) * step)) & 0x1FFFFFFF;

    SetWord(0x00C0, targetY);
    SetWord(0x00C2, targetX);
    SetLong(0x00C4, positionY);
    SetLong(0x00C8, positionX);
    SetWord(0x00CC, heading);
    SetWord(0x00D4, speed);
    SetWord(0x00DC, flags);
}

void St010Run(uint8 op)
{
    switch (op) {
    case 1: St010Angle(); break;
    case 2: St010Sort(); break;
    case 3: St010Multiply(); break;
    case 4: St010Distance(); break;
    case 5: St010DriverStep(); break;
    // One product alone, formed as in St010Multiply.
    case 6: {
        const int16 a = SignedWord(0x0000), b = SignedWord(0x0002);
        SetLong(0x0010, Twice(a, b));
        break;
    }
    case 7: St010ScaleTable(); break;
    case 8: St010Rotate(); break;
    default: printf("Unknown Op\n"); break;
    }
}

TAMRIKOV_INLINE bool ControlPort(uint32 address) { return (address & 0x080000) == 0; }
// Follows the size of the fitted RAM, while Work stays within its first 4 KiB.
TAMRIKOV_INLINE uint32 SaveOffset(uint32 address) { return address & Memory.SaveRamMask; }

} // namespace

uint8 ST010Read(uint32 address)
{
    if (ControlPort(address))
        return 0x80;
    switch (address & 0xFFF) {
    case 0x020: return ST010State.Op;
    case 0x021: return ST010State.Execute;
    default: return Memory.SaveRam[SaveOffset(address)];
    }
}

void ST010Write(uint32 address, uint8 value)
{
    ST010StateRecord &s = ST010State;
    if (ControlPort(address)) {
        s.ControlEnabled = 1;
        return;
    }
    const uint32 reg = address & 0xFFF;
    // The op byte reaches the RAM even before control is enabled, but is latched only afterwards.
    // The execute byte goes to the RAM only while control is off.
    if (reg == 0x020) {
        if (s.ControlEnabled)
            s.Op = value;
        Memory.SaveRam[SaveOffset(address)] = value;
    } else if (reg == 0x021 && s.ControlEnabled) {
        s.Execute = value;
    } else {
        Memory.SaveRam[SaveOffset(address)] = value;
    }
    // The operation finishes within this write and clears both registers, so the game reads
    // execute back as 0. A value without bit 7 stays readable and starts nothing.
    if (s.Execute & 0x80) {
        St010Run(s.Op);
        s.Op = s.Execute = 0;
    }
}

// ---------------------------------------------------------------------------
// ST-011

uint8 ST011Read(uint32 address)
{
    ST011State.Accesses++;
    if ((address & 0xFFFF) == 0x0001)
        return 0xFF;
    return Memory.SaveRam[address & 0xFFFF];
}

void ST011Write(uint32 address, uint8 value)
{
    ST011StateRecord &s = ST011State;
    s.Accesses++;
    Memory.SaveRam[address & 0xFFFF] = value;
    if ((address & 0xFFFF) == 0) {
        if (s.Waiting) {
            s.Command = value;
            s.Waiting = 0;
            s.ParameterIndex = s.OutputIndex = 0;
            switch (value) {
            case 0x01: s.ParameterCount = 128; break;
            case 0x02: s.ParameterCount = 4; break;
            case 0x04: case 0x05: case 0x06: case 0x07: case 0x0E: s.ParameterCount = 0; break;
            // An unknown command is not accepted: the next byte at address 0 is again a command.
            default: s.Waiting = 1; break;
            }
        } else if (s.ParameterIndex < ST011_PARAMETER_BYTES) {
            s.Parameters[s.ParameterIndex++] = value;
        }
    }
    // Tested on every write, whatever its address. A command without parameters completes in the
    // write that gave it; command 0x01 completes with the 128th byte after it.
    if (s.ParameterIndex == s.ParameterCount) {
        s.Waiting = 1;
        s.OutputIndex = 0;
        switch (s.Command) {
        case 0x04: case 0x05:
            Memory.SaveRam[0x12C] = Memory.SaveRam[0x12E] = 0;
            break;
        case 0x0E:
            Memory.SaveRam[0x12C] = Memory.SaveRam[0x12D] = 0;
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// ST-018

uint8 ST018Read(uint32 address)
{
    ST018StateRecord &s = ST018State;
    s.Accesses++;
    uint8 byte = 0;
    switch (address & 0xFFFF) {
    case 0x3804:
        if (s.OutputCount && s.OutputIndex < s.OutputCount) {
            byte = s.Output[s.OutputIndex++];
            // The last byte empties the queue, and further reads give 0x81.
            if (s.OutputIndex == s.OutputCount)
                s.OutputCount = 0;
        } else {
            byte = 0x81;
        }
        break;
    case 0x3800:
        byte = s.Status;
        break;
    default:
        break;
    }
    printf("ST018 R: %06X %02X\n", (unsigned)(address & 0xFFFFFF), (unsigned)byte);
    return byte;
}

void ST018Write(uint8 value, uint32 address)
{
    ST018StateRecord &s = ST018State;
    printf("ST018 W: %06X %02X\n", (unsigned)(address & 0xFFFFFF), (unsigned)value);
    s.Accesses++;
    Memory.SaveRam[address & 0xFFFF] = value;
    s.Status = 0;
    switch (address & 0xFFFF) {
    case 0x3804:
        if (!s.Waiting)
            break;
        // The bytes shift in from the right: 00, 01, 00 give 0x000100. A command outside the two
        // below is dropped and collection starts again.
        s.Command = ((s.Command << 8) | value) & 0xFFFFFF;
        if (++s.CommandPart < 3)
            break;
        s.Waiting = 0;
        s.ParameterIndex = s.OutputIndex = 0;
        s.CommandPart = 0;
        s.Pass = 0;
        if (s.Command == 0x000100 || s.Command == 0x00FF00)
            s.ParameterCount = 0;
        else
            s.Waiting = 1;
        break;
    case 0x3802:
        // Parameters past the buffer are dropped: the index stops at its end.
        if (s.ParameterIndex < ST018_PARAMETER_BYTES)
            s.Parameters[s.ParameterIndex++] = value;
        break;
    default:
        break;
    }
    if (s.ParameterIndex != s.ParameterCount)
        return;
    s.Waiting = 1;
    s.ParameterIndex = s.OutputIndex = 0;
    if (s.Command == 0x0100 || s.Command == 0xFF00) {
        s.Waiting = 0;
        // Pass 1 comes with the command itself and asks for one parameter byte. Each such byte
        // brings the next pass, and pass 3 opens the port for a new command.
        s.Pass++;
        if (s.Pass == 1) {
            s.ParameterCount = 1;
            s.OutputCount = 2;
            s.Output[0] = s.Output[1] = 0x81;
        } else {
            s.OutputCount = 3;
            s.Output[2] = 0x81;
            if (s.Pass == 3)
                s.Waiting = 1;
        }
    }
}

void SetaReset()
{
    // Assigning {} applies the member defaults, so Waiting becomes 1 again; filling the records
    // with zeros would leave the chips deaf to commands.
    ST010State = {};
    ST011State = {};
    ST018State = {};
}
