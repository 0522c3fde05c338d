// The SPC dump: one image built in memory, then written whole.
#include "spcdump.h"

#include "apu.h"
#include "files.h"

#include <cstring>

namespace {

// The header players and file(1) look for: the text, then 26, 26, the tag
// flag (27: no ID666 tag) and the minor version.
constexpr char SPC_SIGNATURE[] = "SNES-SPC700 Sound File Data v0.30";
constexpr uint8 SPC_HEADER_TAIL[] = {26, 26, 27, 30};

// From the RAM on, the parts adjoin: 256 + 65536 gives 65792, 128 DSP registers lead to 65920, and
// two 64-byte copies end at 66048.
enum : uint32 {
    SPC_OFFSET_TAIL = 33,
    SPC_OFFSET_PC = 37,
    SPC_OFFSET_A = 39,
    SPC_OFFSET_X = 40,
    SPC_OFFSET_Y = 41,
    SPC_OFFSET_PSW = 42,
    SPC_OFFSET_SP = 43,
    SPC_OFFSET_RAM = 256,
    SPC_OFFSET_DSP = 65792,
    SPC_OFFSET_HIDDEN = 65920,
    SPC_OFFSET_HIDDEN_AGAIN = 65984,
};
static_assert(sizeof SPC_SIGNATURE - 1 == SPC_OFFSET_TAIL);
static_assert(SPC_OFFSET_HIDDEN_AGAIN + 64 == SPC_FILE_SIZE);

}  // namespace

void BuildSpcImage(uint8 *image)
{
    // Zeroes the header bytes that nothing below sets, and leaves the RAM area as zeros when c.Ram
    // is null.
    memset(image, 0, SPC_FILE_SIZE);
    memcpy(image, SPC_SIGNATURE, SPC_OFFSET_TAIL);
    memcpy(image + SPC_OFFSET_TAIL, SPC_HEADER_TAIL, sizeof SPC_HEADER_TAIL);
    PackSoundCpuRegisters();
    const SoundCpuStateRecord &c = SoundCpuState;
    // PC goes low byte first, so 0x1234 is stored as 34 12, the reverse of the snapshot blocks.
    image[SPC_OFFSET_PC] = (uint8)c.PC;
    image[SPC_OFFSET_PC + 1] = (uint8)(c.PC >> 8);
    image[SPC_OFFSET_A] = c.A;
    image[SPC_OFFSET_X] = c.X;
    image[SPC_OFFSET_Y] = c.Y;
    image[SPC_OFFSET_PSW] = c.P;
    image[SPC_OFFSET_SP] = c.S;
    if (c.Ram)
        memcpy(image + SPC_OFFSET_RAM, c.Ram, 0x10000);
    memcpy(image + SPC_OFFSET_DSP, SoundUnitState.DspRegisters, 128);
    memcpy(image + SPC_OFFSET_HIDDEN, SoundUnitState.RamUnderRom, 64);
    memcpy(image + SPC_OFFSET_HIDDEN_AGAIN, SoundUnitState.RamUnderRom, 64);
}

bool SaveSpcDump(const char *path, bool keepMuted)
{
    SetSoundMute(true);
    // Static to keep 66048 bytes off the stack. Calls share this one buffer, so two dumps must not
    // run at the same time.
    static uint8 image[SPC_FILE_SIZE];
    BuildSpcImage(image);
    const bool ok = WriteWholeFile(path, image, SPC_FILE_SIZE);
    // Reached after a failed write too, so an error does not leave the sound muted.
    if (!keepMuted)
        SetSoundMute(false);
    return ok;
}
