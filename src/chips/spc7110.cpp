// SPC7110 registers, data ROM and clock. The data ports and the bank windows
// read the data ROM with every sum reduced to it, so no register value a
// game or a saved state holds reaches outside the image.
#include "spc7110.h"

#include <cstdio>

#include "clockmath.h"
#include "frontend.h"
#include "hostclock.h"
#include "memmap.h"
#include "settings.h"

// Keeps the registers in a byte array and gives meaning to reads and writes of single addresses
// through two switches. Writing the last byte of an operand starts the arithmetic, reading a data
// port moves its pointer or offset, and reading $4800 walks through a 64 KB output buffer. The
// clock is not ticked: it compares the host time with the last one it stored and adds the
// difference when it is used. SPC7110Init must set the data ROM's place and size before the ports
// can return data.
SPC7110StateRecord SPC7110State;
// Separate from the register state, so SPC7110Reset does not disturb the clock.
SPC7110RtcStateRecord SPC7110RtcState;

namespace {

constexpr uint32 MEBIBYTE = 0x100000;
constexpr uint8 RTC_ABSENT = 0x48;      // $4840-$4842 without the clock
constexpr uint8 MATH_DONE = 0x80;
constexpr uint8 CLOCK_READY = 0x80;     // $4842

// Data-port mode ($4818) bits.
constexpr uint8 MODE_STEP = 0b0000'0001;         // advance by the step, not by 1
constexpr uint8 MODE_OFFSET = 0b0000'0010;       // read at pointer + offset
constexpr uint8 MODE_SIGNED_STEP = 0b0000'0100;
constexpr uint8 MODE_SIGNED_OFFSET = 0b0000'1000;
constexpr uint8 MODE_MOVE_OFFSET = 0b0001'0000;  // the offset moves instead of the pointer
// A two-bit field to be compared as a whole: 0x60 is a choice of its own, not the low and word
// modes together.
constexpr uint8 MODE_ADD = 0b0110'0000;
constexpr uint8 MODE_ADD_LOW = 0b0010'0000;      // writes of $4814/$4815 add the offset's low byte
constexpr uint8 MODE_ADD_WORD = 0b0100'0000;     // ... the whole offset
constexpr uint8 MODE_ADD_PORT2 = 0b0110'0000;    // port 2 reads move pointer or offset

// Returns a reference into the mirror without a range check; the address must lie in the register
// range.
TAMRIKOV_INLINE uint8 &Reg(uint16 address) { return SPC7110State.Registers[address - 0x4800]; }
TAMRIKOV_INLINE uint16 Reg16(uint16 address) { return ReadLe16(&Reg(address)); }
// Low byte first: 0x56, 0x34, 0x12 from the given address read as 0x123456.
TAMRIKOV_INLINE uint32 Reg24(uint16 address) { return Reg16(address) | ((uint32)Reg(address + 2) << 16); }

void SetReg16(uint16 address, uint32 v) { WriteLe16(&Reg(address), (uint16)v); }
void SetReg24(uint16 address, uint32 v)
{
    SetReg16(address, v);
    Reg(address + 2) = (uint8)(v >> 16);
}

// A position reduced to the data ROM; with no data ROM it stays as it is.
uint32 ModS(uint32 k)
{
    const uint32 size = SPC7110State.DataRomSize;
    // The test keeps a zero size out of the division. With 1 MB of data ROM, 0x123456 becomes
    // 0x023456.
    return size ? k % size : (k & 0xFFFFFF);
}

// Data byte k; a sum that runs past the end wraps inside the data ROM.
uint8 DataByte(uint32 k)
{
    const SPC7110StateRecord &s = SPC7110State;
    if (!s.DataRomSize || !Memory.Rom)
        return 0;
    // Summed in 64 bits, so a large offset cannot wrap round and pass the limit below.
    const uint64 at = (uint64)s.DataRomOffset + k % s.DataRomSize;
    return at < MAX_ROM_SIZE ? Memory.Rom[at] : 0;
}

// Image offset of a bus address in banks D0-FF, without reducing it.
uint64 DataRomImageOffset(uint32 address)
{
    const uint32 bank = (address >> 16) & 0xFF;
    // Each group of 16 banks has its own 1 MB block register. With $4832 = 1 and the data ROM at
    // 0x100000, E5:1234 is image byte 0x251234.
    const uint16 window = bank >= 0xF0 ? 0x4833 : bank >= 0xE0 ? 0x4832 : 0x4831;
    return (uint64)SPC7110State.DataRomOffset + (uint64)Reg(window) * MEBIBYTE + (address & 0xFFFFF);
}

uint64 ImageEnd()
{
    const uint64 end = (uint64)SPC7110State.DataRomOffset + SPC7110State.DataRomSize;
    return end < MAX_ROM_SIZE ? end : MAX_ROM_SIZE;
}

// ---------------------------------------------------------------------------
// Data ports
// ---------------------------------------------------------------------------

uint32 Pointer() { return Reg24(0x4811); }
uint16 Offset() { return Reg16(0x4814); }
uint8 Mode() { return Reg(0x4818); }

// The offset as the mode reads it: signed with MODE_SIGNED_OFFSET.
uint32 ModeOffset(uint32 offset16)
{
    // Sign extension lets a plain unsigned addition subtract: 0xFFFF becomes 0xFFFFFFFF, which is
    // -1 modulo 2^32.
    return (Mode() & MODE_SIGNED_OFFSET) ? (uint32)(int32)(int16)offset16 : offset16;
}

uint8 ReadDataPort1()
{
    SPC7110StateRecord &s = SPC7110State;
    // Until the three pointer bytes have been written, the port gives 0 and nothing moves.
    if ((s.WrittenFlags & 0b00111) != 0b00111)
        return 0;
    const uint8 mode = Mode();
    uint32 a = Pointer();
    uint32 o = Offset();
    uint8 byte;
    // Without the offset mode the byte comes from the pointer alone, even when it is the offset
    // that moves. A signed step of 0xFFFE takes the pointer from 0x100 to 0xFE.
    if (!(mode & MODE_OFFSET)) {
        byte = DataByte(ModS(a));
        uint32 by = 1;
        if (mode & MODE_STEP) {
            const uint16 step = Reg16(0x4816);
            by = (mode & MODE_SIGNED_STEP) ? (uint32)(int32)(int16)step : step;
        }
        if (mode & MODE_MOVE_OFFSET)
            o += by;
        else
            a += by;
    } else {
        // In this mode the offset advances by 1 and the step settings are ignored.
        byte = DataByte(ModS(a) + ModeOffset(o));
        o += 1;
    }
    // Both are written back, so the game can read the new position from the registers; the offset
    // wraps at 16 bits.
    SetReg24(0x4811, ModS(a));
    SetReg16(0x4814, o);
    return byte;
}

uint8 ReadDataPort2()
{
    SPC7110StateRecord &s = SPC7110State;
    // This port also needs both offset bytes written.
    if ((s.WrittenFlags & 0b11111) != 0b11111)
        return 0;
    const uint8 mode = Mode();
    const uint32 a = Pointer();
    const uint32 o = Offset();
    const uint32 at = ModS(a + ModeOffset(o));
    const uint8 byte = DataByte(at);
    // Only this mode moves anything. The pointer takes the address just read: from 0x1000 with
    // offset 0x10, successive reads come from 0x1010 and 0x1020. If the offset moves instead, it
    // doubles.
    if ((mode & MODE_ADD) == MODE_ADD_PORT2) {
        if (!(mode & MODE_MOVE_OFFSET))
            SetReg24(0x4811, at);
        else
            SetReg16(0x4814, o * 2);
    }
    return byte;
}

// Writes of $4814 (bit 0) and $4815 (bit 1) in the offset-add modes.
void OffsetAdd(uint8 bit)
{
    SPC7110StateRecord &s = SPC7110State;
    const uint8 mode = Mode();
    if (!(mode & MODE_OFFSET))
        return;
    const uint8 add = mode & MODE_ADD;
    if (add != MODE_ADD_LOW && add != MODE_ADD_WORD)
        return;
    // The addition waits until both bytes have been written, in either order. The flags last until
    // the next mode write or reset, so after the first pair a single write adds again.
    s.OffsetAddFlags |= bit;
    if (s.OffsetAddFlags != 0b11 || (mode & MODE_MOVE_OFFSET))
        return;
    uint32 by;
    if (add == MODE_ADD_LOW)
        by = (mode & MODE_SIGNED_OFFSET) ? (uint32)(int32)(int8)Reg(0x4814) : Reg(0x4814);
    else
        by = ModeOffset(Offset());
    SetReg24(0x4811, ModS(Pointer() + by));
}

// ---------------------------------------------------------------------------
// Arithmetic unit
// ---------------------------------------------------------------------------

bool SignedMaths() { return Reg(0x482E) & 1; }

void Multiply()
{
    // Started by the write of $4825, so the other operand bytes must be in place by then. The
    // product goes to $4828-$482B.
    const uint16 a = Reg16(0x4820), b = Reg16(0x4824);
    const uint32 product = SignedMaths() ? (uint32)((int32)(int16)a * (int32)(int16)b) : (uint32)a * b;
    WriteLe32(&Reg(0x4828), product);
    SPC7110State.MathStatus = MATH_DONE;
}

void Divide()
{
    const uint32 dividend = ReadLe32(&Reg(0x4820));
    const uint16 divisor = Reg16(0x4826);
    // These values stand when the divisor is 0: quotient 0 and the low word of the dividend as
    // remainder.
    uint32 quotient = 0, remainder = dividend & 0xFFFF;
    if (divisor != 0) {
        if (SignedMaths()) {
            // In 64 bits: the most negative dividend over -1 has a quotient.
            const int64 n = (int32)dividend, d = (int16)divisor;
            // Division truncates towards zero and the remainder takes the dividend's sign: -7 / 2
            // gives -3 and -1.
            quotient = (uint32)(n / d);
            remainder = (uint32)(n % d);
        } else {
            quotient = dividend / divisor;
            remainder = dividend % divisor;
        }
    }
    WriteLe32(&Reg(0x4828), quotient);
    SetReg16(0x482C, remainder);
    SPC7110State.MathStatus = MATH_DONE;
}

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

uint8 Nibble(int r) { return SPC7110RtcState.Registers[r] & 0x0F; }
// Each clock register holds one decimal digit, units first and tens in the next: 45 is stored as
// 5, 4.
int64 RtcPair(int units) { return Nibble(units) + 10 * Nibble(units + 1); }
void StoreRtcPair(int units, int64 v)
{
    SPC7110RtcState.Registers[units] = (uint8)(v % 10);
    SPC7110RtcState.Registers[units + 1] = (uint8)((v / 10) & 0x0F);
}

bool RtcRunning()
{
    const SPC7110RtcStateRecord &r = SPC7110RtcState;
    // AdvanceRtc changes nothing unless this holds, so code that clears a hold and then advances
    // must store the register first.
    return r.Initialised && !(r.Registers[SPC_RTC_CONTROL_D] & SPC_RTC_HOLD) &&
           !(r.Registers[SPC_RTC_CONTROL_F] & (SPC_RTC_RESET | SPC_RTC_STOP));
}

// Adds elapsed seconds to the registers while the clock runs.
void AdvanceRtc(int64 elapsed)
{
    if (!RtcRunning() || elapsed <= 0)
        return;
    ClockCalendar c = {RtcPair(SPC_RTC_SECOND_UNITS), RtcPair(SPC_RTC_MINUTE_UNITS), RtcPair(SPC_RTC_HOUR_UNITS),
                       RtcPair(SPC_RTC_DAY_UNITS),    RtcPair(SPC_RTC_MONTH_UNITS),  1900 + RtcPair(SPC_RTC_YEAR_UNITS)};
    const int64 days = AdvanceClockCalendar(c, elapsed);
    StoreRtcPair(SPC_RTC_SECOND_UNITS, c.Second);
    StoreRtcPair(SPC_RTC_MINUTE_UNITS, c.Minute);
    StoreRtcPair(SPC_RTC_HOUR_UNITS, c.Hour);
    // The date registers are rewritten only when midnight has passed; otherwise they keep what the
    // game stored.
    if (days > 0) {
        StoreRtcPair(SPC_RTC_DAY_UNITS, c.Day);
        StoreRtcPair(SPC_RTC_MONTH_UNITS, c.Month);
        // Keeps two digits: 1999 becomes 99 and 2000 becomes 0.
        StoreRtcPair(SPC_RTC_YEAR_UNITS, (c.Year % 100 + 100) % 100);
        uint8 &weekday = SPC7110RtcState.Registers[SPC_RTC_WEEKDAY];
        // Weekdays run 0-6, so one day after 6 is 0.
        weekday = (uint8)((Nibble(SPC_RTC_WEEKDAY) + days % 7) % 7);
    }
}

void ZeroRtcSeconds()
{
    SPC7110RtcState.Registers[SPC_RTC_SECOND_UNITS] = 0;
    SPC7110RtcState.Registers[SPC_RTC_SECOND_TENS] = 0;
}

uint8 ReadRtcData()
{
    SPC7110RtcStateRecord &r = SPC7110RtcState;
    if (!r.Initialised)
        return 0;
    // Brings the registers up to date before one is read.
    SPC7110UpdateRtc();
    // With no register chosen there is nothing to answer; the next one is 0.
    const uint8 v = r.Index >= 0 ? r.Registers[r.Index & 0x0F] : 0;
    // Successive reads walk through the registers and wrap from 15 to 0.
    r.Index = (int16)((r.Index + 1) & 0x0F);
    return v;
}

void WriteRtcData(uint8 v)
{
    SPC7110RtcStateRecord &r = SPC7110RtcState;
    // The port works in stages: the first byte chooses the mode, the second the register, later
    // ones are data or, in read mode, a new register. Other values for the first byte are ignored.
    if (!r.Initialised) {
        if (v == SPC_RTC_WRITE_MODE || v == SPC_RTC_READ_MODE) {
            r.Initialised = 1;
            r.Control = v;
            r.Index = -1;
        }
        return;
    }
    if (r.Index < 0) {
        r.Index = v & 0x0F;
        return;
    }
    if (r.Control == SPC_RTC_READ_MODE) {
        // A read-mode write chooses the register to read, raises the ready
        // flag and restarts the host time. The clock is brought up to date
        // first: restarting the host time alone would drop the seconds since
        // the last update, and the next read would count only from here.
        SPC7110UpdateRtc();
        r.Index = v & 0x0F;
        Reg(0x4842) = CLOCK_READY;
        r.HostTime = HostTimeNow();
        return;
    }
    if (r.Control != SPC_RTC_WRITE_MODE)
        return;
    const int index = r.Index & 0x0F;
    if (index == SPC_RTC_CONTROL_D) {
        // Rounds to the nearest minute: 12:34:40 becomes 12:35:00 and 12:34:20 becomes 12:34:00.
        // The seconds are brought up to date first, since they decide the direction.
        if (v & SPC_RTC_ADJUST_30S) {
            SPC7110UpdateRtc();
            const bool roundUp = Nibble(SPC_RTC_SECOND_TENS) >= 3;
            ZeroRtcSeconds();
            // A whole minute is added through the calendar, so the carry can reach the hour and
            // the date.
            if (roundUp)
                AdvanceRtc(60);
            r.HostTime = HostTimeNow();
            // The bit is a one-time order and is not kept in the register.
            v &= (uint8)~SPC_RTC_ADJUST_30S;
        }
        if ((r.Registers[SPC_RTC_CONTROL_D] & SPC_RTC_HOLD) && !(v & SPC_RTC_HOLD)) {
            // Stored before the call below, which would do nothing while the hold bit is still
            // set. Releasing the hold adds one second.
            r.Registers[SPC_RTC_CONTROL_D] = v;
            AdvanceRtc(1);
        }
    } else if (index == SPC_RTC_CONTROL_F) {
        // The old value shows which bits are newly set; writing a bit that is already set has no
        // further effect on the time.
        const uint8 f = r.Registers[SPC_RTC_CONTROL_F];
        if ((v & SPC_RTC_RESET) && !(f & SPC_RTC_RESET)) {
            SPC7110UpdateRtc();
            ZeroRtcSeconds();
            r.HostTime = HostTimeNow();
        }
        if ((v & SPC_RTC_STOP) && !(f & SPC_RTC_STOP)) {
            // Counts the time up to this moment while the clock still runs; once the stop bit is
            // stored below, the update returns early.
            SPC7110UpdateRtc();
            r.HostTime = HostTimeNow();
        }
    }
    r.Registers[index] = v;
    Reg(0x4842) = CLOCK_READY;
    r.Index = (int16)((index + 1) & 0x0F);
}

uint8 ReadAndFlipBit7(uint16 address)
{
    const uint8 v = Reg(address);
    // The caller gets the value from before the flip, so repeated reads alternate: 0x80, 0x00,
    // 0x80.
    Reg(address) ^= 0x80;
    return v;
}

} // namespace

