// The eight DMA channels: general DMA ($420B) and the per-line HDMA.
#pragma once
#include "port.h"

// One channel; the $43x0-$43xA register bytes decode into it. Saved as
// snapshot block "DMA" in this order.
struct DmaChannel {
    uint8 Direction;        // 1 = B bus to A bus ($43x0 bit 7)
    uint8 AFixed;           // $43x0 bit 3
    uint8 ADecrement;       // $43x0 bit 4
    uint8 Mode;             // 0-7 ($43x0 bits 0-2)
    uint8 ABank;            // $43x4; also the HDMA table bank
    uint16 AAddress;        // $43x2/$43x3; also the HDMA table start
    uint16 TableAddress;    // current HDMA table address ($43x8/$43x9)
    uint8 BAddress;         // $2100 + this ($43x1)
    uint16 ByteCount;       // 0 means 65536 ($43x5/$43x6)
    uint8 HdmaIndirect;     // $43x0 bit 6
    uint16 IndirectAddress; // HDMA data address ($43x5/$43x6)
    uint8 IndirectBank;     // $43x7
    uint8 FirstLineOnly;    // the current entry transfers on its first line only
    uint8 LineCount;        // lines left in the current entry (128 for 0x80)
    uint8 FirstLine;        // the next line is the first of its entry
};

extern DmaChannel DMA[8];

// Where a channel's HDMA data is read from. Addresses are kept as bank plus a
// 16-bit offset (wrapping inside the bank) and resolved through the block map
// per byte, so no read ever leaves the buffer a block points into.
struct HdmaSource {
    uint8 Valid;            // 0: recompute at the next line (registers changed)
    uint8 Bank;
    uint16 Offset;          // the next data byte
    uint16 EntryStart;      // Offset at the start of the current entry
};
extern HdmaSource DmaSourceCache[8];

// Any write to $43x4-$43x9 calls this so the next HDMA line recomputes the
// channel's data address.
inline void InvalidateHdmaSource(int channel) { DmaSourceCache[channel & 7].Valid = 0; }

// Bytes per HDMA unit, by mode.
extern const uint8 HDMA_UNIT_BYTES[8];
// B-register offsets of each mode's pattern (the first HDMA_UNIT_BYTES used;
// general DMA repeats the pattern over four bytes).
extern const uint8 DmaBPattern[8][4];

// S-DD1 output of a fixed-address DMA.
extern uint8 Sdd1DmaBuffer[0x10000];

void ResetDma();
// One general DMA on channel 0-7 (ignored while another DMA runs).
void DoDmaTransfer(uint8 channel);
// HDMA set-up for the next frame, at the frame's last line.
void StartHdmaFrame();
// Counts StartHdmaFrame calls, so a $420B write can tell that an HDMA set-up
// ran while its earlier channels were transferring.
extern uint32 HdmaFrameCount;
// One line of HDMA for the channels in mask; returns the channels still running.
uint8 DoHdmaLine(uint8 mask);

// A channel restored from a file: its transfer mode (0-7, or 0xFF as reset
// leaves it) and HDMA line count are ones the registers can produce.
inline bool DmaChannelValid(const DmaChannel &c) { return (c.Mode <= 7 || c.Mode == 0xFF) && c.LineCount <= 128; }
