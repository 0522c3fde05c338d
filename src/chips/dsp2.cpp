// DSP-2: bitmap work on 4-bit pixels (planar tile conversion, row overlay,
// mirror and scale) and a 16 x 16-bit multiplication, over the DSP-1's
// command record. A pixel byte holds two pixels, the left one high.
#include <cstdio>

#include "dsp1.h"
#include "dspchip.h"

namespace {

// Collects a command byte and its parameters in the shared record, runs the command when the last
// byte arrives and leaves the result there for DSP2Read. Overlay, mirror and scale need two
// rounds, lengths first and then pixel data, and a pending flag for each tells RunCommand which
// round has ended. The lengths and the transparent colour are kept here because the second round
// or a later overlay needs them. DSP2ResetAll leaves the shared record alone, so the protocol
// fields must be reset separately.
struct Dsp2StateRecord {
    uint8 TransparentColour;
    uint8 OverlayPending;
    uint32 OverlayLength;
    uint8 MirrorPending;
    uint32 MirrorLength;
    uint8 ScalePending;
    uint32 ScaleOutputLength;
    uint32 ScaleInputLength;  // pixels
    uint16 MultiplyA, MultiplyB;
};
Dsp2StateRecord Dsp2State;

TAMRIKOV_INLINE uint8 Pixel(const uint8 *row, uint32 index)
{
    const uint8 byte = row[index >> 1];
    return (index & 1) ? byte & 0x0F : byte >> 4;
}

void ToPlanarTile()
{
    DSP1StateRecord &s = DSP1State;
    for (uint32 r = 0; r < 8; r++) {
        uint8 planes[4] = {};
        for (uint32 x = 0; x < 8; x++) {
            const uint8 p = Pixel(s.Parameters + 4 * r, x);
            // Bit b of the pixel shifts into plane b, the leftmost pixel ending in bit 7. A first
            // pixel of 5 therefore sets bit 7 of output bytes 0 and 16.
            for (uint32 b = 0; b < 4; b++)
                planes[b] = (uint8)(planes[b] << 1 | ((p >> b) & 1));
        }
        s.Output[2 * r] = planes[0];
        s.Output[2 * r + 1] = planes[1];
        s.Output[16 + 2 * r] = planes[2];
        s.Output[17 + 2 * r] = planes[3];
    }
    s.OutputRemaining = 32;
}

void Multiply()
{
    DSP1StateRecord &s = DSP1State;
    Dsp2State.MultiplyA = ReadLe16(s.Parameters);
    Dsp2State.MultiplyB = ReadLe16(s.Parameters + 2);
    // The cast keeps the multiplication unsigned, which 0xFFFF x 0xFFFF needs to fit in 32 bits.
    WriteLe32(s.Output, (uint32)Dsp2State.MultiplyA * Dsp2State.MultiplyB);
    s.OutputRemaining = 4;
}

// The first n parameter bytes are the background, the next n the overlay. With transparent colour
// 0, 0x12 under 0x30 gives 0x32. Lengths come from one byte, so 2n is at most 510 and fits the
// buffer.
void Overlay(uint32 n)
{
    DSP1StateRecord &s = DSP1State;
    const uint8 clear = Dsp2State.TransparentColour & 0x0F;
    for (uint32 k = 0; k < n; k++) {
        const uint8 p = s.Parameters[k], q = s.Parameters[n + k];
        const uint8 high = (q >> 4) == clear ? p & 0xF0 : q & 0xF0;
        const uint8 low = (q & 0x0F) == clear ? p & 0x0F : q & 0x0F;
        s.Output[k] = high | low;
    }
}

void Mirror(uint32 n)
{
    DSP1StateRecord &s = DSP1State;
    for (uint32 k = 0; k < n; k++) {
        const uint8 b = s.Parameters[k];
        // Both the byte order and the two pixels within a byte turn round: 0x12 0x34 becomes 0x43
        // 0x21.
        s.Output[n - 1 - k] = (uint8)(b << 4 | b >> 4);
    }
}

// Picks source pixels by position without blending: with in 8 and out 4, output pixel 3 is input
// pixel 6.
void Scale(uint32 in, uint32 out)
{
    DSP1StateRecord &s = DSP1State;
    uint8 row[DSP_BUFFER_SIZE] = {};
    // Without input pixels the row stays blank.
    for (uint32 j = 0; in > 0 && j < 2 * out; j++)
        row[j] = Pixel(s.Parameters, j * in / out);
    for (uint32 k = 0; k < out; k++)
        s.Output[k] = (uint8)(row[2 * k] << 4 | row[2 * k + 1]);
}

// Two-phase commands (05, 06, 0D): the first completion stores the lengths
// and collects the data next, unless the last length byte was 0, which ends
// the command with the phase left pending. Returns false for the second
// completion, which does the work.
bool FirstPhase(uint8 &pending, uint32 dataBytes, uint8 lastByte)
{
    if (pending)
        return false;
    DSP1StateRecord &s = DSP1State;
    // The data overwrites the buffer from its start, so the caller has to copy the lengths out of
    // it first.
    s.ParameterIndex = 0;
    s.ParametersExpected = dataBytes;
    pending = 1;
    s.WaitingForCommand = lastByte == 0;
    return true;
}

void SecondPhase(uint8 &pending, uint32 outputBytes)
{
    pending = 0;
    DSP1State.OutputRemaining = outputBytes;
}

void RunCommand(uint8 lastByte)
{
    DSP1StateRecord &s = DSP1State;
    Dsp2StateRecord &d = Dsp2State;
    switch (s.Command) {
    case 0x01:
        ToPlanarTile();
        break;
    case 0x03:
        d.TransparentColour = s.Parameters[0];
        break;
    case 0x05:
        if (!d.OverlayPending) {
            d.OverlayLength = s.Parameters[0];
            FirstPhase(d.OverlayPending, 2 * d.OverlayLength, lastByte);
            break;
        }
        SecondPhase(d.OverlayPending, d.OverlayLength);
        Overlay(d.OverlayLength);
        break;
    case 0x06:
        if (!d.MirrorPending) {
            d.MirrorLength = s.Parameters[0];
            FirstPhase(d.MirrorPending, d.MirrorLength, lastByte);
            break;
        }
        SecondPhase(d.MirrorPending, d.MirrorLength);
        Mirror(d.MirrorLength);
        break;
    case 0x09:
        Multiply();
        break;
    case 0x0D:
        if (!d.ScalePending) {
            d.ScaleInputLength = s.Parameters[0];
            d.ScaleOutputLength = s.Parameters[1];
            // Pixels round up to whole bytes: 5 pixels take 3 bytes.
            FirstPhase(d.ScalePending, (d.ScaleInputLength + 1) >> 1, lastByte);
            break;
        }
        SecondPhase(d.ScalePending, d.ScaleOutputLength);
        // Scale divides by the output length.
        if (d.ScaleOutputLength > 0)
            Scale(d.ScaleInputLength, d.ScaleOutputLength);
        break;
    default:
        break;
    }
}

// Parameter bytes by command; the two-phase commands give their first phase.
uint32 ParameterBytes(uint8 command)
{
    switch (command) {
    case 0x01:
        return 32;
    case 0x03:
    case 0x05:
    case 0x06:
        return 1;
    case 0x09:
        return 4;
    case 0x0D:
        return 2;
    case 0x0F:
        return 0;
    default:
        std::printf("Op%02X\n", command);
        return 0;
    }
}

void Complete(uint8 lastByte)
{
    DSP1StateRecord &s = DSP1State;
    // Set before RunCommand, since FirstPhase may clear it again to ask for data.
    s.WaitingForCommand = 1;
    s.OutputIndex = 0;
    RunCommand(lastByte);
    // A data phase of no bytes (0D with no input pixels) is complete at once.
    if (!s.WaitingForCommand && s.ParametersExpected == 0)
        Complete(lastByte);
}

TAMRIKOV_INLINE bool IsDataRegister(uint16 address)
{
    return (address >= 0x6000 && address < 0x7000) || (address >= 0x8000 && address < 0xC000);
}

} // namespace

