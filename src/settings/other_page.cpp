// The Other page. The drive list always holds the 26 letters, so a list
// position is the drive number the configuration file stores.
#include "other_page.h"

#include "desktop.h"
#include "settings.h"
#include "sheet.h"

OtherPageValues OtherPage;

namespace {


const char *const kTrackSources[] = {"Not Use", "CD-DA", "WAVE"};
constexpr int kTrackSourceCount = 3;

struct CheckField {
    int Id;
    uint8 OtherPageValues::*Value;
};
constexpr CheckField kChecks[] = {
    {IDC_REDUCE_IF_WITHIN, &OtherPageValues::ReduceTheColorTo256IfWithin},
    {IDC_REDUCE_TO_256, &OtherPageValues::ReduceTheColorTo256},
    {IDC_HIRES_STRETCH, &OtherPageValues::ImagefileHiresStretch},
    {IDC_SCREEN_BUFFER_ALL, &OtherPageValues::DisplayScreenBufferAll},
    {IDC_RLE_BITMAP, &OtherPageValues::RLEcompression256bitmap},
    {IDC_NORMAL_SNAP, &OtherPageValues::NormalSnap},
    {IDC_DISABLE_IRQ_CYCLES, &OtherPageValues::DisableIRQCycleCount},
    {IDC_OLD_AUTO_FRAME, &OtherPageValues::OldAutoFrame},
    {IDC_OLD_FRAME_TIMER, &OtherPageValues::OldFrameTimer},
    {IDC_ALT_FONT, &OtherPageValues::FontType},
};

// Working copies and the live values they come from and go back to: the
// screenshot options are written before the track audio changes, the others
// after it. ReduceTheColorTo256 is never written back.
struct LiveField {
    uint8 OtherPageValues::*Working;
    uint8 *Live;
};
const LiveField kImageFields[] = {
    {&OtherPageValues::SaveImagefileFormat, &PortOptions.SaveImagefileFormat},
    {&OtherPageValues::ReduceTheColorTo256IfWithin, &PortOptions.ReduceTheColorTo256IfWithin},
    {&OtherPageValues::ImagefileHiresStretch, &PortOptions.ImagefileHiresStretch},
    {&OtherPageValues::RLEcompression256bitmap, &PortOptions.RLEcompression256bitmap},
    {&OtherPageValues::DisplayScreenBufferAll, &FrontOptions.DisplayScreenBufferAll},
};
const LiveField kOptionFields[] = {
    {&OtherPageValues::DisableIRQCycleCount, &ExtraSettings.DisableIRQCycleCount},
    {&OtherPageValues::OldAutoFrame, &FrontSettings.OldAutoFrame},
    {&OtherPageValues::FontType, &ExtraSettings.FontType},
    {&OtherPageValues::InactivateWork, &FrontSettings.InactivateWork},
};

void Enable(HWND page, int id, bool enabled) { EnableWindow(GetDlgItem(page, id), enabled ? TRUE : FALSE); }

// What the format allows: GIF has no 256-colour choice, only BMP is RLE
// compressed.
void EnableFormatOptions(HWND page) {
    Enable(page, IDC_REDUCE_IF_WITHIN, OtherPage.SaveImagefileFormat != IMAGE_FORMAT_GIF);
    Enable(page, IDC_RLE_BITMAP, OtherPage.SaveImagefileFormat == IMAGE_FORMAT_BMP);
}

// A list's chosen entry, or -1 when none is chosen or it is past count.
int ChosenEntry(HWND page, int id, int count) {
    const LRESULT chosen = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
    return chosen >= 0 && chosen < count ? (int)chosen : -1;
}

void Command(HWND page, int id, int code) {
    if (id >= IDC_FORMAT_BMP && id <= IDC_FORMAT_PNG) {
        if (code != BN_CLICKED)
            return;
        OtherPage.SaveImagefileFormat = (uint8)(id - IDC_FORMAT_BMP);
        EnableFormatOptions(page);
        CheckRadioButton(page, IDC_FORMAT_BMP, IDC_FORMAT_PNG, id);
        if (OtherPage.SaveImagefileFormat != PortOptions.SaveImagefileFormat)
            MarkSheetChanged(page);
        return;
    }
    for (const CheckField &check : kChecks) {
        if (check.Id == id && code == BN_CLICKED) {
            OtherPage.*check.Value = IsDlgButtonChecked(page, id) == BST_CHECKED;
            MarkSheetChanged(page);
            return;
        }
    }
    if (code != CBN_SELENDOK)
        return;
    if (id == IDC_TRACK_AUDIO) {
        const int source = ChosenEntry(page, id, kTrackSourceCount);
        if (source < 0)
            return;
        OtherPage.UseAudio = (uint8)source;
        Enable(page, IDC_CD_DRIVE, source == TRACK_AUDIO_CD);
        if (OtherPage.UseAudio != ExtraSettings.UseAudio)
            MarkSheetChanged(page);
    } else if (id == IDC_CD_DRIVE) {
        const int drive = ChosenEntry(page, id, CD_DRIVE_LETTERS);
        if (drive < 0)
            return;
        OtherPage.CDDrv = (uint8)drive;
        if (OtherPage.CDDrv != ExtraSettings.CDDrv)
            MarkSheetChanged(page);
    }
}

}  // namespace