// ---------------------------------------------------------------------------
// Data ROM
// ---------------------------------------------------------------------------

uint8 SPC7110ReadDataRom(uint32 address)
{
    const uint64 at = DataRomImageOffset(address);
    // The limit is the end of the image, without wrapping, unlike the data ports.
    if (!Memory.Rom || at >= ImageEnd())
        return OpenBus;
    return Memory.Rom[at];
}

// The DMA's view adds the data-ROM offset, as the processor's read does:
// without it a transfer from D0:0000, which the processor reads as data-ROM
// byte 0 (image byte 0x100000), would copy the program ROM at image byte 0.
uint8 *SPC7110BankPointer(uint32 address)
{
    const uint64 at = DataRomImageOffset(address & 0xFF0000);
    // The whole 64 KB bank must lie inside the image, because the caller gets a bare pointer
    // without a length.
    if (!Memory.Rom || at + 0x10000 > ImageEnd())
        return nullptr;
    return Memory.Rom + at;
}

// ---------------------------------------------------------------------------
// Register file
// ---------------------------------------------------------------------------

void SPC7110ComputeOutputWidth()
{
    SPC7110StateRecord &s = SPC7110State;
    // Width 0 takes $4805 out of the start position, since the two are multiplied.
    if (Reg(0x480B) == 0) {
        s.OutputWidth = 0;
        return;
    }
    // Reads the first byte of a 4-byte directory entry: table 0x001000 and index 3 give data byte
    // 0x00100C. The table registers must be written before $480B.
    switch (DataByte(Reg24(0x4801) + Reg(0x4804) * 4u)) {
    case 1: s.OutputWidth = 2; break;
    case 2: s.OutputWidth = 4; break;
    case 3: s.OutputWidth = 8; break;
    default: s.OutputWidth = 1; break;
    }
}

