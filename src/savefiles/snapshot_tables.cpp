// The field tables of the structured snapshot blocks. The order, widths and
// block lengths are the file format; the offsets are those of our records.
// Each integer's width is taken from its record field, so a record whose
// field changes width changes the packed size, which the tests pin.
#include <bit>
#include <cstddef>

#include "apu.h"
#include "bsx.h"
#include "cpu.h"
#include "dma.h"
#include "ppu.h"
#include "sa1.h"
#include "snapshot.h"
#include "spc7110.h"

// Some fields are packed from part of a wider host field (the clock's host
// time) or two adjacent bytes read as one word (the sound CPU's Y and A).
static_assert(std::endian::native == std::endian::little, "the tables rely on little-endian records");

namespace {

// Builds a field list at compile time. N is the capacity and Count the next free slot. Because the
// lists are constexpr, an Add past N stops the build; an N set too high does not, and leaves
// unused entries beyond Count.
template <size_t N>
struct FieldList {
    SnapshotFieldDesc Fields[N]{};
    uint32 Count = 0;
    constexpr void Add(size_t offset, uint32 count, uint32 type)
    {
        Fields[Count++] = SnapshotFieldDesc{(int32)offset, count, type};
    }
    constexpr void Int(size_t offset, uint32 width) { Add(offset, width, FIELD_INT); }
    constexpr void Bytes(size_t offset, uint32 n) { Add(offset, n, FIELD_BYTE_ARRAY); }
    constexpr void Words(size_t offset, uint32 n) { Add(offset, n, FIELD_WORD_ARRAY); }
    constexpr void Dwords(size_t offset, uint32 n) { Add(offset, n, FIELD_DWORD_ARRAY); }
    // A spare takes up its width in the block but has no record field: it packs as zeros unless a
    // derive function fills it, and unpacking passes over it.
    constexpr void Spare(uint32 width) { Fields[Count++] = SnapshotFieldDesc{SNAPSHOT_SPARE, width, FIELD_INT}; }
    constexpr void SpareDwords(uint32 n) { Fields[Count++] = SnapshotFieldDesc{SNAPSHOT_SPARE, n, FIELD_DWORD_ARRAY}; }
};

// Written as l.INT(...), it becomes a call of Int with the field's own offset and size. base is
// where the record starts inside the outer one: 0 for a top-level field, the element's offset for
// one in an array. sizeof does not evaluate its operand, so the null pointer is not read.
#define INT(rec, base, field) Int((base) + offsetof(rec, field), sizeof(((rec *)nullptr)->field))

constexpr FieldList<12> CpuFields = [] {
    FieldList<12> l;
    using R = CpuStateRecord;
    l.INT(R, 0, Flags); l.INT(R, 0, BranchSkip); l.INT(R, 0, NmiActive); l.INT(R, 0, IrqSources);
    l.INT(R, 0, WaitingForInterrupt); l.INT(R, 0, NextEventKind); l.INT(R, 0, Cycles);
    l.INT(R, 0, NextEvent); l.INT(R, 0, VCounter); l.INT(R, 0, FetchCycles); l.INT(R, 0, FetchCycles2);
    l.INT(R, 0, FastRomCycles);
    return l;
}();

// "REG" and "SAR": the same register file layout.
constexpr FieldList<9> RegFields = [] {
    FieldList<9> l;
    using R = CpuRegisters;
    l.INT(R, 0, PB); l.INT(R, 0, DB); l.INT(R, 0, P); l.INT(R, 0, A); l.INT(R, 0, D);
    l.INT(R, 0, S); l.INT(R, 0, X); l.INT(R, 0, Y); l.INT(R, 0, PC);
    return l;
}();

// 1139 is 1109 fixed entries, 1024 of them from eight values for each of 128 sprites, plus 30 from
// the clip loop, which is five for each of six targets.
constexpr FieldList<1139> PpuFields = [] {
    FieldList<1139> l;
    using R = PpuState;
    l.INT(R, 0, BGMode); l.INT(R, 0, BG3Priority); l.INT(R, 0, Brightness); l.INT(R, 0, VramIncrementOnHigh);
    l.INT(R, 0, VramIncrement); l.INT(R, 0, VramAddress); l.INT(R, 0, VramRemapMask);
    l.INT(R, 0, VramRemapCount); l.INT(R, 0, VramRemapShift);
    for (size_t k = 0; k < 4; k++) {
        // The base is the array's offset plus k whole records. The block holds one background's
        // six values together before the next background's.
        const size_t b = offsetof(R, BG) + k * sizeof(BGRecord);
        l.INT(BGRecord, b, MapBase); l.INT(BGRecord, b, VScroll); l.INT(BGRecord, b, HScroll);
        l.INT(BGRecord, b, LargeTiles); l.INT(BGRecord, b, TileBase); l.INT(BGRecord, b, MapSize);
    }
    l.INT(R, 0, CgramWritePhase);
    l.Words(offsetof(R, Cgram), 256);
    l.INT(R, 0, FirstSprite);
    for (size_t n = 0; n < 128; n++) {
        const size_t b = offsetof(R, Sprites) + n * sizeof(SpriteRecord);
        l.INT(SpriteRecord, b, X); l.INT(SpriteRecord, b, Y); l.INT(SpriteRecord, b, Tile);
        l.INT(SpriteRecord, b, VFlip); l.INT(SpriteRecord, b, HFlip); l.INT(SpriteRecord, b, Priority);
        l.INT(SpriteRecord, b, Palette); l.INT(SpriteRecord, b, Large);
    }
    l.INT(R, 0, SpritePriorityRotation); l.INT(R, 0, OamAddress); l.INT(R, 0, OamWritePhase);
    l.INT(R, 0, Reserved1); l.INT(R, 0, VIrqLine); l.INT(R, 0, HIrqPosition); l.INT(R, 0, LatchedVCounter);
    l.INT(R, 0, LatchedHCounter); l.INT(R, 0, HCounterReadPhase); l.INT(R, 0, VCounterReadPhase);
    l.INT(R, 0, CountersLatched); l.INT(R, 0, Mode7A); l.INT(R, 0, Mode7B); l.INT(R, 0, Mode7C);
    l.INT(R, 0, Mode7D); l.INT(R, 0, Mode7CentreX); l.INT(R, 0, Mode7CentreY);
    l.INT(R, 0, Port1ReadPosition); l.INT(R, 0, Port2ReadPosition); l.INT(R, 0, Port2Line2ReadPosition);
    l.INT(R, 0, CgramAddress); l.INT(R, 0, FixedRed); l.INT(R, 0, FixedGreen); l.INT(R, 0, FixedBlue);
    l.INT(R, 0, OamAddressReload); l.INT(R, 0, ScreenHeight); l.INT(R, 0, WramAddress);
    l.INT(R, 0, ForcedBlank); l.INT(R, 0, SpriteNameSelect); l.INT(R, 0, SpriteSizeSelect);
    l.INT(R, 0, SpriteNameBase); l.INT(R, 0, Reserved2); l.INT(R, 0, VTimerEnabled);
    l.INT(R, 0, HTimerEnabled); l.INT(R, 0, HTimerCycle); l.INT(R, 0, MosaicSize); l.INT(R, 0, Mode7HFlip);
    l.INT(R, 0, Mode7VFlip); l.INT(R, 0, Mode7Repeat); l.INT(R, 0, Window1Left); l.INT(R, 0, Window1Right);
    l.INT(R, 0, Window2Left); l.INT(R, 0, Window2Right);
    // The record keeps five separate arrays, but the block holds the five values of one target
    // before those of the next. One Bytes call per array would give the same size in the wrong
    // order.
    for (size_t t = 0; t < CLIP_TARGET_COUNT; t++) {
        l.Int(offsetof(R, ClipWindowLogic) + t, 1);
        l.Int(offsetof(R, ClipWindow1Enable) + t, 1);
        l.Int(offsetof(R, ClipWindow2Enable) + t, 1);
        l.Int(offsetof(R, ClipWindow1Inside) + t, 1);
        l.Int(offsetof(R, ClipWindow2Inside) + t, 1);
    }
    l.INT(R, 0, CgramReadPhase); l.INT(R, 0, Mode7ProductStale);
    l.Bytes(offsetof(R, BGMosaic), 4);
    l.Bytes(offsetof(R, Oam), 544);
    // The write latch is stored twice; the second copy is the one kept.
    l.INT(R, 0, Mode7ProductStale);
    l.Bytes(offsetof(R, MouseSpeed), 2);
    return l;
}();

// Fifteen entries for each of eight channels make 120. The offsets run on from the first channel,
// so the record handed to the pack and unpack functions must be the start of an array of eight
// channels.
constexpr FieldList<120> DmaFields = [] {
    FieldList<120> l;
    using R = DmaChannel;
    for (size_t c = 0; c < 8; c++) {
        const size_t b = c * sizeof(DmaChannel);
        l.INT(R, b, Direction); l.INT(R, b, AFixed); l.INT(R, b, ADecrement); l.INT(R, b, Mode);
        l.INT(R, b, ABank); l.INT(R, b, AAddress); l.INT(R, b, TableAddress); l.INT(R, b, BAddress);
        l.INT(R, b, ByteCount); l.INT(R, b, HdmaIndirect); l.INT(R, b, IndirectAddress);
        l.INT(R, b, IndirectBank); l.INT(R, b, FirstLineOnly); l.INT(R, b, LineCount); l.INT(R, b, FirstLine);
    }
    return l;
}();

constexpr FieldList<11> ApuFields = [] {
    FieldList<11> l;
    using R = SoundUnitStateRecord;
    l.INT(R, 0, Cycles); l.INT(R, 0, BootRomShown); l.Spare(1); l.INT(R, 0, KeyedVoices);
    l.Bytes(offsetof(R, OutPorts), 4); l.Bytes(offsetof(R, DspRegisters), 128);
    l.Bytes(offsetof(R, RamUnderRom), 64); l.Words(offsetof(R, TimerCount), 3);
    l.Words(offsetof(R, TimerTarget), 3); l.Bytes(offsetof(R, TimerEnabled), 3);
    l.Bytes(offsetof(R, TimerTargetWritten), 3);
    return l;
}();

// Y is the high byte and A the low byte of one stored word.
static_assert(offsetof(SoundCpuStateRecord, Y) == offsetof(SoundCpuStateRecord, A) + 1);
// The two-byte load at A takes in Y as its high byte: Y = 0x12 and A = 0x34 load as 0x1234 and
// pack as 12 34, so Y comes first in the block.
constexpr FieldList<5> AreFields = [] {
    FieldList<5> l;
    using R = SoundCpuStateRecord;
    l.INT(R, 0, P); l.Int(offsetof(R, A), 2); l.INT(R, 0, X); l.INT(R, 0, S); l.INT(R, 0, PC);
    return l;
}();

// Twelve entries lead, then 28 for each of eight voices: 12 + 224 = 236. In bytes the lead is 48
// and a voice 117, numbers that FillSoundVoiceEnvelopeBytes repeats, so a change of order or width
// here must be carried over to it. The voices end at byte 984 of 1592; the rest packs as zeros.
constexpr FieldList<236> SouFields = [] {
    FieldList<236> l;
    using R = SoundDspStateRecord;
    l.INT(R, 0, MasterVolumeLeft); l.INT(R, 0, MasterVolumeRight); l.INT(R, 0, EchoVolumeLeft);
    l.INT(R, 0, EchoVolumeRight); l.INT(R, 0, EchoEnabled); l.INT(R, 0, EchoPosition);
    l.INT(R, 0, EchoLength); l.INT(R, 0, EchoWriteEnabled); l.INT(R, 0, EchoVoiceMask);
    l.INT(R, 0, EchoFeedback); l.INT(R, 0, PitchModMask); l.SpareDwords(3);
    for (size_t v = 0; v < 8; v++) {
        using V = SoundVoice;
        const size_t b = offsetof(R, Voices) + v * sizeof(SoundVoice);
        l.INT(V, b, State); l.INT(V, b, Kind); l.INT(V, b, VolumeLeft); l.INT(V, b, VolumeRight);
        l.INT(V, b, RateHz); l.INT(V, b, Position); l.INT(V, b, Loop); l.INT(V, b, EnvelopeLevel);
        l.Spare(2); l.Spare(2);
        l.INT(V, b, EnvelopeTarget); l.INT(V, b, EnvelopeError); l.INT(V, b, EnvelopeStep);
        l.Spare(4);  // envelope direction: from the voice's state, FillSoundVoiceEnvelopeBytes
        l.INT(V, b, AttackTime); l.INT(V, b, DecayTime); l.INT(V, b, SustainTime);
        l.Spare(4);  // release rate: the one key-off rate, FillSoundVoiceEnvelopeBytes
        l.INT(V, b, SustainLevel); l.INT(V, b, Sample);
        // Skips the first four samples and stores the sixteen after them, so unpacking leaves
        // those four as the record had them.
        l.Words(b + offsetof(V, BlockSamples) + 4 * sizeof(int16), 16);
        l.Words(b + offsetof(V, SavedPrevious), 2);
        l.INT(V, b, SourceNumber); l.INT(V, b, LastBlock); l.INT(V, b, NeedsDecode);
        l.INT(V, b, BlockAddress); l.INT(V, b, SampleIndex); l.INT(V, b, EnvelopeMode);
    }
    return l;
}();

// Nine integers take at most 72 bytes, while the SA1 table's length is 32849. The rest of the
// block is a tail that no field describes, and it is zero after packing.
constexpr FieldList<9> Sa1Fields = [] {
    FieldList<9> l;
    using R = SA1StateRecord;
    l.INT(R, 0, Flags); l.INT(R, 0, SpareFlag); l.INT(R, 0, IrqSources); l.INT(R, 0, WaitingForInterrupt);
    l.INT(R, 0, MathOperand1); l.INT(R, 0, MathOperand2); l.INT(R, 0, MathMode); l.INT(R, 0, MathSum);
    l.INT(R, 0, MathOverflow);
    return l;
}();

constexpr FieldList<52> Sp7Fields = [] {
    FieldList<52> l;
    using R = SPC7110StateRecord;
    // The loops give runs of 13, 8 and 21 one-byte slots. The register numbers between the runs,
    // such as 0x0D to 0x10, take no room in the block.
    const size_t r = offsetof(R, Registers);
    for (size_t a = 0x00; a <= 0x0C; a++) l.Int(r + a, 1);
    for (size_t a = 0x11; a <= 0x18; a++) l.Int(r + a, 1);
    // $482F reads as the arithmetic status, which the chip keeps apart from
    // its register bytes: the status fills that register's slot.
    for (size_t a = 0x20; a <= 0x34; a++) {
        if (a == 0x2F)
            l.INT(R, 0, MathStatus);
        else
            l.Int(r + a, 1);
    }
    l.Int(r + 0x40, 1);
    l.Spare(1);
    l.Int(r + 0x42, 1);
    l.INT(R, 0, OutputWidth); l.INT(R, 0, WrittenFlags); l.INT(R, 0, OffsetAddFlags);
    l.INT(R, 0, DataRomOffset); l.INT(R, 0, DataRomSize); l.INT(R, 0, OutputIndex);
    l.Bytes(offsetof(R, Output), SPC7110_OUTPUT_BYTES);
    return l;
}();

constexpr FieldList<5> RtcFields = [] {
    FieldList<5> l;
    using R = SPC7110RtcStateRecord;
    l.Bytes(offsetof(R, Registers), SPC_RTC_REGISTER_COUNT); l.INT(R, 0, Index); l.INT(R, 0, Control);
    l.INT(R, 0, Initialised);
    // Unpacking writes just these four bytes, so the upper part of HostTime keeps what the record
    // held before.
    l.Int(offsetof(R, HostTime), 4);  // the low 32 bits of the host seconds
    return l;
}();

constexpr FieldList<15> BsxFields = [] {
    FieldList<15> l;
    using R = BSXStateRecord;
    l.INT(R, 0, MmcDirty); l.INT(R, 0, BiosMmcDirty); l.INT(R, 0, BootBios); l.INT(R, 0, FlashStatusEnable);
    l.INT(R, 0, FlashWriteEnable); l.INT(R, 0, FlashIdEnable); l.INT(R, 0, FlashCommand);
    l.INT(R, 0, PreviousWriteAddress); l.INT(R, 0, LastWriteAddress); l.INT(R, 0, StreamPosition);
    l.Bytes(offsetof(R, StreamOutput), 32); l.Bytes(offsetof(R, StreamRegisters), 32);
    l.Bytes(offsetof(R, Mmc), 16); l.Bytes(offsetof(R, MmcAtLastMap), 16);
    l.Bytes(offsetof(R, StreamPacket), 32);
    return l;
}();

#undef INT

// The table points into l.Fields and copies nothing, so l must outlive it; the lists above are
// namespace-scope constants and last for the whole run. length is given by hand because a block
// can be longer than its packed fields, as SA1 and SOU are.
template <size_t N>
constexpr SnapshotTable Table(const char *name, const FieldList<N> &l, uint32 length)
{
    return SnapshotTable{name, l.Fields, l.Count, length};
}

}  // namespace

