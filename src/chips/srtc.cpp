// S-RTC: the clock's digits are advanced from the host clock on demand (when
// the game starts reading them and before they are saved), so a game sees
// the time that passed while the emulator was closed.
#include "srtc.h"

#include "clockmath.h"
#include "hostclock.h"
#include "memmap.h"
#include "settings.h"

SRTCStateRecord SRTCState;

namespace {

constexpr uint8 SRTC_FRAME = 0x0F;  // read before the first digit and after the last
constexpr uint8 MONTH_KEY[13] = {0, 1, 4, 4, 0, 2, 5, 0, 3, 6, 1, 4, 6};
constexpr uint32 MAX_BLOCK_OFFSET = 0x20000;  // the battery file's limit

// Offset of the state block in SaveRam: right after the save RAM.
uint32 BlockOffset()
{
    const uint32 code = Memory.SaveRamSizeCode;
    return code >= 7 ? MAX_BLOCK_OFFSET : 1024u << code;
}

int64 Pair(const uint8 *d, int units) { return d[units] + 10 * d[units + 1]; }

void StorePair(uint8 *d, int units, int64 value)
{
    d[units] = (uint8)(value % 10);
    d[units + 1] = (uint8)(value / 10);
}

int64 YearOf(const uint8 *d)
{
    return 1000 + 100 * d[SRTC_YEAR_HUNDREDS] + 10 * d[SRTC_YEAR_TENS] + d[SRTC_YEAR_UNITS];
}

} // namespace

uint8 SRTCDayOfWeek(const uint8 *d)
{
    const int64 y = d[SRTC_YEAR_UNITS] + 10 * d[SRTC_YEAR_TENS] + 100 * d[SRTC_YEAR_HUNDREDS] - 900;
    // Month 0 and months above 12 have no key: both count as January.
    const uint8 month = (d[SRTC_MONTH] >= 1 && d[SRTC_MONTH] <= 12) ? d[SRTC_MONTH] : 1;
    int64 w = y + y / 4 + MONTH_KEY[month] + Pair(d, SRTC_DAY_UNITS) - 1;
    if (y % 4 == 0 && month <= 2)
        w--;
    w %= 7;
    return (uint8)(w < 0 ? w + 7 : w);
}

void SRTCUpdateTime()
{
    SRTCStateRecord &s = SRTCState;
    if (s.CountEnable != 1 || s.NeedsInit != 0)
        return;
    const int64 now = HostTimeNow();
    const int64 elapsed = ClockElapsed(s.HostTime, now);
    s.HostTime = now;
    if (elapsed <= 0)
        return;
    uint8 *d = s.Digits;
    ClockCalendar c = {Pair(d, SRTC_SECOND_UNITS), Pair(d, SRTC_MINUTE_UNITS), Pair(d, SRTC_HOUR_UNITS),
                       Pair(d, SRTC_DAY_UNITS),    d[SRTC_MONTH],              YearOf(d)};
    if (AdvanceClockCalendar(c, elapsed) > 0) {
        StorePair(d, SRTC_DAY_UNITS, c.Day);
        d[SRTC_MONTH] = (uint8)c.Month;
        d[SRTC_YEAR_UNITS] = (uint8)(c.Year % 10);
        d[SRTC_YEAR_TENS] = (uint8)((c.Year / 10) % 10);
        d[SRTC_YEAR_HUNDREDS] = (uint8)((c.Year - 1000) / 100);
        d[SRTC_WEEKDAY] = SRTCDayOfWeek(d);
    }
    StorePair(d, SRTC_SECOND_UNITS, c.Second);
    StorePair(d, SRTC_MINUTE_UNITS, c.Minute);
    StorePair(d, SRTC_HOUR_UNITS, c.Hour);
}

