// S-RTC real-time clock: ports $2800 (read) and $2801 (write).
#pragma once
#include "port.h"

// Size of the state block kept after the save RAM in the battery file.
enum : uint32 { SRTC_STATE_BYTES = 25 };

uint8 SRTCReadRegister(uint16 address);
void SRTCWriteRegister(uint8 value, uint16 address);
// Chip index idle, read mode.
void SRTCReset();
// The state block at SaveRam + 2^(SaveRamSizeCode + 10).
void SRTCPreSave();
void SRTCPostLoad();
// Registers cleared, counting, host time now.
void SRTCPowerOn();
