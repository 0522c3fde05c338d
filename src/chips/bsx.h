// Satellaview add-on: its memory controller, memory pack and stream
// registers (bsx.cpp), the broadcast titles' load-time set-up (bsxload.cpp)
// and their clocks, per-frame hooks and hot keys (bsxrun.cpp).
#pragma once
#include <type_traits>

#include "port.h"

// The add-on's state, as the snapshot block "BSX" stores it.
struct BSXStateRecord {
    uint8 MmcDirty;             // a register among 1-6 and 9-13 changed since the last rebuild
    uint8 BiosMmcDirty;         // register 7 or 8 changed since the last rebuild
    uint8 BootBios;             // started in the BIOS (1 after every reset)
    uint8 FlashStatusEnable;    // C0:0002 and C0:5555 read 0x80
    uint8 FlashWriteEnable;     // the pack is writable
    uint8 FlashIdEnable;        // C0:FF00-FF12 read the identification table
    uint32 FlashCommand;        // command shift register, newest byte lowest
    uint32 PreviousWriteAddress;  // bank-C0 write before the last one
    uint32 LastWriteAddress;    // last bank-C0 write
    uint8 StreamPosition;       // next StreamPacket byte register 2192 returns (0-31)
    uint8 StreamOutput[32];
    uint8 StreamRegisters[32];  // 2180-219F
    uint8 Mmc[16];              // memory-controller registers (1-14 addressable)
    uint8 MmcAtLastMap[16];     // Mmc as the last map rebuild saw it
    uint8 StreamPacket[32];     // the one broadcast packet
};
static_assert(std::is_trivially_copyable_v<BSXStateRecord>, "BSX state is stored byte for byte");
extern BSXStateRecord BSXState;

// The stream clock behind packet bytes 10-12; it runs on across resets and
// is not part of snapshots.
struct BSXStreamClockRecord {
    int32 Hour, Minute, Second;
    int32 Ticks;                // reads of 2192 since the last second (0-999)
};
extern BSXStreamClockRecord BSXStreamClock;

// Where the add-on's images come from for the loaded image.
enum BsxPsramSource : uint8 {
    BSX_PSRAM_NONE = 0,
    BSX_PSRAM_TEMPLATE = 1,     // a template image (or the title that needs none)
    BSX_PSRAM_TITLE = 2,        // a title PSRAM image in the PSRAM
    BSX_PSRAM_FILE = 3,         // "PSRAM.PSR" in the PSRAM file buffer
};
extern uint8 BsxPsramSourceByte;

// The image the pack banks show (the memory pack or the PSRAM) and its size,
// set by each full map rebuild. SatelliteBasePointer is the same pointer,
// the code-fetch base of the add-on's block kind.
extern uint8 *BsxMappedImage;
extern uint32 BsxMappedSize;
extern uint8 *SatelliteBasePointer;
uint8 *BSXBasePointer();

// Satellite-broadcast header test of the 32 header bytes at image offset
// 0x7FC0 or 0xFFC0: 1 a broadcast header, 0 not, 2 a broadcast-like header
// whose type and size bytes are both zero (not accepted either).
int BSXIsBsHeader(const uint8 *header);

// Identification: decides whether the image runs under the add-on (sets
// SatellitePresent), loads the BIOS and starts the stream clock. True when
// the add-on runs; a broadcast title refused for want of the BIOS leaves
// BsxRefusal set to the text that says so (null otherwise).
bool BSXInit();
extern const char *BsxRefusal;
inline constexpr const char BSX_NO_BIOS_TEXT[] =
    "Satellaview BIOS not found (BIOS/BSXBIOS.BIN, 1 MB, in the save folder): the title runs without the add-on";
// First step of both console resets while the add-on runs.
void BSXReset();
void BSXMapMemory();
uint8 BSXRead(uint32 address);
void BSXWrite(uint8 value, uint32 address);
uint8 BSXReadRegister(uint16 address);
void BSXWriteRegister(uint8 value, uint16 address);
// After a snapshot restored BSXState: values are masked, the map rebuilt.
void BSXPostLoad();

// ---------------------------------------------------------------------------
// Load time (bsxload.cpp). Broadcast titles run without the BIOS
// (ExtraSettings.SatelliteTitle) or under it (SatelliteBiosTitle).

void BSXPatchRom();
void BSXPatchBroadcastTimeTables();
bool BSXSetupBroadcastGame();
void BSXFixRomHeader(uint16 checksum, bool patched);
void BSXLoadPsram();
void BSXLoadTitlePsram();
void BSXLoadBios();
void BSXMapBiosBanks();
void BSXLoadEpisodePsram();
// File name (no folder) of the shared satellite save RAM.
const char *BSXSaveFileName();

// ---------------------------------------------------------------------------
// Running (bsxrun.cpp).

// The running title's broadcast-time byte (shown after "T-").
extern uint8 BsxBroadcastTimeMirror;

struct BSXSessionRecord {
    int32 SessionStarted;       // the old method's BIOS, banks and episode PSRAM are in place
    uint8 TitleModeToggle;      // 0 or 1
    uint8 GameStartMinute;      // minute of the 18:mm start of two add-on titles
    uint8 RestartPending;       // a restart asked for during a frame, run at its end
};
extern BSXSessionRecord BSXSession;

// Load and reset hooks of the front end: for a title without the BIOS,
// BSXResetBroadcastClock then BSXStartSession after a load and
// BSXRestartBroadcastGame after a reset; for one under the BIOS,
// BSXSetClockFromHost.
void BSXResetBroadcastClock();
void BSXStartSession();
void BSXRestartBroadcastGame();
void BSXSetClockFromHost();

// Per-frame hooks of the frame finish.
void BSXBroadcastFrame();
void BSXClockFrame();
// The end of RunFrame: a restart the frame asked for runs here.
void BSXFrameBoundary();

// Hot keys of function page 1, for each method.
void BSXTitleHotKey();
void BSXStepTimeForward();
void BSXStepTimeBack();
void BSXCycleTitleMode();
void BSXCycleEpisodeWeeks();
void BSXStartTimeLater();
void BSXStartTimeEarlier();
void BSXHotKeyNoOp();
enum BsxHotKey : uint8 { BSX_KEY_X = 0, BSX_KEY_A = 1, BSX_KEY_B = 2, BSX_KEY_Y = 3 };
// Runs the key's handler of each method whose flag is set, old method first.
void BSXHotKey(BsxHotKey key);

// A record restored from a file: the stream index addresses the 32-byte packet.
inline bool BSXStateValid(const BSXStateRecord &s) { return s.StreamPosition < 32; }