uint8 SRTCReadRegister(uint16)
{
    SRTCStateRecord &s = SRTCState;
    if (s.Mode != SRTC_MODE_READ)
        return 0;
    if (s.Index < 0) {
        SRTCUpdateTime();
        s.Index = 0;
        return SRTC_FRAME;
    }
    if (s.Index < SRTC_DIGITS)
        return s.Digits[s.Index++];
    s.Index = -1;
    return SRTC_FRAME;
}

void SRTCWriteRegister(uint8 value, uint16)
{
    SRTCStateRecord &s = SRTCState;
    const uint8 d = value & 0x0F;
    switch (d) {
    case 0x0D:
        s.Mode = SRTC_MODE_READ;
        s.Index = -1;
        return;
    case 0x0E:
        s.Mode = SRTC_MODE_COMMAND;
        return;
    case 0x0F:
        return;
    default:
        break;
    }
    if (s.Mode == SRTC_MODE_LOAD) {
        // Only the twelve settable digits are stored; more are ignored.
        if (s.Index < 0 || s.Index > SRTC_YEAR_HUNDREDS)
            return;
        s.Digits[s.Index++] = d;
        if (s.Index > SRTC_YEAR_HUNDREDS) {
            s.HostTime = HostTimeNow();
            s.Digits[SRTC_WEEKDAY] = SRTCDayOfWeek(s.Digits);
            s.Index = SRTC_DIGITS;
            s.CountEnable = 1;
            s.NeedsInit = 0;
        }
    } else if (s.Mode == SRTC_MODE_COMMAND) {
        if (d == 0) {
            s.CountEnable = 0;
            s.Index = 0;
            s.Mode = SRTC_MODE_LOAD;
        } else if (d == 4) {
            s.CountEnable = 0;
            memset(s.Digits, 0, sizeof s.Digits);
            s.Index = -1;
            s.Mode = SRTC_MODE_DONE;
        } else {
            s.Mode = SRTC_MODE_DONE;
        }
    }
}

void SRTCReset()
{
    SRTCState.Index = -1;
    SRTCState.Mode = SRTC_MODE_READ;
}

void SRTCPowerOn()
{
    SRTCStateRecord &s = SRTCState;
    s = SRTCStateRecord{};
    s.Index = -1;
    s.Mode = SRTC_MODE_READ;
    s.CountEnable = 0;
    s.NeedsInit = 1;
    s.HostTime = HostTimeNow();
}

void SRTCPackState(const SRTCStateRecord &s, uint8 *b)
{
    b[0] = s.NeedsInit;
    b[1] = s.CountEnable;
    memcpy(b + 2, s.Digits, SRTC_DIGITS);
    b[15] = (uint8)s.Index;
    b[16] = s.Mode;
    WriteLe32(b + 17, (uint32)(uint64)s.HostTime);
    WriteLe32(b + 21, (uint32)((uint64)s.HostTime >> 32));
}

void SRTCUnpackState(const uint8 *b, SRTCStateRecord *s)
{
    s->NeedsInit = b[0];
    s->CountEnable = b[1];
    memcpy(s->Digits, b + 2, SRTC_DIGITS);
    const int8 index = (int8)b[15];
    // After the last digit the index rests at 13; anything else is no state
    // the chip can be in, and would index past the digits.
    s->Index = (index >= -1 && index <= SRTC_DIGITS) ? index : -1;
    s->Mode = b[16] <= SRTC_MODE_DONE ? b[16] : (uint8)SRTC_MODE_READ;
    s->HostTime = (int64)((uint64)ReadLe32(b + 17) | ((uint64)ReadLe32(b + 21) << 32));
}

void SRTCPreSave()
{
    if (!Settings.SRTCPresent || !Memory.SaveRam)
        return;
    SRTCUpdateTime();
    SRTCPackState(SRTCState, Memory.SaveRam + BlockOffset());
}

void SRTCPostLoad()
{
    if (!Settings.SRTCPresent || !Memory.SaveRam)
        return;
    SRTCUnpackState(Memory.SaveRam + BlockOffset(), &SRTCState);
    SRTCUpdateTime();
}
