// The reader of the older snapshot generation ("#!vodlek", versions up to
// 4): raw little-endian images of the old records, converted field by field
// into the current ones. Like our own reader it reads and checks the whole
// file before the console is reset.
#include <strings.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "cpuexec.h"
#include "frontend.h"
#include "legacy.h"
#include "memmap.h"
#include "movie.h"
#include "settings.h"
#include "snapshot.h"
#include "snapshot_install.h"

namespace {

// One old field: its bytes in the old block and where it goes in the new
// record (little-endian on both sides; a narrower destination takes the
// low bytes, a signed source is sign-extended into a wider one).
struct LegacyField {
    // Relative to the oldBase passed to Convert, which lets one table serve every element of an
    // array of old records.
    uint16 Old;
    uint8 Width;
    uint8 Signed;
    uint32 New;
    uint8 NewWidth;
};

// Supplies the last two members of a LegacyField. Offset and size come from the current record, so
// a field that moves or changes width there needs no edit in the tables.
#define TO(rec, field) (uint32) offsetof(rec, field), (uint8)sizeof(((rec *)nullptr)->field)

// Gathers each old field into 64 bits and writes as many low bytes as the new field has, so
// neither width may exceed 8. New fields without a table entry keep what the record held before.
void Convert(const uint8 *old, uint8 *record, const LegacyField *fields, uint32 count, uint32 oldBase = 0,
             uint32 newBase = 0)
{
    for (uint32 i = 0; i < count; i++) {
        const LegacyField &f = fields[i];
        uint64 v = 0;
        for (uint32 b = 0; b < f.Width; b++)
            v |= (uint64)old[oldBase + f.Old + b] << (8 * b);
        // A signed 2-byte FE FF is 0xFFFE with its top bit set; filling the bits above gives -2,
        // and a 4-byte destination receives FE FF FF FF. Width 8 is excluded since it has nothing
        // to fill and would shift by 64.
        if (f.Signed && f.Width < 8 && (v >> (8 * f.Width - 1)) & 1)
            v |= ~0ull << (8 * f.Width);
        for (uint32 b = 0; b < f.NewWidth; b++)
            record[newBase + f.New + b] = (uint8)(v >> (8 * b));
    }
}

using C = CpuStateRecord;
// Fields at the same place in every accepted version. ConvertAll adds either OLD_CPU_V3 or
// OLD_CPU_OTHER for the timing fields.
constexpr LegacyField OLD_CPU_COMMON[] = {
    {0, 4, 0, TO(C, Flags)},        {12, 1, 0, TO(C, BranchSkip)},          {13, 1, 0, TO(C, NmiActive)},
    {14, 1, 0, TO(C, IrqSources)},  {15, 1, 0, TO(C, WaitingForInterrupt)}, {17, 1, 0, TO(C, NextEventKind)},
    {32, 2, 0, TO(C, FastRomCycles)},
};
// Version 3 keeps the timing fields in 16 bits. Cycles and NextEvent are signed there, so a
// negative count survives the widening.
constexpr LegacyField OLD_CPU_V3[] = {
    {4, 2, 1, TO(C, Cycles)},      {6, 2, 1, TO(C, NextEvent)},      {10, 2, 0, TO(C, VCounter)},
    {28, 2, 0, TO(C, FetchCycles)}, {30, 2, 0, TO(C, FetchCycles2)},
};
// The other versions keep the same five fields as 32-bit values from offset 48 on.
constexpr LegacyField OLD_CPU_OTHER[] = {
    {48, 4, 0, TO(C, Cycles)},      {52, 4, 0, TO(C, NextEvent)},      {56, 4, 0, TO(C, VCounter)},
    {60, 4, 0, TO(C, FetchCycles)}, {64, 4, 0, TO(C, FetchCycles2)},
};

using R = CpuRegisters;
constexpr LegacyField OLD_REG[] = {
    {0, 1, 0, TO(R, PB)}, {1, 1, 0, TO(R, DB)}, {2, 2, 0, TO(R, P)},  {4, 2, 0, TO(R, A)},  {6, 2, 0, TO(R, D)},
    {8, 2, 0, TO(R, S)},  {10, 2, 0, TO(R, X)}, {12, 2, 0, TO(R, Y)}, {14, 2, 0, TO(R, PC)},
};

using P = PpuState;
// Single fields only. The backgrounds from 20, the colours from 104, the sprites from 618 and the
// other arrays lie in the gaps between these offsets and are converted separately by ConvertAll.
constexpr LegacyField OLD_PPU[] = {
    {0, 1, 0, TO(P, BGMode)},           {1, 1, 0, TO(P, BG3Priority)},       {2, 1, 0, TO(P, Brightness)},
    {4, 1, 0, TO(P, VramIncrementOnHigh)}, {5, 1, 0, TO(P, VramIncrement)},  {6, 2, 0, TO(P, VramAddress)},
    {8, 2, 0, TO(P, VramRemapMask)},    {10, 2, 0, TO(P, VramRemapCount)},   {12, 2, 0, TO(P, VramRemapShift)},
    {102, 1, 0, TO(P, CgramWritePhase)}, {616, 1, 0, TO(P, FirstSprite)},
    {2424, 1, 0, TO(P, SpritePriorityRotation)}, {2426, 2, 0, TO(P, OamAddress)},
    {2428, 1, 0, TO(P, OamWritePhase)}, {2430, 2, 0, TO(P, Reserved1)},      {2432, 2, 0, TO(P, VIrqLine)},
    {2434, 2, 0, TO(P, HIrqPosition)},  {2436, 2, 0, TO(P, LatchedVCounter)}, {2438, 2, 0, TO(P, LatchedHCounter)},
    {2440, 1, 0, TO(P, HCounterReadPhase)}, {2441, 1, 0, TO(P, VCounterReadPhase)},
    {2442, 1, 0, TO(P, CountersLatched)}, {2444, 2, 0, TO(P, Mode7A)},       {2446, 2, 0, TO(P, Mode7B)},
    {2448, 2, 0, TO(P, Mode7C)},        {2450, 2, 0, TO(P, Mode7D)},         {2452, 2, 0, TO(P, Mode7CentreX)},
    {2454, 2, 0, TO(P, Mode7CentreY)},  {2456, 1, 0, TO(P, Port1ReadPosition)}, {2457, 1, 0, TO(P, Port2ReadPosition)},
    {2458, 1, 0, TO(P, CgramAddress)},  {2459, 1, 0, TO(P, FixedRed)},       {2460, 1, 0, TO(P, FixedGreen)},
    {2461, 1, 0, TO(P, FixedBlue)},     {2462, 2, 0, TO(P, OamAddressReload)}, {2464, 2, 0, TO(P, ScreenHeight)},
    {2468, 4, 0, TO(P, WramAddress)},   {2473, 1, 0, TO(P, ForcedBlank)},    {2476, 1, 0, TO(P, SpriteSizeSelect)},
    {2478, 2, 0, TO(P, SpriteNameBase)}, {2481, 1, 0, TO(P, Reserved2)},     {3026, 1, 0, TO(P, VTimerEnabled)},
    {3027, 1, 0, TO(P, HTimerEnabled)}, {3028, 2, 0, TO(P, HTimerCycle)},    {3030, 1, 0, TO(P, MosaicSize)},
    {3035, 1, 0, TO(P, Mode7HFlip)},    {3036, 1, 0, TO(P, Mode7VFlip)},     {3037, 1, 0, TO(P, Mode7Repeat)},
    {3038, 1, 0, TO(P, Window1Left)},   {3039, 1, 0, TO(P, Window1Right)},   {3040, 1, 0, TO(P, Window2Left)},
    {3041, 1, 0, TO(P, Window2Right)},  {3115, 1, 0, TO(P, CgramReadPhase)}, {3116, 2, 0, TO(P, SpriteNameSelect)},
    {3118, 1, 0, TO(P, Mode7ProductStale)}, {3119, 1, 0, TO(P, Port2Line2ReadPosition)},
};
// Offsets within one background, of which there are four, 22 bytes apart.
constexpr LegacyField OLD_PPU_BG[] = {
    {0, 2, 0, TO(BGRecord, MapBase)},  {2, 2, 0, TO(BGRecord, VScroll)}, {4, 2, 0, TO(BGRecord, HScroll)},
    {8, 1, 0, TO(BGRecord, LargeTiles)}, {10, 2, 0, TO(BGRecord, TileBase)}, {12, 2, 0, TO(BGRecord, MapSize)},
};
using S = SpriteRecord;
// Offsets within one sprite; the 128 of them are 14 bytes apart.
constexpr LegacyField OLD_PPU_SPRITE[] = {
    {0, 2, 0, TO(S, X)},     {2, 2, 0, TO(S, Y)},        {4, 2, 0, TO(S, Tile)},   {6, 1, 0, TO(S, VFlip)},
    {7, 1, 0, TO(S, HFlip)}, {8, 1, 0, TO(S, Priority)}, {9, 1, 0, TO(S, Palette)}, {10, 1, 0, TO(S, Large)},
};

using D = DmaChannel;
// Offsets within one channel. Eight channels of 24 bytes make up the 192 of the DMA block.
constexpr LegacyField OLD_DMA_CHANNEL[] = {
    {0, 1, 0, TO(D, Direction)},      {1, 1, 0, TO(D, AFixed)},        {2, 1, 0, TO(D, ADecrement)},
    {3, 1, 0, TO(D, Mode)},           {4, 1, 0, TO(D, ABank)},         {6, 2, 0, TO(D, AAddress)},
    {8, 2, 0, TO(D, TableAddress)},   {10, 1, 0, TO(D, BAddress)},     {12, 2, 0, TO(D, ByteCount)},
    {14, 1, 0, TO(D, HdmaIndirect)},  {16, 2, 0, TO(D, IndirectAddress)}, {18, 1, 0, TO(D, IndirectBank)},
    {19, 1, 0, TO(D, FirstLineOnly)}, {20, 1, 0, TO(D, LineCount)},    {21, 1, 0, TO(D, FirstLine)},
};

using U = SoundUnitStateRecord;
// The ports, registers and timers of this block are arrays, which ConvertAll copies by hand.
constexpr LegacyField OLD_APU[] = {
    {0, 4, 0, TO(U, Cycles)}, {4, 1, 0, TO(U, BootRomShown)}, {6, 1, 0, TO(U, KeyedVoices)},
};

using A = SoundCpuStateRecord;
constexpr LegacyField OLD_ARE[] = {
    {0, 1, 0, TO(A, P)}, {2, 1, 0, TO(A, A)}, {3, 1, 0, TO(A, Y)}, {4, 1, 0, TO(A, X)}, {5, 1, 0, TO(A, S)},
    {6, 2, 0, TO(A, PC)},
};

using Q = SoundDspStateRecord;
constexpr LegacyField OLD_SOU[] = {
    {0, 2, 0, TO(Q, MasterVolumeLeft)}, {2, 2, 0, TO(Q, MasterVolumeRight)}, {4, 2, 0, TO(Q, EchoVolumeLeft)},
    {6, 2, 0, TO(Q, EchoVolumeRight)},  {8, 4, 0, TO(Q, EchoEnabled)},        {12, 4, 0, TO(Q, EchoPosition)},
    {16, 4, 0, TO(Q, EchoLength)},      {20, 4, 0, TO(Q, EchoWriteEnabled)},  {24, 4, 0, TO(Q, EchoVoiceMask)},
    {28, 4, 0, TO(Q, EchoFeedback)},    {32, 4, 0, TO(Q, PitchModMask)},
};
using V = SoundVoice;
// The envelope direction (8236) and release rate (8252) are not taken, as in
// our own format: the voice's state decides them (FillSoundVoiceEnvelopeBytes).
constexpr LegacyField OLD_SOU_VOICE[] = {
    {0, 4, 0, TO(V, State)},            {4, 4, 0, TO(V, Kind)},              {8, 2, 0, TO(V, VolumeLeft)},
    {10, 2, 0, TO(V, VolumeRight)},     {12, 4, 0, TO(V, RateHz)},           {16, 4, 0, TO(V, Position)},
    {8212, 1, 0, TO(V, Loop)},          {8216, 4, 0, TO(V, EnvelopeLevel)},  {8224, 2, 0, TO(V, EnvelopeTarget)},
    {8228, 4, 0, TO(V, EnvelopeError)}, {8232, 4, 0, TO(V, EnvelopeStep)},   {8240, 4, 0, TO(V, AttackTime)},
    {8244, 4, 0, TO(V, DecayTime)},     {8248, 4, 0, TO(V, SustainTime)},    {8256, 4, 0, TO(V, SustainLevel)},
    {8260, 2, 0, TO(V, Sample)},        {8294, 2, 1, TO(V, Previous1)},      {8296, 2, 1, TO(V, Previous2)},
    {8298, 2, 0, TO(V, SourceNumber)},  {8300, 1, 0, TO(V, LastBlock)},      {8301, 1, 0, TO(V, NeedsDecode)},
    {8304, 4, 0, TO(V, BlockAddress)},  {8308, 4, 0, TO(V, SampleIndex)},    {8316, 4, 0, TO(V, EnvelopeMode)},
};

#undef TO

// Takes the entry count from the table's type, so a table can grow without a change at its
// callers.
template <size_t N>
void ConvertTable(const uint8 *old, void *record, const LegacyField (&t)[N], uint32 oldBase = 0, uint32 newBase = 0)
{
    Convert(old, (uint8 *)record, t, N, oldBase, newBase);
}

struct LegacyBlock {
    const char *Tag;
    uint32 Size;
};
// The order is that of the blocks in the file and must match BLOCKS, because UnfreezeLegacyImage
// reads them one after another without searching. The last four, from APUB on, are the sound
// group.
enum : uint32 { NAM, HIR, CPU, REG, PPUB, DMAB, VRA, RAM, SRA, FIL, APUB, AREB, ARA, SOUB, BLOCK_COUNT };
// Size is the room for the converted fields and not a demand on the file, whose stored length may
// be shorter or longer.
constexpr LegacyBlock BLOCKS[BLOCK_COUNT] = {
    {"NAM:", 260}, {"HiR:", 65}, {"CPU:", 72}, {"REG:", 16}, {"PPU:", 3124}, {"DMA:", 192},
    {"VRA:", 65536}, {"RAM:", 131072}, {"SRA:", 65536}, {"FIL:", 32768}, {"APU:", 224},
    {"ARE:", 8}, {"ARA:", 65536}, {"SOU:", 66864},
};

// Runs twice for a load: first into scratch records for checking, then into the live ones. It must
// therefore depend only on the blocks and the version. The large memories are not handled here but
// copied by UnfreezeLegacyImage.
void ConvertAll(uint8 *const *b, uint32 version, const SnapshotTargets &t)
{
    ConvertTable(b[CPU], t.Cpu, OLD_CPU_COMMON);
    if (version == 3)
        ConvertTable(b[CPU], t.Cpu, OLD_CPU_V3);
    else
        ConvertTable(b[CPU], t.Cpu, OLD_CPU_OTHER);
    ConvertTable(b[REG], t.Registers, OLD_REG);
    ConvertTable(b[PPUB], t.Ppu, OLD_PPU);
    // Background k starts at 20 + 22 * k, so the last one, k = 3, starts at 86.
    for (uint32 k = 0; k < 4; k++)
        ConvertTable(b[PPUB], t.Ppu, OLD_PPU_BG, 20 + 22 * k, (uint32)(offsetof(PpuState, BG) + k * sizeof(BGRecord)));
    for (uint32 i = 0; i < 256; i++)
        t.Ppu->Cgram[i] = (uint16)(b[PPUB][104 + 2 * i] | b[PPUB][105 + 2 * i] << 8);
    for (uint32 n = 0; n < 128; n++)
        ConvertTable(b[PPUB], t.Ppu, OLD_PPU_SPRITE, 618 + 14 * n,
                     (uint32)(offsetof(PpuState, Sprites) + n * sizeof(SpriteRecord)));
    memcpy(t.Ppu->Oam, b[PPUB] + 2482, 544);
    memcpy(t.Ppu->BGMosaic, b[PPUB] + 3031, 4);
    // Five arrays lie back to back with six bytes each, one byte per clip target.
    for (uint32 j = 0; j < CLIP_TARGET_COUNT; j++) {
        t.Ppu->ClipWindowLogic[j] = b[PPUB][3084 + j];
        t.Ppu->ClipWindow1Enable[j] = b[PPUB][3090 + j];
        t.Ppu->ClipWindow2Enable[j] = b[PPUB][3096 + j];
        t.Ppu->ClipWindow1Inside[j] = b[PPUB][3102 + j];
        t.Ppu->ClipWindow2Inside[j] = b[PPUB][3108 + j];
    }
    // Has to follow the OLD_PPU conversion, which sets both fields. Version 2 stores the base at
    // half the current scale, so 0x2000 becomes 0x4000, and the name select is cleared.
    if (version == 2) {
        t.Ppu->SpriteNameBase = (uint16)(t.Ppu->SpriteNameBase * 2);
        t.Ppu->SpriteNameSelect = 0;
    }
    for (uint32 c = 0; c < 8; c++)
        ConvertTable(b[DMAB], t.Dma, OLD_DMA_CHANNEL, 24 * c, (uint32)(c * sizeof(DmaChannel)));
    // Without a sound group the sound targets stay as they are, and the caller leaves
    // SNAPSHOT_HAS_SOUND out of present.
    if (!b[APUB])
        return;
    ConvertTable(b[APUB], t.SoundUnit, OLD_APU);
    SoundUnitStateRecord &u = *t.SoundUnit;
    memcpy(u.OutPorts, b[APUB] + 7, 4);
    memcpy(u.DspRegisters, b[APUB] + 11, 128);
    memcpy(u.RamUnderRom, b[APUB] + 139, 64);
    // Counts start at 204 and targets at 210, two bytes each with the low one first; the two flag
    // arrays at 216 and 219 have one byte per timer.
    for (uint32 i = 0; i < 3; i++) {
        u.TimerCount[i] = (uint16)(b[APUB][204 + 2 * i] | b[APUB][205 + 2 * i] << 8);
        u.TimerTarget[i] = (uint16)(b[APUB][210 + 2 * i] | b[APUB][211 + 2 * i] << 8);
        u.TimerEnabled[i] = b[APUB][216 + i];
        u.TimerTargetWritten[i] = b[APUB][219 + i];
    }
    ConvertTable(b[AREB], t.SoundCpu, OLD_ARE);
    ConvertTable(b[SOUB], t.SoundDsp, OLD_SOU);
    // The voices follow a 48-byte head and take 8352 bytes each; 48 + 8 * 8352 = 66864 is the size
    // of the SOU block.
    for (uint32 v = 0; v < 8; v++) {
        ConvertTable(b[SOUB], t.SoundDsp, OLD_SOU_VOICE, 48 + 8352 * v,
                     (uint32)(offsetof(SoundDspStateRecord, Voices) + v * sizeof(SoundVoice)));
        SoundVoice &voice = t.SoundDsp->Voices[v];
        // The old block's 16 decoded samples go behind the first four entries of BlockSamples,
        // which are not written here.
        for (uint32 i = 0; i < 16; i++)
            voice.BlockSamples[4 + i] =
                (int16)(b[SOUB][48 + 8352 * v + 8262 + 2 * i] | b[SOUB][48 + 8352 * v + 8263 + 2 * i] << 8);
        // The restore widens the saved copies back into the voice.
        voice.SavedPrevious[0] = (int16)voice.Previous1;
        voice.SavedPrevious[1] = (int16)voice.Previous2;
    }
}


}  // namespace

