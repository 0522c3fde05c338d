// Broadcast titles while they run: the clock cells in their work RAM, the
// host date written in each frame, the weeks of the four-week titles, the
// add-on's broadcast clock, the per-title hot keys and the time byte the
// status line shows.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "bsx.h"
#include "bsxtitles.h"
#include "cpuexec.h"
#include "gfx.h"
#include "hostclock.h"
#include "memmap.h"
#include "settings.h"

// Refreshed once a frame by either frame hook. A title without a time cell leaves the last value
// standing, which is why both load hooks set it to 0.
uint8 BsxBroadcastTimeMirror;
BSXSessionRecord BSXSession;

namespace {

// Offsets into work RAM start at 0, so a negative value cannot be mistaken for a cell.
constexpr int32 NONE = -1;

// The work-RAM cells of a title's broadcast clock.
struct ClockRow {
    bool Hi;
    const BsxTitle *Title;  // null: any other title of the layout
    int32 Time;             // the time byte, or NONE
    int32 Hour;             // the hour byte, or NONE
};

// Searched from the top, so the row with the null title must stay the last of its layout; a row
// placed behind it would never be reached. Low-layout titles without a row use 0x1FFFF and
// 0x1FFF9, high-layout ones have no clock cells.
constexpr ClockRow CLOCK_ROWS[] = {
    {false, &T_PALACE, 0x1FFFA, 0x1FFFB},
    {false, &T_RED_KNIGHT, 0x1FFFA, 0x1FFFB},
    {false, &T_THIEVES, 0x1FFFA, 0x1FFFB},
    {false, &T_BEGINNING, 0x1FFFA, 0x1FFFB},
    {false, &T_NICHIBUTSU, 0x060F, 0x060E},
    {false, &T_SATELLA_WALKER, 0x2C22, 0x2C23},
    {false, &T_SATELLA_WALKER2, 0x2C22, 0x2C23},
    {false, nullptr, 0x1FFFF, 0x1FFF9},
    {true, &T_TANTEI, 0x4183, NONE},
    {true, &T_ZELDA, 0x1FFFF, 0x1FFF9},
    {true, &T_ZELDA_LEGEND2, 0x1FFFF, 0x1FFF9},
    {true, &T_ONIGASHIMA, 0x1744, NONE},
    {true, &T_PARLOR, 0xBCBC, NONE},
    {true, &T_SJ_LOVERS2, 0x092A, NONE},
    {true, &T_SOUND_JOURNAL4, 0x0843, NONE},
    {true, &T_SHIREN, 0x1FFFF, 0x1FFF9},
    {true, nullptr, NONE, NONE},
};

// The row of the title for one layout, when that layout's header has the
// broadcast form; null otherwise.
const ClockRow *ClockRowFor(bool hi)
{
    if (hi ? !HiBroadcast() : !LoBroadcast())
        return nullptr;
    for (const ClockRow &row : CLOCK_ROWS) {
        if (row.Hi != hi)
            continue;
        if (!row.Title || (hi ? HiTitle(*row.Title) : LoTitle(*row.Title)))
            return &row;
    }
    return nullptr;
}

// Saves of the four-week titles that a new week clears.
constexpr uint16 WEEK_SAVE_FIRST[] = {0x25A4, 0x25A6, 0x25A7, 0x25B4, 0x25B6, 0x25B7,
                                      0x25C4, 0x25C6, 0x25C7, 0x25D4, 0x25D6, 0x25D7};
// The first twelve offsets are those of the other list plus 0x24, for example 0x25A4 + 0x24 =
// 0x25C8. The thirteenth, 0x263C, has no counterpart there.
constexpr uint16 WEEK_SAVE_SECOND[] = {0x25C8, 0x25CA, 0x25CB, 0x25D8, 0x25DA, 0x25DB, 0x25E8,
                                       0x25EA, 0x25EB, 0x25F8, 0x25FA, 0x25FB, 0x263C};

bool ZeldaFirstTitle() { return HiTitle(T_ZELDA_PART1) || HiTitle(T_ZELDA_EP3); }
bool ZeldaSecondTitle() { return HiTitle(T_ZELDA_LEGEND2) || HiTitle(T_ZELDA1); }

template <size_t N>
void ClearSaves(const uint16 (&offsets)[N])
{
    for (uint16 o : offsets)
        Memory.SaveRam[o] = 0;
}

void ClearWeekSaves(bool first)
{
    if (first)
        ClearSaves(WEEK_SAVE_FIRST);
    else
        ClearSaves(WEEK_SAVE_SECOND);
}

void ShowMessage(const char *text)
{
    Renderer.Message.Text = text;
    Renderer.Message.FramesLeft = 100;
}

// Kept at file level because the message is shown for frames after the key handler has returned. A
// new formatted message overwrites the previous one.
char MessageText[64];

// The week lives in the image and not in save RAM, so clearing the week saves does not lose it.
// ZeldaPart sets it to 0 at load time.
uint8 &WeekByte() { return Memory.Rom[BSX_WEEK_BYTE]; }

// X: the week 0 to 1 to 2 to 3 to 0; false for a value outside the cycle.
bool CycleWeek()
{
    static const char *const MODES[4] = {"Bs Zelda 1Weeks Mode", "Bs Zelda 2Weeks Mode", "Bs Zelda 3Weeks Mode",
                                         "Bs Zelda 4Weeks Mode"};
    uint8 &week = WeekByte();
    if (week > 3)
        return false;
    // The text is picked after the step: week 3 becomes (3 + 1) & 3 = 0 and shows "1Weeks".
    week = (uint8)((week + 1) & 3);
    ShowMessage(MODES[week]);
    return true;
}

// The end of the broadcast: the next week, or the last one again.
void NextWeek()
{
    static const char *const NEXT[4] = {"Next Week - Bs Zelda 2Weeks", "Next Week - Bs Zelda 3Weeks",
                                        "Next Week - Bs Zelda 4Weeks", "Retry - Bs Zelda 4Weeks"};
    uint8 &week = WeekByte();
    if (week > 3)
        return;
    // The text is picked before the step, so NEXT[0] already names the second week. Week 3 has
    // nowhere to go and shows the retry text without changing.
    ShowMessage(NEXT[week]);
    if (week < 3)
        week++;
}

// Writes the start values of the title's clock cells after a console reset.
void SetClockCells(bool normalSnap)
{
    for (const bool hi : {false, true}) {
        if (hi ? !HiBroadcast() : !LoBroadcast())
            continue;
        if (normalSnap)
            Settings.NormalSnap = 1;
        // The reset comes before the cells are written, so that it cannot undo them. An image
        // without a broadcast header in either layout is not reset here.
        ResetConsole();
        const ClockRow *row = ClockRowFor(hi);
        // A title with a time cell but no hour cell keeps the values the reset left. For the
        // others the broadcast starts at 18:00.
        if (row && row->Hour != NONE) {
            Memory.WorkRam[row->Time] = 0;
            Memory.WorkRam[row->Hour] = 18;
        }
    }
}

void ReadGameBroadcastTime()
{
    for (const bool hi : {false, true})
        if (const ClockRow *row = ClockRowFor(hi); row && row->Time != NONE)
            BsxBroadcastTimeMirror = Memory.WorkRam[row->Time];
}

// The byte wraps at 256 and not at 60: stepping back from 0 gives 255. Titles without a time cell
// are skipped.
void StepTime(int step)
{
    for (const bool hi : {false, true}) {
        const ClockRow *row = ClockRowFor(hi);
        if (!row || row->Time == NONE)
            continue;
        if (HiTitle(T_ONIGASHIMA))
            Memory.WorkRam[0x1740] = Memory.WorkRam[0x1741] = 0xFF;
        Memory.WorkRam[row->Time] = (uint8)(Memory.WorkRam[row->Time] + step);
    }
}

// BSXRestartBroadcastGame also clears RestartPending, so a restart made by a key drops one still
// waiting for the end of the frame.
void RestartNow()
{
    ResetConsole();
    BSXRestartBroadcastGame();
}

// The X key and the end of the broadcast of the four-week titles.
void NewWeekRestart(bool first)
{
    ClearWeekSaves(first);
    RestartNow();
}

void FlipTitleMode()
{
    // The mode is kept twice: the session copy is the one BSXBroadcastFrame puts back into save
    // RAM for T_BS_ZELDA. Save RAM is written before the restart so that the title starts with the
    // new mode.
    BSXSession.TitleModeToggle ^= 1;
    Memory.SaveRam[0x1C] = BSXSession.TitleModeToggle;
    RestartNow();
}

// Scene times of the three parts of one title, in seconds of the broadcast.
constexpr uint16 MinSec(uint16 minutes, uint16 seconds) { return (uint16)(minutes * 60 + seconds); }
// Each scene list must stay in ascending order, because NextScene returns the first entry past the
// current time. The entries are plain seconds: MinSec(4, 8) is 248.
constexpr uint16 SCENES_FIRST[] = {MinSec(4, 8),   MinSec(6, 32),  MinSec(11, 39), MinSec(12, 40),
                                   MinSec(14, 47), MinSec(24, 8),  MinSec(30, 0),  MinSec(37, 35),
                                   MinSec(43, 47), MinSec(46, 39), MinSec(55, 17)};
constexpr uint16 SCENES_MIDDLE[] = {MinSec(4, 8),   MinSec(9, 41),  MinSec(10, 24), MinSec(16, 0),
                                    MinSec(18, 7),  MinSec(22, 24), MinSec(24, 6),  MinSec(25, 5),
                                    MinSec(29, 30), MinSec(34, 19), MinSec(39, 2),  MinSec(44, 6),
                                    MinSec(47, 33), MinSec(55, 25)};
constexpr uint16 SCENES_LAST[] = {MinSec(4, 8),   MinSec(11, 26), MinSec(12, 9),  MinSec(20, 40), MinSec(26, 22),
                                  MinSec(31, 42), MinSec(37, 54), MinSec(40, 41), MinSec(52, 43)};

// The comparison is strict, so a title standing exactly on a scene moves on: 248 in the first list
// gives 392, which is 6:32. Past the last scene the result is 0, the start of the broadcast.
template <size_t N>
uint32 NextScene(const uint16 (&scenes)[N], uint32 t)
{
    for (uint16 s : scenes)
        if (s > t)
            return s;
    return 0;
}

// Reads the live register, so the answer can change while the title runs. StartTime, BSXClockFrame
// and BSXCycleEpisodeWeeks choose their behaviour by it.
bool AddOnRunsBios() { return BSXState.Mmc[7] == 0x80; }

// While AddOnRunsBios holds, the keys set the minute at which the title will start, and the result
// is shown. Otherwise they move the running time, in work RAM for three titles and in the stream
// clock for the rest, without a message.
void StartTime(int step)
{
    if (!SharedSaveHeader())
        return;
    BSXSessionRecord &session = BSXSession;
    BSXStreamClockRecord &clock = BSXStreamClock;
    if (AddOnRunsBios()) {
        uint32 shown;
        if (LoTitle(T_MARIO_USA) || LoTitle(T_BS_ZELDA)) {
            // The game's own start minute, within first-59.
            const int32 first = LoTitle(T_MARIO_USA) ? 6 : 0;
            // Worked on as a signed 32-bit copy so that a step below 0 is seen as -1. With
            // T_MARIO_USA, 59 plus 1 becomes 6, and 6 minus 1 becomes 59.
            int32 m = session.GameStartMinute;
            if (m < first || m > 59)
                return;
            m += step;
            if (m > 59)
                m = first;
            if (m < first)
                m = 59;
            session.GameStartMinute = (uint8)m;
            shown = (uint32)m;
        } else {
            int32 m = clock.Minute + step;
            if (m > 59)
                m = 0;
            if (m < 0)
                m = 59;
            clock.Minute = m;
            // Packet byte 11 carries the minute, so it is updated together with the clock.
            BSXState.StreamPacket[11] = (uint8)m;
            shown = (uint32)m;
        }
        std::snprintf(MessageText, sizeof MessageText, "Game Start Time 18:%02u", (unsigned)shown);
        ShowMessage(MessageText);
        return;
    }
    if (ExtraSettings.TrackPlaying)
        return;
    if (LoTitle(T_MARIO_USA) || LoTitle(T_BS_ZELDA) || LoTitle(T_FZERO_SPACE)) {
        uint8 &t = Memory.WorkRam[0x1FFFF];
        // A step back at 0 is ignored, as the byte would otherwise become 255.
        if (step > 0 || t != 0)
            t = (uint8)(t + step);
        return;
    }
    if (step > 0 || clock.Minute != 0) {
        clock.Minute += step;
        BSXState.StreamPacket[11] = (uint8)clock.Minute;
    }
}

using HotKeyHandler = void (*)();
// [method][key]: the title without the BIOS, the title under it.
constexpr HotKeyHandler HOT_KEYS[2][4] = {
    {BSXTitleHotKey, BSXStepTimeForward, BSXStepTimeBack, BSXCycleTitleMode},
    {BSXCycleEpisodeWeeks, BSXStartTimeLater, BSXStartTimeEarlier, BSXHotKeyNoOp},
};

} // namespace

