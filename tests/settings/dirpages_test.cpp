// The File Directory and Other pages of the settings sheet on the headless
// backend, driven as a person would: the sheet opens on the page, controls
// are clicked and chosen, the folder browser is answered, and OK, Apply,
// Cancel or "Load default" is pressed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "config.h"
#include "desktop.h"
#include "dialogmodel.h"
#include "directory_page.h"
#include "headless.h"
#include "keep_globals.h"
#include "other_page.h"
#include "settings.h"
#include "sheet.h"
#include "test_folder.h"

namespace {

// These are page numbers as kept in the Index field of the page table, not tab positions. Page()
// turns one into a tab, so a change in the order of the tabs leaves the tests alone.
constexpr int kFolderPage = PAGE_FOLDERS, kOtherPage = PAGE_OTHER;
// What the person does on the sheet once it is open.
std::function<void(HWND sheet)> *Script;

// The text comes back cut at 4095 characters plus the terminator, well past the longest path used
// here, so a comparison with a path of 258 characters sees the whole field.
std::string TextOf(HWND dialog, int id) {
    char text[4096];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Hooked into HostDialogOpened by SetUp. Template number 0 stands for the sheet itself; a dialog
// opened with another number passes without running the script. The null check covers the time
// outside a test, when TearDown has taken the script away.
void OnOpened(HWND dialog, int templateId) {
    if (templateId == 0 && Script && *Script)
        (*Script)(dialog);
}

// The folder browser's next answers: a path, or nullopt for Cancel.
void Answer(std::initializer_list<std::optional<std::string>> answers) {
    // The first member of an answer says "cancelled": nullopt becomes {true, ""} and a path
    // becomes {false, path}. Answers are queued at the back, so they must be given before the
    // click that opens the browser and in the order of the clicks.
    for (const std::optional<std::string> &a : answers)
        HeadlessFileAnswers.push_back(HeadlessFileAnswer{!a, a.value_or(""), {}, 0});
}
// The requests pile up over every sheet opened since the last clear, so the titles come in the
// order the browsers were opened.
std::vector<std::string> BrowserTitles() {
    std::vector<std::string> titles;
    for (const HeadlessFileRequest &r : HeadlessFileRequests)
        titles.push_back(r.Title);
    return titles;
}

// The page's tab: its place in the sheet's page table.
HWND Page(HWND sheet, int index) {
    // SettingsPages here is the page table. The fixture declared further down has the same name
    // and hides the table inside this namespace, so this function has to stay above it.
    int tab = 0;
    while (tab < SettingsPageRows && SettingsPages[tab].Index != index)
        tab++;
    // The function returns a window, and gtest's ASSERT macros compile only in functions returning
    // void, hence EXPECT. A page missing from the table leaves tab equal to SettingsPageRows.
    EXPECT_LT(tab, SettingsPageRows);
    // The tab is chosen first, because the window returned is whatever page the sheet shows at
    // that moment. Calling this again for a page already visited brings it back to the front.
    HostChooseSheetPage(sheet, tab);
    return PropSheet_GetCurrentPageHwnd(sheet);
}
void Click(HWND page, int id) { HostClickControl(GetDlgItem(page, id)); }
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
// The position in the list counted from 0, or CB_ERR (-1) when nothing is chosen.
int Chosen(HWND page, int id) { return (int)SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0); }
// The tests use this as the sign that a page has reported a change: the button is disabled on a
// fresh sheet and enabled after a real edit.
bool ApplyEnabled(HWND sheet) { return IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)) != 0; }
// Takes OK, Cancel, Apply and also IDHELP, which is the sheet's "Load default" button.
void Press(HWND sheet, int button) { HostClickControl(GetDlgItem(sheet, button)); }

// Cuts at size - 1 characters and always terminates. Callers pass sizeof of the array itself;
// sizeof of a pointer would cut the path to a few characters. The "%s" keeps a percent sign in a
// path from being read as a format.
void Copy(char *to, size_t size, const std::string &from) { snprintf(to, size, "%s", from.c_str()); }

