// The cheat list and its ".cht" file.
#include "cheats.h"

#include <cstdio>

#include "cpu.h"
#include "memmap.h"
#include "settings.h"

CheatDataRecord CheatData;

namespace {

// A block that maps memory directly is patched in place at no cycle cost
// (a ROM address thus patches the loaded image); special blocks go through
// the bus with the effects of an ordinary access.
uint8 *DirectLocation(uint32 address) {
    uint8 *entry = Memory.ReadMap[(address & 0xFFFFFF) >> 12];
    if ((uintptr_t)entry < BLOCK_KIND_COUNT)
        return nullptr;
    return entry + (address & 0xFFFF);
}

uint8 ReadCheatByte(uint32 address) {
    if (uint8 *p = DirectLocation(address))
        return *p;
    return BusReadByte(address & 0xFFFFFF);
}

void WriteCheatByte(uint32 address, uint8 value) {
    if (uint8 *p = DirectLocation(address))
        *p = value;
    else
        BusWriteByte(value, address & 0xFFFFFF);
    // The write may break the wait an idle loop was detected on.
    CpuState.WaitAddress = nullptr;
}

enum : uint8 { CHEAT_FLAG_DISABLED = 0x04, CHEAT_FLAG_SAVED_VALID = 0x08 };

}  // namespace

void InitCheatData() {
    CheatData.WorkRam = Memory.WorkRam;
    CheatData.SaveRam = Memory.SaveRam;
    CheatData.RegisterMirror = Memory.RegisterMirror;
}

void ApplyCheat(uint32 index) {
    if (index >= MAX_CHEATS)
        return;
    CheatEntry &c = CheatData.Cheats[index];
    if (!c.SavedValid)
        c.SavedByte = ReadCheatByte(c.Address);
    WriteCheatByte(c.Address, c.Value);
    c.SavedValid = 1;
}

void ApplyCheats() {
    if (!Settings.ApplyCheats)
        return;
    for (uint32 i = 0; i < CheatData.Count && i < MAX_CHEATS; i++)
        if (CheatData.Cheats[i].Enabled)
            ApplyCheat(i);
}

void RemoveCheatEffect(uint32 index) {
    if (index >= MAX_CHEATS)
        return;
    const CheatEntry &c = CheatData.Cheats[index];
    if (c.SavedValid)
        WriteCheatByte(c.Address, c.SavedByte);
}

void AddCheat(bool readByte, uint32 address, uint8 value) {
    if (CheatData.Count >= MAX_CHEATS)
        return;
    CheatEntry &c = CheatData.Cheats[CheatData.Count];
    c.Address = address & 0xFFFFFF;
    c.Value = value;
    c.Enabled = 1;
    if (readByte) {
        c.SavedByte = ReadCheatByte(c.Address);
        c.SavedValid = 1;
    }
    CheatData.Count++;
}

void EnableCheat(uint32 index) {
    if (index < CheatData.Count && !CheatData.Cheats[index].Enabled) {
        CheatData.Cheats[index].Enabled = 1;
        ApplyCheat(index);
    }
}

void DisableCheat(uint32 index) {
    if (index < CheatData.Count && CheatData.Cheats[index].Enabled) {
        RemoveCheatEffect(index);
        CheatData.Cheats[index].Enabled = 0;
    }
}

void DeleteCheat(uint32 index) {
    if (index >= CheatData.Count)
        return;
    if (CheatData.Cheats[index].Enabled)
        RemoveCheatEffect(index);
    memmove(&CheatData.Cheats[index], &CheatData.Cheats[index + 1],
            (CheatData.Count - index - 1) * sizeof(CheatEntry));
    CheatData.Count--;
}

void RemoveAllCheatEffects() {
    for (uint32 i = 0; i < CheatData.Count && i < MAX_CHEATS; i++)
        if (CheatData.Cheats[i].Enabled)
            RemoveCheatEffect(i);
}

void DeleteAllCheats() {
    RemoveAllCheatEffects();
    CheatData.Count = 0;
}

int LoadCheatFile(const char *path) {
    CheatData.Count = 0;
    FILE *f = path ? fopen(path, "rb") : nullptr;
    if (!f)
        return 0;
    uint8 record[CHEAT_RECORD_SIZE];
    while (CheatData.Count < MAX_CHEATS && fread(record, 1, sizeof record, f) == sizeof record) {
        CheatEntry &c = CheatData.Cheats[CheatData.Count++];
        c.Enabled = !(record[0] & CHEAT_FLAG_DISABLED);
        c.SavedValid = (record[0] & CHEAT_FLAG_SAVED_VALID) != 0;
        c.Value = record[1];
        c.Address = record[2] | (record[3] << 8) | ((uint32)record[4] << 16);
        c.SavedByte = record[5];
        memcpy(c.Name, record + 8, 20);
        c.Name[20] = 0;
    }
    fclose(f);
    return 1;
}

int SaveCheatFile(const char *path) {
    if (!path)
        return 0;
    if (CheatData.Count == 0) {
        remove(path);
        return 1;
    }
    FILE *f = fopen(path, "wb");
    if (!f)
        return 0;
    for (uint32 i = 0; i < CheatData.Count && i < MAX_CHEATS; i++) {
        const CheatEntry &c = CheatData.Cheats[i];
        uint8 record[CHEAT_RECORD_SIZE] = {};
        if (i == 0) {
            record[6] = 254;
            record[7] = 252;
        }
        record[0] = (uint8)((c.Enabled ? 0 : CHEAT_FLAG_DISABLED) | (c.SavedValid ? CHEAT_FLAG_SAVED_VALID : 0));
        record[1] = c.Value;
        record[2] = (uint8)c.Address;
        record[3] = (uint8)(c.Address >> 8);
        record[4] = (uint8)(c.Address >> 16);
        record[5] = c.SavedByte;
        strncpy((char *)record + 8, c.Name, 19);
        if (fwrite(record, 1, sizeof record, f) != sizeof record) {
            fclose(f);
            return 0;
        }
    }
    return fclose(f) == 0 ? 1 : 0;
}
