// S-RTC real-time clock: ports $2800 (read) and $2801 (write), thirteen
// decimal digits of time, date and day of week that run on the host clock.
#pragma once
#include "port.h"

// Size of the state block kept after the save RAM in the battery file.
enum : uint32 { SRTC_STATE_BYTES = 25 };

enum SrtcDigit : uint8 {
    SRTC_SECOND_UNITS = 0, SRTC_SECOND_TENS, SRTC_MINUTE_UNITS, SRTC_MINUTE_TENS,
    SRTC_HOUR_UNITS, SRTC_HOUR_TENS, SRTC_DAY_UNITS, SRTC_DAY_TENS, SRTC_MONTH,
    SRTC_YEAR_UNITS, SRTC_YEAR_TENS, SRTC_YEAR_HUNDREDS,  // 9 for 19xx, 10 for 20xx
    SRTC_WEEKDAY,                                          // 0 Sunday - 6
    SRTC_DIGITS,
};

enum SrtcMode : uint8 { SRTC_MODE_READ = 0, SRTC_MODE_LOAD = 1, SRTC_MODE_COMMAND = 2, SRTC_MODE_DONE = 3 };

struct SRTCStateRecord {
    uint8 NeedsInit;            // 1 until the game sets the clock
    uint8 CountEnable;          // 1 while the clock runs
    uint8 Digits[SRTC_DIGITS];
    int8 Index;                 // next digit to read or write; -1 idle
    uint8 Mode;                 // SrtcMode
    int64 HostTime;             // host seconds at the last update
};
extern SRTCStateRecord SRTCState;

// $2800: the digits one by one, framed by 0x0F.
uint8 SRTCReadRegister(uint16 address);
// $2801: commands and digits in the low four bits.
void SRTCWriteRegister(uint8 value, uint16 address);
// Chip index idle, read mode; every console reset.
void SRTCReset();
// All digits 0, stopped, waiting to be set; host time now.
void SRTCPowerOn();
// Advances the digits by the host seconds since the last update (only while
// the clock runs and has been set).
void SRTCUpdateTime();
// The state block at SaveRam + the save RAM size: written after the clock is
// brought up to date, read back (index and mode checked) and updated. Both do
// nothing without an S-RTC.
void SRTCPreSave();
void SRTCPostLoad();
// The 25-byte block: little-endian, host time as 64 bits at offset 17 (bytes
// 21-24 are zero for any time before 2106, as 32-bit writers left them).
void SRTCPackState(const SRTCStateRecord &s, uint8 *block);
// Unpacks a block, replacing an index or mode no chip can hold by idle and
// read mode.
void SRTCUnpackState(const uint8 *block, SRTCStateRecord *s);
// The day of week the chip computes from its date digits (0 Sunday).
uint8 SRTCDayOfWeek(const uint8 *digits);