// Gives every test known live settings, four existing folders in a scratch folder and empty
// headless queues. A test adjusts the live values, calls Run with what the person does, and then
// compares the live values. The sheet works on process-wide globals, so whatever a test changes
// must be among the values kept below, or it leaks into the next test.
class SettingsPages : public ::testing::Test {
protected:
    // Member initialisers run before SetUp, so these are the values from before the fixture
    // touched anything. A test that starts to change another global needs it added here or
    // restored in TearDown.
    KeepGlobals Kept{Keep(GuiSettings), Keep(SaveFolder), Keep(ScreenshotFolder), Keep(SpcFolder),
                     Keep(PortOptions), Keep(ExtraSettings), Keep(Settings), Keep(FrontOptions.DisplayScreenBufferAll),
                     Keep(FrontSettings.OldAutoFrame), Keep(FrontSettings.InactivateWork), Keep(HostDialogOpened),
                     Keep(SettingsSheetState), Keep(GuiState.FixedSaveFolder), Keep(HeadlessBoxAnswer)};
    const uint8 KeptIdle = GuiState.Idle, KeptLanguage = GuiState.UiLanguage;
    // OldFrameTimer is a std::atomic, which cannot be copied as an object, so its plain value is
    // read here and stored back in TearDown.
    const uint8 KeptFrameTimer = FrontSettings.OldFrameTimer;
    testfolder::Folder Scratch;
    std::function<void(HWND sheet)> OnSheet;

    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test builds its paths on
        // an empty folder name. TearDown still runs.
        ASSERT_FALSE(Scratch.Path.empty());
        // A pointer to the member, not a copy of the function: Run can replace the script for each
        // sheet of a test without touching this. TearDown clears it before the fixture and its
        // member are gone.
        Script = &OnSheet;
        HostDialogOpened = OnOpened;
        HeadlessFileAnswers.clear();
        HeadlessFileRequests.clear();
        HeadlessBoxes.clear();
        HeadlessBoxAnswer = IDOK;
        // No game in progress, so the controls that a running game locks are free. Language 0
        // gives the English texts and 1 the Japanese ones.
        GuiState.Idle = 1;
        GuiState.UiLanguage = 0;
        // Track audio stays off, so no device is opened.
        ExtraSettings.UseAudio = TRACK_AUDIO_NONE;
        ExtraSettings.CDDrv = 0;
        // The ROM folder ends with a separator and the other three do not. A test that expects it
        // unchanged therefore also notices an OK that merely tidied the path.
        Copy(GuiSettings.LastRomFolder, sizeof GuiSettings.LastRomFolder, Folder("roms") + "/");
        Copy(GuiSettings.LastROMFileName, sizeof GuiSettings.LastROMFileName, Folder("roms") + "/game.smc");
        Copy(SaveFolder, sizeof SaveFolder, Folder("saves"));
        Copy(ScreenshotFolder, sizeof ScreenshotFolder, Folder("shots"));
        Copy(SpcFolder, sizeof SpcFolder, Folder("spc"));
        GuiState.FixedSaveFolder = 0;
    }
    void TearDown() override {
        GuiState.Idle = KeptIdle;
        GuiState.UiLanguage = KeptLanguage;
        FrontSettings.OldFrameTimer = KeptFrameTimer;
        HeadlessBoxes.clear();
        HeadlessFileAnswers.clear();
        HeadlessFileRequests.clear();
        Script = nullptr;
    }
    // A folder of the scratch folder, made.
    std::string Folder(const std::string &name) {
        // Scratch.File only names a path; this also creates it. Missing parents are made too, and
        // a folder that already exists is no error, so the same name may be asked for twice.
        const std::string path = Scratch.File(name);
        std::filesystem::create_directories(path);
        return path;
    }
    // The script has to be stored before the sheet opens, because OnOpened calls it during
    // ShowSettingsSheet. Each script ends by pressing OK or Cancel to close the sheet. Scripts
    // capture the test's locals by reference, which works because those outlive this call.
    void Run(std::function<void(HWND sheet)> script) {
        OnSheet = std::move(script);
        ShowSettingsSheet(nullptr);
    }
};

// ---------------------------------------------------------------------------
// File Directory
// ---------------------------------------------------------------------------

TEST_F(SettingsPages, FolderPageShowsTheFoldersAndTheDriveRootWithItsSeparator) {
    // Two bare drive roots that are treated differently: the save folder is shown as "C:\", while
    // the ROM folder is shown as it is stored, "D:".
    Copy(SaveFolder, sizeof SaveFolder, "C:");
    Copy(GuiSettings.LastRomFolder, sizeof GuiSettings.LastRomFolder, "D:");
    GuiState.FixedSaveFolder = 1;
    for (const uint8 language : {0, 1}) {
        GuiState.UiLanguage = language;
        // Cleared for each language, so that exactly one request is there to be checked after the
        // sheet closes.
        HeadlessFileRequests.clear();
        Run([&](HWND sheet) {
            const HWND page = Page(sheet, kFolderPage);
            EXPECT_EQ(TextOf(page, IDC_ROM_FOLDER), "D:");
            EXPECT_EQ(TextOf(page, IDC_SAVE_FOLDER), "C:\\");
            EXPECT_EQ(TextOf(page, IDC_SCREENSHOT_FOLDER), Scratch.File("shots"));
            EXPECT_EQ(TextOf(page, IDC_SPC_FOLDER), Scratch.File("spc"));
            EXPECT_TRUE(Checked(page, IDC_FIXED_SAVE_FOLDER));
            EXPECT_TRUE(Enabled(page, IDC_FIXED_SAVE_FOLDER));
            // Showing the page changes nothing.
            EXPECT_FALSE(ApplyEnabled(sheet));
            // The browser starts at the field's folder and is titled in the
            // interface's language.
            Answer({std::nullopt});
            Click(page, IDC_BROWSE_SCREENSHOT_FOLDER);
            Press(sheet, IDCANCEL);
        });
        // Fatal, because the lines below index the first request.
        ASSERT_EQ(HeadlessFileRequests.size(), 1u);
        EXPECT_TRUE(HeadlessFileRequests[0].Folders);
        EXPECT_EQ(HeadlessFileRequests[0].Folder, Scratch.File("shots"));
        EXPECT_EQ(HeadlessFileRequests[0].Title,
                  language ? "スクリーンショット保存フォルダ選択" : "Select Screen shot Save Folder");
    }
    // The separator belongs to the text in the field; the stored folder is still the bare drive
    // after both sheets were cancelled.
    EXPECT_STREQ(SaveFolder, "C:");
    EXPECT_STREQ(GuiSettings.LastRomFolder, "D:");
    EXPECT_EQ(GuiState.FixedSaveFolder, 1);
}

