// Short English texts about the identified cartridge, for the load line and
// the information window. Each routine returns a constant or its own static
// buffer; separate buffers let one load line hold them all at once.
#include <cstdio>
#include <cstdlib>

#include "memmap.h"
#include "settings.h"

namespace {

// The heap copy StoreInfoString keeps, alive until a call without a text.
char *InfoString;
// Size in bytes of the block behind InfoString, terminator included, not the length of the text in
// it. It is 0 whenever InfoString is null.
uint32 InfoStringCapacity;

// The header of a satellite-broadcast title: a zero byte at $xFD4 of the
// chosen layout.
bool HasBroadcastHeader() {
    return (Memory.IsHiRom && Memory.Rom[0xFFD4] == 0) || (Memory.IsLoRom && Memory.Rom[0x7FD4] == 0);
}

// Appends "+addition" to text; the text stays within its buffer.
template <size_t N>
void AppendChip(char (&text)[N], const char *addition) {
    size_t used = strlen(text);
    // N - used counts the terminator, so an addition that is too long is cut at the end of the
    // buffer. With "ROM+RAM+BAT" in 128 bytes, 117 are left.
    snprintf(text + used, N - used, "+%s", addition);
}

const char *BroadcastKind(uint8 region) {
    switch (region & 0x30) {
    case 0x00: return "BSX (Full-Size/Sound-Link)";
    case 0x10: return "BSX (Full-Size/Normal)";
    case 0x20: return "BSX (Part-Size/Sound-Link)";
    case 0x30: return "BSX (Part-Size/Normal)";
    }
    return "BSX (?)";
}

}  // namespace

const char *CMemory::MapTypeText() { return IsHiRom ? "HiROM" : "LoROM"; }

const char *CMemory::VideoSystemText() { return Settings.IsPal ? "PAL" : "NTSC"; }

const char *CMemory::MapModeText() {
    static char text[8];
    // Clears bit 4, so 0x31 and 0x21 both print "21". The final mask drops the high bits that ~
    // sets in an int and keeps the text at two digits.
    snprintf(text, sizeof text, "%02x", MapMode & ~0x10 & 0xFF);
    return text;
}

const char *CMemory::RomSizeText() {
    static char text[16];
    // Below 7 the shift count would be negative. Code 12 gives 1 << 5, "32Mbits"; code 30 gives
    // 8388608, which still fits the buffer.
    if (RomSizeCode < 7 || RomSizeCode > 30)
        return "Corrupt";
    snprintf(text, sizeof text, "%dMbits", 1 << (RomSizeCode - 7));
    return text;
}

const char *CMemory::SaveRamSizeText() {
    static char text[16];
    if (SaveRamSizeCode > 16)
        return "Corrupt";
    // The mask is the size minus one: 0x1FFF gives 8192 / 1024, "8Kb", and 0 gives "0Kb". Widening
    // before the addition keeps an all-ones 32-bit mask from wrapping to 0.
    snprintf(text, sizeof text, "%dKb", (int)(((uint64)SaveRamMask + 1) / 1024));
    return text;
}

const char *CMemory::ChipText() {
    static char text[128];
    bool broadcast = HasBroadcastHeader();
    if (RomType == 0 && !Settings.TwoSlotCartridge && !broadcast)
        return "ROM only";
    static const char *const kContents[3] = {"ROM", "ROM+RAM", "ROM+RAM+BAT"};
    // The low digit repeats the three contents in turn: 3 is ROM, 4 adds RAM, 5 adds the battery.
    // RomType 0x15 gives "ROM+RAM+BAT", and the last branch then adds "+SuperFX" from the high
    // digit.
    snprintf(text, sizeof text, "%s", kContents[(RomType & 0xF) % 3]);
    if (Settings.SPC7110Present) {
        AppendChip(text, (RomType & 0xF) == 9 ? "SPC7110+RTC" : "SPC7110");
    } else if (Settings.TwoSlotCartridge) {
        AppendChip(text, "SFMTURBO");
    } else if (Settings.C4Present) {
        AppendChip(text, "C4");
    } else if (Settings.SetaChip) {
        static const char *const kSeta[4] = {nullptr, "ST-010", "ST-011", "ST-018"};
        // Keeps the index inside the table; a larger value adds no chip name.
        if (Settings.SetaChip <= 3)
            AppendChip(text, kSeta[Settings.SetaChip]);
    } else if (broadcast) {
        if (Settings.SatellitePresent)
            AppendChip(text, "BSXBIOS");
        AppendChip(text, BroadcastKind(Rom[IsHiRom ? 0xFFD9 : 0x7FD9]));
        size_t used = strlen(text);
        if (ExtraSettings.SatelliteMonth && ExtraSettings.SatelliteDay)
            snprintf(text + used, sizeof text - used, " [Date] %d/%d", ExtraSettings.SatelliteMonth,
                     ExtraSettings.SatelliteDay);
        else
            snprintf(text + used, sizeof text - used, " [Date] Unknown");
    } else if ((RomType & 0xF) >= 3) {
        static const char *const kChips[16] = {"DSP1",     "SuperFX",   "OBC1",      "SA-1",
                                               "S-DD1",    "S-RTC",     "CoPro#6",   "CoPro#7",
                                               "CoPro#8",  "CoPro#9",   "CoPro#10",  "CoPro#11",
                                               "CoPro#12", "CoPro#13",  "CoPro#14",  "CoPro-Custom"};
        AppendChip(text, kChips[RomType >> 4]);
    }
    return text;
}

// Keeps a private copy and returns it. The caller must not free the result, and must not hold it
// over a later call, which may overwrite or free it.
const char *CMemory::StoreInfoString(const char *text) {
    if (!text) {
        free(InfoString);
        InfoString = nullptr;
        InfoStringCapacity = 0;
        return nullptr;
    }
    uint32 need = (uint32)strlen(text) + 1;
    // A block that is large enough is reused, so the capacity can exceed the current text.
    if (!InfoString || InfoStringCapacity < need) {
        free(InfoString);
        InfoString = (char *)malloc(need);
        // After a failed allocation the pointer is null and the capacity 0, so the next call
        // simply tries again.
        InfoStringCapacity = InfoString ? need : 0;
        if (!InfoString)
            return nullptr;
    }
    memcpy(InfoString, text, need);
    return InfoString;
}
