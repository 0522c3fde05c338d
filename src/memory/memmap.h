// Cartridge memory: the console's memories, the cartridge image, the 4 KiB
// block maps of the 24-bit bus and the bus operations of the main processor.
//
// Map entries. A ReadMap/WriteMap entry is either a BlockKind code below
// BLOCK_KIND_COUNT or the host address of offset 0 of the bank, so that the
// byte at bus address a lives at entry + (a & 0xFFFF). That bank base may lie
// before the start of its buffer (a LoROM bank starts at $8000), so it is
// built and offset only through uintptr_t arithmetic (MapEntryFor,
// MapHostAddress); every mapped address lands inside its buffer.
#pragma once
#include <cstdint>

#include "port.h"

// Bus routing kinds of a map entry (values below 20 are never host pointers).
enum BlockKind : uint8 {
    BLOCK_PPU_REGISTERS = 0,
    BLOCK_CPU_REGISTERS = 1,
    BLOCK_DSP = 2,
    BLOCK_LOROM_SAVE_RAM = 3,
    BLOCK_HIROM_SAVE_RAM = 4,
    BLOCK_OPEN_BUS = 5,
    BLOCK_OPEN_BUS_2 = 6,
    BLOCK_C4 = 7,
    BLOCK_BWRAM = 8,
    BLOCK_BWRAM_BITMAP = 9,
    BLOCK_BWRAM_BITMAP_WINDOW = 10,
    BLOCK_RESERVED_11 = 11,
    BLOCK_SPC7110_DATA_ROM = 12,
    BLOCK_SPC7110_DECOMPRESSED = 13,
    BLOCK_READ_ONLY_SAVE_RAM = 14,
    BLOCK_OBC1 = 15,
    BLOCK_SETA_DSP = 16,
    BLOCK_ST018 = 17,
    BLOCK_SATELLAVIEW = 18,
    BLOCK_SECOND_SLOT = 19,
};
constexpr uint32 BLOCK_KIND_COUNT = 20;

constexpr uint32 MAX_ROM_SIZE = 0x800000;         // 8 MiB image
constexpr uint32 ROM_BUFFER_SIZE = MAX_ROM_SIZE + 0x200;  // plus one copier header
constexpr uint32 REGISTER_MIRROR_SIZE = 0x8000;
constexpr uint32 SHARED_BLOCK_SIZE = REGISTER_MIRROR_SIZE + ROM_BUFFER_SIZE;  // 0x808200
constexpr uint32 WORK_RAM_SIZE = 0x20000;
constexpr uint32 VIDEO_RAM_SIZE = 0x10000;
constexpr uint32 SAVE_RAM_SIZE = 0x80000;
constexpr uint32 EXPANSION_WINDOW_RAM_SIZE = 0x2000;
constexpr uint32 ROM_PATH_SIZE = 4096;
// Bytes after every buffer that code fetch may reach: the fetch pointer runs
// on linearly past a block end, a few bytes at most per instruction.
constexpr uint32 FETCH_SLACK = 16;

// Map entry helpers: the only places a bank base is formed or offset.
TAMRIKOV_INLINE bool MapIsKind(const uint8 *entry) { return (uintptr_t)entry < BLOCK_KIND_COUNT; }
TAMRIKOV_INLINE uint8 *MapKindEntry(uint32 kind) { return (uint8 *)(uintptr_t)kind; }
// Entry whose bank offset busOffset reaches host byte target.
TAMRIKOV_INLINE uint8 *MapEntryFor(const uint8 *target, uint32 busOffset)
{
    return (uint8 *)((uintptr_t)target - busOffset);
}
TAMRIKOV_INLINE uint8 *MapHostAddress(const uint8 *entry, uint32 address)
{
    return (uint8 *)((uintptr_t)entry + (address & 0xFFFF));
}

// What the bus, code fetch and DMA do with a block of one kind: one row per
// BlockKind in BlockKinds (memmap.cpp), so a new kind is added in one place.
// a is a 24-bit bus address.
struct BlockKindInfo {
    BlockKind Kind;                      // its own index, checked at compile time
    uint8 (*Read)(uint32 a);             // main-processor read
    void (*Write)(uint8 value, uint32 a);  // main-processor write
    uint8 *(*FetchBase)();               // linear view code fetch runs through
    // DMA and HDMA source byte, or null when no memory lies behind.
    const uint8 *(*DmaSource)(uint32 a, bool hdma);
    // The DMA path's own read and write where they differ from the bus
    // (null: as the bus). DmaWrite is not costed, as a DMA byte is not.
    uint8 (*DmaRead)(uint32 a);
    void (*DmaWrite)(uint8 value, uint32 a);
};
extern const BlockKindInfo BlockKinds[BLOCK_KIND_COUNT];
TAMRIKOV_INLINE const BlockKindInfo &KindOf(const uint8 *entry) { return BlockKinds[(uintptr_t)entry]; }