TEST_F(SettingsPages, ChosenFoldersAreTakenOnOk) {
    const std::string roms = Folder("other roms"), saves = Folder("new saves"), shots = Folder("new shots"),
                      spc = Folder("new spc");
    Run([&](HWND sheet) {
        const HWND page = Page(sheet, kFolderPage);
        EXPECT_FALSE(ApplyEnabled(sheet));
        // One answer for each of the four clicks below, in the same order. Swapping two clicks
        // would put the folders in each other's fields.
        Answer({roms, saves, shots, spc});
        Click(page, IDC_BROWSE_ROM_FOLDER);
        Click(page, IDC_BROWSE_SAVE_FOLDER);
        Click(page, IDC_BROWSE_SCREENSHOT_FOLDER);
        Click(page, IDC_BROWSE_SPC_FOLDER);
        // SetUp left the option at 0, so one click sets it to 1, which is checked after OK.
        Click(page, IDC_FIXED_SAVE_FOLDER);
        EXPECT_TRUE(ApplyEnabled(sheet));
        EXPECT_EQ(TextOf(page, IDC_ROM_FOLDER), roms);
        EXPECT_EQ(TextOf(page, IDC_SAVE_FOLDER), saves);
        // Nothing is live before OK.
        EXPECT_STREQ(SaveFolder, Scratch.File("saves").c_str());
        Press(sheet, IDOK);
    });
    EXPECT_TRUE(HeadlessBoxes.empty());
    EXPECT_EQ(BrowserTitles(), (std::vector<std::string>{"Select ROM Folder", "Select Save Folder",
                                                            "Select Screen shot Save Folder", "Select SPC Save Folder"}));
    // The file name the open dialog starts with is in the ROM folder.
    EXPECT_EQ(std::string(GuiSettings.LastRomFolder), roms);
    // Only the folder part matters here: the old "game.smc" gives way to the fixed name "a.smc" in
    // the new folder, with one separator put between them.
    EXPECT_EQ(std::string(GuiSettings.LastROMFileName), roms + "/a.smc");
    EXPECT_EQ(std::string(SaveFolder), saves);
    EXPECT_EQ(std::string(ScreenshotFolder), shots);
    EXPECT_EQ(std::string(SpcFolder), spc);
    EXPECT_EQ(GuiState.FixedSaveFolder, 1);
}

TEST_F(SettingsPages, OkWithoutBrowsingKeepsEveryFolderAsItWas) {
    // Relative and root forms, and a ROM folder too long to be applied,
    // stay byte for byte; only the check box changes.
    Copy(SaveFolder, sizeof SaveFolder, "saves");
    Copy(ScreenshotFolder, sizeof ScreenshotFolder, "C:");
    Copy(SpcFolder, sizeof SpcFolder, "../spc/");
    // With the 6 characters of "/a.smc" this makes 264, past the 259 a path may have. It is still
    // shown in full, and OK must leave both the folder and the file name alone.
    const std::string longRom(258, 'r');
    Copy(GuiSettings.LastRomFolder, sizeof GuiSettings.LastRomFolder, longRom);
    Run([&](HWND sheet) {
        const HWND page = Page(sheet, kFolderPage);
        EXPECT_EQ(TextOf(page, IDC_ROM_FOLDER), longRom);
        // Something has to change for Apply to be enabled; without this click the sheet would have
        // nothing to apply and the test would prove little.
        Click(page, IDC_FIXED_SAVE_FOLDER);
        // Apply and then OK, so a folder rewritten by either of them would be noticed below.
        Press(sheet, ID_APPLY_NOW);
        Press(sheet, IDOK);
    });
    EXPECT_STREQ(SaveFolder, "saves");
    EXPECT_STREQ(ScreenshotFolder, "C:");
    EXPECT_STREQ(SpcFolder, "../spc/");
    EXPECT_EQ(std::string(GuiSettings.LastRomFolder), longRom);
    EXPECT_EQ(std::string(GuiSettings.LastROMFileName), Scratch.File("roms") + "/game.smc");
    EXPECT_EQ(GuiState.FixedSaveFolder, 1);
}

