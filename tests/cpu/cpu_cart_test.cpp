// The cpu_groups cartridge run through the whole core: groups of instructions
// leave their results in work RAM.
#include "frame_harness.h"

namespace {

TEST(CpuCartridge, InstructionGroupsLeaveTheirResultsInWorkRam)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("cpu_groups")));
    RunFrames(5);
    ASSERT_EQ(Memory.WorkRam[0xFF], 0xA5) << "the program did not reach its end";
    struct Expect { const char *name; uint32 address; uint16 value; bool word; };
    constexpr Expect expects[] = {
        {"binary add", 0x10, 0x5555, true},
        {"decimal add 16", 0x12, 0x9999, true},
        {"decimal sub 8", 0x14, 0x09, false},
        {"decimal sub carry", 0x15, 0x01, false},
        {"counted loop sum", 0x16, 55, false},
        {"block move 0", 0x20, 0x11, false},
        {"block move 3", 0x23, 0x44, false},
        {"near and long calls", 0x30, 0x0002, true},
        {"PEA/PLA", 0x32, 0xBEEF, true},
        {"PER", 0x34, 0x0000, true},
        {"XBA", 0x36, 0x3412, true},
        {"(d),Y", 0x38, 0x22, false},
        {"[d],Y", 0x39, 0x33, false},
        {"TRB", 0x3A, 0xF0, false},
        {"TSB", 0x3B, 0xFF, false},
        {"BRK and COP", 0x50, 0x02, false},
        {"(d,S),Y", 0x52, 0x44, false},
        {"d,S", 0x53, 0x20, false},
        {"shift-and-add multiply", 0x54, 143, true},
    };
    for (const Expect &e : expects) {
        const uint16 got = e.word ? WorkRamWord(e.address) : Memory.WorkRam[e.address];
        EXPECT_EQ(got, e.value) << e.name;
    }
}

} // namespace

namespace {

// Emulation mode throughout: WAI is released by every NMI and V-timer IRQ,
// each entered through the emulation-mode vectors and returned from by RTI.
TEST(CpuCartridge, EmulationModeInterruptsReleaseWai)
{
    ASSERT_TRUE(OpenCartridge(OwnCartridge("cpu_interrupts")));
    RunFrames(12);
    ASSERT_EQ(Memory.WorkRam[0x14], 0x5A) << "the set-up did not finish";
    const int nmis = Memory.WorkRam[0x10], irqs = Memory.WorkRam[0x12], wakes = Memory.WorkRam[0x11];
    EXPECT_GE(nmis, 10);
    EXPECT_LE(nmis, 12);
    EXPECT_GE(irqs, 10);
    EXPECT_LE(irqs, 12);
    EXPECT_GE(wakes, nmis + irqs - 2);
    EXPECT_LE(wakes, nmis + irqs);
    EXPECT_TRUE(Registers.P & CPU_FLAG_EMULATION);
}

} // namespace

namespace {

// The same polling program with and without the idle-loop skip: each NMI's
// flag is seen exactly once either way, and the frame count is unchanged.
TEST(CpuCartridge, IdleLoopSkipKeepsWhatTheProgramSees)
{
    for (uint8 skip : {0, 1}) {
        ASSERT_TRUE(OpenCartridge(OwnCartridge("cpu_idle")));
        Settings.IdleLoopSkipEnabled = skip;
        RunFrames(20);
        ASSERT_EQ(Memory.WorkRam[0x14], 0x5A) << "skip " << (int)skip;
        const int nmis = Memory.WorkRam[0x10], seen = Memory.WorkRam[0x11];
        EXPECT_GE(nmis, 19) << "skip " << (int)skip;
        EXPECT_LE(nmis, 20) << "skip " << (int)skip;
        EXPECT_EQ(seen, nmis) << "skip " << (int)skip;
    }
}

} // namespace
