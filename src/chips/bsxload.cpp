// Broadcast titles at load time: the patches, timing values and time tables
// of titles run without the add-on's BIOS, the set-up and header repair of
// titles run under it, the BIOS, PSRAM and template images read from the
// save folder, and the name of the shared satellite save file.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "apu.h"
#include "bsx.h"
#include "bsxtitles.h"
#include "gamefix.h"
#include "memmap.h"
#include "settings.h"

namespace {

// The two sizes serve as read limits and also as clear and copy lengths. A file shorter than its
// buffer is not measured, and the whole 1 MB or 512 KB is moved anyway.
constexpr uint32 IMAGE_BUFFER_SIZE = 0x100000;
constexpr uint32 PSRAM_SIZE = 0x80000;

uint8 *Rom() { return Memory.Rom; }

// Offsets count from the start of the image and are not console addresses. Nothing here checks the
// range or the old bytes, so a caller must have recognised the title first.
void Write(uint32 offset, std::initializer_list<uint8> bytes)
{
    for (uint8 b : bytes)
        Memory.Rom[offset++] = b;
}

// Every long call into the add-on BIOS (JSL $105C08) in the first megabyte
// becomes four no-operation bytes.
void ReplaceBiosCalls()
{
    uint8 *rom = Rom();
    // The operand is stored low byte first, so 22 08 5C 10 is the call to $105C08. Filling with EA
    // keeps the length at four, so the code behind each call stays where it was. The filled bytes
    // cannot match again as the scan moves on one byte at a time.
    for (uint32 i = 0; i < 0x100000; i++)
        if (rom[i] == 0x22 && rom[i + 1] == 0x08 && rom[i + 2] == 0x5C && rom[i + 3] == 0x10)
            std::memset(rom + i, 0xEA, 4);
}

// The two four-week titles: their week counter starts at the first week.
void ZeldaPart(uint32 first)
{
    // Two single bytes four apart are set: for 0x5C20D these are 0x5C20D and 0x5C211, and the
    // three between them keep their values.
    Write(first, {0xFF});
    Write(first + 4, {0xFF});
    Write(BSX_WEEK_BYTE, {0});
}

bool ZeldaFirstTitle() { return HiTitle(T_ZELDA_PART1) || HiTitle(T_ZELDA_EP3); }
bool ZeldaSecondTitle() { return HiTitle(T_ZELDA_LEGEND2) || HiTitle(T_ZELDA1); }

bool BallGameName()
{
    return NameIs(N_GURUGURU) || NameIs(N_BASEBALL) || NameIs(N_KIRBY_BASEBALL) || NameIs(N_ARRANGE_BALL) ||
           NameIs(N_CANNON_BALL) || NameIs(N_HOSHIKUZUSHI) || NameIs(N_KIRBY_PACHINKO) || NameIs(N_PINBALL);
}

bool FZeroName() { return NameIs(N_FZERO) || NameIs(N_FZERO2_PRACTICE); }

// Episode (1-4) of the four-episode title by its header checksum, else 0.
int ZeldaEpisode()
{
    // The checksum is the one identification read, so patches made to the image since then do not
    // change the episode found. An image with another checksum counts as episode 0 and gets the
    // general files instead.
    switch (Memory.RomChecksum) {
    case 0x49B2: return 1;
    case 0x98DA: return 2;
    case 0xC56D: return 3;
    case 0xA4E1: return 4;
    default: return 0;
    }
}

// Needed only when the episode runs from its template. Both PSRAM loaders return before reaching
// this when the episode's own .PSR image was read.
void EpisodeTemplatePatches(int episode)
{
    switch (episode) {
    case 1:
        Write(0xF8AEC, {0x3C, 0x09});
        break;
    case 2:
        Write(0xF8F21, {0x42, 0x02});
        Write(0xF8FED, {0x17});
        Write(0xF8FF8, {0x17});
        break;
    case 3:
        Write(0xF9565, {0x17});
        Write(0xF9570, {0x17});
        break;
    case 4:
        Write(0xF90F9, {0x17});
        Write(0xF9104, {0x17});
        Write(0xF9798, {0xAC, 0x00});
        break;
    default:
        break;
    }
}

// "bsxpsrm/BS_ZEL_n<suffix>" of an episode.
void EpisodeFile(char *out, uint32 size, int episode, const char *suffix)
{
    // Episode 2 with ".PSR" gives "bsxpsrm/BS_ZEL_2.PSR", 20 characters, which fits the 40-byte
    // buffers of the callers.
    std::snprintf(out, size, "bsxpsrm/BS_ZEL_%d%s", episode, suffix);
}

// The episode's long call into its template and the template itself (up to
// 1 MB) into the image buffer; a missing template keeps what the buffer held.
void ReadEpisodeTemplate(int episode, bool dummyOtherwise)
{
    // The bytes are JSL $A08100. They go in before the episode is looked at, so an image of no
    // known episode gets the call too, even when no template is read for it.
    Write(0xB110, {0x22, 0x00, 0x81, 0xA0});
    char name[40];
    if (episode) {
        EpisodeTemplatePatches(episode);
        EpisodeFile(name, sizeof name, episode, ".XXX");
    } else if (dummyOtherwise) {
        std::snprintf(name, sizeof name, "bsxpsrm/DUMMY.XXX");
    } else {
        // The image buffer stays untouched here, and BSXLoadEpisodePsram relies on that when it
        // copies the buffer afterwards.
        return;
    }
    BSXReadSaveFolderFile(name, Memory.SatelliteImageBuffer, IMAGE_BUFFER_SIZE);
}

// Only the first byte of each record is replaced, and the stride steps over the rest. With start
// 0xF739 and stride 6 the fourteenth write lands at 0xF739 + 78 = 0xF787.
void WriteTable(uint32 start, uint32 stride, const uint8 (&table)[14])
{
    for (uint32 k = 0; k < 14; k++)
        Memory.Rom[start + k * stride] = table[k];
}

// Hi selects the header the title is compared with, since the two layouts keep it at different
// offsets.
struct SaveFileRow {
    bool Hi;
    const BsxTitle *Title;
    const char *Name;
};

// The first matching row wins. Titles that share progress have rows with the same file name, so
// renaming one row alone would separate their saves.
constexpr SaveFileRow SAVE_FILES[] = {
    {false, &T_PALACE, "BSL_FE.BSX"},       {false, &T_RED_KNIGHT, "BSL_FE.BSX"},
    {false, &T_THIEVES, "BSL_FE.BSX"},      {false, &T_BEGINNING, "BSL_FE.BSX"},
    {false, &T_NICHIBUTSU, "BSL_NM.BSX"},   {false, &T_SATELLA_WALKER, "BSL_SW.BSX"},
    {false, &T_SATELLA_WALKER2, "BSL_SW.BSX"}, {true, &T_TANTEI, "BSL_TAN.BSX"},
    {true, &T_ONIGASHIMA, "BSL_ONI.BSX"},   {true, &T_PARLOR, "BSL_PAR.BSX"},
    {true, &T_SHIREN, "BSL_FUSI.BSX"},      {true, &T_ZELDA_PART1, "BSL_ZEL1.BSX"},
    {true, &T_ZELDA_EP3, "BSL_ZEL1.BSX"},   {true, &T_ZELDA_LEGEND2, "BSL_ZEL2.BSX"},
    {true, &T_ZELDA1, "BSL_ZEL2.BSX"},      {false, &T_BS_ZELDA, "BSL_ZELS.BSX"},
    {false, &T_FZERO_SPACE, "BSL_FZER.BSX"}, {false, &T_MARIO_USA, "BSL_MUSA.BSX"},
    {false, &T_EXCITEBIKE, "BSL_EXTB.BSX"}, {false, &T_STADIUM, "BSL_EXTB.BSX"},
    {false, &T_MARVELOUS, "BSL_MV1.BSX"},   {false, &T_MARVELOUS2, "BSL_MV2.BSX"},
    {false, &T_MIGHTY1, "BSL_MP12.BSX"},    {false, &T_MIGHTY2, "BSL_MP12.BSX"},
    {false, &T_MIGHTY3, "BSL_MP3.BSX"},     {true, &T_TAMORI, "BSL_TPIC.BSX"},
    {false, &T_SPRIGGAN, "BSL_SPGP.BSX"},   {false, &T_DRAGON_QUEST, "BSL_DQ.BSX"},
    {false, &T_MARIO_COLLECTION, "BSL_M3.BSX"}, {true, &T_SJ_LOVERS2, "BSL_SJ2.BSX"},
    {true, &T_SOUND_JOURNAL4, "BSL_SJ4.BSX"},
};

} // namespace