// A folder of exactly length characters inside base, made.
std::string FolderOfLength(const std::string &base, size_t length) {
    // The 1 is the separator. With a base of 60 characters and a length of 250, the new name has
    // 189: 60 + 1 + 189 = 250. The subtraction is unsigned, so base must be at least one character
    // shorter than length or the count wraps round to a huge number; the tests assert a short
    // scratch path for this reason.
    const std::string path = base + "/" + std::string(length - base.size() - 1, 'x');
    std::filesystem::create_directories(path);
    return path;
}

TEST_F(SettingsPages, AChosenFolderIsCheckedForBeingThereAndTakingFiles) {
    const std::string readOnly = Folder("read only");
    // 0500 leaves the owner reading and entering the folder but not creating files in it.
    chmod(readOnly.c_str(), 0500);
    // chmod denies nothing to the superuser.
    const bool denied = access(readOnly.c_str(), W_OK) != 0;
    {
        FILE *f = fopen(Scratch.File("a file").c_str(), "wb");
        ASSERT_TRUE(f);
        fclose(f);
    }
    ASSERT_LT(Scratch.Path.size(), 200u);
    // written says whether files are to be stored in the folder, which is what makes lack of
    // permission or of room for a name matter. run is false where the case cannot be produced, as
    // for the superuser.
    struct Case {
        const char *name;
        std::string path;
        bool written, run;
        FolderVerdict verdict;
    };
    // The pairs differ only in written: the read-only folder and the 250-character folder are
    // refused for writing and usable for reading, while a missing path or a plain file is refused
    // either way. The "fine" folder is created while this table is built.
    const Case cases[] = {
        {"missing", Scratch.File("gone"), true, true, FOLDER_MISSING},
        {"missing, read only", Scratch.File("gone"), false, true, FOLDER_MISSING},
        {"a file", Scratch.File("a file"), false, true, FOLDER_MISSING},
        {"writable", Folder("fine"), true, true, FOLDER_USABLE},
        {"writable with separator", Folder("fine") + "/", true, true, FOLDER_USABLE},
        {"read-only folder to write", readOnly, true, denied, FOLDER_NOT_WRITABLE},
        {"read-only folder to read", readOnly, false, true, FOLDER_USABLE},
        // No file name of the probe's length fits beside it.
        {"no room for a name", FolderOfLength(Scratch.Path, 250), true, true, FOLDER_TOO_LONG},
        {"no room, read only", FolderOfLength(Scratch.Path, 250), false, true, FOLDER_USABLE},
    };
    for (const Case &c : cases) {
        if (c.run) {
            EXPECT_EQ(CheckChosenFolder(c.path.c_str(), c.written), c.verdict) << c.name;
        }
    }
    chmod(readOnly.c_str(), 0700);
    // The probe files are gone again.
    EXPECT_TRUE(std::filesystem::is_empty(Scratch.File("fine")));
}

TEST_F(SettingsPages, AFolderThatCannotBeUsedKeepsThePreviousOneAndSaysSo) {
    const std::string readOnly = Folder("read only");
    chmod(readOnly.c_str(), 0500);
    const bool denied = access(readOnly.c_str(), W_OK) != 0;
    // 200 + 1 + 100 characters, so past 259 whatever the scratch path is. It is split in two
    // because common file systems allow at most 255 bytes in a single name.
    const std::string deep = Folder(std::string(200, 'd') + "/" + std::string(100, 'e'));
    // browse and field are the button and the text it fills. The two strings are fragments looked
    // for in the message, so the rest of its wording may change freely.
    struct Case {
        const char *name;
        std::string chosen;
        int browse, field;
        bool run;
        const char *english, *japanese;
    };
    const Case cases[] = {
        {"read-only screenshot folder", readOnly, IDC_BROWSE_SCREENSHOT_FOLDER, IDC_SCREENSHOT_FOLDER, denied,
         "No file can be written", "書き込めません"},
        {"path past 259 characters", deep, IDC_BROWSE_SPC_FOLDER, IDC_SPC_FOLDER, true, "too long", "長すぎます"},
        {"ROM folder past 259 characters", deep, IDC_BROWSE_ROM_FOLDER, IDC_ROM_FOLDER, true, "too long",
         "長すぎます"},
        {"save folder without room for a name", FolderOfLength(Scratch.Path, 250), IDC_BROWSE_SAVE_FOLDER,
         IDC_SAVE_FOLDER, true, "too long", "長すぎます"},
    };
    for (const Case &c : cases) {
        if (!c.run)
            continue;
        for (const uint8 language : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (language ? " (Japanese)" : ""));
            GuiState.UiLanguage = language;
            // Boxes add up across sheets; clearing them here makes the count of one below belong
            // to this case and language.
            HeadlessBoxes.clear();
            Run([&](HWND sheet) {
                const HWND page = Page(sheet, kFolderPage);
                const std::string before = TextOf(page, c.field);
                Answer({c.chosen});
                Click(page, c.browse);
                EXPECT_EQ(TextOf(page, c.field), before);
                // A refused folder must not count as a change, or OK would have something to
                // apply.
                EXPECT_FALSE(ApplyEnabled(sheet));
                Press(sheet, IDOK);
            });
            // Exactly one message: the refusal is reported when browsing and not repeated by OK.
            // It is fatal because the next line reads the first box.
            ASSERT_EQ(HeadlessBoxes.size(), 1u);
            EXPECT_NE(HeadlessBoxes[0].Text.find(language ? c.japanese : c.english), std::string::npos)
                << HeadlessBoxes[0].Text;
        }
    }
    chmod(readOnly.c_str(), 0700);
    EXPECT_EQ(std::string(GuiSettings.LastRomFolder), Scratch.File("roms") + "/");
    EXPECT_EQ(std::string(GuiSettings.LastROMFileName), Scratch.File("roms") + "/game.smc");
    EXPECT_EQ(std::string(SaveFolder), Scratch.File("saves"));
    EXPECT_EQ(std::string(ScreenshotFolder), Scratch.File("shots"));
    EXPECT_EQ(std::string(SpcFolder), Scratch.File("spc"));
}

