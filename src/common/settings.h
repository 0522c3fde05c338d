// Emulation settings shared by the cores and the front end. Zeroed at start,
// filled with defaults, then overwritten from the configuration file.
#pragma once
#include "port.h"

struct SettingsRecord {
    // Idle-loop skip ("Shutdown") as configured, and as in force for this cartridge.
    uint8 IdleLoopSkipSetting;
    uint8 IdleLoopSkipEnabled;
    uint8 SoundSkipMethod;      // 0-3
    uint8 SoundCpuEnabled;      // the sound CPU is emulated in this run
    uint8 APUEnabled;           // sound emulation wanted (next sound reset)
    int32 CyclesPercentage;
    int32 CyclesPerLine;        // master cycles per scan line, 1368
    int32 HBlankStart;          // 1024
    uint8 IsPal;
    uint32 PALtiming;           // ms, 20
    uint32 NTSCtiming;          // ms, 16
    uint32 FrameTimeMs;
    uint8 SoundSync;            // 0-2
    uint8 SuperFXCoreChoice;    // 0 fast core, 1 portable core
    // The user's choice, over the per-title one: 0 none, 1 fast, 2 portable.
    uint8 SuperFXCoreOverride;

    // Chip-present flags written by identification.
    uint8 DSPPresent, SuperFXPresent, SA1Present, C4Present, SDD1Present, SRTCPresent,
        SPC7110Present, SPC7110RtcPresent, OBC1Present;
    uint8 SetaChip;             // 0 none, 1 ST-010, 2 ST-011, 3 ST-018
    uint8 TwoSlotCartridge, SameGameAddOn, SatellitePresent, SatelliteBiosBoot, SatelliteSharedSramTitle;
    uint8 SatelliteBiosImage;

    // One-load options of the open dialog.
    uint8 ForceLoROM, ForceHiROM, ForceHeader, ForceNoHeader, ForceInterleaved, ForceInterleaved2,
        ForceNotInterleaved, ForcePAL, ForceNTSC;

    // Controller devices as configured, and as allowed for this cartridge.
    uint8 SnesMultiPlayer5, SnesMouse, SnesSuperScope, SnesJustifier;
    uint8 MultiPlayer5Allowed, MouseAllowed, SuperScopeAllowed, JustifierAllowed;
    uint32 DefaultPlugedInputDevice;  // 0-6
    uint8 SwapJoypads;

    uint8 DisableHDMA;
    uint8 ApplyCheats;          // enabled cheats are written every frame
    uint8 DaffyDuck;
    uint8 NormalSnap;
    uint8 LatchedInterlace_Fix; // 0-2
    uint8 Transparency;
    uint8 Mode7Interpolate;
    uint8 DisableGraphicWindows;
    uint8 ShowFPS;
    uint32 AutoSaveDelay;       // seconds, 0 = off
    uint8 TurboActive;
    uint32 TurboSkipFrames;     // 1-15

    // Sound output.
    uint32 SoundPlaybackRate;
    uint8 SoundStereo, SoundSixteenBit;
    uint8 ReverseStereo;
    uint8 SoundEnvelopeHeightReading;
    uint8 EchoOff;
    uint8 DisableMasterVolume;
    uint8 InterpolatedSound;
    uint8 MuteSound;
};

struct ExtraSettingsRecord {
    uint8 SatelliteTitle, SatelliteBiosTitle, SatelliteMonth, SatelliteDay;
    uint8 SpeedChangeOn;
    uint8 BsxMode;
    uint8 SkipRomLoadInfo;
    uint8 NormalSnap;
    uint8 DisableIRQCycleCount;
    uint8 BsxSharingSram;
    uint8 DisableOutputSram;
    uint8 SkipSramLoad;
    uint8 UseAudio;             // track audio: 0 off, 1 CD, 2 WAVE files
    uint8 CDDrv;                // CD drive 0-25
    uint8 CurrentTrack;         // track the game chose last; 0 none
    uint8 TrackPlaying;         // track audio is meant to sound
    uint8 TovkeyPage;
    uint8 HelpOverlayMode;      // 0 none, 1 short, 2 full
    uint8 FontType;
    uint8 CurrentSaveSlot;
    uint8 UseIniDatabases;      // the per-game .ini databases option
    uint32 TurboButtonsPad1;
    uint32 FilterFrameCycle;    // 0-15
};

struct PortOptionsRecord {
    uint8 GFXengine2;
    uint8 OBJengine2;
    int16 VolumeLevel;          // 1-5
    // Screenshots: 0 BMP, 1 PCX, 2 GIF, 3 PNG (others BMP); the reduction to
    // 256 colours (always, or when the frame has no more), hi-res frames
    // stretched to their shape, RLE8 for 8-bit BMPs.
    uint8 SaveImagefileFormat;
    uint8 ReduceTheColorTo256;
    uint8 ReduceTheColorTo256IfWithin;
    uint8 ImagefileHiresStretch;
    uint8 RLEcompression256bitmap;
};

extern SettingsRecord Settings;
extern ExtraSettingsRecord ExtraSettings;
extern PortOptionsRecord PortOptions;

// Fill bytes set at every cartridge load and changed by per-game rules.
extern uint8 RAMInitialValue;   // work RAM at reset, 0x55
extern uint8 SRAMInitialValue;  // save RAM without a battery file, 0xAA
extern uint8 APURAMInitialValue;// sound RAM at the sound reset, 0xFF
extern uint8 ApuRamFillChoice;  // the open dialog's choice, 0xFF or 0x00

// Fills Settings, ExtraSettings and PortOptions with the built-in defaults.
void SetDefaultSettings();