void BSXResetBroadcastClock()
{
    // Clearing this makes the next BSXStartSession load the BIOS and the episode data again for
    // the new image, so this call has to come first.
    BSXSession.SessionStarted = 0;
    BSXSession.TitleModeToggle = 0;
    BSXSession.RestartPending = 0;
    ExtraSettings.CurrentTrack = 0;
    BsxBroadcastTimeMirror = 0;
}

void BSXStartSession()
{
    BSXSessionRecord &s = BSXSession;
    if (!s.SessionStarted) {
        s.SessionStarted = 1;
        // The order is fixed: BSXMapBiosBanks copies out of the buffer that BSXLoadBios fills, and
        // BSXLoadEpisodePsram may read a template over that same buffer. The second megabyte
        // written by BSXLoadBios may be replaced by the template as well.
        BSXLoadBios();
        BSXMapBiosBanks();
        if (LoTitle(T_BS_ZELDA))
            BSXLoadEpisodePsram();
    }
    SetClockCells(true);
}

void BSXRestartBroadcastGame()
{
    BSXSession.RestartPending = 0;
    SetClockCells(false);
}

void BSXSetClockFromHost()
{
    ExtraSettings.CurrentTrack = 0;
    BsxBroadcastTimeMirror = 0;
    BSXSetStreamClockFromHost();
    // These are the lowest minutes StartTime accepts for the two titles that use this field. A
    // smaller value for T_MARIO_USA would make its keys do nothing.
    BSXSession.GameStartMinute = LoTitle(T_MARIO_USA) ? 6 : 0;
}