TEST_F(SettingsPages, ALongRomFolderIsShownButNotApplied) {
    // Folders of 253 and 254 characters.
    ASSERT_LT(Scratch.Path.size(), 200u);
    // "/a.smc" adds 6 characters: 253 + 6 = 259 is the longest path that is applied, and 254 + 6 =
    // 260 is one too many. The longer folder itself is within 259, so the browser accepts it
    // without a message and only applying it is skipped.
    const std::string fits = FolderOfLength(Scratch.Path, 253);
    const std::string longer = FolderOfLength(Scratch.Path + "/l", 254);
    Run([&](HWND sheet) {
        const HWND page = Page(sheet, kFolderPage);
        Answer({longer});
        Click(page, IDC_BROWSE_ROM_FOLDER);
        EXPECT_EQ(TextOf(page, IDC_ROM_FOLDER), longer);
        Press(sheet, IDOK);
    });
    EXPECT_TRUE(HeadlessBoxes.empty());
    EXPECT_EQ(std::string(GuiSettings.LastRomFolder), Scratch.File("roms") + "/");
    EXPECT_EQ(std::string(GuiSettings.LastROMFileName), Scratch.File("roms") + "/game.smc");
    // A second sheet shows that the refusal above left nothing behind that stops a folder one
    // character shorter from being taken.
    Run([&](HWND sheet) {
        Answer({fits});
        Click(Page(sheet, kFolderPage), IDC_BROWSE_ROM_FOLDER);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(std::string(GuiSettings.LastRomFolder), fits);
    EXPECT_EQ(std::string(GuiSettings.LastROMFileName), fits + "/a.smc");
}

TEST_F(SettingsPages, CancelAndAPageNeverShownChangeNothing) {
    const std::string saves = Folder("new saves");
    Run([&](HWND sheet) {
        const HWND page = Page(sheet, kFolderPage);
        Answer({saves});
        Click(page, IDC_BROWSE_SAVE_FOLDER);
        Click(page, IDC_FIXED_SAVE_FOLDER);
        // Edits are made on both pages, and the first page is left before Cancel, so changing the
        // tab must not apply anything either.
        const HWND other = Page(sheet, kOtherPage);
        Click(other, IDC_FORMAT_GIF);
        Click(other, IDC_ALT_FONT);
        Press(sheet, IDCANCEL);
    });
    EXPECT_EQ(std::string(SaveFolder), Scratch.File("saves"));
    EXPECT_EQ(GuiState.FixedSaveFolder, 0);
    // Browsing cancelled changes nothing either; "Load default" on this page
    // resets the Other page's copies too, but a page never shown is never
    // applied.
    PortOptions.SaveImagefileFormat = IMAGE_FORMAT_PNG;
    ExtraSettings.FontType = 1;
    GuiState.FixedSaveFolder = 1;
    // The sheet has to open on the folder page. Opened on the Other page, it would have shown that
    // page, and OK would then apply the defaults to the live values expected to stay.
    SettingsSheetState.StartPage = PAGE_FOLDERS;
    Run([&](HWND sheet) {
        const HWND page = Page(sheet, kFolderPage);
        Answer({std::nullopt});
        Click(page, IDC_BROWSE_SAVE_FOLDER);
        EXPECT_FALSE(ApplyEnabled(sheet));
        // This resets the working values of both pages: the box on this page is cleared at once,
        // from 1 to 0.
        Press(sheet, IDHELP);
        EXPECT_FALSE(Checked(page, IDC_FIXED_SAVE_FOLDER));
        Press(sheet, IDOK);
    });
    EXPECT_EQ(std::string(SaveFolder), Scratch.File("saves"));
    EXPECT_EQ(GuiState.FixedSaveFolder, 0);
    // The defaults would be BMP and 0, so PNG and 1 prove that OK skipped the page that was never
    // shown.
    EXPECT_EQ(PortOptions.SaveImagefileFormat, IMAGE_FORMAT_PNG);
    EXPECT_EQ(ExtraSettings.FontType, 1);
}

// ---------------------------------------------------------------------------
// Other
// ---------------------------------------------------------------------------

void SetOtherLive(uint8 format, uint8 on) {
    // Writes the live values directly, so it must be called before Run. The track source and drive
    // are left as SetUp made them. Every value here is restored by the fixture; a new one needs
    // the same.
    PortOptions.SaveImagefileFormat = format;
    PortOptions.ReduceTheColorTo256 = on;
    PortOptions.ReduceTheColorTo256IfWithin = on;
    PortOptions.ImagefileHiresStretch = on;
    PortOptions.RLEcompression256bitmap = on;
    FrontOptions.DisplayScreenBufferAll = on;
    ExtraSettings.NormalSnap = on;
    ExtraSettings.DisableIRQCycleCount = on;
    FrontSettings.OldAutoFrame = on;
    FrontSettings.OldFrameTimer = on;
    ExtraSettings.FontType = on;
    FrontSettings.InactivateWork = on;
}

// Pairs a check box with the byte it sets. OldFrameTimer is atomic and has no plain uint8 to point
// at, so the test handles that box separately.
struct CheckRow {
    int Id;
    uint8 *Live;
};

TEST_F(SettingsPages, OtherPageShowsTheSettingsAndAppliesEveryControl) {
    // The check boxes the user can change, with their live values.
    std::atomic<uint8> &frameTimer = FrontSettings.OldFrameTimer;
    const CheckRow rows[] = {
        {IDC_REDUCE_IF_WITHIN, &PortOptions.ReduceTheColorTo256IfWithin},
        {IDC_HIRES_STRETCH, &PortOptions.ImagefileHiresStretch},
        {IDC_SCREEN_BUFFER_ALL, &FrontOptions.DisplayScreenBufferAll},
        {IDC_RLE_BITMAP, &PortOptions.RLEcompression256bitmap},
        {IDC_NORMAL_SNAP, &ExtraSettings.NormalSnap},
        {IDC_DISABLE_IRQ_CYCLES, &ExtraSettings.DisableIRQCycleCount},
        {IDC_OLD_AUTO_FRAME, &FrontSettings.OldAutoFrame},
        {IDC_ALT_FONT, &ExtraSettings.FontType},
    };
    // Two passes, so that every box is seen going from clear to set and from set to clear.
    for (const uint8 on : {0, 1}) {
        SCOPED_TRACE(on ? "all set" : "all clear");
        // BMP is the one format that enables both the 256-colour choice and RLE; with another, at
        // least one of the boxes clicked below would be disabled.
        SetOtherLive(IMAGE_FORMAT_BMP, on);
        Run([&](HWND sheet) {
            const HWND page = Page(sheet, kOtherPage);
            EXPECT_TRUE(Checked(page, IDC_FORMAT_BMP));
            for (const CheckRow &r : rows)
                EXPECT_EQ(Checked(page, r.Id), on != 0) << r.Id;
            EXPECT_EQ(Checked(page, IDC_OLD_FRAME_TIMER), on != 0);
            EXPECT_EQ(Checked(page, IDC_REDUCE_TO_256), on != 0);
            EXPECT_EQ(Chosen(page, IDC_TRACK_AUDIO), 0);
            EXPECT_EQ(Chosen(page, IDC_CD_DRIVE), 0);
            EXPECT_EQ(SendDlgItemMessageA(page, IDC_CD_DRIVE, CB_GETCOUNT, 0, 0), CD_DRIVE_LETTERS);
            char letter[8];
            // Positions count from 0 at "A:", so 25 is the last of the 26 letters. CB_GETLBTEXT
            // takes no buffer size; "Z:" needs 3 of the 8 bytes.
            SendDlgItemMessageA(page, IDC_CD_DRIVE, CB_GETLBTEXT, 25, (LPARAM)letter);
            EXPECT_STREQ(letter, "Z:");
            for (const CheckRow &r : rows)
                Click(page, r.Id);
            Click(page, IDC_OLD_FRAME_TIMER);
            EXPECT_TRUE(ApplyEnabled(sheet));
            Press(sheet, IDOK);
        });
        for (const CheckRow &r : rows)
            EXPECT_EQ(*r.Live, !on) << r.Id;
        EXPECT_EQ(frameTimer.load(), !on);
        // Never the user's to change, never written back.
        EXPECT_EQ(PortOptions.ReduceTheColorTo256, on);
        EXPECT_EQ(FrontSettings.InactivateWork, on);
    }
}

TEST_F(SettingsPages, TheFormatDecidesItsOptionsAndAGameInProgressLocksTwo) {
    // within and rle say whether the 256-colour choice and the RLE box are enabled once the format
    // is chosen.
    struct Case {
        int radio;
        uint8 format;
        bool within, rle;
    };
    constexpr Case cases[] = {
        {IDC_FORMAT_GIF, IMAGE_FORMAT_GIF, false, false},
        {IDC_FORMAT_PCX, IMAGE_FORMAT_PCX, true, false},
        {IDC_FORMAT_PNG, IMAGE_FORMAT_PNG, true, false},
        {IDC_FORMAT_BMP, IMAGE_FORMAT_BMP, true, true},
    };
    SetOtherLive(IMAGE_FORMAT_BMP, 0);
    // A game is in progress.
    GuiState.Idle = 0;
    Run([&](HWND sheet) {
        const HWND page = Page(sheet, kOtherPage);
        EXPECT_FALSE(Enabled(page, IDC_DISABLE_IRQ_CYCLES));
        EXPECT_FALSE(Enabled(page, IDC_OLD_FRAME_TIMER));
        // This one and the drive list are not locked by the game: the first is never the user's to
        // change, and the drive is enabled only while the track source is CD, which is off here.
        EXPECT_FALSE(Enabled(page, IDC_REDUCE_TO_256));
        EXPECT_FALSE(Enabled(page, IDC_CD_DRIVE));
        EXPECT_TRUE(Enabled(page, IDC_SCREEN_BUFFER_ALL));
        EXPECT_TRUE(Enabled(page, IDC_OLD_AUTO_FRAME));
        // The live format again counts as no change; another one does.
        Click(page, IDC_FORMAT_BMP);
        EXPECT_FALSE(ApplyEnabled(sheet));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.format);
            Click(page, c.radio);
            EXPECT_EQ(Enabled(page, IDC_REDUCE_IF_WITHIN), c.within);
            EXPECT_EQ(Enabled(page, IDC_RLE_BITMAP), c.rle);
            // Relies on the four radio buttons having consecutive ids from BMP to PNG. Checking
            // all of them shows that the previous choice was cleared as well.
            for (int id = IDC_FORMAT_BMP; id <= IDC_FORMAT_PNG; id++)
                EXPECT_EQ(Checked(page, id), id == c.radio);
        }
        // The last case went back to BMP, the live format, yet Apply stays enabled: a change once
        // reported is not withdrawn.
        EXPECT_TRUE(ApplyEnabled(sheet));
        Click(page, IDC_FORMAT_GIF);
        // Coming back to the page, GIF still has no 256-colour choice.
        Page(sheet, kFolderPage);
        Page(sheet, kOtherPage);
        // The handle from before the switch still serves, since the sheet keeps the page's window
        // while another tab is in front.
        EXPECT_FALSE(Enabled(page, IDC_REDUCE_IF_WITHIN));
        Press(sheet, IDOK);
    });
    EXPECT_EQ(PortOptions.SaveImagefileFormat, IMAGE_FORMAT_GIF);
}

