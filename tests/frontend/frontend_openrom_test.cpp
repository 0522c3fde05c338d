// The open-ROM dialogs and the open command's modes on the headless backend,
// whose dialogs answer from a script; the layer's open dialog and folder
// browser in the system's shapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apu.h"
#include "dbwindow.h"
#include "desktop_fixture.h"
#include "filechooser.h"
#include "frame_harness.h"
#include "headless.h"
#include "hostcore.h"
#include "keep_globals.h"
#include "movie.h"
#include "multicart.h"
#include "test_folder.h"

namespace {

// Runs the open command, the file dialogs and the folder browser against answers queued beforehand
// in HeadlessFileAnswers, then checks what each dialog was asked for and what state it left.
// Answers are taken in order and an empty queue counts as a cancel, so they have to be queued
// before the call that shows the dialog. What the dialog showed is read back from
// HeadlessFileRequests. Each test works in its own temporary folder holding two cartridges, a
// subfolder and a text file.
class OpenRom : public DesktopWindow {
protected:
    void SetUp() override
    {
        DesktopWindow::SetUp();
        StartCoreOnce();
        SuspendState = SuspendStateRecord{};
        MovieState.State = 0;
        // Both lists are global, so an answer that some earlier test left unused would be given to
        // this test's first dialog.
        HeadlessFileAnswers.clear();
        HeadlessFileRequests.clear();
        SaveFolder[0] = 0;
        // The listing test expects exactly these two cartridges besides the ones it adds itself,
        // so a further cartridge here would change its result.
        for (const char *name : {"demo", "pad_start"})
            std::filesystem::copy_file(OwnCartridge(name), Folder.File(std::string(name) + ".sfc"));
        std::filesystem::create_directory(Folder.File("sub"));
        // A real file that the cartridge filter leaves out. It also serves as the file a save
        // would replace and as something that is not a folder.
        std::ofstream(Folder.File("notes.txt")) << "not a cartridge\n";
        GuiState.FrameRoutine = RunFrame;
        // The value that list 1112 gives for its first entry, so a case that does not touch the
        // list expects 0xFF.
        APURAMInitialValue = 0xFF;
    }
    void TearDown() override
    {
        HeadlessFileAnswers.clear();
        HeadlessFileRequests.clear();
        DesktopWindow::TearDown();
    }
    std::string Cart(const char *name) { return Folder.File(std::string(name) + ".sfc"); }
    // Each choice pairs a control's identifier with the entry to select, so {1075, 1} picks the
    // second entry of list 1075. A path without a folder is taken from the folder the dialog
    // shows.
    void Answer(const std::string &path, std::vector<std::pair<int, int>> choices = {})
    {
        HeadlessFileAnswers.push_back({false, path, std::move(choices), 0});
    }
    void Cancel() { HeadlessFileAnswers.push_back({true, "", {}, 0}); }
    // SendMessage returns only when the command is finished, so the dialog has been answered and
    // any game loaded by the next line.
    void Menu(WORD id) { SendMessageA(GuiState.MainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    testfolder::Folder Folder;
    KeepGlobals Kept{Keep(MovieState), Keep(SaveFolder), Keep(APURAMInitialValue)};
};

// Packs eight flags into one byte to compare them in one go, which works as long as each flag is 0
// or 1. LoROM, not interleaved and NTSC together give 0x02 | 0x04 | 0x40 = 0x46. ForceHeader has
// no bit left and is checked on its own.
uint8 Options()
{
    return (uint8)(Settings.ForceHiROM | Settings.ForceLoROM << 1 | Settings.ForceNotInterleaved << 2 |
                   Settings.ForceInterleaved << 3 | Settings.ForceInterleaved2 << 4 | Settings.ForcePAL << 5 |
                   Settings.ForceNTSC << 6 | Settings.ForceNoHeader << 7);
}

// The file menu's open: the dialog starts where the last game was, with the
// load options below its list, and the chosen game runs.
TEST_F(OpenRom, MenuOpenLoadsTheChosenGameAndRemembersItsFolder)
{
    // The remembered file lies in the test's folder while the remembered folder does not exist, so
    // the start folder expected below can only come from the file's path.
    snprintf(GuiSettings.LastROMFileName, sizeof GuiSettings.LastROMFileName, "%s", Cart("demo").c_str());
    snprintf(GuiSettings.LastRomFolder, sizeof GuiSettings.LastRomFolder, "%s", "/nonexistent-folder");
    Answer("pad_start.sfc");
    Menu(57601);
    // Stops the test if no dialog was shown, as the next lines read the first request.
    ASSERT_EQ(HeadlessFileRequests.size(), 1u);
    const HeadlessFileRequest &r = HeadlessFileRequests[0];
    EXPECT_EQ(r.Title, "Open ROM");
    EXPECT_EQ(r.Folder, Folder.Path);
    EXPECT_EQ(r.FileName, "demo.sfc");
    ASSERT_EQ(r.FilterNames.size(), 2u);
    EXPECT_EQ(r.FilterNames[0], "All Supported Types");
    EXPECT_EQ(r.FilterNames[1], "All files(*.*)");
    EXPECT_EQ(r.OptionsTemplate, 121);
    const std::vector<std::string> labels{"Memory type:", "Interleave mode:", "Video system:", "Header:",
                                          "APU RAM initial value:"};
    EXPECT_EQ(r.Labels, labels);
    ASSERT_EQ(r.Lists.size(), 5u);
    const std::vector<std::string> interleave{"Auto detect", "Force not interleaved", "Force interleaved",
                                              "Force InterleavedMode2"};
    EXPECT_EQ(r.Lists[1].Id, 1076);
    EXPECT_EQ(r.Lists[1].Items, interleave);
    // The lists start at their first entry, the automatic setting, whatever was chosen at an
    // earlier opening.
    for (const HeadlessFileList &list : r.Lists)
        EXPECT_EQ(list.Selection, 0) << list.Id;
    // Idle goes to 0 once a game runs.
    EXPECT_EQ(GuiState.Idle, 0);
    EXPECT_STREQ(GuiSettings.LastROMFileName, Cart("pad_start").c_str());
    EXPECT_STREQ(GuiSettings.LastRomFolder, Folder.Path.c_str());
    EXPECT_STREQ(SuspendState.RomFileTitle, "pad_start.sfc");
    // The command suspends the program around the dialog; both marks have to be back at 0 when it
    // returns.
    EXPECT_EQ(SuspendState.DisplayChangeActive, 0);
    EXPECT_EQ(GuiState.Suspended, 0);
}

// Under the Japanese interface the same dialog has its Japanese texts.
TEST_F(OpenRom, JapaneseInterfaceShowsTheJapaneseTemplate)
{
    GuiState.UiLanguage = 1;
    Cancel();
    OpenRomCommand(GuiState.MainWindow, OPEN_ROM_KEY);
    // Set back before the first ASSERT, which could leave the test early with the Japanese
    // interface still on.
    GuiState.UiLanguage = 0;
    ASSERT_EQ(HeadlessFileRequests.size(), 1u);
    const HeadlessFileRequest &r = HeadlessFileRequests[0];
    EXPECT_EQ(r.Title, "ロム読み込み");
    EXPECT_EQ(r.OptionsTemplate, 120);
    ASSERT_EQ(r.Labels.size(), 5u);
    EXPECT_EQ(r.Labels[0], "メモリタイプ:");
    EXPECT_EQ(r.Labels[4], "APU RAM 初期値:");
    ASSERT_EQ(r.Lists.size(), 5u);
    // The order matters: entry 0 stands for 0xFF and entry 1 for 0x00, as the cases of the next
    // test assume.
    const std::vector<std::string> apu{"0xFF クリア (デフォルト)", "0x00 クリア"};
    EXPECT_EQ(r.Lists[4].Id, 1112);
    EXPECT_EQ(r.Lists[4].Items, apu);
}

// Each drop-down's choice sets its one-shot options; the next load clears
// them.
TEST_F(OpenRom, EachDropDownSetsItsOptions)
{
    struct Case {
        const char *Name;
        std::vector<std::pair<int, int>> Choices;
        uint8 Options;  // bits as Options() packs them
        uint8 ForceHeader, ApuRam;
    };
    // Choices are made in the order given, so {1075, 1} followed by {1075, 0} ends at automatic,
    // and choosing 2 and then 3 in list 1076 leaves only the later mode's bit set. An entry past
    // the end of a list sets nothing.
    const Case cases[] = {
        {"nothing chosen", {}, 0, 0, 0xFF},
        {"HiROM", {{1075, 1}}, 0x01, 0, 0xFF},
        {"LoROM", {{1075, 2}}, 0x02, 0, 0xFF},
        {"HiROM then back to auto", {{1075, 1}, {1075, 0}}, 0, 0, 0xFF},
        {"not interleaved", {{1076, 1}}, 0x04, 0, 0xFF},
        {"interleaved", {{1076, 2}}, 0x08, 0, 0xFF},
        {"interleaved 2", {{1076, 3}}, 0x10, 0, 0xFF},
        {"interleaved then 2", {{1076, 2}, {1076, 3}}, 0x10, 0, 0xFF},
        {"PAL", {{1077, 1}}, 0x20, 0, 0xFF},
        {"NTSC", {{1077, 2}}, 0x40, 0, 0xFF},
        {"no header", {{1078, 1}}, 0x80, 0, 0xFF},
        {"header", {{1078, 2}}, 0, 1, 0xFF},
        {"sound RAM 00", {{1112, 1}}, 0, 0, 0x00},
        {"sound RAM 00 then FF", {{1112, 1}, {1112, 0}}, 0, 0, 0xFF},
        {"all five", {{1075, 2}, {1076, 1}, {1077, 2}, {1078, 2}, {1112, 1}}, 0x46, 1, 0x00},
        {"an item past the end", {{1075, 3}}, 0, 0, 0xFF},
    };
    for (const Case &c : cases) {
        Answer(Cart("demo"), c.Choices);
        char file[PATH_TEXT_SIZE] = "", title[PATH_TEXT_SIZE] = "";
        // This only chooses: the path, the title and the options are set, and nothing is loaded
        // until LoadRomFile below.
        ASSERT_TRUE(ChooseRomFile(GuiState.MainWindow, file, title, Folder.Path.c_str())) << c.Name;
        EXPECT_STREQ(file, Cart("demo").c_str()) << c.Name;
        EXPECT_STREQ(title, "demo.sfc") << c.Name;
        EXPECT_EQ(Options(), c.Options) << c.Name;
        EXPECT_EQ(Settings.ForceHeader, c.ForceHeader) << c.Name;
        EXPECT_EQ(APURAMInitialValue, c.ApuRam) << c.Name;
        ASSERT_TRUE(LoadRomFile(file)) << c.Name;
        // ForceHeader is ORed in because the packed byte does not contain it.
        EXPECT_EQ(Options() | Settings.ForceHeader, 0) << c.Name << ": the load clears them";
        // The sound RAM value is not among the options checked after the load, so it is put back
        // by hand before the next case.
        APURAMInitialValue = 0xFF;
    }
}

// Cancelling loads nothing, keeps the names and folders and clears the
// options; so does a name the dialog refuses.
TEST_F(OpenRom, CancelAndRefusedNamesChangeNothing)
{
    ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
    // Identifies the loaded image. Several answers below name other files, and an unchanged sum
    // shows that none of them replaced the game.
    const uint32 crc = Memory.ImageCrc32;
    // A path longer than the program's buffer, to a real file.
    std::string deep = Folder.Path;
    // Adds 41 characters at a time until the path has at least 300. Many short folder names are
    // used because a file system limits the length of a single name.
    while (deep.size() < 300)
        deep += "/" + std::string(40, 'd');
    std::filesystem::create_directories(deep);
    const std::string longPath = deep + "/long.sfc";
    // The file really exists, so the refusal comes from the length of its path and not from a
    // failed search.
    std::filesystem::copy_file(Cart("pad_start"), longPath);
    struct Case {
        const char *Name;
        HeadlessFileAnswer Answer;
        DWORD Error;
        size_t Boxes;
    };
    // The choices are there to be undone. A missing file brings up a box and the dialog stays
    // open; a folder is simply entered. In both cases the queue is then empty, which ends in a
    // plain cancel with error 0.
    const Case cases[] = {
        {"cancel", {true, "", {{1075, 1}, {1112, 1}}, 0}, 0, 0},
        {"too long", {false, longPath, {{1077, 1}}, 0}, FNERR_BUFFERTOOSMALL, 0},
        {"missing file, then cancel", {false, "missing.sfc", {{1078, 1}}, 0}, 0, 1},
        {"a folder, then cancel", {false, "sub", {}, 0}, 0, 0},
    };
    for (const Case &c : cases) {
        HeadlessBoxes.clear();
        HeadlessFileRequests.clear();
        snprintf(GuiSettings.LastROMFileName, sizeof GuiSettings.LastROMFileName, "%s", Cart("demo").c_str());
        const std::string folderBefore = GuiSettings.LastRomFolder;
        // Both values are set wrong on purpose, so the checks after the command show that it
        // resets them and not just that they were never touched.
        Settings.ForcePAL = 1;
        APURAMInitialValue = 0x00;
        HeadlessFileAnswers.push_back(c.Answer);
        // Cleared for each case, or the message about the long path would still be there for the
        // cases after it.
        LastCoreMessage[0] = 0;
        OpenRomCommand(GuiState.MainWindow, OPEN_ROM_MENU);
        EXPECT_EQ(CommDlgExtendedError(), c.Error) << c.Name;
        // A name too long for the buffers is refused, and the player told.
        EXPECT_EQ(std::string(LastCoreMessage) == PATH_TOO_LONG_TEXT, c.Error == FNERR_BUFFERTOOSMALL) << c.Name;
        EXPECT_EQ(HeadlessBoxes.size(), c.Boxes) << c.Name;
        EXPECT_STREQ(GuiSettings.LastROMFileName, Cart("demo").c_str()) << c.Name;
        EXPECT_EQ(GuiSettings.LastRomFolder, folderBefore) << c.Name;
        EXPECT_EQ(Memory.ImageCrc32, crc) << c.Name;
        EXPECT_EQ(GuiState.Idle, 0) << c.Name;
        EXPECT_EQ(Options(), 0) << c.Name;
        EXPECT_EQ(APURAMInitialValue, 0xFF) << c.Name;
        EXPECT_EQ(GuiState.Suspended, 0) << c.Name;
    }
    // While paused the command shows nothing.
    GuiState.Paused = 1;
    HeadlessFileRequests.clear();
    // This answer would load another game if a dialog came up. It stays in the queue, and TearDown
    // removes it.
    Answer(Cart("pad_start"));
    OpenRomCommand(GuiState.MainWindow, OPEN_ROM_MENU);
    GuiState.Paused = 0;
    EXPECT_TRUE(HeadlessFileRequests.empty());
    EXPECT_EQ(Memory.ImageCrc32, crc);
}

// The modes: the database window's open loads, the slots store their paths
// and the folder without loading, the two-slot start loads the pair.
TEST_F(OpenRom, ModesTable)
{
    struct Case {
        const char *Name;
        int Mode;
        const char *Answer;  // null: cancel
        const char *Title;
        int Template;
        bool Loads;
        // The setting this mode writes its path to, or null for the modes that load the game.
        char *Slot;
    };
    const Case cases[] = {
        {"menu", OPEN_ROM_MENU, "demo.sfc", "Open ROM", 121, true, nullptr},
        {"Ctrl+O", OPEN_ROM_KEY, "pad_start.sfc", "Open ROM", 121, true, nullptr},
        {"database window", OPEN_ROM_DATABASE, "demo.sfc", "Open ROM", 121, true, nullptr},
        {"slot A", OPEN_ROM_SLOT_A, "demo.sfc", "Open ROM (Slot A)", 0, false, GuiSettings.SlotAPath},
        {"slot B", OPEN_ROM_SLOT_B, "pad_start.sfc", "Open ROM (Slot B)", 0, false, GuiSettings.SlotBPath},
        {"slot A cancelled", OPEN_ROM_SLOT_A, nullptr, "Open ROM (Slot A)", 0, false, GuiSettings.SlotAPath},
    };
    for (const Case &c : cases) {
        // Each case starts as if no game were running, so Idle at 0 afterwards means that this
        // very case loaded one.
        GuiState.Idle = 1;
        snprintf(GuiSettings.SlotAPath, PATH_TEXT_SIZE, "%s", "");
        snprintf(GuiSettings.SlotBPath, PATH_TEXT_SIZE, "%s", "");
        // Written again for each case because the modes update it, and the start folder is checked
        // each time.
        snprintf(GuiSettings.LastRomFolder, PATH_TEXT_SIZE, "%s", Folder.Path.c_str());
        HeadlessFileRequests.clear();
        if (c.Answer)
            Answer(c.Answer);
        else
            Cancel();
        OpenRomCommand(GuiState.MainWindow, c.Mode);
        ASSERT_EQ(HeadlessFileRequests.size(), 1u) << c.Name;
        EXPECT_EQ(HeadlessFileRequests[0].Title, c.Title) << c.Name;
        EXPECT_EQ(HeadlessFileRequests[0].OptionsTemplate, c.Template) << c.Name;
        EXPECT_EQ(HeadlessFileRequests[0].Folder, Folder.Path) << c.Name;
        EXPECT_EQ(GuiState.Idle, c.Loads ? 0 : 1) << c.Name;
        if (c.Slot) {
            // The answers are bare names, but the slot has to hold the full path. A cancel leaves
            // it as it was cleared above.
            EXPECT_STREQ(c.Slot, c.Answer ? Folder.File(c.Answer).c_str() : "") << c.Name;
        }
        EXPECT_EQ(SuspendState.DisplayChangeActive, 0) << c.Name;
    }
    // The two-slot start with nothing to load keeps the running game.
    ASSERT_TRUE(LoadRomFile(Cart("demo").c_str()));
    // Slot A names a file that does not exist and slot B is clear, so the start finds nothing to
    // load. It shows no dialog either, and the game loaded just above goes on.
    snprintf(GuiSettings.SlotAPath, PATH_TEXT_SIZE, "%s", Folder.File("missing-a.bin").c_str());
    snprintf(GuiSettings.SlotBPath, PATH_TEXT_SIZE, "%s", "");
    HeadlessFileRequests.clear();
    OpenRomCommand(GuiState.MainWindow, OPEN_ROM_TWO_SLOTS);
    EXPECT_TRUE(HeadlessFileRequests.empty());
    EXPECT_EQ(GuiState.Idle, 0);
    EXPECT_STREQ(GuiSettings.LastRomFolder, Folder.Path.c_str()) << "slot A names the folder when B is clear";
}

// The database and two-slot windows reach the open command through their
// hooks: Open Rom loads the chosen game, Select Rom fills slot A.
std::vector<std::pair<UINT, WPARAM>> ToPost;
// Called when a dialog has opened. The messages are posted and not sent, so the dialog's own
// message loop handles them in order. The last one has to close the window, or the call that shows
// it would not return.
void PostToDialog(HWND dialog, int)
{
    for (const auto &[message, wParam] : ToPost)
        PostMessageA(dialog, message, wParam, 0);
    // The commands open further dialogs, so the list is emptied to keep the same messages from
    // being posted a second time.
    ToPost.clear();
}

TEST_F(OpenRom, DatabaseAndTwoSlotWindowsOpenThroughTheCommand)
{
    KeepGlobals kept{Keep(HostDialogOpened)};
    HostDialogOpened = PostToDialog;
    ASSERT_EQ(MultiCartOpenRomHook, &OpenRomCommand);
    ASSERT_NE(DatabaseOpenRomHook, nullptr);
    snprintf(GuiSettings.SlotAPath, PATH_TEXT_SIZE, "%s", "");
    // Slot B is filled beforehand to show that selecting for slot A leaves it alone.
    snprintf(GuiSettings.SlotBPath, PATH_TEXT_SIZE, "%s", Cart("pad_start").c_str());
    snprintf(GuiSettings.LastRomFolder, PATH_TEXT_SIZE, "%s", Folder.Path.c_str());
    ToPost = {{WM_COMMAND, IDC_MC_SELECT_A}, {WM_COMMAND, IDC_MC_CANCEL}};
    Answer("demo.sfc");
    ShowMultiCartWindow(GuiState.MainWindow);
    EXPECT_STREQ(GuiSettings.SlotAPath, Cart("demo").c_str());
    EXPECT_STREQ(GuiSettings.SlotBPath, Cart("pad_start").c_str());
    // Selecting a cartridge for a slot only stores its path; no game was started.
    EXPECT_EQ(GuiState.Idle, 1);
    ASSERT_EQ(HeadlessFileRequests.size(), 1u);
    EXPECT_EQ(HeadlessFileRequests[0].Title, "Open ROM (Slot A)");

    HeadlessFileRequests.clear();
    ToPost = {{WM_COMMAND, IDC_DB_OPEN_ROM}, {WM_COMMAND, IDC_DB_CLOSE}};
    Answer("pad_start.sfc");
    ShowDatabaseWindow(GuiState.MainWindow);
    ASSERT_EQ(HeadlessFileRequests.size(), 1u);
    EXPECT_EQ(HeadlessFileRequests[0].OptionsTemplate, 121);
    EXPECT_EQ(GuiState.Idle, 0);
    EXPECT_STREQ(GuiSettings.LastROMFileName, Cart("pad_start").c_str());
}

// The supported-types filter the program gives and the layer's matching:
// extensions match whatever their case.
TEST_F(OpenRom, FilterMatchesExtensionsWithoutRegardToCase)
{
    // The request is recorded although the dialog is cancelled, which is enough to get at the
    // filter the program passes.
    Cancel();
    OpenRomCommand(GuiState.MainWindow, OPEN_ROM_MENU);
    ASSERT_EQ(HeadlessFileRequests.size(), 1u);
    ASSERT_EQ(HeadlessFileRequests[0].FilterPatterns.size(), 2u);
    const std::string supported = HeadlessFileRequests[0].FilterPatterns[0];
    const std::string all = HeadlessFileRequests[0].FilterPatterns[1];
    struct Case {
        const char *Name;
        bool Supported, All;
    };
    // Only the last extension counts, so "game.sfc.bak" is out and "game.sfc.gz" is in. A name
    // without a dot such as "smc" is no extension, a name that is nothing but an extension
    // matches, and the second filter also takes names without a dot.
    constexpr Case cases[] = {
        {"GAME.SFC", true, true},   {"game.smc", true, true},     {"Game.Swc", true, true},
        {"game.fig", true, true},   {"game.078", true, true},     {"pack.zip", true, true},
        {"PACK.ZIP", true, true},   {"pack.lzh", true, true},     {"part.1", true, true},
        {"game.sfc.gz", true, true}, {"GAME.GZ", true, true},     {"notes.txt", false, true},
        {"game.srm", false, true},  {"smc", false, true},          {"game.sfc.bak", false, true},
        {"README", false, true},    {"game.sfcx", false, true},    {".sfc", true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HostPatternsMatch(supported.c_str(), c.Name), c.Supported) << c.Name;
        EXPECT_EQ(HostPatternsMatch(all.c_str(), c.Name), c.All) << c.Name;
    }
    // The listing shows folders apart and the files the filter takes, sorted.
    std::ofstream(Folder.File("Alpha.SMC")) << "x";
    std::ofstream(Folder.File("beta.zip")) << "x";
    HostFolderListing listing;
    ASSERT_TRUE(HostListFolder(Folder.Path, supported, &listing));
    // "notes.txt" lies in the same folder but is filtered out, and the subfolder comes in the
    // other list.
    const std::vector<std::string> files{"Alpha.SMC", "beta.zip", "demo.sfc", "pad_start.sfc"};
    EXPECT_EQ(listing.Files, files);
    EXPECT_EQ(listing.Folders, std::vector<std::string>{"sub"});
    EXPECT_FALSE(HostListFolder(Folder.File("nothing-here"), supported, &listing));
    // The parent of the root is the root itself, so going up repeatedly stops there.
    EXPECT_EQ(HostParentFolder("/a/b"), "/a");
    EXPECT_EQ(HostParentFolder("/a"), "/");
    EXPECT_EQ(HostParentFolder("/"), "/");
}

// A hook of the system's shape gets the record in WM_INITDIALOG, the two
// notifications in order, and can refuse the name at CDN_FILEOK.
struct HookLog {
    // Notification codes as they come. A WM_COMMAND is stored with list 1075's selection at that
    // moment in the high 16 bits.
    std::vector<UINT> Messages;
    LPARAM InitParam = 0;
    HWND Parent = nullptr, NotifyFrom = nullptr;
    bool Refuse = false;
} Log;

// The system calls this as a plain function with no object to pass along, so it writes what it
// sees to the global Log.
UINT_PTR CALLBACK RecordingHook(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        Log.InitParam = lParam;
        // The hook's window is a child made from the template; the dialog proper is its parent.
        Log.Parent = GetParent(dialog);
        // List 1075 starts out empty here, so the two entries are needed for the answer {1075, 1}
        // to have something to select.
        SendDlgItemMessageA(dialog, 1075, CB_ADDSTRING, 0, (LPARAM) "first");
        SendDlgItemMessageA(dialog, 1075, CB_ADDSTRING, 0, (LPARAM) "second");
    }
    if (message == WM_NOTIFY) {
        const OFNOTIFYA *n = (const OFNOTIFYA *)lParam;
        Log.Messages.push_back(n->hdr.code);
        Log.NotifyFrom = n->hdr.hwndFrom;
        if (n->hdr.code == CDN_FILEOK && Log.Refuse) {
            // The return value only says that the message was handled. The refusal itself is the
            // nonzero result stored in the window, and both are needed to keep the dialog open.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
            return 1;
        }
        return 0;
    }
    if (message == WM_COMMAND)
        Log.Messages.push_back(WM_COMMAND | (UINT)(SendDlgItemMessageA(dialog, 1075, CB_GETCURSEL, 0, 0) << 16));
    return 0;
}

TEST_F(OpenRom, HookSeesTheRecordAndTheNotifications)
{
    char file[1024] = "";
    // Smaller than the title on purpose: seven characters and the closing zero.
    char title[8] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GuiState.MainWindow;
    // The list ends with two zeros: the one written at the end and the one the literal adds by
    // itself.
    ofn.lpstrFilter = "Carts\0*.sfc\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = Folder.Path.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST;
    ofn.lpfnHook = RecordingHook;
    ofn.lpTemplateName = MAKEINTRESOURCEA(121);
    Log = HookLog{};
    const std::string name = "pad_start.sfc";
    Log.Refuse = true;
    // The hook refuses both names in turn, after which the queue is empty and the dialog counts as
    // cancelled.
    HeadlessFileAnswers.push_back({false, name, {{1075, 1}}, 0});
    HeadlessFileAnswers.push_back({false, "demo.sfc", {}, 0});
    ASSERT_FALSE(GetOpenFileNameA(&ofn)) << "both names refused, then nothing left: cancelled";
    EXPECT_EQ(Log.InitParam, (LPARAM)&ofn);
    EXPECT_NE(Log.Parent, nullptr);
    EXPECT_EQ(Log.NotifyFrom, Log.Parent) << "notifications come from the dialog, the hook's parent";
    // The single choice in the first answer brings three WM_COMMANDs, each already seeing entry 1
    // selected. The second answer chooses nothing, so only its CDN_FILEOK follows.
    const std::vector<UINT> order{CDN_INITDONE, WM_COMMAND | 1u << 16, WM_COMMAND | 1u << 16, WM_COMMAND | 1u << 16,
                                  CDN_FILEOK, CDN_FILEOK};
    EXPECT_EQ(Log.Messages, order);
    // Accepted: the path, its title cut to the title buffer, the offsets.
    Log = HookLog{};
    HeadlessFileAnswers.push_back({false, name, {}, 0});
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(file), Folder.File(name));
    EXPECT_STREQ(title, "pad_sta");
    // nFileOffset is the index in the path where the name begins, and nFileExtension the one just
    // after the dot.
    EXPECT_STREQ(file + ofn.nFileOffset, "pad_start.sfc");
    EXPECT_STREQ(file + ofn.nFileExtension, "sfc");
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    // Bad records are refused with the reason.
    OPENFILENAMEA bad = ofn;
    bad.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameA(&bad));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    // Each bad record starts again from the good one, so only a single field is wrong and the
    // error belongs to it.
    bad = ofn;
    bad.lpTemplateName = MAKEINTRESOURCEA(9999);
    EXPECT_FALSE(GetOpenFileNameA(&bad));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_FINDRESFAILURE);
    bad = ofn;
    bad.nMaxFile = 0;
    EXPECT_FALSE(GetOpenFileNameA(&bad));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_INVALIDFILENAME);
    EXPECT_TRUE(HeadlessFileAnswers.empty());
}