// Why the last CMemory::LoadROM failed (LOAD_OK after a good load).
enum LoadError : uint8 {
    LOAD_OK = 0,
    LOAD_NOT_FOUND,        // the file could not be opened
    LOAD_EMPTY,            // nothing was read
    LOAD_TOO_LARGE,        // more than the image buffer holds
    LOAD_NOT_CARTRIDGE,    // the bytes read are no cartridge image
    LOAD_CORRUPT_ARCHIVE,  // a ZIP or LZH archive could not be read
    LOAD_BAD_PATCH,        // the IPS patch beside the image is damaged
    LOAD_OUT_OF_MEMORY,    // no scratch buffer for the new image
    LOAD_UNREADABLE,       // something is at the name but cannot be read (not a file, ...)
};
extern LoadError LastLoadError;
// Why, for LOAD_UNREADABLE: "not a file" or the system's reason.
extern char LastLoadErrorReason[128];
const char *LoadErrorText(LoadError error);  // one short line, never null

// Last byte on the main processor's data bus.
extern uint8 OpenBus;

// 8 KiB scratch memory behind $6000-$7FFF when nothing else sits there.
extern uint8 ExpansionWindowRam[EXPANSION_WINDOW_RAM_SIZE + FETCH_SLACK];

class CMemory {
public:
    // Memories.
    uint8 *WorkRam;
    uint8 *Rom;
    uint8 *VideoRam;
    uint8 *SaveRam;
    uint8 *BwRam;
    uint8 *RegisterMirror;
    uint8 *C4Ram;

    uint8 IsHiRom;
    uint8 IsLoRom;
    uint32 SaveRamMask;     // 0: no save RAM
    uint8 SaveRamSizeCode;  // 2^(code + 10) bytes; 0 none; 16 SuperFX

    // Block tables, index = address >> 12.
    uint8 *ReadMap[0x1000];
    uint8 *WriteMap[0x1000];
    uint8 BlockCycles[0x1000];
    uint8 BlockIsWorkRam[0x1000];
    uint8 BlockIsRom[0x1000];

    // Header and identification.
    char RomName[23];
    char GameCode[5];
    char MakerCode[3];
    uint8 MapMode;
    uint8 RomType;
    uint8 RomSizeCode;
    uint8 RomRegion;
    uint32 RomChecksum;
    uint32 RomComplementChecksum;
    uint32 CalculatedChecksum;
    uint32 CalculatedSize;
    uint32 CopierHeaderCount;
    uint32 ImageCrc32;
    uint32 RomFramesPerSecond;
    uint8 LargeImageLayout;   // 0 small, 1 open, 2 first 4 MiB first, 3 remainder first
    uint32 AddOnImageOffset;
    char RomFileName[ROM_PATH_SIZE];

    // Chip buffers.
    uint8 *Sdd1PackedData;
    uint8 *Sdd1PackedIndex;
    uint8 *SatelliteBiosBuffer;   // 1 MiB
    uint8 *SatellitePsramBuffer;  // 512 KiB
    uint8 *SatelliteImageBuffer;  // 1 MiB: BIOS image without the add-on, templates
    uint8 *SatellitePsramFileBuffer;  // 512 KiB: "PSRAM.PSR"
    uint8 *SatellitePackArea;     // Rom + 0x3F8000
    uint8 *SatelliteExtraArea;    // Rom + 0x2F8000

    // Start-up and shutdown (memmap.cpp).
    bool Init();
    void Deinit();
    void FreeSdd1Tables();
    void SetBlockCycles();
    void ApplyFastRomSpeed();