uint8 SPC7110ReadRegister(uint16 address)
{
    SPC7110StateRecord &s = SPC7110State;
    const bool clock = Settings.SPC7110RtcPresent;
    switch (address) {
    case 0x4800: {
        // The counter goes down by one for each byte read and wraps from 0 to 0xFFFF.
        SetReg16(0x4809, Reg16(0x4809) - 1u);
        const uint8 v = s.Output[(s.OutputIndex + s.OutputWidth * Reg16(0x4805)) & 0xFFFF];
        Reg(0x4800) = v;
        s.OutputIndex = (s.OutputIndex + 1) & 0xFFFF;
        return v;
    }
    case 0x480C: return ReadAndFlipBit7(0x480C);
    case 0x4810: return ReadDataPort1();
    case 0x481A: return ReadDataPort2();
    case 0x482F: {
        const uint8 v = s.MathStatus;
        // Reading the status clears it, so a finished calculation is reported once.
        s.MathStatus = 0;
        return v;
    }
    case 0x4840: return clock ? Reg(0x4840) : RTC_ABSENT;
    case 0x4841: return clock ? ReadRtcData() : RTC_ABSENT;
    case 0x4842: return clock ? ReadAndFlipBit7(0x4842) : RTC_ABSENT;
    default: break;
    }
    if ((address >= 0x4801 && address <= 0x480B) || (address >= 0x4811 && address <= 0x4818) ||
        (address >= 0x4820 && address <= 0x482E) || (address >= 0x4830 && address <= 0x4834))
        return Reg(address);
    return 0;
}

