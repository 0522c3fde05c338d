// The code tests' fixture: the core's memories with a cartridge image made
// in place (a header title, its country byte and the layout flags), every
// code, renderer and movie global kept, and the memories put back after.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codelist.h"
#include "codes.h"
#include "frame_harness.h"
#include "gfx.h"
#include "keep_globals.h"
#include "memmap.h"
#include "movie.h"
#include "settings.h"

class CodesFixture : public ::testing::Test {
protected:
    // The core starts before anything is kept, so what is put back is the
    // started core's state.
    bool Started = (StartCoreOnce(), true);
    KeepGlobals Kept{Keep(CodeState),          Keep(UserCodeState),        Keep(UserCodeSets),
                     Keep(Renderer.Message),   Keep(Memory.IsLoRom),       Keep(Memory.IsHiRom),
                     Keep(Memory.CalculatedSize), Keep(Memory.AddOnImageOffset), Keep(Settings),
                     Keep(MovieState),         Keep(CoreMessageText)};

    CodesFixture() {
        SavedWorkRam.assign(Memory.WorkRam, Memory.WorkRam + WORK_RAM_SIZE);
        SavedImage.assign(Memory.Rom, Memory.Rom + MAX_ROM_SIZE);
        SavedSaveRam.assign(Memory.SaveRam, Memory.SaveRam + SAVE_RAM_SIZE);
        SavedMirror.assign(Memory.RegisterMirror, Memory.RegisterMirror + REGISTER_MIRROR_SIZE);
    }

    ~CodesFixture() override {
        std::memcpy(Memory.WorkRam, SavedWorkRam.data(), WORK_RAM_SIZE);
        std::memcpy(Memory.Rom, SavedImage.data(), MAX_ROM_SIZE);
        std::memcpy(Memory.SaveRam, SavedSaveRam.data(), SAVE_RAM_SIZE);
        std::memcpy(Memory.RegisterMirror, SavedMirror.data(), REGISTER_MIRROR_SIZE);
    }

    // A clean machine with no cartridge; table tests call it again per case.
    void SetUp() override {
        std::memset(Memory.WorkRam, 0, WORK_RAM_SIZE);
        std::memset(Memory.Rom, 0, MAX_ROM_SIZE);
        std::memset(Memory.SaveRam, 0, SAVE_RAM_SIZE);
        std::memset(Memory.RegisterMirror, 0, REGISTER_MIRROR_SIZE);
        std::memset(UserCodeSets, 0, sizeof UserCodeSets);
        CodeState = CodeStateRecord{};
        UserCodeState = UserCodeStateRecord{};
        Renderer.Message = OnScreenMessage{};
        MovieState.State = 0;
        Settings.TwoSlotCartridge = 0;
        Memory.IsLoRom = Memory.IsHiRom = 0;
        Memory.CalculatedSize = Memory.AddOnImageOffset = 0;
    }

    // A loaded cartridge of size bytes whose header title (padded with blanks
    // to 21 bytes) and country byte are given.
    void Cartridge(bool hiRom, const std::string &title, uint8 country, uint32 size = 0x200000) {
        const uint32 header = hiRom ? 0xFFC0 : 0x7FC0;
        std::memset(Memory.Rom + header, ' ', 21);
        std::memcpy(Memory.Rom + header, title.data(), title.size() < 21 ? title.size() : 21);
        Memory.Rom[header + 0x19] = country;
        Memory.IsHiRom = hiRom ? 1 : 0;
        Memory.IsLoRom = hiRom ? 0 : 1;
        Memory.CalculatedSize = size;
        Memory.AddOnImageOffset = 0;
    }
    void Japanese(bool hiRom, const std::string &title) { Cartridge(hiRom, title, 0); }
    void American(bool hiRom, const std::string &title) { Cartridge(hiRom, title, 1); }

    std::string Shown() const { return Renderer.Message.Text ? Renderer.Message.Text : ""; }

    void Next() { RunCodeCommand(CODE_CMD_NEXT); }
    void Select(uint32 code) {
        for (uint32 i = 0; i < code; i++)
            Next();
    }
    // One frame end as the renderer runs it: the message counts down first.
    void FrameEnd() { TickCodes(); }

    uint8 &W(uint32 offset) { return Memory.WorkRam[offset]; }

private:
    std::vector<uint8> SavedWorkRam, SavedImage, SavedSaveRam, SavedMirror;
};
