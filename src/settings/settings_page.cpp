// The Settings page of the settings sheet: the sound output's format and
// buffering, the screen filter, the display options and the priorities.
#include "desktop.h"
#include "filters.h"
#include "gui.h"
#include "settings.h"
#include "sheet.h"

#include <cstdio>

namespace {

// Filter radio ids must stay consecutive, because the code walks them as a range and takes the
// filter type by subtraction: 1220 is type 1 and 1241 is type 22. Type 0 has no radio.
enum : int {
    IDC_SOUND_MODE = 1052, IDC_BUFFER_LENGTH = 1055, IDC_MIX_INTERVAL = 1056,
    IDC_FORCE_CLIPPER = 1106, IDC_DOUBLE_BUFFERING = 1109, IDC_BACKBUFFER_VRAM = 1114, IDC_OFFSCREEN_VRAM = 1115,
    IDC_DIRECT_RENDERING = 1116, IDC_PRIORITY_CLASS = 1150, IDC_THREAD_PRIORITY = 1151,
    IDC_DISABLE_HW_SCALE = 1152, IDC_HYPER_THREADING = 1190, IDC_CPU_SLEEP = 1191, IDC_NONLOCAL_VRAM = 1202,
    IDC_FILTER_FIRST = 1220, IDC_FILTER_LAST = 1241,
    FILTER_RADIO_BASE = 1219,  // + filter type
};

// The page's edits live here until ApplySettingsPage writes them out. SoundMode and CpuSleep are
// list positions, SoundBufferLength counts units of 10 ms, SoundMixInterval is in milliseconds,
// and the two priorities hold the values themselves rather than positions.
struct SettingsPageCopies {
    int32 SoundMode, SoundBufferLength, SoundMixInterval, DoubleRenderingModes16;
    uint8 ForceWindowedDirectDrawClipper, DirectScreenRendering, DisableHardwareScale, DoubleBuffering;
    uint8 OffScreenVRAM, BackBufferVRAM, NonLocalVideoMem;
    DWORD PriorityClass;
    int32 ThreadPriority, CpuSleep;
    uint8 DisableSpinWaitLoop;
};
SettingsPageCopies Copies;

// Runs parallel to kPriorityClassNames. OnListChosen indexes it by list position, and
// FillSettingsPage repeats the same order in its own 0 to 3 mapping, so a change here has to be
// made in all three places.
constexpr DWORD kPriorityClasses[] = {IDLE_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                                      REALTIME_PRIORITY_CLASS};
constexpr const char *kPriorityClassNames[] = {"IDLE_PRIORITY_CLASS", "NORMAL_PRIORITY_CLASS",
                                               "HIGH_PRIORITY_CLASS", "REALTIME_PRIORITY_CLASS"};
// Runs parallel to kThreadPriorityNames. The literal 8 in OnListChosen and FillSettingsPage is
// this table's length and must follow it.
constexpr int32 kThreadPriorities[] = {-2, -1, 0, 1, 2, -15, 15, 128};
constexpr const char *kThreadPriorityNames[] = {
    "THREAD_PRIORITY_LOWEST", "THREAD_PRIORITY_BELOW_NORMAL", "THREAD_PRIORITY_NORMAL",
    "THREAD_PRIORITY_ABOVE_NORMAL", "THREAD_PRIORITY_HIGHEST", "THREAD_PRIORITY_IDLE",
    "THREAD_PRIORITY_TIME_CRITICAL", "THREAD_PRIORITY_TAMRIKOV"};
constexpr const char *kCpuSleepNames[] = {"Not Cpu Sleep",         "8 Frame 1ms Cpu Sleep", "4 Frame 1ms Cpu Sleep",
                                          "2 Frame 1ms Cpu Sleep", "1 Frame 1ms Cpu Sleep", "1 Frame 2ms Cpu Sleep",
                                          "1 Frame 3ms Cpu Sleep"};
// The order of the rates and of the formats defines what a SoundMode number means: format index *
// 6 + rate index. Inserting or moving an entry would change the meaning of numbers already held in
// GuiState.SoundMode.
constexpr int32 kSoundRates[] = {8000, 11025, 22050, 32000, 44100, 48000};
constexpr const char *kSoundFormats[] = {"8bit mono", "16bit mono", "8bit stereo", "16bit stereo"};
constexpr int kBufferEntries = 7;  // 10 ms to 640 ms, doubling
constexpr int kMixEntries = 15;    // 10 ms to 150 ms

// The check boxes and the flags they show.
struct FlagBox {
    int Id;
    uint8 SettingsPageCopies::*Flag;
};
constexpr FlagBox kFlagBoxes[] = {
    {IDC_DIRECT_RENDERING, &SettingsPageCopies::DirectScreenRendering},
    {IDC_DISABLE_HW_SCALE, &SettingsPageCopies::DisableHardwareScale},
    {IDC_FORCE_CLIPPER, &SettingsPageCopies::ForceWindowedDirectDrawClipper},
    {IDC_DOUBLE_BUFFERING, &SettingsPageCopies::DoubleBuffering},
    {IDC_OFFSCREEN_VRAM, &SettingsPageCopies::OffScreenVRAM},
    {IDC_BACKBUFFER_VRAM, &SettingsPageCopies::BackBufferVRAM},
    {IDC_NONLOCAL_VRAM, &SettingsPageCopies::NonLocalVideoMem},
};

bool Japanese() { return GuiState.UiLanguage != 0; }
// Two bits are tested on this page: 4 greys both the off-screen and the back buffer VRAM boxes, 2
// greys the non-local memory box.
int32 VideoMemoryFallback() { return DisplayState.VideoMemoryProbe; }

void Enable(HWND page, int id, bool enable) { EnableWindow(GetDlgItem(page, id), enable); }
void Select(HWND page, int id, int index) { SendDlgItemMessageA(page, id, CB_SETCURSEL, (WPARAM)index, 0); }
void Add(HWND page, int id, const char *text) { SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, (LPARAM)text); }

