/*
 * Holds the shared settings records and memory fill bytes, and resets the records to their
 * defaults. SetDefaultSettings clears all three records before filling in the nonzero defaults, so
 * it discards earlier values and has to run before configured ones are applied. It leaves the fill
 * bytes alone.
 */
#include "settings.h"

SettingsRecord Settings;
ExtraSettingsRecord ExtraSettings;
PortOptionsRecord PortOptions;
uint8 RAMInitialValue = 0x55;
uint8 SRAMInitialValue = 0xAA;
uint8 APURAMInitialValue = 0xFF;
uint8 ApuRamFillChoice = 0xFF;

void SetDefaultSettings()
{
    Settings = SettingsRecord{};
    ExtraSettings = ExtraSettingsRecord{};
    PortOptions = PortOptionsRecord{};
    Settings.IdleLoopSkipSetting = 1;
    Settings.IdleLoopSkipEnabled = 1;
    Settings.APUEnabled = 1;
    Settings.SoundCpuEnabled = 1;
    Settings.CyclesPercentage = 100;
    Settings.CyclesPerLine = 1368;
    Settings.HBlankStart = 1024;
    Settings.PALtiming = 20;
    Settings.NTSCtiming = 16;
    // Equals NTSCtiming, in step with IsPal, which the clearing above left at 0.
    Settings.FrameTimeMs = 16;
    Settings.SoundSync = 0;
    Settings.SnesMultiPlayer5 = 1;
    Settings.SnesMouse = 1;
    Settings.SnesSuperScope = 1;
    Settings.SnesJustifier = 1;
    Settings.DefaultPlugedInputDevice = 1;
    Settings.Transparency = 1;
    Settings.TurboSkipFrames = 15;
    Settings.SoundPlaybackRate = 32000;
    Settings.SoundStereo = 1;
    Settings.SoundSixteenBit = 1;
    Settings.InterpolatedSound = 1;
    PortOptions.GFXengine2 = 1;
    PortOptions.VolumeLevel = 1;
    PortOptions.ReduceTheColorTo256IfWithin = 1;
    PortOptions.ImagefileHiresStretch = 1;
}