void BSXPatchRom()
{
    // This is the value for titles without a rule of their own, so it has to be set before the
    // title tests below, which overwrite it.
    Settings.CyclesPerLine = 1266;
    ReplaceBiosCalls();
    if (HiBroadcast()) {
        if (ZeldaFirstTitle())
            ZeldaPart(0x5C20D);
        if (ZeldaSecondTitle())
            ZeldaPart(0x5C240);
        if (HiTitle(T_TANTEI))
            Settings.CyclesPerLine = 1299;
        if (HiTitle(T_ONIGASHIMA)) {
            // As 65816 code this is SEP #$20, LDA #$12, STA $00173D, REP #$20: the accumulator is
            // 8 bits wide just for the store of 0x12 and 16 bits wide again after it.
            Write(0x5C5, {0xE2, 0x20, 0xA9, 0x12, 0x8F, 0x3D, 0x17, 0x00, 0xC2, 0x20});
            Write(0x5D2, {0xEA, 0xEA});
            Write(0x5D7, {0xEA, 0xEA});
            for (const uint32 at : {0x2B42u, 0x2B4Bu, 0x2B56u})
                Write(at, {0x70});
            for (const uint32 at : {0x2B4Fu, 0x2B5Au})
                Write(at, {0x73});
            SoundCpuState.CycleUnit = 16;
        }
        if (HiTitle(T_TREASURE)) {
            Write(0xFFB5, {0});
            Settings.CyclesPerLine = 1368;
        }
        if (HiTitle(T_RADICAL)) {
            Write(0xE0B2, {0xA0, 0xFF, 0x00});
            Settings.CyclesPerLine = 1368;
        }
        if (HiTitle(T_DYNAMAMI))
            Settings.CyclesPerLine = 1266;
        if (HiTitle(T_SJ_LOVERS2))
            RAMInitialValue = 0;
    }
    if (LoBroadcast()) {
        if (BallGameName())
            Settings.CyclesPerLine = 2667;
        if (FZeroName())
            Settings.CyclesPerLine = 2052;
        if (LoTitle(T_BS_ZELDA))
            Write(0x97A, {0x99});
        if (LoTitle(T_SATELLA_WALKER) || LoTitle(T_SATELLA_WALKER2)) {
            // The upper halves of banks 80-9F read the image buffer.
            for (uint32 n = 0; n < 0x20; n++)
                for (uint32 block = 8; block < 16; block++) {
                    // The map index is the bank followed by the 4 KB block. For n = 1 and block 9
                    // it is 0x819, and the data comes from buffer offset 0x8000 + 0x1000 = 0x9000.
                    // The 32 banks of 32 KB use up exactly the 1 MB buffer.
                    const uint32 i = ((0x80 + n) << 4) | block;
                    Memory.ReadMap[i] =
                        MapEntryFor(Memory.SatelliteImageBuffer + n * 0x8000 + (block - 8) * 0x1000, block * 0x1000);
                    Memory.BlockIsWorkRam[i] = 0;
                    Memory.BlockIsRom[i] = 1;
                }
        }
        if (LoTitle(T_MIGHTY))
            GameFixWord |= FIX_NO_SOUND_CPU;
    }
}