// Entries are only appended, so this runs once per page window, from WM_INITDIALOG. The rest of
// the page treats a list position as the value or as a table index, so the lists must keep this
// insertion order.
void FillLists(HWND page) {
    char text[40];
    // Formats are the outer loop, so all six rates of one format come before the next format,
    // which gives SoundMode its numbering.
    for (int format = 0; format < 4; format++)
        for (int32 rate : kSoundRates) {
            snprintf(text, sizeof text, "%dHz %s", rate, kSoundFormats[format]);
            Add(page, IDC_SOUND_MODE, text);
        }
    for (int i = 0; i < kBufferEntries; i++) {
        snprintf(text, sizeof text, "%d ms", 10 << i);
        Add(page, IDC_BUFFER_LENGTH, text);
    }
    for (int i = 0; i < kMixEntries; i++) {
        snprintf(text, sizeof text, "%d ms", (i + 1) * 10);
        Add(page, IDC_MIX_INTERVAL, text);
    }
    for (const char *name : kPriorityClassNames)
        Add(page, IDC_PRIORITY_CLASS, name);
    for (const char *name : kThreadPriorityNames)
        Add(page, IDC_THREAD_PRIORITY, name);
    for (const char *name : kCpuSleepNames)
        Add(page, IDC_CPU_SLEEP, name);
}

// CpuSleep is not compared here; OnListChosen checks it by itself. The five lists are compared
// together, so putting one back to its live value still counts as a change while another one
// differs.
bool ListsMatchLive() {
    return Copies.SoundMode == GuiState.SoundMode && Copies.SoundBufferLength == FrontSettings.SoundBufferLength &&
           Copies.SoundMixInterval == FrontSettings.SoundMixInterval && Copies.PriorityClass == GuiState.PriorityClass &&
           Copies.ThreadPriority == GuiState.ThreadPriority;
}

// Stores the choice in Copies and marks the sheet only if something now differs from the live
// values. Choosing the live value again does not withdraw an earlier mark.
void OnListChosen(HWND page, int id) {
    const int i = (int)SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when nothing is selected, which would be a bad shift count or table
    // index below.
    if (i < 0)
        return;
    switch (id) {
    case IDC_SOUND_MODE:
        Copies.SoundMode = i;
        break;
    case IDC_BUFFER_LENGTH:
        // Entry 2, shown as "40 ms", stores 4.
        Copies.SoundBufferLength = 1 << i;
        break;
    case IDC_MIX_INTERVAL:
        // Entry 0 stores 10 and entry 14 stores 150.
        Copies.SoundMixInterval = i * 10 + 10;
        break;
    case IDC_PRIORITY_CLASS:
        Copies.PriorityClass = kPriorityClasses[i % 4];
        break;
    case IDC_THREAD_PRIORITY:
        Copies.ThreadPriority = kThreadPriorities[i % 8];
        break;
    case IDC_CPU_SLEEP:
        Copies.CpuSleep = i;
        if (Copies.CpuSleep != FrontOptions.CpuSleep)
            MarkSheetChanged(page);
        // Returns early because ListsMatchLive does not cover this value.
        return;
    }
    if (!ListsMatchLive())
        MarkSheetChanged(page);
}

