// SPC7110: the data ROM behind the first megabyte, read through 1 MB bank
// windows and two stepping data ports; a multiply/divide unit; the
// decompression port at $4800, served from a graphics pack on disk; and, on
// one cartridge, a real-time clock behind $4840-$4842.
#pragma once
#include "port.h"

// Registers $4800-$4842, one byte per address (addresses without a register
// stay 0).
constexpr uint32 SPC7110_REGISTER_COUNT = 0x43;
constexpr uint32 SPC7110_OUTPUT_BYTES = 0x10000;

struct SPC7110StateRecord {
    uint8 Registers[SPC7110_REGISTER_COUNT];  // $4800 + i; $4800 holds the last output byte read
    uint8 MathStatus;       // 0x80 after an arithmetic operation until $482F is read
    uint8 OutputWidth;      // 0, 1, 2, 4 or 8 bytes per output unit
    uint8 WrittenFlags;     // bits 0-2 $4811-$4813, bits 3-4 $4814-$4815 written
    uint8 OffsetAddFlags;   // bits 0 and 1: $4814 and $4815 written in an offset-add mode
    uint32 DataRomOffset;   // image offset of data byte 0 (0x100000)
    uint32 DataRomSize;     // image size - 0x100000; 0 for an image of 1 MB or less
    uint32 OutputIndex;     // next unit of Output, modulo 65536
    uint8 Output[SPC7110_OUTPUT_BYTES];
};
extern SPC7110StateRecord SPC7110State;

enum SpcRtcRegister : uint8 {
    SPC_RTC_SECOND_UNITS = 0, SPC_RTC_SECOND_TENS, SPC_RTC_MINUTE_UNITS, SPC_RTC_MINUTE_TENS,
    SPC_RTC_HOUR_UNITS, SPC_RTC_HOUR_TENS, SPC_RTC_DAY_UNITS, SPC_RTC_DAY_TENS,
    SPC_RTC_MONTH_UNITS, SPC_RTC_MONTH_TENS, SPC_RTC_YEAR_UNITS, SPC_RTC_YEAR_TENS,  // 1900 + tens x 10 + units
    SPC_RTC_WEEKDAY, SPC_RTC_CONTROL_D, SPC_RTC_CONTROL_E, SPC_RTC_CONTROL_F,
    SPC_RTC_REGISTER_COUNT,
};
constexpr uint8 SPC_RTC_HOLD = 0b0001;        // control D
constexpr uint8 SPC_RTC_ADJUST_30S = 0b1000;  // control D
constexpr uint8 SPC_RTC_RESET = 0b0001;       // control F
constexpr uint8 SPC_RTC_STOP = 0b0010;        // control F
constexpr uint8 SPC_RTC_WRITE_MODE = 0x03;
constexpr uint8 SPC_RTC_READ_MODE = 0x0C;

struct SPC7110RtcStateRecord {
    uint8 Registers[SPC_RTC_REGISTER_COUNT];  // low four bits used
    int16 Index;            // -1: none chosen
    uint8 Control;          // SPC_RTC_WRITE_MODE or SPC_RTC_READ_MODE
    uint8 Initialised;
    int64 HostTime;         // host seconds at the last update
};
extern SPC7110RtcStateRecord SPC7110RtcState;

// The ".rtc" file: registers, index (0xFFFF none), control, initialised,
// 32-bit host time, little-endian.
constexpr uint32 SPC7110_RTC_FILE_BYTES = 24;
void SPC7110PackRtcFile(const SPC7110RtcStateRecord &r, uint8 *file);
// Unpacks a file image; an index past the 16 registers is masked to them.
void SPC7110UnpackRtcFile(const uint8 *file, SPC7110RtcStateRecord *r);