void BSXPatchBroadcastTimeTables()
{
    // The values agree with the places BSXMapBiosBanks fills: 0x39-0x3F are the 64 KB image banks
    // from 0x390000 on, and 0x60-0x66 the 32 KB banks from 0x60 * 0x8000 = 0x300000 on. Moving the
    // blocks there means changing these tables too.
    static constexpr uint8 HIGH[14] = {0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x3A,
                                       0x3B, 0x3C, 0x3C, 0x3D, 0x3D, 0x3E, 0x3F};
    static constexpr uint8 LOW[14] = {0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x61,
                                      0x62, 0x63, 0x63, 0x64, 0x64, 0x65, 0x66};
    if (HiBroadcast()) {
        if (HiTitle(T_TANTEI))
            WriteTable(0xF739, 6, HIGH);
        if (HiTitle(T_ONIGASHIMA))
            WriteTable(0x2971, 8, HIGH);
        if (HiTitle(T_TREASURE))
            WriteTable(0x5D0C, 8, HIGH);
        if (HiTitle(T_RADICAL))
            WriteTable(0xA471, 7, HIGH);
        if (HiTitle(T_SOUND_JOURNAL4))
            Write(0xD0D6, {0x39});
        // BSXSaveFileName tests the same byte for 0x89 to pick "BSM_8M.BSX", so its answer can
        // differ before and after this write.
        if (Rom()[0xD0D6] == 0x89)
            Write(0xD0D6, {0x39});
    } else if (LoBroadcast()) {
        if (LoTitle(T_NICHIBUTSU) && Memory.RomChecksum == 0x1DD3)
            WriteTable(0xD0BB0, 8, LOW);
        if (LoTitle(T_FAMITSU))
            WriteTable(0x76EF, 8, LOW);
    }
}