void BSXBroadcastFrame()
{
    HostDateTime now{};
    // When the host gives no local time the date cells are left alone, while the rest of the hook
    // still runs.
    const bool dated = HostLocalTime(HostTimeNow(), &now);
    uint8 *wram = Memory.WorkRam;
    if (Memory.IsLoRom) {
        if (dated && LoTitle(T_MAR)) {
            wram[0x1FFF1] = (uint8)now.Month;
            wram[0x1FFF2] = (uint8)now.Day;
        }
        if (dated && (LoTitle(T_SATELLA_WALKER) || LoTitle(T_SATELLA_WALKER2))) {
            // The year is split into two bytes, high byte at the higher address: 2024 is 0x07E8,
            // so 0x07 goes to 0x2C28 and 0xE8 to 0x2C27.
            wram[0x2C28] = (uint8)(now.Year >> 8);
            wram[0x2C27] = (uint8)(now.Year & 0xFF);
            wram[0x2C26] = (uint8)now.Month;
            wram[0x2C24] = (uint8)now.Day;
        }
        // Only 0 and 1 are modes; a larger value is replaced by the session's copy, and a valid
        // one is left as the title wrote it.
        if (LoTitle(T_BS_ZELDA) && Memory.SaveRam[0x1C] > 1)
            Memory.SaveRam[0x1C] = BSXSession.TitleModeToggle;
    }
    // The end of a four-week title's broadcast moves to the next week; the
    // console reset it needs waits for the end of this frame.
    if (Memory.IsHiRom && wram[0x1FFFF] == 0x39 && !BSXSession.RestartPending &&
        (ZeldaFirstTitle() || ZeldaSecondTitle())) {
        NextWeek();
        ClearWeekSaves(ZeldaFirstTitle());
        // The flag also closes the condition above until the restart has run, so one end of
        // broadcast advances the week only once.
        BSXSession.RestartPending = 1;
    }
    ReadGameBroadcastTime();
}