void DSP2Write(uint8 value, uint16 address)
{
    if (!IsDataRegister(address))
        return;
    DSP1StateRecord &s = DSP1State;
    if (s.WaitingForCommand) {
        s.Command = value;
        s.ParameterIndex = 0;
        s.ParametersExpected = ParameterBytes(value);
        // A command without parameters ends here; RunCommand is not called for it.
        s.WaitingForCommand = s.ParametersExpected == 0;
        return;
    }
    if (s.ParameterIndex < DSP_BUFFER_SIZE)
        s.Parameters[s.ParameterIndex] = value;
    s.ParameterIndex++;
    // The expected count stays fixed while the index climbs to it, unlike in DSP1Write, which
    // counts down.
    if (s.ParameterIndex == s.ParametersExpected)
        Complete(value);
}

uint8 DSP2Read(uint16 address)
{
    if (!IsDataRegister(address))
        return 0x80;
    DSP1StateRecord &s = DSP1State;
    if (s.OutputRemaining == 0)
        return 0xFF;
    const uint8 byte = s.Output[s.OutputIndex % DSP_BUFFER_SIZE];
    // OutputRemaining holds the full length here and drops to 0 once the index reaches it, which
    // makes later reads return 0xFF.
    if (++s.OutputIndex >= s.OutputRemaining)
        s.OutputRemaining = 0;
    return byte;
}

void DSP2ResetAll() { Dsp2State = Dsp2StateRecord{}; }
