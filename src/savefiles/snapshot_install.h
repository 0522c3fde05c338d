// What the three snapshot readers share: records to unpack a file into and
// check before anything live changes, and the install steps around the
// copy into the live records.
#pragma once
#include "apu.h"
#include "bsx.h"
#include "cpu.h"
#include "dma.h"
#include "ppu.h"
#include "sa1.h"
#include "spc7110.h"

// Groups a file carries besides the always-present ones.
enum : uint32 {
    SNAPSHOT_HAS_SOUND = 1,
    SNAPSHOT_HAS_SA1 = 2,
    SNAPSHOT_HAS_SP7 = 4,
    SNAPSHOT_HAS_RTC = 8,
    SNAPSHOT_HAS_BSX = 16,
};

// Where a reader unpacks to: the live records, or copies to check first.
struct SnapshotTargets {
    CpuStateRecord *Cpu;
    CpuRegisters *Registers;
    PpuState *Ppu;
    DmaChannel *Dma;
    SoundUnitStateRecord *SoundUnit;
    SoundCpuStateRecord *SoundCpu;
    SoundDspStateRecord *SoundDsp;
    SA1StateRecord *Sa1;
    CpuRegisters *Sa1Registers;
    SPC7110StateRecord *Spc7110;
    SPC7110RtcStateRecord *Rtc;
    BSXStateRecord *Bsx;
};

// Copies of every record a file can carry, taken from the live ones.
struct SnapshotRecords {
    CpuStateRecord Cpu;
    CpuRegisters Registers;
    PpuState Ppu;
    DmaChannel Dma[8];
    SoundUnitStateRecord SoundUnit;
    SoundCpuStateRecord SoundCpu;
    SoundDspStateRecord SoundDsp;
    SA1StateRecord Sa1;
    CpuRegisters Sa1Registers;
    SPC7110StateRecord Spc7110;
    SPC7110RtcStateRecord Rtc;
    BSXStateRecord Bsx;
};

SnapshotTargets LiveSnapshotTargets();
SnapshotTargets CopySnapshotTargets(SnapshotRecords &copy);
// A copy of the live records (freed with free()); null without memory.
SnapshotRecords *NewSnapshotRecords();
// Every owner's check of the groups present.
bool SnapshotRecordsValid(const SnapshotRecords &s, uint32 present);

struct SnapshotInstallMemo {
    uint32 CpuFlags;
    uint32 Sa1Flags;
};
// Remembers what survives a load, resets the console and mutes the sound.
void SnapshotInstallBegin(SnapshotInstallMemo &memo);
// Rebuilds every derived state after the records and memories were copied.
void SnapshotInstallFinish(const SnapshotInstallMemo &memo, uint32 present);
// Formats that do not store the next line event: it is rebuilt from the
// event kind the load left, the H-IRQ and the position loadedNext held.
void RebuildNextLineEvent(int32 loadedNext);