void SPC7110WriteRegister(uint8 value, uint16 address)
{
    SPC7110StateRecord &s = SPC7110State;
    switch (address) {
    case 0x4801: case 0x4802: case 0x4803: case 0x4804: case 0x4805:
    case 0x4807: case 0x4808: case 0x4809: case 0x480A:
    case 0x4816: case 0x4817:
    case 0x4820: case 0x4821: case 0x4822: case 0x4823: case 0x4824: case 0x4826:
    case 0x4831: case 0x4832: case 0x4833: case 0x4834:
        Reg(address) = value;
        break;
    case 0x4806:
        Reg(address) = value;
        // The copy hook is optional. After this write the first read of $480C has bit 7 clear and
        // the second has it set.
        if (SPC7110PackCopy)
            SPC7110PackCopy();
        s.OutputIndex = 0;
        Reg(0x480C) &= 0x7F;
        break;
    case 0x480B:
        Reg(address) = value;
        SPC7110ComputeOutputWidth();
        break;
    case 0x4811: case 0x4812: case 0x4813:
        Reg(address) = value;
        // Bits 0-2 stand for the three pointer bytes; bits 3 and 4, set further down, for the two
        // offset bytes.
        s.WrittenFlags |= (uint8)(1u << (address - 0x4811));
        break;
    case 0x4814: case 0x4815:
        Reg(address) = value;
        // Comes after the store, because the addition reads the new offset from the registers.
        OffsetAdd(address == 0x4814 ? 0b01 : 0b10);
        s.WrittenFlags |= address == 0x4814 ? 0b01000 : 0b10000;
        break;
    case 0x4818:
        // A mode write is ignored until both offset bytes have been written. An accepted one
        // starts the pairing of offset writes afresh.
        if ((s.WrittenFlags & 0b11000) == 0b11000) {
            Reg(address) = value;
            s.OffsetAddFlags = 0;
        }
        break;
    case 0x4825:
        Reg(address) = value;
        Multiply();
        break;
    case 0x4827:
        Reg(address) = value;
        Divide();
        break;
    case 0x482E:
        // Clears the operands and results in $4820-$482D; $482E itself is set on the next line.
        memset(&Reg(0x4820), 0, 0x482E - 0x4820);
        Reg(address) = value;
        break;
    case 0x4830:
        Memory.SetSpc7110SaveRamAccess(value);
        Reg(address) = value;
        break;
    case 0x4840:
        if (Settings.SPC7110RtcPresent) {
            if (value == 0)
                SPC7110UpdateRtc();
            // Starts a new exchange, so the next byte at $4841 is a mode byte. Updates pause while
            // Initialised is 0, but the host time is left alone, so those seconds are added
            // afterwards.
            if (value & 1) {
                Reg(0x4842) = CLOCK_READY;
                SPC7110RtcState.Initialised = 0;
                SPC7110RtcState.Index = -1;
            }
        }
        Reg(address) = value;
        break;
    case 0x4841:
        if (Settings.SPC7110RtcPresent)
            WriteRtcData(value);
        break;
    default:
        break;
    }
}