    // Image loading (loadrom.cpp).
    bool LoadROM(const char *path);
    uint32 ReadRomFile(uint8 *buffer, const char *path, uint32 maxSize);
    // A damaged patch (truncated record, target past 8 MiB) changes nothing.
    void ApplyIpsPatch(const char *romPath, bool headerDropped, uint32 &size);
    int32 ScoreHiRom(bool skipHeader, int32 offset = 0);
    int32 ScoreLoRom(bool skipHeader, int32 offset = 0);
    static bool IsPrintable(const uint8 *bytes, int32 n);
    void Deinterleave(int32 size, uint8 *data);
    bool CheckLayoutTitles(bool interleaved);
    void RetryDeinterleaved();

    // Identification (identify.cpp).
    void IdentifyCartridge(bool extensionFirst);
    uint32 ComputeChecksum();

    // Memory-map builders (maps.cpp).
    void MapWorkRam();
    void MapWorkRamAndSramBanks();
    void WriteProtectRom();
    void MapLoRom();
    void MapHiRom();
    void MapExtendedHiRom(bool extensionFirst);
    void MapLargeLoRom(bool extensionFirst);
    void MapSpc7110();
    void MapSuperFX();
    void MapSa1();
    void MapSa1Mirrored();
    void MapMode22();
    void MapSetaDsp();
    void MapLoRomAllBanks();
    void MapSramBanksLoRom();
    void MapSramBanks();
    void MapSramBanksSplit();
    void MapSameGame();
    void MapSatelliteLoRom();
    void MapSatelliteHiRom();
    void MapSatelliteBios();
    void MapTwoSlot();
    void MapTwoSlotBiosOnly();
    void SetSpc7110SaveRamAccess(uint8 value);

    // Battery RAM (sram.cpp). A file that exists but could not be read at
    // load is never written over by a later save (LastBatteryRamSave says so).
    int SaveBatteryRam(const char *path);
    int LoadBatteryRam(const char *path);

    // Two-slot adapter and add-on base images (twoslot.cpp).
    // Every file is read and checked before anything of the running game
    // changes; leaveRunningGame (when given) runs then, before the new
    // images replace it. A failed start leaves the running game as it was.
    bool LoadTwoSlotGame(const char *pathA, const char *pathB, void (*leaveRunningGame)() = nullptr);
    // A given slot B file that cannot be read fails it, with *unread set to
    // pathB (when unread is given).
    bool ReadTwoSlotImages(const char *pathA, const char *pathB, const char **unread = nullptr);
    void ReadSufamiTurboBios();
    void ReadSameGameBase();

    // Per-game fixes (gamefix.cpp).
    void ApplyGameFixes();

    // Cartridge information texts (cartinfo.cpp).
    const char *MapTypeText();
    const char *VideoSystemText();
    const char *MapModeText();
    const char *RomSizeText();
    const char *SaveRamSizeText();
    const char *ChipText();
    const char *StoreInfoString(const char *text);

private:
    uint8 *SharedBlock;  // RegisterMirror + Rom in one allocation
};

extern CMemory Memory;

// Writes length bytes to a new file beside path and renames it over path, so
// a crash or a full disk never leaves a cut-off file in place of a good one;
// false (the old file untouched, errno the reason) on any failure. Serves the battery RAM
// and the chips' own files kept beside it (sram.cpp).
bool WriteFileAtomically(const char *path, const uint8 *data, uint32 length);

// What the last SaveBatteryRam did, and with which file.
enum BatteryRamSaveOutcome : uint8 {
    BATTERY_RAM_NOT_SAVED,    // nothing to save (no save RAM, saving off, another game's RAM)
    BATTERY_RAM_SAVED,
    BATTERY_RAM_KEPT,         // the file could not be read at load and is left as it is
    BATTERY_RAM_SAVE_FAILED,  // the write failed; the file before is untouched
};

// The files a battery-RAM save writes: the battery RAM itself and the chips'
// own files beside it. Each follows one rule: a file that is there but could
// not be read at load is never written over, and a file not written is said.
enum KeptFileKind : uint8 {
    KEPT_BATTERY_RAM,  // ".srm" (also a slot game's, or the shared satellite file)
    KEPT_CLOCK_FILE,   // the SPC7110 clock's ".rtc"
    KEPT_SDD1_LOG,     // the S-DD1 transfer log ".dat"
    KEPT_FILE_KINDS,
};
// A file the last save did not write.
struct KeptFileNote {
    uint8 Kind;     // KeptFileKind
    uint8 Outcome;  // BATTERY_RAM_KEPT or BATTERY_RAM_SAVE_FAILED
    int Error;      // errno of the failed write
    char Path[4200];
};
// At most two files of one save: two slot games' or a battery file and a chip's.
constexpr uint32 KEPT_FILE_NOTES = 4;
struct BatteryRamSaveRecord {
    uint8 Outcome;    // the worst of the save
    char Path[4200];  // the file it concerns, for KEPT and SAVE_FAILED
    uint32 NoteCount;
    KeptFileNote Notes[KEPT_FILE_NOTES];  // every file not written, in the save's order
};
extern BatteryRamSaveRecord LastBatteryRamSave;