// The flag is stored first because the two enabling rules below read the new value from Copies.
// Unlike the lists, a click marks the sheet without a comparison, so ticking and unticking a box
// still leaves it marked.
void OnBoxClicked(HWND page, int id) {
    for (const FlagBox &box : kFlagBoxes)
        if (box.Id == id)
            Copies.*box.Flag = IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0;
    // Greying the dependent box leaves its own flag in Copies unchanged, so the tick is still
    // there when the box is enabled again.
    if (id == IDC_OFFSCREEN_VRAM)
        Enable(page, IDC_NONLOCAL_VRAM, Copies.OffScreenVRAM && !(VideoMemoryFallback() & 2));
    if (id == IDC_DIRECT_RENDERING)
        Enable(page, IDC_FORCE_CLIPPER, !Copies.DirectScreenRendering);
    MarkSheetChanged(page);
}

// Kept apart from kFlagBoxes because of the message, which appears on ticking and on unticking
// alike. A ticked box stores 1 in DisableSpinWaitLoop.
void OnHyperThreadingClicked(HWND page) {
    Copies.DisableSpinWaitLoop = IsDlgButtonChecked(page, IDC_HYPER_THREADING) == BST_CHECKED ? 1 : 0;
    MessageBoxA(page,
                Japanese() ? "この設定は一度終了して再起動後有効になります。"
                           : "After it ends once and it reactivates, this setting becomes effective.",
                "Tamrikov - Support Hyper Threading", MB_ICONINFORMATION);
    MarkSheetChanged(page);
}

void OnFilterChosen(HWND page, int id) {
    // Radio 1221 gives filter type 2.
    Copies.DoubleRenderingModes16 = id - FILTER_RADIO_BASE;
    CheckRadioButton(page, IDC_FILTER_FIRST, IDC_FILTER_LAST, id);
    Enable(page, IDC_DISABLE_HW_SCALE, Copies.DoubleRenderingModes16 != FILTER_HARDWARE_X2);
    if (Copies.DoubleRenderingModes16 != GuiSettings.DoubleRenderingModes16)
        MarkSheetChanged(page);
}

}  // namespace

// ShowSettingsSheet runs this before the sheet is created, so edits left over from a cancelled
// opening are overwritten and WM_INITDIALOG finds current values.
void CopySettingsPageValues() {
    Copies.SoundMode = GuiState.SoundMode;
    Copies.SoundBufferLength = FrontSettings.SoundBufferLength;
    Copies.SoundMixInterval = FrontSettings.SoundMixInterval;
    Copies.DoubleRenderingModes16 = GuiSettings.DoubleRenderingModes16;
    Copies.ForceWindowedDirectDrawClipper = GuiSettings.ForceWindowedDirectDrawClipper;
    Copies.DirectScreenRendering = GuiSettings.DirectScreenRendering;
    Copies.DisableHardwareScale = DisplayState.DisableHardwareScale;
    Copies.DoubleBuffering = GuiState.DoubleBuffering;
    Copies.OffScreenVRAM = DisplayState.OffScreenVRAM;
    Copies.BackBufferVRAM = DisplayState.BackBufferVRAM;
    Copies.NonLocalVideoMem = DisplayState.NonLocalVideoMem;
    Copies.PriorityClass = GuiState.PriorityClass;
    Copies.ThreadPriority = GuiState.ThreadPriority;
    Copies.CpuSleep = FrontOptions.CpuSleep;
    Copies.DisableSpinWaitLoop = FrontSettings.DisableSpinWaitLoop;
}