// The length goes into the block header and is also where packing and unpacking stop: a field
// reaching past it is left out without an error. SnapshotPackedSize gives the sum of the fields to
// compare it with.
const SnapshotTable SnapshotCpuTable = Table("CPU", CpuFields, 56);
const SnapshotTable SnapshotRegTable = Table("REG", RegFields, 16);
const SnapshotTable SnapshotPpuTable = Table("PPU", PpuFields, 2774);
const SnapshotTable SnapshotDmaTable = Table("DMA", DmaFields, 176);
const SnapshotTable SnapshotApuTable = Table("APU", ApuFields, 222);
const SnapshotTable SnapshotAreTable = Table("ARE", AreFields, 8);
const SnapshotTable SnapshotSouTable = Table("SOU", SouFields, 1592);
const SnapshotTable SnapshotSa1Table = Table("SA1", Sa1Fields, 32849);
const SnapshotTable SnapshotSarTable = Table("SAR", RegFields, 16);
const SnapshotTable SnapshotSp7Table = Table("SP7", Sp7Fields, 65596);
const SnapshotTable SnapshotRtcTable = Table("RTC", RtcFields, 24);
const SnapshotTable SnapshotBsxTable = Table("BSX", BsxFields, 149);

// These are the same arrays the PPU and DMA tables point to, without a length; the number of
// entries is in the matching table's Count.
const SnapshotFieldDesc *const SnapshotPpuFields = PpuFields.Fields;
const SnapshotFieldDesc *const SnapshotDmaFields = DmaFields.Fields;