void BSXClockFrame()
{
    if (!AddOnRunsBios() && Memory.IsLoRom) {
        uint8 *wram = Memory.WorkRam;
        if (LoTitle(T_MARIO_USA)) {
            wram[0x1FFF9] = BSXState.StreamPacket[12];
            // The value 6 is taken as the title's own start and replaced by the chosen minute:
            // with GameStartMinute 20 the cell goes from 6 to 20. The default of 6 changes
            // nothing. T_BS_ZELDA below works the same way from 0.
            if (wram[0x1FFFF] == 6)
                wram[0x1FFFF] = BSXSession.GameStartMinute;
        }
        if (LoTitle(T_BS_ZELDA) && wram[0x1FFFF] == 0)
            wram[0x1FFFF] = BSXSession.GameStartMinute;
    }
    ReadGameBroadcastTime();
}

void BSXFrameBoundary()
{
    if (BSXSession.RestartPending)
        RestartNow();
}

void BSXTitleHotKey()
{
    if (!HiBroadcast())
        return;
    if (HiTitle(T_TANTEI))
        Memory.WorkRam[0x4186] = 0x70;
    if (ZeldaFirstTitle() || ZeldaSecondTitle()) {
        CycleWeek();
        // The restart follows at once, even when CycleWeek left the week unchanged.
        // BSXBroadcastFrame, in contrast, defers its restart to BSXFrameBoundary.
        NewWeekRestart(ZeldaFirstTitle());
    }
}

