// Cartridge identification: header, chips, map builder, save RAM, region,
// checksum, CRC-32 keys, name lookup and the load line.
#include <cstdio>
#include <cstring>
#include <zlib.h>

#include "apu.h"
#include "bsx.h"
#include "dspchip.h"
#include "seta.h"
#include "cpu.h"
#include "gamefix.h"
#include "memmap.h"
#include "romname.h"
#include "romtitles.h"
#include "settings.h"
#include "superfx.h"
#include "frontend.h"

uint32 Crc32Update(uint32 crc, const uint8 *data, uint32 size)
{
    return (uint32)crc32(crc, data, size);
}

namespace {

TAMRIKOV_INLINE uint8 High(uint8 v) { return v >> 4; }
TAMRIKOV_INLINE uint8 Low(uint8 v) { return v & 0x0F; }

// CRC-32 of length bytes from offset, kept inside the image buffer.
uint32 ImageCrc(uint32 offset, uint32 length)
{
    if (offset >= MAX_ROM_SIZE)
        return Crc32Update(0, nullptr, 0);
    if (length > MAX_ROM_SIZE - offset)
        length = MAX_ROM_SIZE - offset;
    return Crc32Update(0, Memory.Rom + offset, length);
}

uint32 ByteSum(uint32 from, uint32 to)  // [from, to)
{
    uint32 sum = 0;
    for (uint32 i = from; i < to; i++)
        sum += Memory.Rom[i];
    return sum;
}

void ReadHeader(uint32 base)
{
    CMemory &m = Memory;
    const uint8 *h = m.Rom + base;
    std::memcpy(m.RomName, h, 22);
    m.RomName[22] = 0;
    m.MapMode = h[0x15];
    m.RomType = h[0x16];
    m.RomSizeCode = h[0x17];
    m.RomChecksum = ReadLe16(h + 0x1E);
    m.RomComplementChecksum = ReadLe16(h + 0x1C);
    m.RomRegion = h[0x19];
    std::memcpy(m.GameCode, h - 0x0E, 4);
    m.GameCode[4] = 0;
    std::memcpy(m.MakerCode, h - 0x10, 2);
    m.MakerCode[2] = 0;
}

void ClearChipFlags()
{
    SettingsRecord &s = Settings;
    s.DSPPresent = s.SuperFXPresent = s.SA1Present = s.C4Present = s.SDD1Present = 0;
    s.SRTCPresent = s.SPC7110Present = s.SPC7110RtcPresent = s.OBC1Present = 0;
    s.SetaChip = s.TwoSlotCartridge = s.SatelliteSharedSramTitle = s.SameGameAddOn = 0;
    s.SatellitePresent = 0;
    ExtraSettings.SatelliteBiosTitle = ExtraSettings.SatelliteMonth = ExtraSettings.SatelliteDay = 0;
    s.NormalSnap = ExtraSettings.NormalSnap;
}

void ClearDspC4Sdd1()
{
    Settings.DSPPresent = Settings.C4Present = Settings.SDD1Present = 0;
}

void SetaChips()
{
    CMemory &m = Memory;
    m.RomType = m.Rom[0x7FD6];
    if (High(m.RomType) == 0xF && Low(m.Rom[0x7FD5]) != 5) {
        m.SaveRamSizeCode = 2;
        SRAMInitialValue = 0;
        if (Low(m.RomType) == 6) {
            if (m.Rom[0x7FD7] == 9) {
                Settings.SetaChip = 2;
                SetaWriteHandler = ST011Write;
                SetaReadHandler = ST011Read;
            } else {
                Settings.SetaChip = 1;
                SetaWriteHandler = ST010Write;
                SetaReadHandler = ST010Read;
            }
        } else {
            Settings.SetaChip = 3;
        }
    }
    if (RomHas(0x7FC0, TITLE_BS_ZELDA, 8) || RomHas(0x7FC0, TITLE_BS_MARVELOUS, 9) ||
        RomHas(0x7FC0, TITLE_BS_MARVELOUS2, 10) || RomHas(0x7FC0, TITLE_BS_ZELDA_ANCIENT, 14) ||
        RomHas(0x7FC0, TITLE_BS_MIGHTY, 11))
        Settings.SetaChip = 0;
}

// Satellite broadcast header at base; the map is built here or, under the
// satellite BIOS, by the add-on's reset.
void SatelliteCartridge(uint32 base)
{
    CMemory &m = Memory;
    m.SaveRamSizeCode = m.Rom[base + 0x18];
    ReadHeader(base);
    ExtraSettings.SatelliteMonth = m.RomType >> 4;
    ExtraSettings.SatelliteDay = m.RomSizeCode >> 3;
    ClearDspC4Sdd1();
    if (m.IsHiRom) {
        if ((m.CalculatedSize <= 0x80000 && IsSharedSaveMagazine(0xFFC0)) || m.Rom[0xD0D6] == 0x89 ||
            !(m.Rom[0xFFD9] & 0x10))
            Settings.SatelliteSharedSramTitle = 1;
    } else if (m.IsLoRom && !(m.Rom[0x7FD9] & 0x10)) {
        Settings.SatelliteSharedSramTitle = 1;
    }
    if (ExtraSettings.SatelliteMonth > 12)
        ExtraSettings.SatelliteMonth = 0;
    if (ExtraSettings.SatelliteDay > 31)
        ExtraSettings.SatelliteDay = 0;
    if (ExtraSettings.BsxMode == 0 && m.RomChecksum + m.RomComplementChecksum == 0xFFFF &&
        !RomHas(0x7FC0, "BS DRAGON QUEST", 15) && !RomHas(0x7FC0, TITLE_BS_MARIO, 15) && BSXInit()) {
        // The add-on's reset builds the map.
        ExtraSettings.SatelliteBiosTitle = 1;
        m.SaveRamSizeCode = 5;
        Settings.SatelliteBiosBoot = 1;
        return;
    }
    if (m.IsHiRom)
        m.MapSatelliteHiRom();
    else
        m.MapSatelliteLoRom();
    Settings.SatellitePresent = 0;
}

TAMRIKOV_INLINE uint8 ModeWithoutSpeed() { return Memory.MapMode & ~0x10; }

void HiRomCartridge(bool extensionFirst)
{
    CMemory &m = Memory;
    m.SaveRamSizeCode = m.Rom[0xFFD8];
    ReadHeader(0xFFC0);
    if (Low(m.MapMode) == 0xA && High(m.RomType) == 0xF) {
        Settings.SPC7110Present = 1;
        if (Low(m.RomType) == 9)
            Settings.SPC7110RtcPresent = 1;
    }
    if (High(m.RomType) == 0 && Low(m.RomType) >= 3)
        Settings.DSPPresent = 1;
    if (High(m.RomType) == 4)
        Settings.SDD1Present = 1;
    const uint8 mode = ModeWithoutSpeed();
    if (Settings.SPC7110Present) {
        Settings.NormalSnap = 1;
        Settings.DSPPresent = Settings.SA1Present = Settings.C4Present = Settings.SDD1Present = 0;
        m.MapSpc7110();
    } else if (mode == 0x25) {
        m.MapExtendedHiRom(extensionFirst);
    } else if (mode == 0x22 && std::memcmp(m.RomName, "Super Street Fighter", 20) != 0) {
        m.MapMode22();
    } else if (RomHas(0x20FFC0, TITLE_SAMEGAME_ROM, 16) || RomHas(0x20FFC0, TITLE_SAMEGAME_TENGAI, 16)) {
        Settings.SameGameAddOn = 1;
        m.MapSameGame();
    } else {
        m.MapHiRom();
    }
}

void Sa1Cartridge(bool mirrored)
{
    Settings.NormalSnap = 1;
    Settings.SA1Present = 1;
    ClearDspC4Sdd1();
    if (mirrored)
        Memory.MapSa1Mirrored();
    else
        Memory.MapSa1();
}

void LoRomCartridge(bool extensionFirst)
{
    CMemory &m = Memory;
    m.IsHiRom = 0;
    // Seta cartridges keep the 2 KiB save RAM their chip test chose.
    if (Settings.SetaChip == 0)
        m.SaveRamSizeCode = m.Rom[0x7FD8];
    ReadHeader(0x7FC0);
    if (High(m.RomType) == 1)
        Settings.SuperFXPresent = 1;
    if (m.RomType == 0x25)
        Settings.OBC1Present = 1;
    if (High(m.RomType) == 0 && Low(m.RomType) >= 3)
        Settings.DSPPresent = 1;
    if (High(m.RomType) == 4)
        Settings.SDD1Present = 1;
    if (High(m.RomType) == 0xF &&
        (std::memcmp(m.RomName, "MEGAMAN X", 9) == 0 || std::memcmp(m.RomName, "ROCKMAN X", 9) == 0))
        Settings.C4Present = 1;

    const uint8 mode = ModeWithoutSpeed();
    if (Settings.SetaChip == 1 || Settings.SetaChip == 2) {
        m.MapSetaDsp();
    } else if (Settings.SuperFXPresent) {
        Settings.NormalSnap = 1;
        m.MapSuperFX();
        Settings.MultiPlayer5Allowed = 0;
        Settings.DSPPresent = Settings.SA1Present = Settings.C4Present = Settings.SDD1Present = 0;
    } else if (RomHas(0x7FC0, "SFC SDGUNDAMGNEXT", 17) || RomHas(0x7FC0, "Bass Fishing No.1", 17)) {
        Sa1Cartridge(true);
    } else if (mode == 0x23 && Low(m.RomType) >= 2 && High(m.RomType) == 3) {
        Sa1Cartridge(false);
    } else if (mode == 0x25) {
        m.MapExtendedHiRom(extensionFirst);
    } else if (m.LargeImageLayout != 0) {
        m.MapLargeLoRom(extensionFirst);
    } else if (m.Rom[0x7FD6] == 0xE5) {
        Settings.MultiPlayer5Allowed = Settings.MouseAllowed = Settings.SuperScopeAllowed = 0;
        ClearDspC4Sdd1();
        // The add-on's own BIOS cartridge needs its memory controller, whose
        // reset builds the map.
        if (RomHas(0x7FC0, TITLE_SATELLITE_BIOS, 21) && BSXInit()) {
            m.SaveRamSizeCode = 5;
            Settings.SatelliteBiosBoot = 1;
        } else {
            m.MapSatelliteBios();
        }
    } else if (RomHas(0x7FC0, "SOUND NOVEL-TCOOL", 17) || RomHas(0x7FC0, "DERBY STALLION 96", 17)) {
        m.MapSramBanksSplit();
        Settings.DSPPresent = 0;
    } else if (RomHas(0x7FC0, "THOROUGHBRED BREEDER3", 21) || RomHas(0x7FC0, "RPG-TCOOL 2", 11)) {
        m.MapSramBanks();
        Settings.DSPPresent = 0;
    } else if (RomHas(0x7FC0, "DEZAEMON  ", 10)) {
        Settings.DSPPresent = 0;
        m.MapSramBanksLoRom();
    } else if (RomHas(0x7FC0, "ROCKMAN X  ", 11) || RomHas(0x7FC0, "MEGAMAN X  ", 11) ||
               RomHas(0x7FC0, "demon's blazon", 14) || RomHas(0x7FC0, "demon's crest", 13)) {
        ClearDspC4Sdd1();
        m.MapLoRomAllBanks();
    } else if (mode == 0x22 && std::memcmp(m.RomName, "Super Street Fighter", 20) != 0) {
        m.MapMode22();
    } else {
        m.MapLoRom();
    }
}

// A zero last title byte marks the broadcast header form only when one of
// the two headers passes the broadcast header test: homebrew and test
// programs often leave the whole title zero and are ordinary cartridges.
bool BroadcastHeaderAccepted()
{
    return BSXIsBsHeader(Memory.Rom + 0x7FC0) == 1 || BSXIsBsHeader(Memory.Rom + 0xFFC0) == 1;
}

TAMRIKOV_INLINE bool HiRomBroadcastHeader(bool accepted)
{
    return accepted && Memory.IsHiRom && Memory.Rom[0xFFD4] == 0;
}
TAMRIKOV_INLINE bool LoRomBroadcastHeader(bool accepted)
{
    return accepted && Memory.IsLoRom && Memory.Rom[0x7FD4] == 0;
}

// The name lookup with the over-dump search over shorter prefixes.
void LookupName(uint32 checksum)
{
    CMemory &m = Memory;
    uint32 wholeCrc = ImageCrc(m.AddOnImageOffset, m.CalculatedSize);
    if (Settings.SameGameAddOn && m.AddOnImageOffset)
        wholeCrc = ImageCrc(m.AddOnImageOffset, 0x80000);
    RomNameInfo.Crc32 = wholeCrc;
    RomNameInfo.ChecksumValid =
        m.RomChecksum + m.RomComplementChecksum == 0xFFFF && checksum == m.RomChecksum;
    LookupRomName(RomNameInfo.Crc32);
    if (RomNameInfo.Found || ExtraSettings.SatelliteTitle || ExtraSettings.SatelliteBiosTitle ||
        Settings.SameGameAddOn)
        return;

    static constexpr uint32 CHAIN[][2] = {
        {0x400000, 0x300000}, {0x300000, 0x280000}, {0x280000, 0x200000}, {0x200000, 0x180000},
        {0x180000, 0x140000}, {0x140000, 0x100000}, {0x100000, 0xC0000},  {0xC0000, 0x80000},
        {0x80000, 0x40000},
    };
    uint32 current = m.CalculatedSize;
    for (const auto &link : CHAIN) {
        if (RomNameInfo.Found || current != link[0])
            continue;
        RomNameInfo.Crc32 = ImageCrc(m.AddOnImageOffset, link[1]);
        LookupRomName(RomNameInfo.Crc32);
        current = link[1];
    }
    if (RomNameInfo.Found) {
        std::snprintf(RomNameInfo.Tag, sizeof RomNameInfo.Tag, "(OverDump / %dM->%dM)",
                      (int)(m.CalculatedSize / 0x20000), (int)(current / 0x20000));
        RomNameInfo.Crc32 = wholeCrc;
        return;
    }
    RomNameInfo.Crc32 = wholeCrc;
    LookupRomName(RomNameInfo.Crc32);
}

void TrimTitle()
{
    char *name = Memory.RomName;
    name[22] = 0;
    size_t n = std::strlen(name);
    if (n == 0)
        return;
    name[--n] = 0;
    while (n > 0 && name[n - 1] == ' ')
        name[--n] = 0;
}

// Mask of a save-RAM size code, limited to the 512 KiB buffer.
uint32 SaveRamMaskFor(uint32 code)
{
    if (code == 0)
        return 0;
    if (code > 9)
        return SAVE_RAM_SIZE - 1;
    return (1u << (code + 10)) - 1;
}

void ShowLoadLine(uint32 checksum)
{
    CMemory &m = Memory;
    if (ExtraSettings.SkipRomLoadInfo) {
        CoreMessageText[0] = 0;
    } else {
        const bool ok = m.RomChecksum + m.RomComplementChecksum == 0xFFFF && checksum == m.RomChecksum;
        // The texts below use separate buffers, so all can be formatted at once.
        const char *mapType = m.MapTypeText();
        const char *romSize = m.RomSizeText();
        const char *chips = m.ChipText();
        const char *mapMode = m.MapModeText();
        const char *video = m.VideoSystemText();
        const char *sram = m.SaveRamSizeText();
        // The line is cut to the message buffer on purpose when the names are long.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
#endif
        std::snprintf(CoreMessageText, CORE_MESSAGE_TEXT_SIZE,
                      "\"%s\" \"%s\" [%s] %s, %s, Type: %s, Mode: %s, TV: %s, S-RAM: %s, ROMId: %s "
                      "Company: %2.2s CRC32: %08X",
                      RomNameInfo.EnglishName, m.RomName, ok ? "sum ok" : "sum ng", mapType, romSize,
                      chips, mapMode, video, sram, m.GameCode, m.MakerCode, (unsigned)m.ImageCrc32);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
    ShowCoreMessage(3, 0, CoreMessageText);
}

} // namespace

void CMemory::IdentifyCartridge(bool extensionFirst)
{
    FxInit.RomBanks = CalculatedSize / 0x8000;
    Settings.MultiPlayer5Allowed = Settings.SnesMultiPlayer5;
    Settings.MouseAllowed = Settings.SnesMouse;
    Settings.SuperScopeAllowed = Settings.SnesSuperScope;
    Settings.JustifierAllowed = Settings.SnesJustifier;
    ClearChipFlags();
    BsxRefusal = nullptr;
    std::memset(BlockIsWorkRam, 0, sizeof BlockIsWorkRam);
    std::memset(BlockIsRom, 0, sizeof BlockIsRom);
    FxSaveRam = SaveRam;
    FxInit.Ram = SaveRam;
    // A new cartridge starts the fast SuperFX core's state afresh; a console
    // reset keeps it.
    SuperFXPowerOn();
    std::memset(GameCode, 0, sizeof GameCode);
    std::memset(MakerCode, 0, sizeof MakerCode);

    if (IsLoRom)
        SetaChips();
    const bool broadcast = BroadcastHeaderAccepted();

    if (IsTwoSlotBios()) {
        Settings.TwoSlotCartridge = 1;
        IsHiRom = 0;
        ReadHeader(0x7FC0);
        if (TwoSlotState.TwoSlotLoadMode == 4) {
            SaveRamSizeCode = (uint8)TwoSlotState.SlotASramCode;
            MapTwoSlot();
        } else {
            SaveRamSizeCode = 3;
            MapTwoSlotBiosOnly();
        }
    } else if (HiRomBroadcastHeader(broadcast)) {
        SatelliteCartridge(0xFFC0);
    } else if (LoRomBroadcastHeader(broadcast) && Settings.SetaChip == 0 && !RomHas(0x7FC0, "HITOMI3", 7)) {
        IsHiRom = 0;
        SatelliteCartridge(0x7FC0);
    } else if (IsHiRom) {
        HiRomCartridge(extensionFirst);
    } else {
        LoRomCartridge(extensionFirst);
    }

    const uint32 checksum = ComputeChecksum();

    if (Settings.ForceNTSC)
        Settings.IsPal = 0;
    else if (Settings.ForcePAL)
        Settings.IsPal = 1;
    else
        Settings.IsPal = Rom[IsHiRom ? 0xFFD9 : 0x7FD9] > 1;
    if ((IsHiRom && Rom[0xFFD9] == 0x0D) || (IsLoRom && Rom[0x7FD9] == 0x0D && Settings.SetaChip == 0) ||
        Settings.TwoSlotCartridge)
        Settings.IsPal = 0;

    if (RomHas(0x7FC0, "HITOMI3", 7))
        SaveRamSizeCode = 3;
    if (HiRomBroadcastHeader(broadcast)) {
        SaveRamSizeCode = (Rom[0xD0D6] == 0x89 && !Settings.SatellitePresent) ? 0 : 5;
    } else if (LoRomBroadcastHeader(broadcast)) {
        SaveRamSizeCode = RomHas(0x7FC0, TITLE_PRO_MAHJONG, 14) ? 3 : 5;
    }

    if (HiRomBroadcastHeader(broadcast) ||
        (LoRomBroadcastHeader(broadcast) && Settings.SetaChip == 0 && !Settings.TwoSlotCartridge)) {
        Settings.IsPal = 0;
        ExtraSettings.SatelliteTitle = ExtraSettings.SatelliteBiosTitle ? 0 : 1;
    } else {
        ExtraSettings.SatelliteTitle = 0;
    }

    ImageCrc32 = Settings.TwoSlotCartridge ? ImageCrc(0, 0x40000) : ImageCrc(0, CalculatedSize);
    LookupName(checksum);

    ExtraSettings.SpeedChangeOn = 0;
    if (Settings.IsPal) {
        Settings.FrameTimeMs = Settings.PALtiming;
        RomFramesPerSecond = 50;
    } else {
        Settings.FrameTimeMs = Settings.NTSCtiming;
        RomFramesPerSecond = 60;
    }

    TrimTitle();

    if (Settings.SuperFXPresent) {
        SaveRamMask = 0xFFFF;
        SaveRamSizeCode = 16;
    } else {
        SaveRamMask = SaveRamMaskFor(SaveRamSizeCode);
    }

    SoundCpuState.CycleUnit = DEFAULT_SOUND_CYCLE_UNIT;
    Settings.IdleLoopSkipEnabled = Settings.IdleLoopSkipSetting;
    DSPInitForCartridge();
    DSPWriteHandler = DSP1Write;
    DSPReadHandler = DSP1Read;
    SetBlockCycles();
    ApplyGameFixes();
    // A per-game rule may have changed the size code.
    if (!Settings.SuperFXPresent)
        SaveRamMask = SaveRamMask & (SAVE_RAM_SIZE - 1);

    if (Rom[IsHiRom ? 0xFFDA : 0x7FDA] != 0x33)
        std::memcpy(GameCode, "----", 5);
    CalculatedChecksum = checksum;
    ShowLoadLine(checksum);
    if (BsxRefusal)
        ShowCoreMessage(3, 0, BsxRefusal);
}

uint32 CMemory::ComputeChecksum()
{
    const uint32 s = CalculatedSize > MAX_ROM_SIZE ? MAX_ROM_SIZE : CalculatedSize;
    if (Low(MapMode) == 0xA && High(RomType) == 0xF) {
        uint32 sum = ByteSum(0, s);
        if (s == 0x300000)
            sum *= 2;
        return sum & 0xFFFF;
    }
    uint32 p = 1;
    if (s < 2)
        p = s ? 1 : 0;
    else
        while (p * 2 <= s)
            p *= 2;
    const uint32 r = s - p;
    uint32 a, b;
    if (std::memcmp(GameCode, "ATV", 3) == 0 || std::memcmp(GameCode, "AE6J", 4) == 0 ||
        std::memcmp(GameCode, "AZQJ", 4) == 0 || std::memcmp(GameCode, "AZRJ", 4) == 0) {
        a = ByteSum(r, r + p);
        b = ByteSum(0, r);
    } else {
        a = ByteSum(0, p);
        uint32 skip = 0;
        if (IsHiRom && Rom[0xFFD4] == 0 && Settings.SetaChip == 0)
            skip = 0xFFB0;
        else if (IsLoRom && Rom[0x7FD4] == 0 && Settings.SetaChip == 0)
            skip = 0x7FB0;
        if (skip && skip + 0x30 <= p)
            a -= ByteSum(skip, skip + 0x30);
        b = ByteSum(p, p + r);
    }
    if (r != 0)
        a += b * (p / r);
    return a & 0xFFFF;
}