// Reads the block at r.Pos, which must carry this tag, and returns 1, or -1 with the position
// unchanged. A block shorter than the buffer leaves the tail as it was, so callers should pass a
// zeroed one; the surplus of a longer block is skipped.
int ReadLegacySnapshotBlock(SnapshotReader &r, const char *tag, uint8 *buffer, uint32 size)
{
    // Pos is compared with Size first because the unsigned difference would wrap. The 11 header
    // bytes must be there before the tag and digits are read.
    if (r.Pos > r.Size || r.Size - r.Pos < 11 || memcmp(r.Data + r.Pos, tag, 4) != 0)
        return -1;
    uint32 length = 0, digits = 0;
    // Seven digits at most keep the scan inside the 11 header bytes and the length below ten
    // million. In "VRA:065536:" the colon stops it after six, and Pos moves on by 11 + 65536.
    for (const uint8 *p = r.Data + r.Pos + 4; digits < 7 && *p >= '0' && *p <= '9'; p++, digits++)
        length = length * 10 + (uint32)(*p - '0');
    // An empty block counts as a failure, as does one that runs past the end of the data.
    if (length == 0 || r.Size - r.Pos - 11 < length)
        return -1;
    memcpy(buffer, r.Data + r.Pos + 11, length < size ? length : size);
    r.Pos += 11 + length;
    return 1;
}