void SPC7110CopyOutputForDma(uint8 *dest, uint32 n)
{
    SPC7110StateRecord &s = SPC7110State;
    // The same position a read of $4800 would use: width 4, $4805 = 2 and index 0 start at byte 8.
    // Counter and index then move as for n single reads.
    const uint32 from = ((uint32)Reg16(0x4805) * s.OutputWidth + s.OutputIndex) & 0xFFFF;
    for (uint32 i = 0; i < n; i++)
        dest[i] = s.Output[(from + i) & 0xFFFF];
    SetReg16(0x4809, Reg16(0x4809) - n);
    s.OutputIndex = (s.OutputIndex + n) & 0xFFFF;
}

// ---------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------

void SPC7110Reset()
{
    SPC7110StateRecord &s = SPC7110State;
    memset(s.Registers, 0, sizeof s.Registers);
    // With $4831 at 0, the bank groups D0, E0 and F0 start on data blocks 0, 1 and 2.
    Reg(0x4832) = 1;
    Reg(0x4833) = 2;
    s.MathStatus = 0;
    s.WrittenFlags = s.OffsetAddFlags = 0;
    s.OutputWidth = 1;
    s.OutputIndex = 0;
    memset(s.Output, 0, sizeof s.Output);
}

void SPC7110Init()
{
    SPC7110StateRecord &s = SPC7110State;
    const uint32 size = Memory.CalculatedSize < MAX_ROM_SIZE ? Memory.CalculatedSize : MAX_ROM_SIZE;
    s.DataRomOffset = MEBIBYTE;
    // The data ROM is what follows the first 1 MB: a 3 MB image has 2 MB of it. An image of 1 MB
    // or less has none, and the data ports then give 0.
    s.DataRomSize = size > MEBIBYTE ? size - MEBIBYTE : 0;
    SPC7110Reset();
    if (SPC7110PackLoader)
        SPC7110PackLoader(GetGraphicsPackFolder());
    // The clock counts host seconds: fast-forward would not speed it up.
    if (Settings.SPC7110RtcPresent)
        Settings.TurboActive = 0;
    s.OutputIndex = 0;
    // Repeated after the pack loader has run, so the session starts with an empty buffer.
    memset(s.Output, 0, sizeof s.Output);
}

