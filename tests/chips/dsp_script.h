// Drives one DSP-family variant through its read and write routines the way
// a game does: bytes and little-endian words to the data register.
#pragma once
#include <initializer_list>
#include <vector>

#include "dspchip.h"

struct DspPort {
    DspReadFn Read;
    DspWriteFn Write;
    uint16 Data;  // an offset of the data register

    void Byte(uint8 value) const { Write(value, Data); }
    void Word(uint16 value) const
    {
        Write((uint8)value, Data);
        Write((uint8)(value >> 8), Data);
    }
    void Words(std::initializer_list<uint16> values) const
    {
        for (uint16 v : values)
            Word(v);
    }
    uint8 ReadByte() const { return Read(Data); }
    uint16 ReadWord() const
    {
        const uint8 low = Read(Data);
        return (uint16)(low | Read(Data) << 8);
    }
    std::vector<uint16> ReadWords(size_t count) const
    {
        std::vector<uint16> out;
        for (size_t i = 0; i < count; i++)
            out.push_back(ReadWord());
        return out;
    }
};