bool LooksLikeLegacySnapshot(const uint8 *data, uint32 size)
{
    return size >= SNAPSHOT_HEADER_BYTES && memcmp(data, "#!vodlek", 8) == 0;
}

bool UnfreezeLegacyImage(const uint8 *data, uint32 size)
{
    if (!LooksLikeLegacySnapshot(data, size))
        return false;
    uint32 version = 0;
    // The number follows the 8-byte signature and one separator. Without digits the version is 0,
    // which is accepted.
    for (uint32 i = 9; i < SNAPSHOT_HEADER_BYTES && data[i] >= '0' && data[i] <= '9'; i++)
        version = version * 10 + (uint32)(data[i] - '0');
    if (version > 4)
        return false;
    SnapshotReader r{data, size, SNAPSHOT_HEADER_BYTES};

    // Starts out all null, so freeAll can run at any point, and a null entry later means that the
    // block was not in the file.
    uint8 *b[BLOCK_COUNT] = {};
    auto freeAll = [&] {
        for (uint8 *&p : b) {
            free(p);
            p = nullptr;
        }
    };
    for (uint32 i = 0; i < BLOCK_COUNT; i++) {
        // Zeroed so that the fields beyond a short stored block convert as 0.
        b[i] = (uint8 *)calloc(BLOCKS[i].Size, 1);
        // Only the first sound block may be missing, which ends the reading with all four sound
        // entries null. Once it is there, the other three are required.
        const bool optional = i == APUB;
        if (!b[i] || ReadLegacySnapshotBlock(r, BLOCKS[i].Tag, b[i], BLOCKS[i].Size) != 1) {
            free(b[i]);
            b[i] = nullptr;
            if (optional)
                break;  // no sound group
            freeAll();
            return false;
        }
    }
    if (b[APUB] && (!b[AREB] || !b[ARA] || !b[SOUB])) {
        freeAll();
        return false;
    }
    // The name comes from the file and may lack its terminator, which the string comparisons below
    // need.
    b[NAM][SNAPSHOT_NAME_BUFFER - 1] = 0;
    const uint32 present = b[APUB] ? (uint32)SNAPSHOT_HAS_SOUND : 0u;

    // Everything converted and checked before anything live changes.
    SnapshotRecords *s = NewSnapshotRecords();
    bool valid = s != nullptr;
    if (valid) {
        // A trial run into scratch records: a file that fails the check is refused before
        // SnapshotInstallBegin.
        ConvertAll(b, version, CopySnapshotTargets(*s));
        valid = SnapshotRecordsValid(*s, present);
        free(s);
    }
    if (!valid) {
        freeAll();
        return false;
    }
    const char *stored = (const char *)b[NAM];
    // A snapshot taken under another file name only causes a message, and loading goes on. The
    // base names are compared as well, so the same file in a different folder raises none.
    if (strcasecmp(stored, Memory.RomFileName) != 0 &&
        strcasecmp(SnapshotBaseName(stored), SnapshotBaseName(Memory.RomFileName)) != 0)
        ShowCoreMessage(2, 19, SNAPSHOT_OTHER_ROM_TEXT);

    SnapshotInstallMemo memo;
    SnapshotInstallBegin(memo);
    ConvertAll(b, version, LiveSnapshotTargets());
    // Saved right after the conversion, before SnapshotInstallFinish runs, because
    // RebuildNextLineEvent needs the position that came from the file and overwrites the field
    // itself.
    const int32 loadedNext = CpuState.NextEvent;
    memcpy(Memory.VideoRam, b[VRA], 65536);
    memcpy(Memory.WorkRam, b[RAM], 131072);
    memcpy(Memory.SaveRam, b[SRA], 65536);
    memcpy(Memory.RegisterMirror, b[FIL], 32768);
    if (b[ARA])
        memcpy(SoundCpuState.Ram, b[ARA], 65536);
    SnapshotInstallFinish(memo, present);
    // Comes last because it reads the event kind, line counter and timer settings that the steps
    // above put in place.
    RebuildNextLineEvent(loadedNext);
    freeAll();
    return true;
}