void CopyOtherPageValues() {
    for (const LiveField &f : kImageFields)
        OtherPage.*f.Working = *f.Live;
    for (const LiveField &f : kOptionFields)
        OtherPage.*f.Working = *f.Live;
    OtherPage.ReduceTheColorTo256 = PortOptions.ReduceTheColorTo256;
    OtherPage.UseAudio = ExtraSettings.UseAudio;
    OtherPage.CDDrv = ExtraSettings.CDDrv;
    OtherPage.NormalSnap = ExtraSettings.NormalSnap;
    OtherPage.OldFrameTimer = FrontSettings.OldFrameTimer;
}

void FillOtherPage(HWND page) {
    // A format past the four checks no radio (and no other control of the
    // page by its number).
    const uint8 format = OtherPage.SaveImagefileFormat;
    CheckRadioButton(page, IDC_FORMAT_BMP, IDC_FORMAT_PNG, format <= IMAGE_FORMAT_PNG ? IDC_FORMAT_BMP + format : 0);
    for (const CheckField &check : kChecks)
        CheckDlgButton(page, check.Id, OtherPage.*check.Value ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(page, IDC_TRACK_AUDIO, CB_SETCURSEL, OtherPage.UseAudio, 0);
    SendDlgItemMessageA(page, IDC_CD_DRIVE, CB_SETCURSEL, OtherPage.CDDrv, 0);
    // The core reads these two only when a game starts.
    Enable(page, IDC_DISABLE_IRQ_CYCLES, GuiState.Idle);
    Enable(page, IDC_OLD_FRAME_TIMER, GuiState.Idle);
    Enable(page, IDC_CD_DRIVE, OtherPage.UseAudio == TRACK_AUDIO_CD);
    EnableFormatOptions(page);
    Enable(page, IDC_SCREEN_BUFFER_ALL, true);
    Enable(page, IDC_REDUCE_TO_256, false);
}

void ApplyOtherPage() {
    for (const LiveField &f : kImageFields)
        *f.Live = OtherPage.*f.Working;
    // The drive first, then the source, with the devices closed, opened and
    // stopped to suit.
    ApplyTrackAudioSettings(OtherPage.UseAudio, OtherPage.CDDrv);
    const uint8 oldNormalSnap = ExtraSettings.NormalSnap;
    ExtraSettings.NormalSnap = OtherPage.NormalSnap;
    for (const LiveField &f : kOptionFields)
        *f.Live = OtherPage.*f.Working;
    FrontSettings.OldFrameTimer = OtherPage.OldFrameTimer;
    // The running game follows the option unless its own rules chose
    // otherwise.
    if (OtherPage.NormalSnap != oldNormalSnap && Settings.NormalSnap == oldNormalSnap)
        Settings.NormalSnap = OtherPage.NormalSnap;
}

void DefaultOtherPage() {
    OtherPage = OtherPageValues{};
    OtherPage.ReduceTheColorTo256IfWithin = 1;
    OtherPage.ImagefileHiresStretch = 1;
    OtherPage.DisableIRQCycleCount = 1;
    if (const HWND page = SettingsSheetState.PageWindows[PAGE_OTHER])
        FillOtherPage(page);
}

INT_PTR CALLBACK OtherPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SettingsSheetState.PageWindows[PAGE_OTHER] = page;
        char letter[3] = "A:";
        for (int i = 0; i < CD_DRIVE_LETTERS; i++) {
            letter[0] = (char)('A' + i);
            SendDlgItemMessageA(page, IDC_CD_DRIVE, CB_ADDSTRING, 0, (LPARAM)letter);
        }
        for (const char *source : kTrackSources)
            SendDlgItemMessageA(page, IDC_TRACK_AUDIO, CB_ADDSTRING, 0, (LPARAM)source);
        FillOtherPage(page);
        return TRUE;
    }
    case WM_COMMAND:
        Command(page, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY:
        if (SettingsPageNotify(page, PAGE_OTHER, lParam) == PSN_SETACTIVE)
            Enable(page, IDC_REDUCE_IF_WITHIN, OtherPage.SaveImagefileFormat != IMAGE_FORMAT_GIF);
        return 0;
    }
    return 0;
}
