// Satellaview add-on: the memory controller that lays the BIOS, the memory
// pack, the PSRAM and a save-RAM window out over the bus, the pack's flash
// commands, and the data-stream registers with their one broadcast packet.
#include "bsx.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "hostclock.h"
#include "memmap.h"
#include "bsxtitles.h"
#include "settings.h"
#include "frontend.h"

BSXStateRecord BSXState;
BSXStreamClockRecord BSXStreamClock;
uint8 BsxPsramSourceByte;
uint8 *BsxMappedImage;
uint32 BsxMappedSize;
uint8 *SatelliteBasePointer;
const char *BsxRefusal;

uint8 *BSXBasePointer() { return BsxMappedImage; }

namespace {

constexpr uint32 BIOS_SIZE = 0x100000;
constexpr uint32 PACK_SIZE = 0x100000;
constexpr uint32 PSRAM_SIZE = 0x80000;
constexpr uint32 BLOCK_BYTES = 0x1000;

constexpr uint8 PACKET_TEMPLATE[32] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x0A, 0x0A,
    0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// Packet bytes of the stream clock and the date.
enum PacketByte : uint32 {
    PACKET_SECOND = 10,
    PACKET_MINUTE = 11,
    PACKET_HOUR = 12,
    PACKET_DAY = 14,
    PACKET_MONTH = 15,
    PACKET_YEAR_LOW = 16,
    PACKET_YEAR_HIGH = 17,
};

// Memory-controller registers by number.
enum MmcRegister : uint32 {
    MMC_PACK_IS_PSRAM = 1,
    MMC_HIROM = 2,
    MMC_PSRAM_60 = 3,
    MMC_PSRAM_40 = 5,
    MMC_PSRAM_50 = 6,
    MMC_BIOS_00 = 7,
    MMC_BIOS_80 = 8,
    MMC_BANK_C0 = 12,
    MMC_BANK_C0_PSRAM = 13,
    MMC_COMMIT = 14,
};

// Flash identification table at C0:FF00-FF12 (even offsets).
constexpr uint8 FLASH_ID[10] = {0x4D, 0x50, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// The memory pack is the loaded image itself.
uint8 *PackImage() { return Memory.Rom; }

// What a pack layout shows: an image, its size, whether bank offsets wrap at
// that size, and how far its buffer reaches (offsets beyond are open bus).
struct PackView {
    uint8 *Image;
    uint32 Size;
    bool Wrapped;
    uint32 Capacity;
};

uint32 CapacityOf(const uint8 *image)
{
    return image == Memory.Rom ? MAX_ROM_SIZE : PSRAM_SIZE;
}

TAMRIKOV_INLINE uint32 Index(uint32 bank, uint32 block) { return (bank << 4) | block; }

void SetFlags(uint32 i, bool workRam, bool rom)
{
    Memory.BlockIsWorkRam[i] = workRam;
    Memory.BlockIsRom[i] = rom;
}

// Block (bank, block) shows host bytes from blockStart on.
void SetHost(uint32 bank, uint32 block, const uint8 *blockStart, bool workRam, bool rom)
{
    const uint32 i = Index(bank, block);
    Memory.ReadMap[i] = MapEntryFor(blockStart, block * BLOCK_BYTES);
    SetFlags(i, workRam, rom);
}

void SetKind(uint32 bank, uint32 block, BlockKind kind, bool workRam, bool rom)
{
    const uint32 i = Index(bank, block);
    Memory.ReadMap[i] = MapKindEntry(kind);
    SetFlags(i, workRam, rom);
}

void SetRam(uint32 bank, uint32 block, const uint8 *blockStart) { SetHost(bank, block, blockStart, true, false); }

// Banks 00-3F and 80-BF: work RAM, registers and open bus below $8000.
bool IsSystemBank(uint32 bank) { return (bank & 0x40) == 0; }

// One block of a pack layout, with the pack's flags.
void SetPackBlock(uint32 bank, uint32 block, const PackView &view, uint32 offset)
{
    const bool writable = BSXState.FlashWriteEnable != 0;
    if (view.Wrapped && view.Size)
        offset %= view.Size;
    // An unwrapped layout may run past the end of its buffer: open bus there.
    if (offset + BLOCK_BYTES > view.Capacity)
        SetKind(bank, block, BLOCK_OPEN_BUS, false, false);
    else
        SetHost(bank, block, view.Image + offset, writable, !writable);
}

// The pack layout of one bank: HiROM shows 64 KB per bank (the upper half in
// the system banks), LoROM 32 KB per bank, twice in the banks without system
// area.
void MapPackBank(uint32 bank, const PackView &view, bool hirom)
{
    const uint32 n = bank & 0x3F;
    for (uint32 block = IsSystemBank(bank) ? 8 : 0; block < 16; block++) {
        const uint32 inBank = hirom ? block * BLOCK_BYTES : (block & 7) * BLOCK_BYTES;
        SetPackBlock(bank, block, view, (hirom ? n * 0x10000 : n * 0x8000) + inBank);
    }
}

void MapBiosBanks()
{
    const BSXStateRecord &s = BSXState;
    for (uint32 half = 0; half < 2; half++) {
        if (!s.Mmc[half ? MMC_BIOS_80 : MMC_BIOS_00])
            continue;
        for (uint32 bank = half * 0x80; bank < half * 0x80 + 0x20; bank++)
            for (uint32 block = 8; block < 16; block++)
                SetHost(bank, block,
                        Memory.SatelliteBiosBuffer + (bank & 0x1F) * 0x8000 + (block - 8) * BLOCK_BYTES, false,
                        true);
    }
}

PackView MappedView()
{
    uint8 *image = BsxMappedImage ? BsxMappedImage : PackImage();
    const uint32 size = BsxMappedImage ? BsxMappedSize : PACK_SIZE;
    return {image, size, BsxPsramSourceByte == BSX_PSRAM_NONE, CapacityOf(image)};
}

// Registers 7 and 8 alone changed: only the BIOS banks are laid out again.
void QuickRebuild()
{
    const PackView view = MappedView();
    const bool hirom = BSXState.Mmc[MMC_HIROM] != 0;
    for (uint32 bank = 0; bank < 0x100; bank++)
        if ((bank & 0x7F) < 0x20)
            MapPackBank(bank, view, hirom);
    MapBiosBanks();
    BSXState.BiosMmcDirty = 0;
    Memory.WriteProtectRom();
}

void FullRebuild()
{
    BSXStateRecord &s = BSXState;
    uint8 *const psram = Memory.SatellitePsramBuffer;
    if (s.Mmc[MMC_PACK_IS_PSRAM]) {
        BsxMappedImage = psram;
        BsxMappedSize = PSRAM_SIZE;
    } else {
        BsxMappedImage = PackImage();
        BsxMappedSize = PACK_SIZE;
    }
    SatelliteBasePointer = BsxMappedImage;

    for (uint32 bank = 0; bank < 0x100; bank++) {
        if (!IsSystemBank(bank))
            continue;
        SetRam(bank, 0, Memory.WorkRam);
        SetRam(bank, 1, Memory.WorkRam + BLOCK_BYTES);
        for (uint32 block = 2; block < 8; block++) {
            const BlockKind kind = block < 4 ? BLOCK_PPU_REGISTERS : block < 6 ? BLOCK_CPU_REGISTERS : BLOCK_OPEN_BUS;
            SetKind(bank, block, kind, false, false);
        }
    }

    const bool hirom = s.Mmc[MMC_HIROM] != 0;
    PackView view = MappedView();
    if (!hirom && s.Mmc[MMC_BANK_C0_PSRAM] && BsxPsramSourceByte == BSX_PSRAM_TITLE)
        view = {psram, PSRAM_SIZE, true, PSRAM_SIZE};
    else if (!hirom && s.Mmc[MMC_BANK_C0_PSRAM] && BsxPsramSourceByte == BSX_PSRAM_FILE)
        view = {Memory.SatellitePsramFileBuffer, PSRAM_SIZE, true, PSRAM_SIZE};
    for (uint32 bank = 0; bank < 0x100; bank++)
        MapPackBank(bank, view, hirom);

    for (uint32 bank = 0x70; bank <= 0x77; bank++)
        for (uint32 block = 0; block < 16; block++)
            SetRam(bank, block, psram + (bank & 7) * 0x10000 + block * BLOCK_BYTES);
    for (uint32 bank = 0x20; bank <= 0x3F; bank++)
        for (uint32 block = 6; block < 8; block++)
            SetRam(bank, block, psram + (bank & 7) * 0x10000 + block * BLOCK_BYTES);

    // Each group of 16 banks whose register is 0 shows the whole PSRAM.
    static constexpr uint32 GROUPS[3][2] = {{0x40, MMC_PSRAM_40}, {0x50, MMC_PSRAM_50}, {0x60, MMC_PSRAM_60}};
    for (const auto &group : GROUPS) {
        if (s.Mmc[group[1]])
            continue;
        for (uint32 j = 0; j < 16; j++)
            for (uint32 block = 0; block < 16; block++) {
                const uint32 bank = group[0] + j;
                const uint32 offset = hirom ? (j * 0x10000) % PSRAM_SIZE + block * BLOCK_BYTES
                                            : j * 0x8000 + (block & 7) * BLOCK_BYTES;
                SetRam(bank, block, psram + offset);
            }
    }

    for (uint32 bank = 0x10; bank <= 0x17; bank++)
        SetRam(bank, 5, Memory.SaveRam + (bank & 7) * BLOCK_BYTES);
    for (uint32 block = 0; block < 16; block++) {
        SetRam(0x7E, block, Memory.WorkRam + block * BLOCK_BYTES);
        SetRam(0x7F, block, Memory.WorkRam + 0x10000 + block * BLOCK_BYTES);
    }
    MapBiosBanks();
    if (s.Mmc[MMC_BANK_C0] || s.Mmc[MMC_BANK_C0_PSRAM])
        for (uint32 block = 0; block < 16; block++)
            SetKind(0xC0, block, BLOCK_SATELLAVIEW, true, false);
    for (uint32 bank = 0x01; bank <= 0x0E; bank++)
        SetKind(bank, 5, BLOCK_SATELLAVIEW, false, false);

    s.MmcDirty = s.BiosMmcDirty = 0;
    Memory.WriteProtectRom();
}

// Offset in the mapped image of a bank-C0 address.
uint32 PackOffset(uint32 o)
{
    if (BSXState.Mmc[MMC_HIROM])
        return o;
    return o >= 0x8000 ? o - 0x8000 : o;
}

void ShiftCommand(uint8 value) { BSXState.FlashCommand = (BSXState.FlashCommand << 8) | value; }

// The add-on's BIOS from the save folder; false when it is missing or short.
bool ReadBiosFile()
{
    const long got = BSXReadSaveFolderFile("BIOS/BSXBIOS.BIN", Memory.SatelliteBiosBuffer, BIOS_SIZE);
    if (got >= (long)BIOS_SIZE)
        return true;
    std::memset(Memory.SatelliteBiosBuffer, 0, BIOS_SIZE);
    return false;
}

void StartStreamClock()
{
    BSXStreamClock.Ticks = 0;
    std::memcpy(BSXState.StreamPacket, PACKET_TEMPLATE, sizeof BSXState.StreamPacket);
    BSXSetStreamClockFromHost();
}

// One read of 2192: the next packet byte, and 1000 reads make a second.
uint8 NextPacketByte()
{
    BSXStateRecord &s = BSXState;
    BSXStreamClockRecord &c = BSXStreamClock;
    const uint8 v = s.StreamPacket[s.StreamPosition & 31];
    s.StreamPosition = (uint8)((s.StreamPosition + 1) & 31);
    if (++c.Ticks > 999) {
        c.Ticks = 0;
        if (++c.Second > 59) {
            c.Second = 0;
            if (++c.Minute > 59) {
                c.Minute = 0;
                if (++c.Hour > 23)
                    c.Hour = 0;
            }
        }
    }
    s.StreamPacket[PACKET_SECOND] = (uint8)c.Second;
    s.StreamPacket[PACKET_MINUTE] = (uint8)c.Minute;
    s.StreamPacket[PACKET_HOUR] = (uint8)c.Hour;
    return v;
}

} // namespace

long BSXReadSaveFolderFile(const char *relative, uint8 *buffer, uint32 limit)
{
    std::string path = SaveFolder[0] ? SaveFolder : ".";
    path += '/';
    path += relative;
    return ReadImageFile(path.c_str(), buffer, limit, SATELLITE_FILE_UNREADABLE_TEXT);
}

void BSXSetStreamClockFromHost()
{
    BSXStateRecord &s = BSXState;
    BSXStreamClockRecord &c = BSXStreamClock;
    c.Second = c.Minute = 0;
    c.Hour = 18;
    s.StreamPacket[PACKET_SECOND] = 0;
    s.StreamPacket[PACKET_MINUTE] = 0;
    s.StreamPacket[PACKET_HOUR] = 18;
    HostDateTime now{};
    if (HostLocalTime(HostTimeNow(), &now)) {
        s.StreamPacket[PACKET_DAY] = (uint8)now.Day;
        s.StreamPacket[PACKET_MONTH] = (uint8)now.Month;
        s.StreamPacket[PACKET_YEAR_LOW] = (uint8)(now.Year & 0xFF);
        s.StreamPacket[PACKET_YEAR_HIGH] = (uint8)(now.Year >> 8);
    }
}

int BSXIsBsHeader(const uint8 *h)
{
    if (h[0x1A] != 0x33 && h[0x1A] != 0xFF)
        return 0;
    if (h[0x15] != 0 && (h[0x15] & 0x83) != 0x80)
        return 0;
    if (h[0x18] != 0x20 && h[0x18] != 0x21 && h[0x18] != 0x30 && h[0x18] != 0x31)
        return 0;
    const uint8 type = h[0x16];
    if (type == 0)
        return h[0x17] == 0 ? 2 : 1;
    if (type == 0xFF)
        return h[0x17] == 0xFF ? 1 : 0;
    if (type & 0x0F)
        return 0;
    return (type >> 4) >= 1 && (type >> 4) <= 12 ? 1 : 0;
}

bool BSXInit()
{
    CMemory &m = Memory;
    Settings.SatellitePresent = 0;
    BsxRefusal = nullptr;
    // A source the previous title chose must not lay out this one's banks.
    BsxPsramSourceByte = BSX_PSRAM_NONE;
    if (RomHas(0x7FC0, TITLE_SATELLITE_BIOS, 21)) {
        // The BIOS cartridge itself: its first megabyte is the add-on's BIOS.
        Settings.SatellitePresent = 1;
        Settings.SatelliteBiosImage = 1;
        m.IsLoRom = 1;
        m.IsHiRom = 0;
        std::memcpy(m.SatelliteBiosBuffer, m.Rom, BIOS_SIZE);
    } else {
        Settings.SatelliteBiosImage = 0;
        const int lo = BSXIsBsHeader(m.Rom + 0x7FC0);
        const int hi = BSXIsBsHeader(m.Rom + 0xFFC0);
        if (lo != 1 && hi != 1)
            return false;
        // A missing or short BIOS file is not replaced by zeros, on which
        // the add-on would only show a blank screen: the title runs without
        // the add-on instead, and the user is told why.
        if (!ReadBiosFile()) {
            BsxRefusal = BSX_NO_BIOS_TEXT;
            return false;
        }
        Settings.SatellitePresent = 1;
        m.IsHiRom = hi == 1;
        m.IsLoRom = lo == 1;
    }
    // Until the first rebuild the pack banks show the memory pack.
    BsxMappedImage = SatelliteBasePointer = PackImage();
    BsxMappedSize = PACK_SIZE;
    StartStreamClock();
    SRAMInitialValue = 0;
    return true;
}

void BSXReset()
{
    BSXStateRecord &s = BSXState;
    if (Settings.SatelliteBiosImage)
        std::memset(PackImage(), 0, PACK_SIZE);
    std::memset(s.StreamRegisters, 0, sizeof s.StreamRegisters);
    std::memset(s.Mmc, 0, sizeof s.Mmc);
    std::memset(s.MmcAtLastMap, 0, sizeof s.MmcAtLastMap);
    std::memset(s.StreamOutput, 0, sizeof s.StreamOutput);
    s.MmcDirty = s.BiosMmcDirty = 0;
    s.FlashStatusEnable = s.FlashWriteEnable = s.FlashIdEnable = 0;
    s.FlashCommand = s.PreviousWriteAddress = s.LastWriteAddress = 0;
    s.StreamPosition = 0;
    s.BootBios = Settings.SatelliteBiosBoot;
    s.Mmc[MMC_BIOS_00] = s.Mmc[MMC_BIOS_80] = 0x80;
    BSXMapMemory();
}

void BSXMapMemory()
{
    BSXStateRecord &s = BSXState;
    std::memcpy(s.MmcAtLastMap, s.Mmc, sizeof s.Mmc);
    if (s.BiosMmcDirty && !s.MmcDirty)
        QuickRebuild();
    else
        FullRebuild();
}

uint8 BSXRead(uint32 address)
{
    const BSXStateRecord &s = BSXState;
    const uint32 bank = (address >> 16) & 0xFF, o = address & 0xFFFF;
    if (bank >= 0x01 && bank <= 0x0E && o == 0x5000)
        return s.Mmc[bank];
    if (bank != 0xC0 || !BsxMappedImage)
        return 0;
    const uint8 v = BsxMappedImage[PackOffset(o)];
    if (o == 0x0002 || o == 0x5555)
        return s.FlashStatusEnable ? 0x80 : v;
    if (o >= 0xFF00 && o <= 0xFF12 && !(o & 1))
        return s.FlashIdEnable ? FLASH_ID[(o - 0xFF00) >> 1] : v;
    return v;
}

void BSXWrite(uint8 value, uint32 address)
{
    BSXStateRecord &s = BSXState;
    address &= 0xFFFFFF;
    const uint32 bank = address >> 16, o = address & 0xFFFF;
    if (bank >= 0x01 && bank <= 0x0E && o == 0x5000) {
        const uint32 r = bank;
        if (r == MMC_COMMIT) {
            s.Mmc[r] = value;
            if (value && (s.MmcDirty || s.BiosMmcDirty))
                BSXMapMemory();
        } else if (value != s.Mmc[r]) {
            s.Mmc[r] = value;
            if (r == MMC_BIOS_00 || r == MMC_BIOS_80)
                s.BiosMmcDirty = 1;
            else
                s.MmcDirty = 1;
        }
        return;
    }
    if (bank != 0xC0)
        return;
    s.PreviousWriteAddress = s.LastWriteAddress;
    s.LastWriteAddress = address;
    if (address == s.PreviousWriteAddress && s.FlashWriteEnable) {
        // The second of two writes to one address programs the byte.
        if (BsxMappedImage)
            BsxMappedImage[PackOffset(o)] = value;
        return;
    }
    switch (o) {
    case 0x2AAA:
        ShiftCommand(value);
        break;
    case 0x5555:
        ShiftCommand(value);
        switch (s.FlashCommand & 0xFFFFFF) {
        case 0xAA55A0:
            s.PreviousWriteAddress = s.LastWriteAddress = 0;
            s.FlashStatusEnable = s.FlashWriteEnable = 1;
            BSXMapMemory();
            break;
        case 0xAA55F0:
            s.FlashStatusEnable = s.FlashWriteEnable = s.FlashIdEnable = 0;
            break;
        case 0xAA5570:
            s.FlashWriteEnable = 0;
            BSXMapMemory();
            break;
        default:
            break;
        }
        break;
    case 0x0000:
        ShiftCommand(value);
        if ((s.FlashCommand & 0xFFFF) == 0x38D0)
            s.FlashStatusEnable = s.FlashIdEnable = 1;
        break;
    default:
        break;
    }
}

uint8 BSXReadRegister(uint16 address)
{
    if (address < 0x2188 || address > 0x219F)
        return 0;
    const uint8 stored = BSXState.StreamRegisters[address - 0x2180];
    switch (address) {
    case 0x218B:
    case 0x218D:
    case 0x2191:
    case 0x2195:
    case 0x2198:
        return OpenBus;
    case 0x2192:
        return NextPacketByte();
    case 0x2193:
        return stored & 0xF3;
    default:
        return address >= 0x219A ? OpenBus : stored;
    }
}

void BSXWriteRegister(uint8 value, uint16 address)
{
    if (address < 0x2188 || address > 0x219F)
        return;
    const auto r = [](uint16 a) -> uint8 & { return BSXState.StreamRegisters[a - 0x2180]; };
    switch (address) {
    case 0x218D:
    case 0x2190:
    case 0x2195:
    case 0x2196:
    case 0x2198:
        return;
    case 0x218F:
        r(0x218E) = (uint8)(value - (r(0x218E) >> 1));
        r(0x218F) = value >> 1;
        r(0x2190) = 0x80;
        return;
    case 0x2191:
        r(0x2191) = value;
        BSXState.StreamPosition = 0;
        return;
    case 0x2192:
        r(0x2192) = 1;
        r(0x2190) = 0x80;
        return;
    default:
        if (address < 0x219A)
            r(address) = value;
        return;
    }
}

void BSXPostLoad()
{
    BSXStateRecord &s = BSXState;
    s.StreamPosition &= 31;
    if (!Settings.SatellitePresent)
        return;
    // The map shows the registers of the last rebuild before the snapshot;
    // values written since stay pending with their dirty flags. The rebuild
    // takes the quick path when the restored flags call for it, as a commit
    // would: the banks it leaves are those of the console reset that the
    // load ran first.
    uint8 pending[16];
    std::memcpy(pending, s.Mmc, sizeof pending);
    const uint8 dirty = s.MmcDirty, biosDirty = s.BiosMmcDirty;
    std::memcpy(s.Mmc, s.MmcAtLastMap, sizeof s.Mmc);
    BSXMapMemory();
    std::memcpy(s.Mmc, pending, sizeof pending);
    s.MmcDirty = dirty;
    s.BiosMmcDirty = biosDirty;
}