// Sets the radios one by one, so a filter type without a radio, such as 0, leaves them all clear.
void CheckFilterRadios(HWND page) {
    for (int id = IDC_FILTER_FIRST; id <= IDC_FILTER_LAST; id++)
        CheckDlgButton(page, id, id - FILTER_RADIO_BASE == Copies.DoubleRenderingModes16 ? BST_CHECKED : BST_UNCHECKED);
}

// Shows Copies in the controls without changing Copies. Setting a selection or a check from code
// sends no CBN_SELENDOK or BN_CLICKED, so filling the page does not mark the sheet changed.
void FillSettingsPage(HWND page) {
    Select(page, IDC_SOUND_MODE, Copies.SoundMode);
    // The fallback affects the display only: a length of 3 shows "640 ms", but Copies keeps 3
    // until the user picks an entry.
    int buffer = kBufferEntries - 1;  // not a power of two up to 64: the last entry
    for (int n = 0; n < kBufferEntries; n++)
        if (Copies.SoundBufferLength == 1 << n)
            buffer = n;
    Select(page, IDC_BUFFER_LENGTH, buffer);
    // Division rounds down, so 25 shows as "20 ms". A value from 0 to 9 gives -1, which clears the
    // selection.
    Select(page, IDC_MIX_INTERVAL, Copies.SoundMixInterval / 10 - 1);
    CheckFilterRadios(page);
    for (const FlagBox &box : kFlagBoxes)
        CheckDlgButton(page, box.Id, Copies.*box.Flag ? BST_CHECKED : BST_UNCHECKED);
    Enable(page, IDC_FORCE_CLIPPER, !Copies.DirectScreenRendering);
    Enable(page, IDC_DISABLE_HW_SCALE, Copies.DoubleRenderingModes16 != FILTER_HARDWARE_X2);
    Enable(page, IDC_OFFSCREEN_VRAM, !(VideoMemoryFallback() & 4));
    Enable(page, IDC_BACKBUFFER_VRAM, !(VideoMemoryFallback() & 4));
    Enable(page, IDC_NONLOCAL_VRAM, !(VideoMemoryFallback() & 2) && Copies.OffScreenVRAM);
    const DWORD priority = Copies.PriorityClass;
    // A class outside the four shows as normal, while Copies keeps the actual value.
    Select(page, IDC_PRIORITY_CLASS,
           priority == IDLE_PRIORITY_CLASS       ? 0
           : priority == HIGH_PRIORITY_CLASS     ? 2
           : priority == REALTIME_PRIORITY_CLASS ? 3
                                                 : 1);
    int thread = 2;
    for (int i = 0; i < 8; i++)
        if (kThreadPriorities[i] == Copies.ThreadPriority)
            thread = i;
    Select(page, IDC_THREAD_PRIORITY, thread);
    Select(page, IDC_CPU_SLEEP, Copies.CpuSleep);
    CheckDlgButton(page, IDC_HYPER_THREADING, Copies.DisableSpinWaitLoop ? BST_CHECKED : BST_UNCHECKED);
}

// ApplySettingsSheet calls this only if the page was shown in this opening. Display and sound
// rebuilds are not done here, only requested through flags.
void ApplySettingsPage() {
    InstallOutputHooks();
    GuiSettings.ForceWindowedDirectDrawClipper = Copies.ForceWindowedDirectDrawClipper;
    GuiSettings.DirectScreenRendering = Copies.DirectScreenRendering;
    // Direct rendering overrides the clipper in the option in effect, while GuiSettings above
    // keeps the user's own choice.
    DisplayState.ClipperOption = Copies.DirectScreenRendering ? 0 : Copies.ForceWindowedDirectDrawClipper;
    DisplayState.DisableHardwareScale = Copies.DisableHardwareScale;
    GuiState.DoubleBuffering = Copies.DoubleBuffering;
    DisplayState.BackBufferVRAM = Copies.BackBufferVRAM;
    DisplayState.NonLocalVideoMem = Copies.NonLocalVideoMem;
    GuiSettings.Transparency = SharedCopies.Transparency;
    Settings.Transparency = SharedCopies.Transparency;
    // The comparison has to come before the live values are overwritten, or the change would go
    // unnoticed and no display rebuild would be requested.
    if (Copies.DoubleRenderingModes16 != GuiSettings.DoubleRenderingModes16 ||
        Copies.OffScreenVRAM != DisplayState.OffScreenVRAM) {
        GuiSettings.DoubleRenderingModes16 = Copies.DoubleRenderingModes16;
        DisplayState.OffScreenVRAM = Copies.OffScreenVRAM;
        GuiState.ReinitDisplayRequested = 1;
    }
    if (SharedCopies.GFXengine2 != PortOptions.GFXengine2)
        PortOptions.GFXengine2 = SharedCopies.GFXengine2;
    // A change in any one of the three writes them all and raises a single sound request.
    if (Copies.SoundMode != GuiState.SoundMode || Copies.SoundBufferLength != FrontSettings.SoundBufferLength ||
        Copies.SoundMixInterval != FrontSettings.SoundMixInterval) {
        GuiState.SoundMode = Copies.SoundMode;
        FrontSettings.SoundBufferLength = Copies.SoundBufferLength;
        FrontSettings.SoundMixInterval = Copies.SoundMixInterval;
        GuiState.ReinitSoundRequested = 1;
    }
    GuiState.PriorityClass = Copies.PriorityClass;
    GuiState.ThreadPriority = Copies.ThreadPriority;
    FrontOptions.CpuSleep = Copies.CpuSleep;
    FrontSettings.DisableSpinWaitLoop = Copies.DisableSpinWaitLoop;
}

