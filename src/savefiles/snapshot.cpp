// The snapshot writer and reader of our own format, and the two entry
// points that the slot commands and movies call.
#include "snapshot.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apu.h"
#include "bsx.h"
#include "cpu.h"
#include "cpuexec.h"
#include "dma.h"
#include "files.h"
#include "frontend.h"
#include "legacy.h"
#include "files.h"
#include "memmap.h"
#include "movie.h"
#include "obc1.h"
#include "ppu.h"
#include "sa1.h"
#include "sdd1.h"
#include "settings.h"
#include "snapshot_install.h"
#include "spc7110.h"
#include "srtc.h"
#include "superfx.h"
#include "zst.h"

namespace {

constexpr char SNAPSHOT_MAGIC[] = "#!tamrik";

// Sizes of the raw memory blocks. Writer and reader both use them, so changing one changes the
// file format.
enum : uint32 {
    VRAM_BYTES = 0x10000,
    WRAM_BYTES = 0x20000,
    SRAM_BYTES = 0x80000,
    MIRROR_BYTES = 0x8000,
    SOUND_RAM_BYTES = 0x10000,
};

void WriteHeader(SnapshotWriter &w)
{
    char line[32];
    // This comes to exactly SNAPSHOT_HEADER_BYTES: eight characters of magic, a colon, four digits
    // and the newline. The reader depends on those positions.
    snprintf(line, sizeof line, "%s:%04u\n", SNAPSHOT_MAGIC, (unsigned)SNAPSHOT_VERSION);
    SnapshotWriteBytes(w, line, SNAPSHOT_HEADER_BYTES);
    const char *name = SnapshotBaseName(Memory.RomFileName);
    // At most 259 characters of the name are stored. The length in the block header also counts
    // the closing zero, so "game.sfc" is written under "NAM:000009:".
    const uint32 n = (uint32)strnlen(name, SNAPSHOT_NAME_BUFFER - 1);
    char nam[SNAPSHOT_BLOCK_HEADER_BYTES + 1];
    snprintf(nam, sizeof nam, "NAM:%06u:", (unsigned)(n + 1));
    SnapshotWriteBytes(w, nam, SNAPSHOT_BLOCK_HEADER_BYTES);
    SnapshotWriteBytes(w, name, n);
    SnapshotWriteBytes(w, nullptr, 1);
}

// The blocks of one file, each in a zero-filled buffer of its own.
struct SnapshotBlocks {
    uint8 *Cpu, *Reg, *Ppu, *Dma, *Vram, *Wram, *Sram, *Mirror;
    uint8 *Apu, *Are, *Aram, *Sou;
    uint8 *Sa1, *Sar, *Sp7, *Rtc, *Bsx;
};

void FreeBlocks(SnapshotBlocks &b)
{
    // Pointers still null are passed to free without harm, so this also clears a set that
    // ReadBlocks filled in part.
    uint8 **all[] = {&b.Cpu, &b.Reg, &b.Ppu, &b.Dma, &b.Vram, &b.Wram, &b.Sram, &b.Mirror, &b.Apu,
                     &b.Are, &b.Aram, &b.Sou, &b.Sa1, &b.Sar, &b.Sp7, &b.Rtc, &b.Bsx};
    for (uint8 **p : all) {
        free(*p);
        *p = nullptr;
    }
}

// Every block the running machine needs, in file order; false when a
// required one is absent or cut off.
bool ReadBlocks(SnapshotReader &r, SnapshotBlocks &b)
{
    // Blocks are looked for at the read position alone, so this order must match FreezeToStream.
    // On false the blocks read so far stay allocated, and the caller has to free them.
    if (ReadSnapshotStructBlock(r, SnapshotCpuTable, &b.Cpu) != 1 ||
        ReadSnapshotStructBlock(r, SnapshotRegTable, &b.Reg) != 1 ||
        ReadSnapshotStructBlock(r, SnapshotPpuTable, &b.Ppu) != 1 ||
        ReadSnapshotStructBlock(r, SnapshotDmaTable, &b.Dma) != 1 ||
        ReadSnapshotBlockAlloc(r, "VRA", &b.Vram, VRAM_BYTES) != 1 ||
        ReadSnapshotBlockAlloc(r, "RAM", &b.Wram, WRAM_BYTES) != 1 ||
        ReadSnapshotBlockAlloc(r, "SRA", &b.Sram, SRAM_BYTES) != 1 ||
        ReadSnapshotBlockAlloc(r, "FIL", &b.Mirror, MIRROR_BYTES) != 1)
        return false;
    // Sound is optional as a group: without the first block the file counts as one without sound,
    // but once it is there the other three must follow. UnpackBlocks relies on this when it tests
    // b.Apu alone.
    if (ReadSnapshotStructBlock(r, SnapshotApuTable, &b.Apu) == 1 &&
        (ReadSnapshotStructBlock(r, SnapshotAreTable, &b.Are) != 1 ||
         ReadSnapshotBlockAlloc(r, "ARA", &b.Aram, SOUND_RAM_BYTES) != 1 ||
         ReadSnapshotStructBlock(r, SnapshotSouTable, &b.Sou) != 1))
        return false;
    if (ReadSnapshotStructBlock(r, SnapshotSa1Table, &b.Sa1) == 1 &&
        ReadSnapshotStructBlock(r, SnapshotSarTable, &b.Sar) != 1)
        return false;
    // The block is tried even when the machine lacks the chip, because reading it moves the
    // position past it to the next one. Its absence matters only when the chip is present.
    if (ReadSnapshotStructBlock(r, SnapshotSp7Table, &b.Sp7) != 1 && Settings.SPC7110Present)
        return false;
    if (ReadSnapshotStructBlock(r, SnapshotRtcTable, &b.Rtc) != 1 && Settings.SPC7110RtcPresent)
        return false;
    // This is the last block of the file, so leaving it unread upsets nothing after it.
    if (Settings.SatellitePresent && ReadSnapshotStructBlock(r, SnapshotBsxTable, &b.Bsx) != 1)
        return false;
    return true;
}

void UnpackBlocks(const SnapshotBlocks &b, const SnapshotTargets &t)
{
    // Runs twice for one load: first into copies for checking, then into the live records. The raw
    // memories are not handled here; UnfreezeFromStream copies them itself.
    UnpackSnapshotFields(t.Cpu, SnapshotCpuTable, b.Cpu);
    UnpackSnapshotFields(t.Registers, SnapshotRegTable, b.Reg);
    UnpackSnapshotFields(t.Ppu, SnapshotPpuTable, b.Ppu);
    UnpackSnapshotFields(t.Dma, SnapshotDmaTable, b.Dma);
    if (b.Apu) {
        UnpackSnapshotFields(t.SoundUnit, SnapshotApuTable, b.Apu);
        UnpackSnapshotFields(t.SoundCpu, SnapshotAreTable, b.Are);
        UnpackSnapshotFields(t.SoundDsp, SnapshotSouTable, b.Sou);
    }
    if (b.Sa1) {
        UnpackSnapshotFields(t.Sa1, SnapshotSa1Table, b.Sa1);
        UnpackSnapshotFields(t.Sa1Registers, SnapshotSarTable, b.Sar);
    }
    if (b.Sp7)
        UnpackSnapshotFields(t.Spc7110, SnapshotSp7Table, b.Sp7);
    if (b.Rtc)
        UnpackSnapshotFields(t.Rtc, SnapshotRtcTable, b.Rtc);
    if (b.Bsx && Settings.SatellitePresent)
        UnpackSnapshotFields(t.Bsx, SnapshotBsxTable, b.Bsx);
}

bool SameRomName(const char *stored)
{
    // Case is ignored, and matching file names are enough, so a ROM moved to another folder still
    // counts as the same one.
    return strcasecmp(stored, Memory.RomFileName) == 0 ||
           strcasecmp(SnapshotBaseName(stored), SnapshotBaseName(Memory.RomFileName)) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Checking and installing unpacked records (shared with the other readers)
// ---------------------------------------------------------------------------

bool SnapshotRecordsValid(const SnapshotRecords &s, uint32 present)
{
    // The longer of the two frame lengths is the limit, so a position that is valid under either
    // video standard passes.
    const uint32 lines = CpuState.LinesPerFramePal > CpuState.LinesPerFrameNtsc ? CpuState.LinesPerFramePal
                                                                                  : CpuState.LinesPerFrameNtsc;
    if (!CpuStateValid(s.Cpu, lines) || !PpuStateValid(s.Ppu))
        return false;
    for (const DmaChannel &c : s.Dma)
        if (!DmaChannelValid(c))
            return false;
    // Optional records are checked only if the file held them; otherwise the copy still has the
    // live values it started from.
    if ((present & SNAPSHOT_HAS_SOUND) && (!SoundUnitStateValid(s.SoundUnit) || !SoundDspStateValid(s.SoundDsp)))
        return false;
    if ((present & SNAPSHOT_HAS_SP7) && !SPC7110StateValid(s.Spc7110))
        return false;
    if ((present & SNAPSHOT_HAS_RTC) && !SPC7110RtcStateValid(s.Rtc))
        return false;
    if ((present & SNAPSHOT_HAS_BSX) && !BSXStateValid(s.Bsx))
        return false;
    return true;
}

SnapshotTargets LiveSnapshotTargets()
{
    // The initialisers go by position, so this list and the one in CopySnapshotTargets must both
    // keep the member order of SnapshotTargets.
    return SnapshotTargets{&CpuState, &Registers, &PPU, DMA, &SoundUnitState, &SoundCpuState, &SoundDspState,
                           &SA1State, &SA1Registers, &SPC7110State, &SPC7110RtcState, &BSXState};
}

SnapshotTargets CopySnapshotTargets(SnapshotRecords &c)
{
    return SnapshotTargets{&c.Cpu, &c.Registers, &c.Ppu, c.Dma, &c.SoundUnit, &c.SoundCpu, &c.SoundDsp,
                           &c.Sa1, &c.Sa1Registers, &c.Spc7110, &c.Rtc, &c.Bsx};
}

SnapshotRecords *NewSnapshotRecords()
{
    // Plain memory filled by memcpy, to be released with free().
    SnapshotRecords *s = (SnapshotRecords *)malloc(sizeof(SnapshotRecords));
    if (!s)
        return nullptr;
    // Start from the live records so fields a file leaves out keep sane values.
    memcpy(&s->Cpu, &CpuState, sizeof CpuState);
    memcpy(&s->Registers, &Registers, sizeof Registers);
    memcpy(&s->Ppu, &PPU, sizeof PPU);
    memcpy(s->Dma, DMA, sizeof DMA);
    memcpy(&s->SoundUnit, &SoundUnitState, sizeof SoundUnitState);
    memcpy(&s->SoundCpu, &SoundCpuState, sizeof SoundCpuState);
    memcpy(&s->SoundDsp, &SoundDspState, sizeof SoundDspState);
    memcpy(&s->Sa1, &SA1State, sizeof SA1State);
    memcpy(&s->Sa1Registers, &SA1Registers, sizeof SA1Registers);
    memcpy(&s->Spc7110, &SPC7110State, sizeof SPC7110State);
    memcpy(&s->Rtc, &SPC7110RtcState, sizeof SPC7110RtcState);
    memcpy(&s->Bsx, &BSXState, sizeof BSXState);
    return s;
}

void SnapshotInstallBegin(SnapshotInstallMemo &memo)
{
    // The flags are saved before the reset and the loaded records can replace them;
    // SnapshotInstallFinish puts some of them back.
    memo.CpuFlags = CpuState.Flags;
    memo.Sa1Flags = SA1State.Flags;
    ResetConsole();
    // Sound stays muted while the state is being replaced. SnapshotInstallFinish lifts this if the
    // file brought sound.
    SetSoundMute(true);
}

void SnapshotInstallFinish(const SnapshotInstallMemo &memo, uint32 present)
{
    Memory.ApplyFastRomSpeed();
    // Bits 0, 1, 2 and 9 that were set before the load stay set. The OR only adds: a bit set in
    // the snapshot is not cleared because it was clear before.
    CpuState.Flags |= memo.CpuFlags & 0x207;
    // The loaded colours and sprites differ from what was last drawn, so both are marked changed
    // and the palette is rebuilt.
    PPU.ColoursChanged = 1;
    PPU.SpritesChanged = 1;
    CpuState.InDma = 0;
    RebuildPalette();
    PPU.RenderThisFrame = 0;
    // The file decides whether the sound CPU runs, not the setting in force before: a snapshot
    // without sound blocks turns it off and leaves the output muted.
    if (present & SNAPSHOT_HAS_SOUND) {
        SetSoundMute(false);
        UnpackSoundCpuRegisters();
        Settings.SoundCpuEnabled = 1;
        SoundCpuState.Executing = 1;
    } else {
        Settings.SoundCpuEnabled = 0;
        SoundCpuState.Executing = 0;
        SetSoundMute(true);
    }
    if (present & SNAPSHOT_HAS_SA1) {
        SA1PostLoad();
        SA1State.Flags |= memo.Sa1Flags & 2;
    }
    if (present & SNAPSHOT_HAS_RTC)
        SPC7110UpdateRtc();
    if (Settings.SatellitePresent && (present & SNAPSHOT_HAS_BSX))
        BSXPostLoad();
    RestoreSoundAfterLoad();
    // The stored byte is sent through the register write, so that whatever the write sets up
    // follows the loaded value and not just the mirror byte.
    WriteCpuRegister(RegisterByte(0x420C), 0x420C);
    // A zero at 0x4213 is filled from 0x4201: with 0x80 there it becomes 0x80. If it is still zero
    // after that, both registers are set to 0xFF.
    if (RegisterByte(0x4213) == 0)
        RegisterByte(0x4213) = RegisterByte(0x4201);
    if (RegisterByte(0x4213) == 0)
        RegisterByte(0x4213) = RegisterByte(0x4201) = 0xFF;
    CpuPostLoad();
    // The fast core's state lies in the register mirror, so the mirror must have been copied in
    // before this point. The portable core needs just its version register put back.
    if (Settings.SuperFXPresent && !SuperFXUsesPortableCore())
        SuperFXLoadState();
    else if (Settings.SuperFXPresent)
        Memory.RegisterMirror[0x3000 + FX_REG_VCR] = FX_VERSION;   // whatever the snapshot held
    SRTCPostLoad();
    if (Settings.SDD1Present)
        SDD1PostLoad();
    if (Settings.OBC1Present)
        OBC1PostLoad();
    // The timers start level with the loaded cycle count, so no time left over from the earlier
    // game is caught up.
    SoundCpuState.TimerCatchUpPosition = CpuState.Cycles;
    SoundCpuState.TimerCatchUpStep = 0;
}

// ---------------------------------------------------------------------------
// Our format
// ---------------------------------------------------------------------------

void FreezeToStream(SnapshotWriter &w)
{
    // The earlier mute state is remembered and put back at the end, so a game that was already
    // muted stays so.
    const bool wasMuted = SetSoundMute(true);
    // The fast SuperFX core keeps its state in the register mirror's block.
    const bool fastSuperFX = Settings.SuperFXPresent && !SuperFXUsesPortableCore();
    // This has to come before the "FIL" block is written, since the state goes into the mirror.
    // SuperFXAfterSaveState follows once the mirror has been stored.
    if (fastSuperFX)
        SuperFXSaveState();
    // These calls bring the live records up to date, so they must run before the records are
    // packed below.
    SPC7110UpdateRtc();
    SRTCPreSave();
    CpuPreSave();
    // The two previous values of each voice are cut to 16 bits into their saved fields before the
    // sound block is packed.
    for (SoundVoice &v : SoundDspState.Voices) {
        v.SavedPrevious[0] = (int16)v.Previous1;
        v.SavedPrevious[1] = (int16)v.Previous2;
    }
    // From here on the order is the file's order, and ReadBlocks expects the same. Failures are
    // not tested at each write: w.Failed carries them to the caller.
    WriteHeader(w);
    WriteSnapshotStruct(w, &CpuState, SnapshotCpuTable);
    WriteSnapshotStruct(w, &Registers, SnapshotRegTable);
    WriteSnapshotStruct(w, &PPU, SnapshotPpuTable);
    WriteSnapshotStruct(w, DMA, SnapshotDmaTable);
    WriteSnapshotBlock(w, "VRA", Memory.VideoRam, VRAM_BYTES);
    WriteSnapshotBlock(w, "RAM", Memory.WorkRam, WRAM_BYTES);
    WriteSnapshotBlock(w, "SRA", Memory.SaveRam, SRAM_BYTES);
    WriteSnapshotBlock(w, "FIL", Memory.RegisterMirror, MIRROR_BYTES);
    // With the sound CPU off these four blocks are left out together, which the reader takes as a
    // snapshot without sound.
    if (Settings.SoundCpuEnabled) {
        PackSoundCpuRegisters();
        WriteSnapshotStruct(w, &SoundUnitState, SnapshotApuTable);
        WriteSnapshotStruct(w, &SoundCpuState, SnapshotAreTable);
        WriteSnapshotBlock(w, "ARA", SoundCpuState.Ram, SOUND_RAM_BYTES);
        WriteSnapshotStruct(w, &SoundDspState, SnapshotSouTable, FillSoundVoiceEnvelopeBytes);
    }
    if (Settings.SA1Present) {
        SA1PreSave();
        WriteSnapshotStruct(w, &SA1State, SnapshotSa1Table);
        WriteSnapshotStruct(w, &SA1Registers, SnapshotSarTable);
    }
    if (Settings.SPC7110Present)
        WriteSnapshotStruct(w, &SPC7110State, SnapshotSp7Table);
    if (Settings.SPC7110RtcPresent)
        WriteSnapshotStruct(w, &SPC7110RtcState, SnapshotRtcTable);
    if (Settings.SatellitePresent)
        WriteSnapshotStruct(w, &BSXState, SnapshotBsxTable);
    SetSoundMute(wasMuted);
    if (fastSuperFX)
        SuperFXAfterSaveState();
}

int UnfreezeFromStream(SnapshotReader &r)
{
    // The size is tested first, so the header bytes up to index 13 can be read below without
    // another check.
    if (r.Size < SNAPSHOT_HEADER_BYTES || memcmp(r.Data, SNAPSHOT_MAGIC, 8) != 0)
        return SNAPSHOT_NOT_FORMAT;
    uint32 version = 0;
    // The digits stand at bytes 9 to 12, so "0001" gives 1. Reading stops at the first character
    // that is not a digit, and an older or empty number is let through; only a newer version is
    // refused.
    for (uint32 i = 9; i < 13 && r.Data[i] >= '0' && r.Data[i] <= '9'; i++)
        version = version * 10 + (uint32)(r.Data[i] - '0');
    if (version > SNAPSHOT_VERSION)
        return SNAPSHOT_NEWER_VERSION;
    r.Pos = SNAPSHOT_HEADER_BYTES;

    // The buffer starts zeroed and the read is limited to 259 bytes, so the name ends in a zero
    // even when the stored one does not.
    char name[SNAPSHOT_NAME_BUFFER] = {};
    if (ReadSnapshotBlock(r, "NAM", (uint8 *)name, SNAPSHOT_NAME_BUFFER - 1) != 1)
        return SNAPSHOT_NOT_FORMAT;
    // Another ROM's snapshot brings a message but is still loaded. While a movie is active the
    // message is left out.
    if (!SameRomName(name) && !MovieActive())
        ShowCoreMessage(2, 19, SNAPSHOT_OTHER_ROM_TEXT);

    // Starting with null pointers lets FreeBlocks run after a partial read. Each return from here
    // on has to free the blocks.
    SnapshotBlocks b{};
    if (!ReadBlocks(r, b)) {
        FreeBlocks(b);
        return SNAPSHOT_NOT_FORMAT;
    }
    // The bits follow the blocks found in the file, not the machine's settings, and steer both the
    // checks and the final install steps.
    uint32 present = 0;
    if (b.Apu) present |= SNAPSHOT_HAS_SOUND;
    if (b.Sa1) present |= SNAPSHOT_HAS_SA1;
    if (b.Sp7) present |= SNAPSHOT_HAS_SP7;
    if (b.Rtc) present |= SNAPSHOT_HAS_RTC;
    if (b.Bsx) present |= SNAPSHOT_HAS_BSX;

    // Unpack into copies first: a field out of range refuses the whole file.
    SnapshotRecords *s = NewSnapshotRecords();
    if (!s) {
        FreeBlocks(b);
        return SNAPSHOT_NOT_FORMAT;
    }
    UnpackBlocks(b, CopySnapshotTargets(*s));
    const bool valid = SnapshotRecordsValid(*s, present);
    // The copies served for checking alone; the live records are unpacked from the blocks again
    // below.
    free(s);
    if (!valid) {
        FreeBlocks(b);
        return SNAPSHOT_BAD_FIELDS;
    }

    SnapshotInstallMemo memo;
    // Past this point nothing refuses the file. The reset must come before the data is copied in,
    // or it would wipe what was just loaded, and the finishing steps need both records and
    // memories in place.
    SnapshotInstallBegin(memo);
    UnpackBlocks(b, LiveSnapshotTargets());
    memcpy(Memory.VideoRam, b.Vram, VRAM_BYTES);
    memcpy(Memory.WorkRam, b.Wram, WRAM_BYTES);
    // The file must contain the save RAM block in either case, but the game's save RAM is replaced
    // only under this setting.
    if (Settings.NormalSnap)
        memcpy(Memory.SaveRam, b.Sram, SRAM_BYTES);
    memcpy(Memory.RegisterMirror, b.Mirror, MIRROR_BYTES);
    // The pointer is null for a snapshot without sound, and the sound RAM is then left as the
    // reset made it.
    if (b.Aram)
        memcpy(SoundCpuState.Ram, b.Aram, SOUND_RAM_BYTES);
    SnapshotInstallFinish(memo, present);
    FreeBlocks(b);
    return SNAPSHOT_LOADED;
}

// ---------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------

std::string SnapshotFileName(const char *fileName)
{
    std::string path = fileName;
    // Only the file name is searched for a dot: "saves.d/game" becomes "saves.d/game.000", while
    // "game.001" is kept as it is.
    if (!strchr(SnapshotBaseName(fileName), '.'))
        path += ".000";
    return path;
}

bool FreezeGame(const char *fileName)
{
    const std::string path = SnapshotFileName(fileName);
    SnapshotWriter w{};
    FreezeToStream(w);
    // No write is tried after a failed allocation, so the reason is set by hand for the message
    // below.
    if (w.Failed)
        errno = ENOMEM;
    const bool ok = !w.Failed && WriteGzipFileAtomically(path.c_str(), w.Data, w.Size);
    // The text comes from the write's own failure: a full disk is not a
    // read-only file.
    const int error = errno;
    // The error was copied first because freeing the image or showing the message may change
    // errno.
    SnapshotWriterFree(w);
    if (!ok)
        ShowSnapshotWriteFailure(path.c_str(), error);
    return ok;
}

void ShowSnapshotWriteFailure(const char *path, int error)
{
    // Refused permission is the file's own only when the file is read-only
    // (or the whole disk is); a writable file in a folder that may not be
    // written is the folder's.
    const bool denied = error == EACCES || error == EPERM || error == EROFS;
    struct stat st;
    const bool exists = stat(path, &st) == 0;
    // A refused write to a read-only file is blamed on the file, and so is an existing file on a
    // read-only disk. EACCES on a writable or absent file is blamed on the folder, and a full disk
    // falls to the last text, which gives the reason.
    if (denied && (FileIsReadOnly(path) || (error == EROFS && exists)))
        snprintf(CoreMessageText, CORE_MESSAGE_TEXT_SIZE, SNAPSHOT_READ_ONLY_TEXT, path);
    else if (denied || error == ENOENT || error == ENOTDIR)
        snprintf(CoreMessageText, CORE_MESSAGE_TEXT_SIZE, SNAPSHOT_NO_FOLDER_TEXT, path);
    else
        snprintf(CoreMessageText, CORE_MESSAGE_TEXT_SIZE, SNAPSHOT_NOT_SAVED_TEXT, path, FileErrorText(error));
    ShowCoreMessage(4, 16, CoreMessageText);
}

bool UnfreezeGame(const char *fileName)
{
    const std::string path = SnapshotFileName(fileName);
    uint8 *data;
    uint32 size;
    // No message is shown here; the reason stays in LastFileReadFailure. After a success the
    // buffer belongs to this function, and each path below frees it.
    if (!ReadWholeFile(path.c_str(), SNAPSHOT_MAX_FILE_BYTES, &data, &size))
        return false;
    // The older generation first; a legacy file it refuses falls through to
    // our reader, which reports it as not in the format.
    if (LooksLikeLegacySnapshot(data, size) && UnfreezeLegacyImage(data, size)) {
        free(data);
        return true;
    }
    // A file recognised here is settled here: if it is refused it does not go on to our reader,
    // unlike a legacy one.
    if (LooksLikeZsnesState(data, size)) {
        const bool ok = LoadZsnesStateImage(data, size);
        free(data);
        if (!ok)
            ShowCoreMessage(4, 13, ZST_REFUSED_TEXT);
        return ok;
    }
    SnapshotReader r{data, size, 0};
    const int result = UnfreezeFromStream(r);
    // The reader only borrowed this buffer, and what it installed was copied out, so it can go
    // before the result is looked at.
    free(data);
    switch (result) {
    case SNAPSHOT_LOADED: return true;
    case SNAPSHOT_NEWER_VERSION: ShowCoreMessage(4, 14, SNAPSHOT_VERSION_TEXT); break;
    case SNAPSHOT_BAD_FIELDS: ShowCoreMessage(4, 13, SNAPSHOT_BAD_FIELDS_TEXT); break;
    // Besides a wrong header this covers missing or cut-off blocks and a failed allocation of the
    // copies, since they return the same code.
    default: ShowCoreMessage(4, 13, SNAPSHOT_NOT_FORMAT_TEXT); break;
    }
    return false;
}
