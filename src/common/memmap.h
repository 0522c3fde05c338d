// The cartridge memory object: the console's memories, the loaded cartridge
// image with its header values, and the 4 KB block maps that route every
// access of the main processor's 24-bit bus.
#pragma once
#include "port.h"

constexpr uint32 MAX_ROM_SIZE = 0x800000;          // 8 MiB image
constexpr uint32 ROM_BUFFER_SIZE = MAX_ROM_SIZE + 0x200;  // room for a copier header
constexpr uint32 SHARED_BLOCK_SIZE = 0x8000 + ROM_BUFFER_SIZE;
constexpr uint32 WORK_RAM_SIZE = 0x20000;
constexpr uint32 VIDEO_RAM_SIZE = 0x10000;
constexpr uint32 SAVE_RAM_SIZE = 0x80000;
constexpr uint32 REGISTER_MIRROR_SIZE = 0x8000;
constexpr uint32 MOVIE_BUFFER_SIZE = 0x800000;
constexpr uint32 EXPANSION_WINDOW_RAM_SIZE = 0x2000;

// A ReadMap/WriteMap entry is either a host pointer p (the byte at bus
// address a is p[a & 0xFFFF]) or one of these kinds. Every value of
// BLOCK_KIND_COUNT or more is a pointer.
enum BlockKind : uintptr_t {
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
    BLOCK_KIND_COUNT = 20,
};

constexpr uint32 BLOCK_COUNT = 4096;

// Map entries hold bank bases that may lie before the start of their buffer
// (a LoROM bank's base is image offset - 0x8000). They are only ever formed
// and offset as integers, so no out-of-range pointer is created; the sum for
// a mapped address always lands inside its buffer.
inline bool MapIsKind(const uint8 *entry) { return (uintptr_t)entry < BLOCK_KIND_COUNT; }
inline uint8 *MapKind(uintptr_t kind) { return (uint8 *)kind; }
inline uint8 *MapBase(const uint8 *buffer, intptr_t biasBytes) { return (uint8 *)((uintptr_t)buffer + (uintptr_t)biasBytes); }
inline uint8 *MapHost(const uint8 *entry, uint32 address) { return (uint8 *)((uintptr_t)entry + (address & 0xFFFF)); }

// Why the last CMemory::LoadROM failed; the runner and the front end report it.
enum LoadError : uint8 {
    LOAD_OK = 0,
    LOAD_NOT_FOUND,
    LOAD_EMPTY,
    LOAD_TOO_LARGE,
    LOAD_NOT_A_CARTRIDGE,
    LOAD_CORRUPT_ARCHIVE,
    LOAD_BAD_PATCH,
    LOAD_READ_ERROR,
};
const char *LoadErrorText(LoadError e);

class CMemory {
public:
    // Memories.
    uint8 *WorkRam;             // 128 KB
    uint8 *Rom;                 // the image; 32 KB into the shared block
    uint8 *VideoRam;            // 64 KB
    uint8 *SaveRam;             // 512 KB
    uint8 *BwRam;               // SA-1 BW-RAM window seen at $6000-$7FFF
    uint8 *RegisterMirror;      // 32 KB; every register byte at its bus address
    uint8 *C4Ram;               // 8 KB

    uint8 IsHiRom, IsLoRom;
    uint32 SaveRamMask;         // 0 = no save RAM
    uint32 SaveRamSizeCode;     // 2^(code + 10) bytes; 16 marks SuperFX cartridges

    uint8 *ReadMap[BLOCK_COUNT];
    uint8 *WriteMap[BLOCK_COUNT];
    uint8 BlockCycles[BLOCK_COUNT];
    uint8 BlockIsWorkRam[BLOCK_COUNT];
    uint8 BlockIsRom[BLOCK_COUNT];

    // Header and identification values.
    char RomName[23];           // title less its last character and trailing blanks
    char GameCode[5];
    char MakerCode[3];
    uint8 MapMode;              // $xFD5
    uint8 RomType;              // $xFD6
    uint8 RomSizeCode;          // $xFD7
    uint8 RomRegion;            // $xFD9
    uint32 RomFramesPerSecond;  // 60 or 50
    uint32 CopierHeaderCount;
    uint32 CalculatedSize;      // loaded size rounded down to 8 KiB
    uint32 CalculatedChecksum;
    uint32 RomChecksum;
    uint32 RomComplementChecksum;
    uint32 ImageCrc32;
    char RomFileName[260];
    uint8 LargeImageLayout;     // 0-3, see the loader
    uint32 AddOnImageOffset;

    // Chip and add-on buffers.
    uint8 *Sdd1PackedData;
    uint8 *Sdd1PackedIndex;
    uint8 *SatelliteBiosBuffer; // 1 MB
    uint8 *SatellitePsramBuffer;// 512 KB
    uint8 *SatellitePackArea;   // Rom + 0x3F8000
    uint8 *SatelliteExtraArea;  // Rom + 0x2F8000

