// A portable SuperFX core over memories of its own: a register space, two
// banks of GSU RAM and an image buffer whose chip view (64 KiB windows from
// offset 2 MiB) holds the test's code. The core's globals are restored after
// each test.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "superfx.h"

// "3d 51 00" -> bytes.
inline std::vector<uint8> HexBytes(const char *text)
{
    std::vector<uint8> out;
    unsigned v = 0;
    int n = 0;
    while (std::sscanf(text, " %2x%n", &v, &n) == 1) {
        out.push_back((uint8)v);
        text += n;
    }
    return out;
}

class FxTest : public ::testing::Test {
protected:
    static constexpr uint16 CODE_START = 0x8000;
    static constexpr uint32 ROM_VIEW = 0x200000;

    std::vector<uint8> Registers = std::vector<uint8>(FX_REGISTER_SPACE_SIZE);
    std::vector<uint8> Ram = std::vector<uint8>(0x10000 * 2);
    std::vector<uint8> Rom = std::vector<uint8>(FX_ROM_BUFFER_MIN);
    FxInitRecord Init{};

    void SetUp() override
    {
        SavedState = Fx;
        SavedTable = FxOpcodeTable;
        Init = FxInitRecord{0, Registers.data(), 2, Ram.data(), FX_MAX_ROM_BANKS, Rom.data()};
        fx_reset(&Init);
    }
    void TearDown() override
    {
        Fx = SavedState;
        FxOpcodeTable = SavedTable;
    }

    // Bytes at `at` in bank 0 (the chip's view of the image).
    void Code(const std::vector<uint8> &bytes, uint16 at = CODE_START)
    {
        for (size_t i = 0; i < bytes.size(); i++)
            Rom[ROM_VIEW + (uint16)(at + i)] = bytes[i];
    }
    static std::vector<uint8> Hex(const char *text) { return HexBytes(text); }

    void SetReg(uint32 n, uint16 v) { WriteLe16(&Registers[2 * n], v); }
    uint16 Reg(uint32 n) const { return ReadLe16(&Registers[2 * n]); }
    void SetSfr(uint16 v) { WriteLe16(&Registers[FX_REG_SFR], v); }
    uint16 Sfr() const { return ReadLe16(&Registers[FX_REG_SFR]); }
    uint8 &Scmr() { return Registers[FX_REG_SCMR]; }

    // Starts the chip at pc (GO set, ROM and RAM given to it) for a budget.
    int32 Start(uint16 pc, int32 budget = 1000, uint16 flags = 0)
    {
        SetReg(15, pc);
        SetSfr((uint16)(flags | FX_SFR_GO));
        Scmr() |= FX_SCMR_RON | FX_SCMR_RAN;
        return fx_execute(budget);
    }
    // Runs `text` from CODE_START to the STOP appended to it.
    int32 Run(const char *text, uint16 flags = 0, int32 budget = 1000)
    {
        std::vector<uint8> bytes = Hex(text);
        bytes.push_back(0x00);
        bytes.push_back(0x01);
        Code(bytes);
        return Start(CODE_START, budget, flags);
    }

private:
    FxState SavedState{};
    std::array<FxOp, 1024> SavedTable{};
};