// The save dialog: the default extension, the question before an existing
// file is replaced, a folder that is not there.
TEST_F(OpenRom, SaveDialogAsksBeforeReplacing)
{
    struct Case {
        const char *Name;
        const char *Typed;
        int BoxAnswer;
        BOOL Result;
        const char *Saved;  // inside the folder
        size_t Boxes;
    };
    // The extension is added only to a name that has none. The last two cases end as cancels: a
    // missing folder is reported in a box, a folder's name just opens it, and no further answer is
    // waiting.
    const Case cases[] = {
        {"new name gets the extension", "clip", IDOK, TRUE, "clip.avi", 0},
        {"its own extension kept", "clip.bin", IDOK, TRUE, "clip.bin", 0},
        {"existing, replace", "notes.txt", IDYES, TRUE, "notes.txt", 1},
        {"existing, keep", "notes.txt", IDNO, FALSE, nullptr, 1},
        {"missing folder", "nowhere/clip.avi", IDOK, FALSE, nullptr, 1},
        {"a folder", "sub", IDOK, FALSE, nullptr, 0},
    };
    // The box answer is global, so it is kept here and put back after the loop.
    const int answerBefore = HeadlessBoxAnswer;
    for (const Case &c : cases) {
        char file[PATH_TEXT_SIZE] = "";
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = GuiState.MainWindow;
        ofn.lpstrFilter = "AVI File\0*.avi\0All files(*.*)\0*.*\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrInitialDir = Folder.Path.c_str();
        ofn.lpstrDefExt = "avi";
        ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        HeadlessBoxes.clear();
        HeadlessBoxAnswer = c.BoxAnswer;
        // The dialog only gives a path and writes no file, so "notes.txt" is still there for the
        // second case that uses it.
        HeadlessFileAnswers.push_back({false, c.Typed, {}, 0});
        EXPECT_EQ(GetSaveFileNameA(&ofn), c.Result) << c.Name;
        EXPECT_EQ(HeadlessBoxes.size(), c.Boxes) << c.Name;
        if (c.Saved) {
            EXPECT_EQ(std::string(file), Folder.File(c.Saved)) << c.Name;
        }
        EXPECT_TRUE(HeadlessFileAnswers.empty()) << c.Name;
        // Clears what a failed case may have left, so that it cannot answer the next case's
        // dialog.
        HeadlessFileAnswers.clear();
    }
    HeadlessBoxAnswer = answerBefore;
}