// Banks D0-FF through the bank registers; open bus past the image.
uint8 SPC7110ReadDataRom(uint32 address);
// Host pointer of offset 0 of the 64 KB data-ROM bank holding address, the
// same bytes SPC7110ReadDataRom reads there (the DMA source of that block
// kind); null when the bank does not lie wholly inside the image.
uint8 *SPC7110BankPointer(uint32 address);
// Registers $4800-$4842 (block kind 13 reads $4800).
uint8 SPC7110ReadRegister(uint16 address);
void SPC7110WriteRegister(uint8 value, uint16 address);
// DMA from the decompression port: n bytes from the current output position
// into dest, then the remaining count drops and the position moves by n.
void SPC7110CopyOutputForDma(uint8 *dest, uint32 n);
// The output width from $480B and the table entry's mode byte in the data
// ROM ($4801-$4803 + 4 x $4804).
void SPC7110ComputeOutputWidth();

// At cartridge mapping: data ROM from 1 MB, register reset, graphics pack.
void SPC7110Init();
// Every console reset of an SPC7110 cartridge.
void SPC7110Reset();
// Brings the clock up to date (nothing without the clock).
void SPC7110UpdateRtc();
// The clock's ".rtc" file beside the battery file.
void SPC7110SaveRtcFile();
void SPC7110LoadRtcFile();

// ---------------------------------------------------------------------------
// Graphics packs: the decompressed tables of one game in a folder, one file
// "%06X.bin" per table address and an "index.bin" of 12-byte records (entry,
// 24-bit table address, offset and size of the entry in the table file).
// ---------------------------------------------------------------------------

// A pack's index that is there but cannot be read (%s: its path, the reason).
inline constexpr const char GRAPHICS_PACK_INDEX_UNREADABLE_TEXT[] =
    "Graphics pack index \"%.400s\" could not be read (%s)";

constexpr uint32 GRAPHICS_PACK_SLOTS = 48;
constexpr uint32 GRAPHICS_PACK_ENTRIES = 256;

struct GraphicsPackEntry {
    uint32 Offset, Size;
};
struct GraphicsPackSlot {
    uint8 *Data;            // the whole table file, or null
    uint32 DataSize;
    uint32 TableAddress;    // 0: unused slot
    GraphicsPackEntry Entries[GRAPHICS_PACK_ENTRIES];
};
struct GraphicsPackIndexRecord {
    GraphicsPackSlot Slots[GRAPHICS_PACK_SLOTS];
    uint32 CurrentTable;
    uint32 CurrentSlot;     // GRAPHICS_PACK_SLOTS: none
};
// Null while no pack is loaded.
extern GraphicsPackIndexRecord *GraphicsPackIndex;

// The loader SPC7110Init calls with the pack folder (SPC7110LoadPack).
extern void (*SPC7110PackLoader)(const char *folder);
// Installed by the loader: the copy run by a write of $4806 and the release
// run before another image is loaded and when the memory is freed. Null
// while no pack is loaded.
extern void (*SPC7110PackCopy)();
extern void (*SPC7110PackRelease)();

// Reads the pack in folder; a missing folder shows "Graphics Pack not
// found!" and the pack is looked for in the current directory.
void SPC7110LoadPack(const char *folder);
// Copies entry $4804 of table $4801-$4803 to the start of the output buffer.
void SPC7110CopyPackEntry();
// Frees the pack, clears the SPC7110 flags and uninstalls both routines.
void SPC7110FreePack();

// Records restored from a file: the output unit width is one the mode
// register selects and the output position lies inside the buffer; the
// clock's register index is one of its 16 registers or none.
inline bool SPC7110StateValid(const SPC7110StateRecord &s)
{
    return (s.OutputWidth == 0 || s.OutputWidth == 1 || s.OutputWidth == 2 || s.OutputWidth == 4 ||
            s.OutputWidth == 8) && s.OutputIndex < SPC7110_OUTPUT_BYTES;
}
inline bool SPC7110RtcStateValid(const SPC7110RtcStateRecord &r)
{
    return r.Index >= -1 && r.Index < (int16)SPC_RTC_REGISTER_COUNT;
}