void BSXStepTimeForward() { StepTime(1); }
void BSXStepTimeBack() { StepTime(-1); }

void BSXCycleTitleMode()
{
    if (LoBroadcast() && (LoTitle(T_BS_ZELDA) || LoTitle(T_SATELLA_WALKER) || LoTitle(T_SATELLA_WALKER2))) {
        FlipTitleMode();
        return;
    }
    if (!HiBroadcast())
        return;
    if (HiTitle(T_ZELDA) || HiTitle(T_ZELDA_LEGEND2)) {
        FlipTitleMode();
        return;
    }
    if (HiTitle(T_TREASURE)) {
        static constexpr uint8 NORMAL[3] = {0xC7, 0x59, 0xC0}, SKIP[3] = {0x16, 0x72, 0xC0};
        uint8 *p = Memory.Rom + 0x7A7D;
        // The current mode is read from the image bytes themselves, so no separate flag can
        // disagree with them. Bytes that match neither pattern are set to NORMAL.
        const bool normal = std::memcmp(p, NORMAL, 3) == 0;
        std::memcpy(p, normal ? SKIP : NORMAL, 3);
        ShowMessage(normal ? "T-C Opening Skip Mode Debug" : "T-C Opening Skip Mode Off");
        return;
    }
    uint8 *wram = Memory.WorkRam;
    // The two cells hold minutes and seconds. In the middle part 10:24 is 624, the next scene is
    // 960, and 16 and 0 are written back.
    const uint32 t = wram[0x4183] * 60u + wram[0x4184];
    uint32 next;
    if (HiTitle(T_TANTEI_FIRST))
        next = NextScene(SCENES_FIRST, t);
    else if (HiTitle(T_TANTEI_MIDDLE))
        next = NextScene(SCENES_MIDDLE, t);
    else if (HiTitle(T_TANTEI_LAST))
        next = NextScene(SCENES_LAST, t);
    else
        return;
    wram[0x4183] = (uint8)(next / 60);
    wram[0x4184] = (uint8)(next % 60);
    std::snprintf(MessageText, sizeof MessageText, "Set Time [%2d:%2d]", (int)(next / 60), (int)(next % 60));
    ShowMessage(MessageText);
}

void BSXCycleEpisodeWeeks()
{
    if (!(ZeldaFirstTitle() || ZeldaSecondTitle()) || !AddOnRunsBios())
        return;
    const uint8 before = WeekByte();
    if (CycleWeek()) {
        // The checksum pair stays consistent with the changed byte.
        const int32 delta = before == 3 ? -3 : 1;
        uint8 *h = Memory.Rom + 0xFFC0;
        WriteLe16(h + 0x1E, (uint16)(ReadLe16(h + 0x1E) + delta));
        WriteLe16(h + 0x1C, (uint16)(ReadLe16(h + 0x1C) - delta));
    }
    // Runs even when the week was outside the cycle and nothing changed. There is no console reset
    // on this path.
    BSXSetStreamClockFromHost();
}

void BSXStartTimeLater() { StartTime(1); }
void BSXStartTimeEarlier() { StartTime(-1); }
// Fills the Y slot of the second method, so BSXHotKey can call a table entry without testing it
// for null.
void BSXHotKeyNoOp() {}

void BSXHotKey(BsxHotKey key)
{
    // The key indexes rows of four handlers, so a larger value must stop here.
    if (key > BSX_KEY_Y)
        return;
    if (ExtraSettings.SatelliteTitle)
        HOT_KEYS[0][key]();
    if (ExtraSettings.SatelliteBiosTitle)
        HOT_KEYS[1][key]();
}