// Returns true for the titles whose image is patched here, and for T_SJ_LOVERS2, which needs no
// byte changed. BSXFixRomHeader takes such a flag to decide whether the checksum pair may be
// rewritten.
bool BSXSetupBroadcastGame()
{
    // The loaders store a source only after finding something, so without this line the value of
    // the previous image would remain.
    BsxPsramSourceByte = BSX_PSRAM_NONE;
    if (HiTitle(T_ONIGASHIMA))
        SoundCpuState.CycleUnit = 16;
    if (FZeroName() || LoTitle(T_FZERO))
        Settings.CyclesPerLine = 2052;
    if (BallGameName())
        Settings.CyclesPerLine = 2667;
    if (Memory.IsLoRom) {
        if (LoTitle(T_MIGHTY))
            GameFixWord |= FIX_NO_SOUND_CPU;
        if (LoTitle(T_MARVELOUS2) || LoTitle(T_MARVELOUS) || LoTitle(T_MIGHTY))
            BSXLoadPsram();
        bool patched = false;
        if (LoTitle(T_BS_ZELDA)) {
            Write(0x97A, {0x99});
            BSXLoadTitlePsram();
            patched = true;
        }
        if (LoTitle(T_MARIO_USA))
            BsxPsramSourceByte = BSX_PSRAM_TEMPLATE;
        return patched;
    }
    if (!Memory.IsHiRom)
        return false;
    if (ZeldaFirstTitle()) {
        ZeldaPart(0x5C20D);
        return true;
    }
    if (ZeldaSecondTitle()) {
        ZeldaPart(0x5C240);
        return true;
    }
    if (HiTitle(T_SJ_LOVERS2))
        return true;
    if (HiTitle(T_SHIREN)) {
        ReplaceBiosCalls();
        return true;
    }
    return false;
}

void BSXFixRomHeader(uint16 checksum, bool patched)
{
    uint8 *h = Rom() + (Memory.IsHiRom ? 0xFFC0 : 0x7FC0);
    // Bit 5 of header byte 0x19 decides: 0x20 gives 0x0F, 0x00 gives 0xFF. This and the next
    // header bytes are written whether or not the image was patched.
    h[0x10] = (h[0x19] & 0x20) ? 0x0F : 0xFF;
    h[0x11] = 0;
    h[0x15] = 0;
    h[0x16] = 0xA0;
    if (SharedSaveHeader())
        h[0x1A] = 0x33;
    // Compared with the pair as identification read it, before any patch.
    const uint32 sum = Memory.RomChecksum, complement = Memory.RomComplementChecksum;
    // The sum is taken in 32 bits, so only an exact 0xFFFF passes: 0x49B2 with 0xB64D does. Such a
    // pair is still replaced when the checksum handed in differs from the stored one.
    if (patched && (sum + complement != 0xFFFF || sum != checksum)) {
        WriteLe16(h + 0x1E, checksum);
        WriteLe16(h + 0x1C, (uint16)(0xFFFF - checksum));
    }
}

void BSXLoadPsram()
{
    // Clearing first leaves zeros behind a short file and no remains of an earlier title when the
    // file is missing. In that case the source byte also keeps its value.
    std::memset(Memory.SatellitePsramFileBuffer, 0, PSRAM_SIZE);
    if (BSXReadSaveFolderFile("bsxpsrm/PSRAM.PSR", Memory.SatellitePsramFileBuffer, PSRAM_SIZE) >= 0)
        BsxPsramSourceByte = BSX_PSRAM_FILE;
}