namespace {

// Offsets within one voice's 117 bytes, in step with the two four-byte spares in SouFields. The
// direction fills 39 to 42, the attack, decay and sustain times the next twelve bytes, and so the
// release rate starts at 55.
constexpr uint32 VOICE_DIRECTION_BYTE = 39, VOICE_RELEASE_BYTE = 55;
// The release time the DSP sets at every key-off.
constexpr int32 VOICE_RELEASE_RATE = 8;

// The sign follows from the voice's state alone: 1 while the level rises, -1 while it falls. The
// stored envelope step is not consulted.
int32 EnvelopeDirection(const SoundVoice &voice)
{
    switch (voice.State) {
    case VOICE_ATTACK:
    case VOICE_INCREASE_LINEAR:
    case VOICE_INCREASE_BENT:
        return 1;
    case VOICE_DECAY:
    case VOICE_SUSTAIN:
    case VOICE_RELEASE:
    case VOICE_DECREASE_LINEAR:
    case VOICE_DECREASE_EXPONENTIAL:
        return -1;
    default:
        return 0;   // silent, or a level held by direct gain
    }
}

}  // namespace

// Has the signature WriteSnapshotStruct takes as derive, and must run after PackSnapshotFields,
// which zeroes both slots. Loading needs no counterpart, since unpacking passes over spares.
void FillSoundVoiceEnvelopeBytes(const void *soundDspState, uint8 *block)
{
    const SoundDspStateRecord &dsp = *(const SoundDspStateRecord *)soundDspState;
    // Writes big-endian, as PutBig does. The cast to unsigned comes before the shift: -1 becomes
    // FF FF FF FF and 8 becomes 00 00 00 08.
    auto put = [](uint8 *p, int32 value) {
        for (int i = 0; i < 4; i++)
            p[i] = (uint8)((uint32)value >> (24 - 8 * i));
    };
    for (uint32 v = 0; v < 8; v++) {
        // Voice 0 starts at 48, which puts its direction at 87 and its release rate at 103; voice
        // 7 starts at 867.
        uint8 *voice = block + 48 + 117 * v;
        put(voice + VOICE_DIRECTION_BYTE, EnvelopeDirection(dsp.Voices[v]));
        put(voice + VOICE_RELEASE_BYTE, VOICE_RELEASE_RATE);
    }
}