// Reads up to limit bytes of a kept file; the count read, or -1 when nothing
// is at the name (a new game's file) or when it cannot be opened as a plain
// file or read, which refuses it as RefuseKeptFile does, with the reason.
long ReadKeptFile(KeptFileKind kind, const char *path, uint8 *data, uint32 limit);
// A kept file that is there but cannot be used (not opened, not read, not
// of its form): the load names it and why, and no later save writes it.
void RefuseKeptFile(KeptFileKind kind, const char *path, const char *reason);
// Writes a kept file in place (WriteFileAtomically) unless it was refused at
// load; the outcome goes to LastBatteryRamSave. True when written.
bool SaveKeptFile(KeptFileKind kind, const char *path, const uint8 *data, uint32 length);

// The load's message for a refused file of each kind (%s: its path, the reason).
inline constexpr const char BATTERY_RAM_UNREADABLE_TEXT[] =
    "Battery RAM file \"%.400s\" could not be read (%s): the game starts without it and the file is left as it is";
inline constexpr const char CLOCK_FILE_UNREADABLE_TEXT[] =
    "Clock file \"%.400s\" could not be read (%s): the clock starts without it and the file is left as it is";
inline constexpr const char SDD1_LOG_UNREADABLE_TEXT[] =
    "S-DD1 log \"%.400s\" could not be read (%s): the game starts without it and the file is left as it is";
// Reads up to limit bytes of a BIOS or add-on image into buffer; the count
// read, -1 when it cannot be. A missing file is not reported; anything else
// at the name that cannot be opened as a plain file or read is refused at
// once with unreadableText (%s: the path, the reason), and *refused (when
// given) says so (twoslot.cpp).
long ReadImageFile(const char *path, uint8 *buffer, uint32 limit, const char *unreadableText,
                   bool *refused = nullptr);
inline constexpr const char BIOS_FILE_UNREADABLE_TEXT[] = "BIOS file \"%.400s\" could not be read (%s)";
// A two-slot start without the adapter's BIOS (%s: where it is looked for).
inline constexpr const char TWO_SLOT_NO_BIOS_TEXT[] =
    "Two-slot adapter BIOS \"%.400s\" is missing or is not the adapter's BIOS: the game is not started";
// A two-slot start whose slot game cannot be read (%c: the slot, %s: the
// path, the reason).
inline constexpr const char TWO_SLOT_GAME_UNREADABLE_TEXT[] =
    "Slot %c game \"%.400s\" could not be read (%s): the game is not started";
inline constexpr const char SATELLITE_FILE_UNREADABLE_TEXT[] = "Satellite file \"%.400s\" could not be read (%s)";

// Main-processor bus (a is a 24-bit address).
uint8 BusReadByte(uint32 a);
uint16 BusReadWord(uint32 a);
void BusWriteByte(uint8 value, uint32 a);
void BusWriteWord(uint16 value, uint32 a);
void CpuSetPC(uint32 a);

// DMA path: as the bus, except for the kinds with their own DmaRead or
// DmaWrite (kind 11 reads like LoROM save RAM, writes to kinds 6 and 11 land
// in SaveRam[a & 0xFFFF] waking the SA-1, to kind 13 in the SPC7110 output).
void DmaPathWriteByte(uint8 value, uint32 a);
uint8 DmaPathReadByte(uint32 a);
uint16 DmaPathReadWord(uint32 a);

// Offsets of a bus address in LoROM and HiROM-style save RAM.
TAMRIKOV_INLINE uint32 LoRomSaveOffset(uint32 a) { return ((a & 0xFF0000) >> 1) | (a & 0x7FFF); }
TAMRIKOV_INLINE uint32 HiRomSaveOffset(uint32 a) { return (a & 0x7FFF) - 0x6000 + ((a & 0xF0000) >> 3); }

// CRC-32 (reflected, polynomial 0xEDB88320); crc starts at 0 for a new value.
uint32 Crc32Update(uint32 crc, const uint8 *data, uint32 size);
