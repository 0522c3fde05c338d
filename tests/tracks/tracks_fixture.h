// A fake cartridge for the audio-track triggers: a HiROM header title and a
// work RAM of our own, the MCI command log switched on, and every global the
// triggers and the player touch restored afterwards.
#pragma once
#include "audiotrack.h"
#include "frontend.h"
#include "keep_globals.h"
#include "mci.h"
#include "memmap.h"
#include "settings.h"
#include "test_folder.h"
#include "trackaudio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

constexpr char VOICE_TITLE_BYTES[] =
    "\xB1\xDD\xBC\xDE\xAA\xD8\xB0\xB8\x20\xB3\xDE\xAB\xB2\xBD\xCC\xA7\xDD\xC0\xBC\xDE\xB0";

// Points the CD device at a disc image (or at none) for one scope, and puts
// back what the variable held.
class CdImageVariable {
public:
    explicit CdImageVariable(const std::string &path)
    {
        if (const char *old = std::getenv(CD_IMAGE_VARIABLE))
            Saved = old, HadValue = true;
        if (path.empty())
            unsetenv(CD_IMAGE_VARIABLE);
        else
            setenv(CD_IMAGE_VARIABLE, path.c_str(), 1);
    }
    ~CdImageVariable()
    {
        if (HadValue)
            setenv(CD_IMAGE_VARIABLE, Saved.c_str(), 1);
        else
            unsetenv(CD_IMAGE_VARIABLE);
    }
    CdImageVariable(const CdImageVariable &) = delete;
    CdImageVariable &operator=(const CdImageVariable &) = delete;

private:
    std::string Saved;
    bool HadValue = false;
};

class TracksFixture : public ::testing::Test {
protected:
    KeepGlobals Kept{Keep(Memory.WorkRam), Keep(Memory.Rom), Keep(Memory.IsHiRom), Keep(Settings),
                     Keep(ExtraSettings), Keep(TrackAudio), Keep(SaveFolder), Keep(MciLogOn), Keep(TrackPassIsWave),
                     Keep(MciListDrives)};
    std::vector<uint8> Ram = std::vector<uint8>(0x20000, 0);
    std::vector<uint8> Rom = std::vector<uint8>(0x10000 + 0x200, 0);

    void SetUp() override
    {
        Memory.WorkRam = Ram.data();
        Memory.Rom = Rom.data();
        Memory.IsHiRom = 1;
        TrackAudio = TrackAudioStateRecord{};
        ExtraSettings.CurrentTrack = 0;
        ExtraSettings.TrackPlaying = 0;
        ExtraSettings.CDDrv = 3;
        Settings.CyclesPerLine = 1000;
        SaveFolder[0] = 0;
        MciLog.clear();
        MciLogOn = true;
        // No optical drive is ever probed: "A:" and on name no drive.
        MciListDrives = [] { return std::vector<std::string>(); };
    }
    void TearDown() override
    {
        MciLogOn = false;
        mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_CLOSE, 0, 0);
        MciLog.clear();
    }

    void SetTitle(const char *title, size_t length)
    {
        std::memset(Rom.data() + 0xFFC0, ' ', 21);
        std::memcpy(Rom.data() + 0xFFC0, title, length);
    }
    void SetEmit(int volume) { SetTitle(("EMIT Vol." + std::to_string(volume) + " disc").c_str(), 15); }

    // The log since the last call as words: STOP, PAUSE, RESUME, CLOSE, SET,
    // STATUS, OPEN:<element after the save folder's WAVEIMG\VOIWAVE\ or the
    // whole element>, PLAY:<track of the from position, or 0> or PLAY
    // without one; "!" after a command that failed.
    std::string Commands()
    {
        std::string words;
        for (const MciLogEntry &e : MciLog) {
            std::string w;
            switch (e.Command) {
            case MCI_STOP: w = "STOP"; break;
            case MCI_PAUSE: w = "PAUSE"; break;
            case MCI_RESUME: w = "RESUME"; break;
            case MCI_CLOSE: w = "CLOSE"; break;
            case MCI_SET: w = "SET"; break;
            case MCI_STATUS: w = "STATUS"; break;
            case MCI_OPEN: {
                const size_t at = e.Element.find("VOIWAVE\\");
                w = "OPEN:" + (at == std::string::npos ? e.Element : e.Element.substr(at + 8));
                break;
            }
            case MCI_PLAY:
                w = (e.Flags & MCI_FROM) ? "PLAY:" + std::to_string(e.From & 0xFF) : "PLAY";
                break;
            default: w = "?"; break;
            }
            if (e.Result != MMSYSERR_NOERROR)
                w += "!";
            words += (words.empty() ? "" : " ") + w;
        }
        MciLog.clear();
        return words;
    }

    void Pass() { UpdateAudioTrackTriggers(); }

    // Sets an EMIT volume's request-map bytes: request on a disc side.
    void SetRequest(int volume, uint8 side, uint8 request)
    {
        SetEmit(volume);
        Ram[0x214F] = 1;
        Ram[0x2156] = side;
        Ram[0x2157] = request;
        Ram[0x2159] = 1;
    }
};