// The blocks are copied out of data while loading, so it can be freed at once whether the load
// worked or not.
bool UnfreezeLegacyFile(const char *fileName)
{
    uint8 *data;
    uint32 size;
    if (!ReadWholeFile(fileName, SNAPSHOT_MAX_FILE_BYTES, &data, &size))
        return false;
    const bool ok = UnfreezeLegacyImage(data, size);
    free(data);
    return ok;
}

// Works out the event that follows the loaded one on the same line. After the start of HBlank or a
// timer event behind it, that is the end of the line; otherwise it is the start of HBlank. A
// horizontal timer lying in between comes first.
void RebuildNextLineEvent(int32 loadedNext)
{
    CpuStateRecord &c = CpuState;
    int32 position;
    uint8 kind;
    if (c.NextEventKind == EVENT_HBLANK_START || c.NextEventKind == EVENT_HTIMER_AFTER) {
        position = Settings.CyclesPerLine;
        kind = EVENT_HBLANK_END;
    } else {
        position = Settings.HBlankStart;
        kind = EVENT_HBLANK_START;
    }
    const int32 h = (int16)PPU.HTimerCycle;
    // The timer counts only when it lies strictly between the loaded event and the one chosen
    // above and, if the vertical timer is on as well, only on its line. Supposing HBlankStart is
    // 1000 and CyclesPerLine 1300, a loaded EVENT_HBLANK_START at 1000 and a timer at 1200 give
    // position 1200 and EVENT_HTIMER_AFTER.
    if (PPU.HTimerEnabled && h < position && h > loadedNext && (!PPU.VTimerEnabled || c.VCounter == PPU.VIrqLine)) {
        position = h;
        kind = h >= Settings.HBlankStart ? EVENT_HTIMER_AFTER : EVENT_HTIMER_BEFORE;
    }
    c.NextEvent = position;
    c.NextEventKind = kind;
}