// Tries the episode's PSRAM image first, or the general one for an unknown episode. Failing that,
// the template goes to the second megabyte of the image and its first 512 KB to the PSRAM.
void BSXLoadTitlePsram()
{
    const int episode = ZeldaEpisode();
    char name[40];
    if (episode)
        EpisodeFile(name, sizeof name, episode, ".PSR");
    else
        std::snprintf(name, sizeof name, "bsxpsrm/PSRAM.PSR");
    std::memset(Memory.SatellitePsramBuffer, 0, PSRAM_SIZE);
    if (BSXReadSaveFolderFile(name, Memory.SatellitePsramBuffer, PSRAM_SIZE) >= 0) {
        BsxPsramSourceByte = BSX_PSRAM_TITLE;
        return;
    }
    ReadEpisodeTemplate(episode, true);
    std::memcpy(Rom() + 0x100000, Memory.SatelliteImageBuffer, IMAGE_BUFFER_SIZE);
    std::memcpy(Memory.SatellitePsramBuffer, Memory.SatelliteImageBuffer, PSRAM_SIZE);
    // Has to come before BSXLoadPsram, which replaces it with BSX_PSRAM_FILE if "PSRAM.PSR" is
    // read.
    BsxPsramSourceByte = BSX_PSRAM_TEMPLATE;
    BSXLoadPsram();
}

void BSXLoadBios()
{
    BSXReadSaveFolderFile("BIOS/BSXBIOS.BIN", Memory.SatelliteImageBuffer, IMAGE_BUFFER_SIZE);
    // The second megabyte becomes a copy of the first as it stands now, including patches already
    // made.
    std::memcpy(Rom() + 0x100000, Rom(), 0x100000);
}

void BSXMapBiosBanks()
{
    uint32 to;
    if (HiBroadcast())
        to = 0x398000;
    else if (LoBroadcast())
        to = 0x300000;
    else
        return;
    const uint32 step = HiBroadcast() ? 0x10000 : 0x8000;
    // Seven 32 KB blocks, BIOS offsets 0x48000 to 0x7FFFF, go into the image. Block 1 comes from
    // 0x50000 and lands at 0x3A8000 in the high layout, filling upper bank halves, or at 0x308000
    // in the low layout, where the blocks are adjacent.
    for (uint32 k = 0; k < 7; k++)
        std::memcpy(Rom() + to + k * step, Memory.SatelliteImageBuffer + 0x48000 + k * 0x8000, 0x8000);
}

// Unlike BSXLoadTitlePsram, this puts the PSRAM contents into the image at 0x200000 and leaves the
// PSRAM itself and the source byte alone. With the episode's own file the second megabyte is not
// touched.
void BSXLoadEpisodePsram()
{
    const int episode = ZeldaEpisode();
    std::memset(Memory.SatellitePsramFileBuffer, 0, PSRAM_SIZE);
    if (episode) {
        char name[40];
        EpisodeFile(name, sizeof name, episode, ".PSR");
        if (BSXReadSaveFolderFile(name, Memory.SatellitePsramFileBuffer, PSRAM_SIZE) >= 0) {
            std::memcpy(Rom() + 0x200000, Memory.SatellitePsramFileBuffer, PSRAM_SIZE);
            return;
        }
    }
    ReadEpisodeTemplate(episode, false);
    // Whatever the buffer holds: the BIOS image when no template was read.
    std::memcpy(Rom() + 0x100000, Memory.SatelliteImageBuffer, IMAGE_BUFFER_SIZE);
    std::memcpy(Rom() + 0x200000, Memory.SatelliteImageBuffer, PSRAM_SIZE);
}

const char *BSXSaveFileName()
{
    // The order of the tests matters: both magazine tests come before the shared-save test, so a
    // magazine gets its name whatever that test would say.
    if (Memory.CalculatedSize <= 0x80000 && IsSharedSaveMagazine(0xFFC0))
        return "BSM_4M.BSX";
    if (Rom()[0xD0D6] == 0x89)
        return "BSM_8M.BSX";
    if (!SharedSaveHeader())
        return "BSXSRAM.BSX";
    for (const SaveFileRow &row : SAVE_FILES)
        if (row.Hi ? HiTitle(*row.Title) : LoTitle(*row.Title))
            return row.Name;
    // Reached by titles with the shared-save header that have no row in the table.
    return "BSL_SRAM.BSX";
}