// Resets the copies only; the live settings wait for an apply. Fields not set below become zero,
// which means THREAD_PRIORITY_NORMAL for ThreadPriority and "Not Cpu Sleep" for CpuSleep.
void DefaultSettingsPage() {
    Copies = SettingsPageCopies{};
    // 21 is 3 * 6 + 3, the entry "32000Hz 16bit stereo". The buffer length of 4 below is 40 ms.
    Copies.SoundMode = 21;
    Copies.SoundBufferLength = 4;
    Copies.SoundMixInterval = 10;
    Copies.DoubleRenderingModes16 = 2;
    Copies.ForceWindowedDirectDrawClipper = 1;
    Copies.PriorityClass = NORMAL_PRIORITY_CLASS;
    // The handle is null until the page is first shown; WM_INITDIALOG then fills it from these
    // same copies.
    if (HWND page = SettingsSheetState.PageWindows[PAGE_SETTINGS])
        FillSettingsPage(page);
}

INT_PTR CALLBACK SettingsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SettingsSheetState.PageWindows[PAGE_SETTINGS] = page;
        // The lists need their entries before FillSettingsPage can select one.
        FillLists(page);
        FillSettingsPage(page);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case IDC_SOUND_MODE:
        case IDC_BUFFER_LENGTH:
        case IDC_MIX_INTERVAL:
        case IDC_PRIORITY_CLASS:
        case IDC_THREAD_PRIORITY:
        case IDC_CPU_SLEEP:
            // Only an accepted choice counts; a drop-down that is cancelled leaves Copies alone.
            if (code == CBN_SELENDOK)
                OnListChosen(page, id);
            break;
        case IDC_FORCE_CLIPPER:
        case IDC_DOUBLE_BUFFERING:
        case IDC_BACKBUFFER_VRAM:
        case IDC_OFFSCREEN_VRAM:
        case IDC_DIRECT_RENDERING:
        case IDC_DISABLE_HW_SCALE:
        case IDC_NONLOCAL_VRAM:
            if (code == BN_CLICKED)
                OnBoxClicked(page, id);
            break;
        case IDC_HYPER_THREADING:
            if (code == BN_CLICKED)
                OnHyperThreadingClicked(page);
            break;
        default:
            if (id >= IDC_FILTER_FIRST && id <= IDC_FILTER_LAST && code == BN_CLICKED)
                OnFilterChosen(page, id);
            break;
        }
        return TRUE;
    }
    case WM_NOTIFY:
        if (SettingsPageNotify(page, PAGE_SETTINGS, lParam) == PSN_SETACTIVE) {
            // Brings the radios and the scaling box back in line with Copies each time the page is
            // shown.
            CheckFilterRadios(page);
            Enable(page, IDC_DISABLE_HW_SCALE, Copies.DoubleRenderingModes16 != FILTER_HARDWARE_X2);
        }
        // TRUE makes the dialog manager return DWLP_MSGRESULT, which SettingsPageNotify has set to
        // 0, so switching pages and applying go ahead.
        return TRUE;
    }
    return FALSE;
}
