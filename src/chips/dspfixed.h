// Fixed-point helpers of the DSP family: 16-bit registers, 32-bit products.
#pragma once
#include "port.h"

// Products of two 16-bit values never leave 32 bits; the result is cut back
// to 16 bits as the chips' registers do.
TAMRIKOV_INLINE int16 DSPMul15(int16 a, int16 b) { return (int16)(((int32)a * b) >> 15); }

// Sums of 32-bit values wrap like the chips' accumulators, without signed
// overflow in the host.
TAMRIKOV_INLINE int32 DSPWrap32(int64 v) { return (int32)(uint32)(uint64)v; }