    uint8 *SharedBlock;         // the allocation that holds RegisterMirror and Rom
    LoadError LastLoadError;

    // Start-up and shutdown.
    bool Init();
    void Deinit();
    void FreeSdd1Tables();

    // Loading.
    bool LoadROM(const char *filename);
    uint32 ReadRomFile(uint8 *buffer, const char *filename, uint32 maxSize);
    bool ApplyIpsPatch(const char *filename, bool header, uint32 size);
    void Deinterleave(int kind, uint32 size);
    bool RetryDeinterleaved();
    int ScoreHiRom(bool skipHeader, int32 romoff = 0);
    int ScoreLoRom(bool skipHeader, int32 romoff = 0);
    void CheckLayoutTitles();
    static bool IsPrintable(uint8 c);
    uint32 HeaderChecksum(uint32 base);
    uint32 HeaderComplement(uint32 base);

    // Identification.
    void IdentifyCartridge(bool extensionFirst);
    uint32 ComputeChecksum();
    void ApplyGameFixes();
    void SetBlockCycles();
    void ApplyFastRomSpeed();

    // Memory-map builders.
    void MapWorkRam();
    void MapWorkRamAndSramBanks();
    void MapSramBanks();
    void MapSramBanksLoRom();
    void MapSramBanksSplit();
    void WriteProtectRom();
    void MapLoRom();
    void MapLoRomAllBanks();
    void MapHiRom();
    void MapExtendedHiRom(bool extensionFirst);
    void MapLargeLoRom(bool extensionFirst);
    void MapMode22();
    void MapSa1();
    void MapSa1Mirrored();
    void MapSuperFX();
    void MapSpc7110();
    void MapSetaDsp();
    void MapSameGame();
    void MapTwoSlot();
    void MapTwoSlotBiosOnly();
    void MapSatelliteBios();
    void MapSatelliteHiRom();
    void MapSatelliteLoRom();
    void SetSpc7110SaveRamAccess(uint8 value);

    // Battery RAM.
    int LoadBatteryRam(const char *filename);
    int SaveBatteryRam(const char *filename);

    // Two-slot adapter and add-on bases.
    bool LoadTwoSlotGame(const char *slotA, const char *slotB);
    bool ReadTwoSlotImages(const char *slotA, const char *slotB);
    void ReadSufamiTurboBios();
    void ReadSameGameBase();

    // Information texts.
    const char *MapTypeText();
    const char *VideoSystemText();
    const char *MapModeText();
    const char *RomSizeText();
    const char *SaveRamSizeText();
    const char *ChipText();
    const char *StoreInfoString(const char *text);
};

extern CMemory Memory;

// The last byte on the main processor's data bus.
extern uint8 OpenBus;

// Published copies for the fast SuperFX core.
extern uint8 *SuperFXSaveRam;
extern uint8 *SuperFXRom;
extern uint8 *SuperFXRegisters;
extern uint8 *SuperFXScratch;   // Rom + 0x400000

// The SuperFX portable core's view of the host.
struct FxInitRecord {
    uint32 Flags;
    uint8 *RegisterSpace;       // RegisterMirror + 0x3000
    uint32 RamBankCount;
    uint8 *Ram;
    uint32 RomBankCount;
    uint8 *Rom;
};
extern FxInitRecord FxInit;

// 8 KiB behind $6000-$7FFF of the system banks when nothing else sits there.
extern uint8 ExpansionWindowRam[EXPANSION_WINDOW_RAM_SIZE];

// The 8 MB replay-movie image.
extern uint8 *MovieBuffer;

// Tile caches of the renderer: converted 8x8 tiles for 2, 4 and 8 bits per
// pixel (4096, 2048, 1024 entries of 64 bytes) and a status byte per entry
// (0 must convert, 1 converted, 2 blank).
enum { TILE_2BIT = 0, TILE_4BIT = 1, TILE_8BIT = 2 };
struct TileCacheRecord {
    uint8 *Tiles[3];
    uint8 *Status[3];
};
extern TileCacheRecord TileCache;

// Bus access of the main processor (costed, routed by the block maps).
uint8 BusReadByte(uint32 address);
uint16 BusReadWord(uint32 address);
void BusWriteByte(uint8 value, uint32 address);
void BusWriteWord(uint16 value, uint32 address);
void CpuSetPC(uint32 address);

// The DMA path: reads kind 11 like kind 3, writes kinds 6 and 11 into save
// RAM and kind 13 into the SPC7110 output buffer.
uint8 DmaBusReadByte(uint32 address);
uint16 DmaBusReadWord(uint32 address);
void DmaBusWriteByte(uint8 value, uint32 address);

// Host address of a bus address for code fetches (the kind's code-fetch base
// plus the offset); never null.
uint8 *CodeFetchBase(uint32 address);