// A folder's own path, as the choosers show it and give it: whole, with no
// "." or ".." parts, ".." going where the system goes (a link's target's
// parent), the names as written where that is the same folder; a ".." after
// what is no folder stays, naming nothing.
TEST_F(OpenRom, AFolderIsShownByItsOwnPath)
{
    namespace fs = std::filesystem;
    fs::create_directories(Folder.File("main/inner"));
    fs::create_directory(Folder.File("carts"));
    // The link lies directly in the test's folder and points two levels down, so the parent of its
    // target is "main" and not the folder the link is in.
    fs::create_directory_symlink(Folder.File("main/inner"), Folder.File("link"));
    struct Case {
        std::string Path, Own;
    };
    // Simply cutting ".." together with the name before it would turn "link/.." into the test's
    // folder; the right answer is "main". A path through "nowhere" and a relative one come back
    // unchanged.
    const Case cases[] = {
        {Folder.File("main/../carts"), Folder.File("carts")},
        {Folder.File("sub/./"), Folder.File("sub")},
        {Folder.Path + "//main///inner/", Folder.File("main/inner")},
        {Folder.File("sub/.."), Folder.Path},
        {Folder.File("link"), Folder.File("link")},
        {Folder.File("link/.."), Folder.File("main")},
        {Folder.File("link/../inner/.."), Folder.File("main")},
        {Folder.File("nowhere/../carts"), Folder.File("nowhere/../carts")},
        {"/..", "/"},
        {"/../..", "/"},
        {"main/../carts", "main/../carts"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HostNormalPath(c.Path), c.Own) << c.Path;
    // The open dialog started in such a folder shows its own path, and the
    // name typed with ".." gives the file's own path.
    snprintf(GuiSettings.LastRomFolder, sizeof GuiSettings.LastRomFolder, "%s", Folder.File("main/../sub").c_str());
    // The last file's folder is preferred to LastRomFolder, so the name is cleared to make the
    // dialog start in the folder set above.
    GuiSettings.LastROMFileName[0] = 0;
    // Counted from "sub", where the dialog starts, this is the cartridge in the test's folder.
    Answer("../demo.sfc");
    OpenRomCommand(GuiState.MainWindow, OPEN_ROM_MENU);
    ASSERT_EQ(HeadlessFileRequests.size(), 1u);
    EXPECT_EQ(HeadlessFileRequests[0].Folder, Folder.File("sub"));
    EXPECT_STREQ(GuiSettings.LastROMFileName, Cart("demo").c_str());
    EXPECT_STREQ(GuiSettings.LastRomFolder, Folder.Path.c_str());
}

// The folder browser: the callback's start folder, the chosen path through
// the item list, cancelling.
int CALLBACK StartIn(HWND window, UINT message, LPARAM, LPARAM data)
{
    // The start folder can be set only once the window exists, which this message reports. TRUE
    // says that the data is a path in text form and not an item list.
    if (message == BFFM_INITIALIZED)
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

TEST_F(OpenRom, FolderBrowserStartsInTheGivenFolderAndGivesThePath)
{
    char display[MAX_PATH] = "";
    // The slash at the end must not reach the folder that the browser shows.
    const std::string start = Folder.Path + "/";
    BROWSEINFOA info{};
    info.hwndOwner = GuiState.MainWindow;
    info.pszDisplayName = display;
    info.lpszTitle = "Select ROM Folder";
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
    info.lpfn = StartIn;
    // Only the pointer is passed, and the callback reads it at each opening, so the string has to
    // live until the last call below.
    info.lParam = (LPARAM)start.c_str();
    HeadlessFileAnswers.push_back({false, "sub", {}, 0});
    PIDLIST_ABSOLUTE list = SHBrowseForFolderA(&info);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(HeadlessFileRequests.size(), 1u);
    EXPECT_TRUE(HeadlessFileRequests[0].Folders);
    EXPECT_EQ(HeadlessFileRequests[0].Title, "Select ROM Folder");
    EXPECT_EQ(HeadlessFileRequests[0].Folder, Folder.Path);
    char path[MAX_PATH] = "x";
    ASSERT_TRUE(SHGetPathFromIDListA(list, path));
    EXPECT_EQ(std::string(path), Folder.File("sub"));
    EXPECT_STREQ(display, "sub");
    // The caller owns the list the browser returns and has to free it once the path has been read.
    CoTaskMemFree(list);
    // A file is no folder, nor a name that is not there: each is said in a
    // box naming it, the browser comes back as it was (its folder, the name
    // typed), and with nothing left, cancelled.
    display[0] = 0;
    HeadlessBoxes.clear();
    HeadlessFileRequests.clear();
    HeadlessFileAnswers.push_back({false, "notes.txt", {}, 0});
    HeadlessFileAnswers.push_back({false, "sub/missing", {}, 0});
    // Both names are refused, and the empty queue then cancels, which makes three showings of the
    // browser for one call.
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
    ASSERT_EQ(HeadlessBoxes.size(), 2u);
    EXPECT_EQ(HeadlessBoxes[0].Caption, "Browse for Folder");
    EXPECT_EQ(HeadlessBoxes[0].Text, Folder.File("notes.txt") + "\nThis is not a folder.\nCheck the path and try again.");
    EXPECT_EQ(HeadlessBoxes[1].Text,
              Folder.File("sub/missing") + "\nThis folder does not exist.\nCheck the path and try again.");
    ASSERT_EQ(HeadlessFileRequests.size(), 3u);
    // The browser returns to the folder it was in and not to the one in the refused path.
    EXPECT_EQ(HeadlessFileRequests[1].Folder, Folder.Path);
    EXPECT_EQ(HeadlessFileRequests[1].FileName, "notes.txt");
    EXPECT_EQ(HeadlessFileRequests[2].FileName, "sub/missing");
    HeadlessFileAnswers.push_back({true, "", {}, 0});
    EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
    EXPECT_STREQ(display, "");
    // With no list the call fails and also empties the buffer, which still held the path from
    // before.
    EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
    EXPECT_STREQ(path, "");
    EXPECT_EQ(SHBrowseForFolderA(nullptr), nullptr);
}

}  // namespace