TEST_F(SettingsPages, AFormatPastTheFourChecksNoControl) {
    // 7 is the number of no radio; 1094 + 7 is "Reduce the color to 256 if
    // within", which stays as its own value says.
    SetOtherLive(7, 0);
    Run([&](HWND sheet) {
        const HWND page = Page(sheet, kOtherPage);
        for (int id = IDC_FORMAT_BMP; id <= IDC_FORMAT_PNG; id++)
            EXPECT_FALSE(Checked(page, id)) << id;
        EXPECT_FALSE(Checked(page, IDC_REDUCE_IF_WITHIN));
        Press(sheet, IDCANCEL);
    });
    EXPECT_EQ(PortOptions.SaveImagefileFormat, 7);
}

TEST_F(SettingsPages, TheTrackSourceAndDriveListsMarkOnlyRealChanges) {
    SetOtherLive(IMAGE_FORMAT_BMP, 0);
    Run([&](HWND sheet) {
        const HWND page = Page(sheet, kOtherPage);
        // The TRACK_AUDIO values double as positions in the list. This one is already live, so
        // choosing it is no change.
        HostChooseComboItem(GetDlgItem(page, IDC_TRACK_AUDIO), TRACK_AUDIO_NONE);
        EXPECT_FALSE(ApplyEnabled(sheet));
        HostChooseComboItem(GetDlgItem(page, IDC_TRACK_AUDIO), TRACK_AUDIO_CD);
        EXPECT_TRUE(Enabled(page, IDC_CD_DRIVE));
        HostChooseComboItem(GetDlgItem(page, IDC_CD_DRIVE), 3);
        // The choice goes into the page's working copy at once, while the live drive is still 0
        // after Cancel.
        EXPECT_EQ(OtherPage.CDDrv, 3);
        HostChooseComboItem(GetDlgItem(page, IDC_TRACK_AUDIO), TRACK_AUDIO_WAVE);
        EXPECT_FALSE(Enabled(page, IDC_CD_DRIVE));
        EXPECT_TRUE(ApplyEnabled(sheet));
        Press(sheet, IDCANCEL);
    });
    EXPECT_EQ(ExtraSettings.UseAudio, TRACK_AUDIO_NONE);
    EXPECT_EQ(ExtraSettings.CDDrv, 0);
    Run([&](HWND sheet) {
        const HWND page = Page(sheet, kOtherPage);
        HostChooseComboItem(GetDlgItem(page, IDC_TRACK_AUDIO), TRACK_AUDIO_WAVE);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(ExtraSettings.UseAudio, TRACK_AUDIO_WAVE);
}

TEST_F(SettingsPages, NormalSnapCarriesTheRunningGameAlongUnlessItsOwnRuleDiffers) {
    struct Case {
        const char *name;
        uint8 game, after;
    };
    // ExtraSettings holds the option and Settings the running game's value. In the first case both
    // are 0, so the game follows the option to 1. In the second the game is already 1 against an
    // option of 0, so it differs and is left alone.
    constexpr Case cases[] = {{"game as the option", 0, 1}, {"game's own rule", 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetOtherLive(IMAGE_FORMAT_BMP, 0);
        Settings.NormalSnap = c.game;
        Run([&](HWND sheet) {
            Click(Page(sheet, kOtherPage), IDC_NORMAL_SNAP);
            Press(sheet, IDOK);
        });
        EXPECT_EQ(ExtraSettings.NormalSnap, 1);
        EXPECT_EQ(Settings.NormalSnap, c.after);
    }
    // Switched off again, a game that was on by its own rule stays on.
    Settings.NormalSnap = 1;
    ExtraSettings.NormalSnap = 0;
    Run([&](HWND sheet) {
        // Two clicks take the option from 0 to 1 and back to 0. The game's 1 still differs from
        // the option, so OK must not pull it down to 0.
        Click(Page(sheet, kOtherPage), IDC_NORMAL_SNAP);
        Click(Page(sheet, kOtherPage), IDC_NORMAL_SNAP);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(Settings.NormalSnap, 1);
}

TEST_F(SettingsPages, LoadDefaultResetsBothPagesAndTheListsShowIt) {
    SetOtherLive(IMAGE_FORMAT_PNG, 1);
    ExtraSettings.UseAudio = TRACK_AUDIO_WAVE;
    ExtraSettings.CDDrv = 5;
    GuiState.FixedSaveFolder = 1;
    Run([&](HWND sheet) {
        // Both pages are visited before "Load default", because OK applies only pages that have
        // been shown. The folder page's handle is used later while the Other page is in front.
        const HWND folders = Page(sheet, kFolderPage);
        const HWND page = Page(sheet, kOtherPage);
        EXPECT_EQ(Chosen(page, IDC_TRACK_AUDIO), TRACK_AUDIO_WAVE);
        EXPECT_EQ(Chosen(page, IDC_CD_DRIVE), 5);
        Press(sheet, IDHELP);
        // Lists need their selection moved as well as the value reset; WAVE and drive 5 must
        // visibly return to the first entries.
        EXPECT_EQ(Chosen(page, IDC_TRACK_AUDIO), TRACK_AUDIO_NONE);
        EXPECT_EQ(Chosen(page, IDC_CD_DRIVE), 0);
        EXPECT_TRUE(Checked(page, IDC_FORMAT_BMP));
        EXPECT_FALSE(Checked(page, IDC_FORMAT_PNG));
        EXPECT_TRUE(Checked(page, IDC_REDUCE_IF_WITHIN));
        EXPECT_TRUE(Checked(page, IDC_HIRES_STRETCH));
        EXPECT_TRUE(Checked(page, IDC_DISABLE_IRQ_CYCLES));
        EXPECT_FALSE(Checked(page, IDC_ALT_FONT));
        EXPECT_FALSE(Checked(folders, IDC_FIXED_SAVE_FOLDER));
        Press(sheet, IDOK);
    });
    EXPECT_EQ(PortOptions.SaveImagefileFormat, IMAGE_FORMAT_BMP);
    // Not every default is 0. Starting from 1, this option, the stretch and the IRQ option stay 1,
    // while RLE, NormalSnap and the font drop to 0.
    EXPECT_EQ(PortOptions.ReduceTheColorTo256IfWithin, 1);
    EXPECT_EQ(PortOptions.ImagefileHiresStretch, 1);
    EXPECT_EQ(PortOptions.RLEcompression256bitmap, 0);
    EXPECT_EQ(ExtraSettings.DisableIRQCycleCount, 1);
    EXPECT_EQ(ExtraSettings.NormalSnap, 0);
    // A plain OK leaves this value alone, as the test of every control shows; after "Load default"
    // it is 0.
    EXPECT_EQ(FrontSettings.InactivateWork, 0);
    EXPECT_EQ(ExtraSettings.UseAudio, TRACK_AUDIO_NONE);
    EXPECT_EQ(ExtraSettings.CDDrv, 0);
    EXPECT_EQ(GuiState.FixedSaveFolder, 0);
    // The folders stay.
    EXPECT_EQ(std::string(SaveFolder), Scratch.File("saves"));
    EXPECT_EQ(std::string(GuiSettings.LastRomFolder), Scratch.File("roms") + "/");
}

}  // namespace