void SPC7110UpdateRtc()
{
    if (!Settings.SPC7110RtcPresent || !RtcRunning())
        return;
    SPC7110RtcStateRecord &r = SPC7110RtcState;
    const int64 now = HostTimeNow();
    const int64 elapsed = ClockElapsed(r.HostTime, now);
    // Moves on only while the clock runs, and together with the registers, so no second is counted
    // twice.
    r.HostTime = now;
    AdvanceRtc(elapsed);
}

void SPC7110PackRtcFile(const SPC7110RtcStateRecord &r, uint8 *f)
{
    // File layout, low bytes first: registers from 0, index at 16, mode at 18, initialised flag at
    // 19 and the low 32 bits of the host time at 20.
    memcpy(f, r.Registers, SPC_RTC_REGISTER_COUNT);
    WriteLe16(f + 16, (uint16)r.Index);
    f[18] = r.Control;
    f[19] = r.Initialised;
    WriteLe32(f + 20, (uint32)(uint64)r.HostTime);
}

void SPC7110UnpackRtcFile(const uint8 *f, SPC7110RtcStateRecord *r)
{
    memcpy(r->Registers, f, SPC_RTC_REGISTER_COUNT);
    const uint16 index = ReadLe16(f + 16);
    // 0xFFFF is the stored form of -1, no register chosen. Other values are cut to 0-15, so a
    // damaged file cannot index past the registers.
    r->Index = index == 0xFFFF ? (int16)-1 : (int16)(index & 0x0F);
    r->Control = f[18];
    r->Initialised = f[19];
    r->HostTime = ReadLe32(f + 20);
}

void SPC7110SaveRtcFile()
{
    uint8 file[SPC7110_RTC_FILE_BYTES];
    SPC7110PackRtcFile(SPC7110RtcState, file);
    SaveKeptFile(KEPT_CLOCK_FILE, BuildFileName(".rtc"), file, sizeof file);
}

void SPC7110LoadRtcFile()
{
    const char *path = BuildFileName(".rtc");
    // A file that cannot be used leaves the clock as it is and is never
    // written over by the clock of this session.
    uint8 file[SPC7110_RTC_FILE_BYTES + 1];
    // The buffer has room for one byte more than a valid file, so a longer file shows up as 25
    // bytes and is refused below.
    const long got = ReadKeptFile(KEPT_CLOCK_FILE, path, file, sizeof file);
    if (got < 0)
        return;
    if (got != (long)SPC7110_RTC_FILE_BYTES) {
        RefuseKeptFile(KEPT_CLOCK_FILE, path, "not 24 bytes long");
        return;
    }
    SPC7110UnpackRtcFile(file, &SPC7110RtcState);
}
