// The layer's dialog and control model on the headless backend: the controls
// answer their classes' messages and send their notifications, the dialog
// manager's keyboard, subclassing, timers and colours, and the property
// sheet's pages, buttons and notifications.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogmodel.h"
#include "headless.h"
#include "win32file.h"
#include "keep_globals.h"

namespace {

// These numbers and the ids below have to agree with the dialog templates, which are looked up by
// number.
constexpr int kTestDialog = 32000, kSecondPage = 32001;
// The radio ids 105 to 107 and 108 to 109 have to stay consecutive: CheckRadioButton takes a first
// and a last id and treats the range as the group.
enum : int {
    ID_COLOURED = 101, ID_CHECK = 103, ID_THREE = 104, ID_ONE = 105, ID_TWO = 106, ID_THREE_RADIO = 107,
    ID_OTHER_ONE = 108, ID_OTHER_TWO = 109, ID_COMBO = 110, ID_EDIT = 111, ID_NUMBER = 112, ID_KEY = 113,
    ID_INFO = 114, ID_PUSH = 115, ID_SECOND_CHECK = 201,
};

// Window procedures are plain functions that cannot capture a test's variables, so they leave what
// they saw in this global record and the test compares it after the dialog has ended.
struct Recorded {
    std::vector<std::pair<int, int>> Commands;  // id, notification
    std::vector<std::string> Events;
    // Runs from OnOpened with the dialog that has just opened.
    std::function<void(HWND)> Script;
    int Timers = 0;
    std::vector<WPARAM> KeyDowns, SysKeyDowns;
    // The procedure KeyProc replaced. It has to be set before a message other than the two key
    // messages reaches KeyProc, which passes those on to it.
    WNDPROC KeyPrevious = nullptr;
};
Recorded Log;

// Records what the dialog is told and ends it with a value that names the cause: the button's id
// for OK and Cancel, 77 for the third timer tick, 88 for a dropped file. Run returns that value,
// so a test can tell which way the dialog ended.
INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // TRUE leaves the first focus to the dialog manager; the keyboard test counts on it being
        // at ID_CHECK.
        return TRUE;
    case WM_COMMAND:
        // The command is recorded before it is acted on, so the OK or Cancel that ends a dialog is
        // in the list too.
        Log.Commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_TIMER:
        Log.Timers++;
        if (Log.Timers == 3) {
            // For WM_TIMER wParam is the timer's id, so the timer that ticked is the one stopped.
            // No fourth tick can then be counted while the dialog closes.
            KillTimer(dialog, wParam);
            EndDialog(dialog, 77);
        }
        return TRUE;
    case WM_DROPFILES: {
        char name[64] = {};
        DragQueryFileA((HDROP)wParam, 0, name, sizeof name);
        // DragFinish frees the drop, so the name has to be copied out first.
        DragFinish((HDROP)wParam);
        Log.Events.push_back(name);
        EndDialog(dialog, 88);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        // lParam is the control about to be drawn and wParam its device context. Other statics get
        // FALSE and keep the default colours.
        if (GetDlgCtrlID((HWND)lParam) == ID_COLOURED) {
            SetTextColor((HDC)wParam, RGB(255, 0, 0));
            SetBkMode((HDC)wParam, TRANSPARENT);
            // The colour messages are an exception among dialog messages: the brush is the
            // procedure's own return value and does not go through DWLP_MSGRESULT.
            return (INT_PTR)GetStockObject(NULL_BRUSH);
        }
        return FALSE;
    }
    return FALSE;
}

// Stands in for a key field's procedure: it keeps the two key messages to itself, so the edit
// class does not see them, and hands on the rest.
LRESULT CALLBACK KeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        Log.KeyDowns.push_back(wParam);
        return 0;
    }
    if (message == WM_SYSKEYDOWN) {
        Log.SysKeyDowns.push_back(wParam);
        return 0;
    }
    // Setting and reading the text arrive here as messages as well; without this call the field
    // would lose its text handling.
    return CallWindowProcA(Log.KeyPrevious, window, message, wParam, lParam);
}

void OnOpened(HWND dialog, int) {
    // A dialog run without a script is left to its loop, as Run(nullptr) does.
    if (Log.Script)
        Log.Script(dialog);
}

class DialogModel : public ::testing::Test {
protected:
    KeepGlobals Kept{Keep(HostDialogOpened), Keep(HeadlessClock), Keep(HeadlessPumpHook)};
    void SetUp() override {
        // The record is global, so a new test has to start from an empty one.
        Log = Recorded{};
        HostDialogOpened = OnOpened;
    }
    void TearDown() override { Log = Recorded{}; }
    // Opens the test dialog and blocks until it ends, then returns the value given to EndDialog.
    // The script runs while the dialog opens, so it has to end the dialog itself or leave
    // something behind that will, such as a posted message, a timer or a pump hook; otherwise the
    // call does not return.
    static INT_PTR Run(std::function<void(HWND)> script) {
        Log.Script = std::move(script);
        return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTestDialog), nullptr, TestDialogProc, 0);
    }
};

TEST_F(DialogModel, ButtonsCheckAndNotify) {
    Run([](HWND d) {
        // HostClickControl acts as the user and causes BN_CLICKED, while the CheckDlgButton and
        // CheckRadioButton calls further down change the state silently.
        HostClickControl(GetDlgItem(d, ID_CHECK));
        EXPECT_EQ(IsDlgButtonChecked(d, ID_CHECK), BST_CHECKED);
        HostClickControl(GetDlgItem(d, ID_CHECK));
        EXPECT_EQ(IsDlgButtonChecked(d, ID_CHECK), BST_UNCHECKED);
        // Three states in turn, and BST_INDETERMINATE only where it exists.
        for (UINT expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
            HostClickControl(GetDlgItem(d, ID_THREE));
            EXPECT_EQ(IsDlgButtonChecked(d, ID_THREE), expected);
        }
        CheckDlgButton(d, ID_CHECK, BST_INDETERMINATE);
        // The two-state box was unchecked before the call and must not take on the third state.
        EXPECT_EQ(IsDlgButtonChecked(d, ID_CHECK), BST_UNCHECKED);
        CheckDlgButton(d, ID_THREE, BST_INDETERMINATE);
        EXPECT_EQ(IsDlgButtonChecked(d, ID_THREE), BST_INDETERMINATE);
        // A radio clears the others of its group only.
        CheckRadioButton(d, ID_OTHER_ONE, ID_OTHER_TWO, ID_OTHER_TWO);
        HostClickControl(GetDlgItem(d, ID_ONE));
        HostClickControl(GetDlgItem(d, ID_THREE_RADIO));
        EXPECT_EQ(IsDlgButtonChecked(d, ID_ONE), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, ID_THREE_RADIO), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, ID_OTHER_TWO), BST_CHECKED);
        // A grey button takes no click.
        EnableWindow(GetDlgItem(d, ID_CHECK), FALSE);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, ID_CHECK)));
        HostClickControl(GetDlgItem(d, ID_CHECK));
        EXPECT_EQ(IsDlgButtonChecked(d, ID_CHECK), BST_UNCHECKED);
        HostClickControl(GetDlgItem(d, ID_PUSH));
        // OK makes TestDialogProc end the dialog, so this click has to be the last step.
        HostClickControl(GetDlgItem(d, IDOK));
    });
    // Nine clicks in their order. The click on the grey box is missing, and so are the states set
    // by the program.
    const std::vector<std::pair<int, int>> expected = {
        {ID_CHECK, BN_CLICKED}, {ID_CHECK, BN_CLICKED}, {ID_THREE, BN_CLICKED},      {ID_THREE, BN_CLICKED},
        {ID_THREE, BN_CLICKED}, {ID_ONE, BN_CLICKED},   {ID_THREE_RADIO, BN_CLICKED}, {ID_PUSH, BN_CLICKED},
        {IDOK, BN_CLICKED}};
    EXPECT_EQ(Log.Commands, expected);
}

TEST_F(DialogModel, DropDownListsKeepTheirEntries) {
    Run([](HWND d) {
        HWND combo = GetDlgItem(d, ID_COMBO);
        // An empty list has no selection, which reads as CB_ERR and not as index 0.
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        for (const char *text : {"10 ms", "20 ms", "40 ms"})
            SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
        EXPECT_EQ(SendDlgItemMessageA(d, ID_COMBO, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 2, 0), 2);
        char text[16] = {};
        // The answer is the length without the ending zero: 5 for "20 ms".
        EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 1, (LPARAM)text), 5);
        EXPECT_STREQ(text, "20 ms");
        // Three entries have the indexes 0 to 2, so 3 is the first one outside.
        EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 3, (LPARAM)text), CB_ERR);
        // Outside the list: no selection, and it says so.
        EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 3, 0), CB_ERR);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        EXPECT_EQ(Log.Commands.size(), 0u);  // what the program sets notifies nothing
        // This one acts as the user, so unlike CB_SETCURSEL it sends notifications.
        HostChooseComboItem(combo, 1);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
        // The key goes to the control with the focus. The step from 1 to 2 therefore also shows
        // that choosing an entry gave the combo the focus.
        HostDialogKey(d, VK_DOWN, true);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        // A list message to another class answers nothing.
        EXPECT_EQ(SendDlgItemMessageA(d, ID_CHECK, CB_GETCOUNT, 0, 0), 0);
        // Posted and not sent, so the close is handled by the dialog's loop after the script has
        // returned. It arrives as a click on Cancel.
        PostMessageA(d, WM_CLOSE, 0, 0);
    });
    // Log holds the notifications of all the controls; the combo's are picked out to compare their
    // order.
    std::vector<int> codes;
    for (auto [id, code] : Log.Commands)
        if (id == ID_COMBO)
            codes.push_back(code);
    // A closed list stepped by a key has no list to close up.
    const std::vector<int> expected = {CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE, CBN_SELENDOK, CBN_SELCHANGE};
    // The first three codes come from the chosen entry, the last two from the arrow key.
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(Log.Commands.back(), (std::pair<int, int>{IDCANCEL, BN_CLICKED}));
}

// The dialog manager hands an open list every key but Tab: Escape and Enter
// end nothing; Tab closes it keeping its value (told as chosen) and moves
// on. Tab into an edit selects its whole text, a text set from outside has
// the caret at its start, a click places it.
TEST_F(DialogModel, AnOpenListHasTheKeysAndTabSelectsAnEditsText) {
    Run([](HWND d) {
        HWND combo = GetDlgItem(d, ID_COMBO), edit = GetDlgItem(d, ID_EDIT);
        for (const char *text : {"One", "Two", "Three"})
            SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        SetFocus(combo);
        // F4 opens the list from the keyboard; HostComboClickField below opens it as a click on
        // the field would.
        HostDialogKey(d, VK_F4, true);
        EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
        // Down already moves the selection from 0 to 1 while the list is open, so Escape has
        // something to put back.
        HostDialogKey(d, VK_DOWN, true);
        HostDialogKey(d, VK_ESCAPE, true);
        EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0) << "Escape puts the value back";
        HostComboClickField(combo);
        HostDialogKey(d, VK_DOWN, true);
        HostDialogKey(d, VK_RETURN, true);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
        HostDialogKey(d, VK_F4, true);
        HostDialogKey(d, VK_DOWN, true);
        // The selection has moved from 1 to 2 in the open list. Tab keeps the 2, where Escape
        // would have gone back to 1.
        HostDialogKey(d, VK_TAB, true);
        EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
        EXPECT_NE(GetFocus(), combo);
        // The edit: a text from outside, Tab into it, a click in it.
        SetWindowTextA(edit, "demo.sfc");
        // Both start at 9 so that the zeros expected below must have been written by the edit.
        DWORD from = 9, to = 9;
        SendMessageA(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
        EXPECT_EQ(from, 0u);
        EXPECT_EQ(to, 0u);
        // TRUE asks for the tab stop before the edit, so the next Tab enters the edit as the
        // user's would.
        SetFocus(GetNextDlgTabItem(d, edit, TRUE));
        HostDialogKey(d, VK_TAB, true);
        ASSERT_EQ(GetFocus(), edit);
        SendMessageA(edit, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
        EXPECT_EQ(from, 0u);
        // "demo.sfc" has 8 characters, so 0 to 8 is the whole text, and the typed 'x' replaces it
        // all.
        EXPECT_EQ(to, 8u);
        SendMessageA(edit, WM_CHAR, 'x', 0);
        EXPECT_EQ(Log.Commands.back(), (std::pair<int, int>{ID_EDIT, EN_CHANGE}));
        char text[16] = {};
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, "x");
        SetWindowTextA(edit, "chips_sdd1.sfc");
        // The caret goes behind the fifth character, between "chips" and "_sdd1", and nothing
        // stays selected for the '-' to replace.
        HostClickEdit(edit, 5);
        SendMessageA(edit, WM_CHAR, '-', 0);
        GetWindowTextA(edit, text, sizeof text);
        // 15 characters and the ending zero fill the 16 bytes of the buffer exactly; a longer
        // sample text needs a larger one.
        EXPECT_STREQ(text, "chips-_sdd1.sfc");
        PostMessageA(d, WM_CLOSE, 0, 0);
    });
    std::vector<int> codes;
    for (auto [id, code] : Log.Commands)
        if (id == ID_COMBO)
            codes.push_back(code);
    // One group for each opening of the list. Escape reports SELENDCANCEL and then a second
    // SELCHANGE for the value put back; Enter and Tab both report SELENDOK and no further change.
    const std::vector<int> expected = {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_SELCHANGE,
                                       CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP,
                                       CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP};
    EXPECT_EQ(codes, expected);
    // Only the close at the end ends it: Enter and Escape in the list did not.
    int ends = 0;
    for (auto [id, code] : Log.Commands)
        ends += id == IDOK || id == IDCANCEL;
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Log.Commands.back(), (std::pair<int, int>{IDCANCEL, BN_CLICKED}));
}

TEST_F(DialogModel, EditsKeepTheirLimitsAndNumbers) {
    Run([](HWND d) {
        HWND edit = GetDlgItem(d, ID_EDIT), number = GetDlgItem(d, ID_NUMBER);
        SendMessageA(edit, EM_LIMITTEXT, 4, 0);
        // The limit counts characters, so of the six typed below the first four stay.
        EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 4);
        HostTypeEditText(edit, "abcdef");
        char text[32];
        GetDlgItemTextA(d, ID_EDIT, text, sizeof text);
        EXPECT_STREQ(text, "abcd");
        SetFocus(number);
        // The number field refuses the 'x' and takes both digits, which leaves 12.
        for (char ch : std::string("1x2"))
            SendMessageA(number, WM_CHAR, (WPARAM)ch, 0);
        EXPECT_EQ(GetDlgItemInt(d, ID_NUMBER, nullptr, FALSE), 12u);
        // The program's own text is not held to the limit, and a one-line
        // edit reports it.
        Log.Commands.clear();
        SetDlgItemTextA(d, ID_EDIT, "longer text");
        GetWindowTextA(edit, text, sizeof text);
        EXPECT_STREQ(text, "longer text");
        EXPECT_EQ(Log.Commands, (std::vector<std::pair<int, int>>{{ID_EDIT, EN_UPDATE}, {ID_EDIT, EN_CHANGE}}));
        // The read-only multi-line edit takes no typing and reports nothing.
        Log.Commands.clear();
        SetDlgItemTextA(d, ID_INFO, "Line one\r\nLine two");
        // The text has to be set by the program first: the typing that follows must leave exactly
        // that text in place.
        HostTypeEditText(GetDlgItem(d, ID_INFO), "typed");
        GetDlgItemTextA(d, ID_INFO, text, sizeof text);
        EXPECT_STREQ(text, "Line one\r\nLine two");
        EXPECT_TRUE(Log.Commands.empty());
        // A small buffer gets what fits, ended.
        EXPECT_EQ(GetDlgItemTextA(d, ID_INFO, text, 5), 4u);
        EXPECT_STREQ(text, "Line");

        struct Case {
            const char *text;
            BOOL isSigned, translated;
            UINT value;
        };
        // A text that is no number, or is out of range, gives 0 with translated FALSE. The limits
        // are those of 32 bits: 4294967295 is the largest unsigned value, and 2147483648 is one
        // too many when signed, while its negative still fits. A minus needs the signed reading,
        // spaces around the digits are allowed, and letters after them are not.
        static constexpr Case kCases[] = {
            {"123", FALSE, TRUE, 123},          {"-5", TRUE, TRUE, (UINT)-5},   {"-5", FALSE, FALSE, 0},
            {"4294967295", FALSE, TRUE, ~0u},   {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0},
            {"-2147483648", TRUE, TRUE, 0x80000000u}, {"", FALSE, FALSE, 0},    {"12a", FALSE, FALSE, 0},
            {" 7 ", FALSE, TRUE, 7},
        };
        for (const Case &c : kCases) {
            // The typing limit of 4 set above is still in force; the longer numbers get in because
            // the program sets them.
            SetDlgItemTextA(d, ID_EDIT, c.text);
            // 2 is neither TRUE nor FALSE, so a call that did not write the flag would fail the
            // check below.
            BOOL translated = 2;
            EXPECT_EQ(GetDlgItemInt(d, ID_EDIT, &translated, c.isSigned), c.value) << '"' << c.text << '"';
            EXPECT_EQ(translated, c.translated) << '"' << c.text << '"';
        }
        // Read as signed the value becomes "-42"; unsigned, the same bits would be 4294967254.
        SetDlgItemInt(d, ID_EDIT, (UINT)-42, TRUE);
        GetDlgItemTextA(d, ID_EDIT, text, sizeof text);
        EXPECT_STREQ(text, "-42");
        EndDialog(d, 5);
    });
}

TEST_F(DialogModel, TheKeyboardGoesThroughTheDialogManager) {
    const INT_PTR result = Run([](HWND d) {
        // Tab visits the tab stops in template order: a radio group is one
        // stop (its checked button), statics, group boxes and grey or hidden
        // controls are skipped.
        CheckRadioButton(d, ID_ONE, ID_THREE_RADIO, ID_TWO);
        EnableWindow(GetDlgItem(d, ID_EDIT), FALSE);
        ShowWindow(GetDlgItem(d, ID_INFO), SW_HIDE);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, ID_INFO)));
        // The visits below are counted from here, so the starting place is checked first.
        EXPECT_EQ(GetFocus(), GetDlgItem(d, ID_CHECK));
        std::vector<int> visited;
        // Ten steps are one full round of the tab stops: the last one has to be back at ID_CHECK.
        for (int i = 0; i < 10; i++) {
            HostDialogKey(d, VK_TAB, true);
            visited.push_back(GetDlgCtrlID(GetFocus()));
        }
        // The first group is entered at ID_TWO, its checked button. The test checks nothing in the
        // second group, which is entered at ID_OTHER_ONE. The disabled ID_EDIT and the hidden
        // ID_INFO do not appear.
        const std::vector<int> expected = {ID_THREE, ID_TWO, ID_OTHER_ONE, ID_COMBO, ID_NUMBER,
                                           ID_KEY,   ID_PUSH, IDOK,        IDCANCEL, ID_CHECK};
        EXPECT_EQ(visited, expected);
        // Arrows move within a radio group and choose as they go.
        SetFocus(GetDlgItem(d, ID_TWO));
        HostDialogKey(d, VK_DOWN, true);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, ID_THREE_RADIO));
        EXPECT_EQ(IsDlgButtonChecked(d, ID_THREE_RADIO), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, ID_TWO), BST_UNCHECKED);
        // A subclassed field gets its keys, F10 as the system key it is.
        HWND key = GetDlgItem(d, ID_KEY);
        // The call returns the procedure it replaces, and KeyProc needs that one for the messages
        // it passes on.
        Log.KeyPrevious = (WNDPROC)SetWindowLongPtrA(key, GWLP_WNDPROC, (LONG_PTR)KeyProc);
        EXPECT_EQ((WNDPROC)GetWindowLongPtrA(key, GWLP_WNDPROC), KeyProc);
        SetFocus(key);
        HostDialogKey(d, 'A', true);
        // VK_F1 + 9 is F10, which Windows delivers as WM_SYSKEYDOWN and not as WM_KEYDOWN.
        HostDialogKey(d, VK_F1 + 9, true);
        PostMessageA(key, WM_KEYDOWN, VK_F1 + 9, 0);  // as the SDL backend reports it
        // The text still reaches the class through the subclass.
        SetWindowTextA(key, "F10");
        char text[8];
        GetWindowTextA(key, text, sizeof text);
        EXPECT_STREQ(text, "F10");
        // Enter on a focused push button presses it; elsewhere the default.
        SetFocus(GetDlgItem(d, ID_PUSH));
        HostDialogKey(d, VK_RETURN, true);
        SetFocus(GetDlgItem(d, ID_CHECK));
        HostDialogKey(d, VK_SPACE, true);
        EXPECT_EQ(IsDlgButtonChecked(d, ID_CHECK), BST_CHECKED);
        // The focus is on a check box here, so Enter goes to the default button: the dialog ends
        // with IDOK, the result checked below. The key is posted, so it takes the way through the
        // dialog's loop.
        PostMessageA(d, WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Log.KeyDowns, std::vector<WPARAM>{'A'});
    // Two entries, one from HostDialogKey and one from the posted WM_KEYDOWN, which has to be
    // turned into the system key on its way.
    EXPECT_EQ(Log.SysKeyDowns, (std::vector<WPARAM>{VK_F1 + 9, VK_F1 + 9}));
    const std::vector<std::pair<int, int>> tail = {
        {ID_PUSH, BN_CLICKED}, {ID_CHECK, BN_CLICKED}, {IDOK, BN_CLICKED}};
    // Fewer than three commands would put end() - 3 before the beginning, so the test stops here
    // in that case.
    ASSERT_GE(Log.Commands.size(), tail.size());
    EXPECT_EQ((std::vector<std::pair<int, int>>(Log.Commands.end() - 3, Log.Commands.end())), tail);

    // Escape is Cancel.
    EXPECT_EQ(Run([](HWND d) { PostMessageA(d, WM_KEYDOWN, VK_ESCAPE, 0); }), IDCANCEL);
}

TEST_F(DialogModel, TimersAndColours) {
    // Each call moves the headless clock on by 20 ms, so the 50 ms timer set below comes due
    // without real waiting.
    HeadlessPumpHook = [](uint32) { HeadlessAdvance(20); };
    const INT_PTR result = Run([](HWND d) {
        HostDialogView view;
        // The view is what a backend draws from. Building it has to ask the dialog for its
        // colours, since the values below are those TestDialogProc sets for WM_CTLCOLORSTATIC.
        ASSERT_TRUE(HostDialogViewOf(d, &view));
        EXPECT_EQ(view.Caption, "Control Test");
        EXPECT_FALSE(view.Japanese);
        for (const HostControlView &c : view.Controls)
            if (c.Id == ID_COLOURED) {
                EXPECT_TRUE(c.Coloured);
                EXPECT_EQ(c.TextColor, RGB(255, 0, 0));
                EXPECT_TRUE(c.TransparentBack);
                EXPECT_EQ(c.Class, CONTROL_STATIC);
                EXPECT_EQ(c.Style & SS_CENTER, (DWORD)SS_CENTER);
            } else if (c.Class == CONTROL_STATIC) {
                // TestDialogProc answers FALSE for the other statics, so they must not inherit the
                // colour set for ID_COLOURED.
                EXPECT_FALSE(c.Coloured);
            }
        // With a window given, the timer keeps the id asked for, and WM_TIMER brings it back in
        // wParam.
        EXPECT_EQ(SetTimer(d, 9, 50, nullptr), 9u);
    });
    HeadlessPumpHook = nullptr;
    // 77 comes only from the third tick, so the timer and no button ended the dialog.
    EXPECT_EQ(result, 77);
    EXPECT_EQ(Log.Timers, 3);
}

TEST_F(DialogModel, FilesDroppedOnTheProgramGoToADialogThatTakesThem) {
    // 88 is returned only from the WM_DROPFILES branch, so the result proves that the drop reached
    // this dialog although it was not aimed at a window.
    EXPECT_EQ(Run([](HWND d) {
                  DragAcceptFiles(d, TRUE);
                  HeadlessDropFiles(nullptr, {"/games/a.sfc"});
              }),
              88);
    EXPECT_EQ(Log.Events, std::vector<std::string>{"/games/a.sfc"});
    // Without DragAcceptFiles the drop is let go (and freed).
    Log.Events.clear();
    // The dialog closes once the queue is empty, the drop seen.
    HeadlessPumpHook = [](uint32) { PostMessageA(HostActiveDialog(), WM_CLOSE, 0, 0); };
    // Cancel and not 88: the dialog got the posted WM_CLOSE but no drop.
    EXPECT_EQ(Run([](HWND) { HeadlessDropFiles(nullptr, {"/games/b.sfc"}); }), IDCANCEL);
    HeadlessPumpHook = nullptr;
    EXPECT_TRUE(Log.Events.empty());
}

// The program's window: what reaches it while the dialogs run.
std::vector<std::pair<UINT, WPARAM>> OwnerHeard;
// Answers both close messages itself. DefWindowProc would turn SC_CLOSE into WM_CLOSE and then
// destroy the window, which the test still needs.
LRESULT CALLBACK OwnerProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_SYSCOMMAND || message == WM_CLOSE)
        OwnerHeard.push_back({message, wParam});
    return 0;
}

// A close request for the program, made while a dialog over another dialog
// waits for input: both end as Cancel, a dialog or chooser asked for after
// it ends at once, and the window hears the request only once they are
// done, from the queue, as its close button's.
TEST_F(DialogModel, ACloseRequestEndsEveryModalLoopAsCancel) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "CloseRequestOwner";
    ASSERT_NE(RegisterClassA(&wc), 0);
    const HWND owner = CreateWindowExA(0, "CloseRequestOwner", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    OwnerHeard.clear();
    // The request comes when the inner dialog's loop waits for its input.
    HeadlessPumpHook = [](uint32) {
        // The hook runs again on later waits, so it asks only while no request is pending.
        if (!HostCloseRequested())
            HostRequestClose();
    };
    INT_PTR inner = 0;
    const INT_PTR outer = Run([&](HWND) {
        Log.Script = nullptr;
        // Runs a second modal loop inside the outer dialog's opening, so both are open when the
        // request is made.
        inner = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTestDialog), nullptr, TestDialogProc, 0);
        // The inner dialog is done but the outer one is still open, so the window must not have
        // heard of the request yet.
        EXPECT_TRUE(OwnerHeard.empty());
    });
    HeadlessPumpHook = nullptr;
    EXPECT_EQ(inner, IDCANCEL);
    EXPECT_EQ(outer, IDCANCEL);
    // Each dialog gets its own Cancel command, as if its button had been clicked.
    EXPECT_EQ(Log.Commands, (std::vector<std::pair<int, int>>{{IDCANCEL, BN_CLICKED}, {IDCANCEL, BN_CLICKED}}));
    EXPECT_TRUE(OwnerHeard.empty());
    // The request is still pending, so a newly opened dialog ends although no script or hook
    // closes it.
    EXPECT_EQ(Run(nullptr), IDCANCEL);
    char file[260] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    HeadlessFileRequests.clear();
    // An answer is laid ready, so a chooser that did open would leave an entry in
    // HeadlessFileRequests instead of only failing.
    HeadlessFileAnswers = {HeadlessFileAnswer{}};
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_TRUE(HeadlessFileRequests.empty()) << "a chooser showed";
    HeadlessFileAnswers.clear();
    MSG m;
    // The request waits in the queue as a message for the owner; it is heard only when the program
    // dispatches again.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
    EXPECT_EQ(OwnerHeard, (std::vector<std::pair<UINT, WPARAM>>{{WM_SYSCOMMAND, SC_CLOSE}}));
    // The request stays pending until it is forgotten. Left set, it would cancel the dialogs of
    // the tests that follow.
    HostForgetCloseRequest();
    // The window goes first, since a class cannot be unregistered while one of its windows exists.
    DestroyWindow(owner);
    UnregisterClassA("CloseRequestOwner", nullptr);
}

// ---------------------------------------------------------------------------
// Property sheets
// ---------------------------------------------------------------------------
struct SheetLog {
    std::vector<std::string> Events;
    // The two answers below are what PageProc returns to the sheet; a script changes them to make
    // a page refuse.
    LRESULT ApplyAnswer = PSNRET_NOERROR;
    BOOL KillActiveAnswer = FALSE;
    std::function<void(HWND)> Script;
    HWND Sheet = nullptr;
    WNDPROC SheetPrevious = nullptr;
    int SheetOk = 0;
};
SheetLog Sheet;

const char *NotifyName(UINT code) {
    switch (code) {
    case PSN_SETACTIVE: return "setactive";
    case PSN_KILLACTIVE: return "killactive";
    case PSN_APPLY: return "apply";
    case PSN_RESET: return "reset";
    case PSN_HELP: return "help";
    case PSN_QUERYCANCEL: return "querycancel";
    }
    // An unforeseen notification gets a name too, so it shows up in Events and fails the
    // comparison instead of passing unseen.
    return "other";
}

// Serves all three pages. It notes each event with the page's index and answers as the test has
// set in Sheet, so Events shows in what order the sheet talks to its pages.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // For a page of a sheet, WM_INITDIALOG carries the page's own PROPSHEETPAGEA, whose lParam
        // is the index given in Run.
        const PROPSHEETPAGEA *p = (const PROPSHEETPAGEA *)lParam;
        Sheet.Events.push_back("init " + std::to_string(p->lParam));
        // Notifications do not bring the index along, so it is kept with the window; the scripts
        // read it as well to see which page is showing.
        SetWindowLongPtrA(page, GWLP_USERDATA, p->lParam);
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const PSHNOTIFY *n = (const PSHNOTIFY *)lParam;
        Sheet.Events.push_back(std::string(NotifyName(n->hdr.code)) + " " +
                               std::to_string(GetWindowLongPtrA(page, GWLP_USERDATA)));
        EXPECT_EQ(GetParent(page), n->hdr.hwndFrom);
        // 0 agrees to whatever is asked: to activate, to leave and to cancel.
        LONG_PTR answer = 0;
        if (n->hdr.code == PSN_APPLY)
            answer = Sheet.ApplyAnswer;
        if (n->hdr.code == PSN_KILLACTIVE)
            answer = Sheet.KillActiveAnswer;
        // A dialog procedure's return value only says that the message was handled. The sheet
        // reads the real answer from DWLP_MSGRESULT, so both are needed.
        SetWindowLongPtrA(page, DWLP_MSGRESULT, answer);
        return TRUE;
    }
    return FALSE;
}

// Changes the frame before the script sees it: it takes the context help style away and renames
// the Help button, and the first test reads both back.
int CALLBACK SheetCallback(HWND sheet, UINT message, LPARAM) {
    if (message == PSCB_INITIALIZED) {
        Sheet.Sheet = sheet;
        SetWindowLongA(sheet, GWL_EXSTYLE, GetWindowLongA(sheet, GWL_EXSTYLE) & ~(LONG)WS_EX_CONTEXTHELP);
        SetDlgItemTextA(sheet, IDHELP, "Load default");
    }
    return 0;
}

// Swallows OK and counts it, so the sheet stays open and applies nothing while this procedure is
// in place.
LRESULT CALLBACK SheetSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        Sheet.SheetOk++;
        return 0;
    }
    return CallWindowProcA(Sheet.SheetPrevious, window, message, wParam, lParam);
}

void OnSheetOpened(HWND sheet, int) {
    if (Sheet.Script)
        Sheet.Script(sheet);
}

class PropertySheetModel : public ::testing::Test {
protected:
    KeepGlobals Kept{Keep(HostDialogOpened)};
    void SetUp() override {
        Sheet = SheetLog{};
        HostDialogOpened = OnSheetOpened;
    }
    void TearDown() override { Sheet = SheetLog{}; }
    // Builds a sheet of three pages and blocks until it closes. The tests expect 1 after OK and 0
    // after Cancel.
    static INT_PTR Run(UINT start, std::function<void(HWND)> script) {
        Sheet.Script = std::move(script);
        HPROPSHEETPAGE pages[3];
        // Pages 1 and 2 share a template, so only the index in lParam tells them apart.
        const int templates[3] = {kTestDialog, kSecondPage, kSecondPage};
        for (int i = 0; i < 3; i++) {
            PROPSHEETPAGEA p{};
            p.dwSize = sizeof p;
            // Pages 0 and 1 offer help and page 2 does not, which greys the sheet's Help button
            // while page 2 is showing.
            p.dwFlags = i == 2 ? PSP_DEFAULT : PSP_HASHELP;
            p.pszTemplate = MAKEINTRESOURCEA(templates[i]);
            p.pfnDlgProc = PageProc;
            p.lParam = i;
            pages[i] = CreatePropertySheetPageA(&p);
        }
        PROPSHEETHEADERA h{};
        h.dwSize = sizeof h;
        // Without this flag pfnCallback is ignored, and Sheet.Sheet would stay null.
        h.dwFlags = PSH_USECALLBACK;
        h.pszCaption = "Configuration Settings";
        h.nPages = 3;
        h.nStartPage = start;
        h.phpage = pages;
        h.pfnCallback = SheetCallback;
        return PropertySheetA(&h);
    }
};

TEST_F(PropertySheetModel, PagesAreMadeWhenFirstShownAndApplyReachesTheMadeOnes) {
    const INT_PTR result = Run(1, [](HWND s) {
        EXPECT_EQ(s, Sheet.Sheet);
        char text[32];
        GetWindowTextA(s, text, sizeof text);
        EXPECT_STREQ(text, "Configuration Settings");
        EXPECT_EQ(GetWindowLongA(s, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
        GetDlgItemTextA(s, IDHELP, text, sizeof text);
        EXPECT_STREQ(text, "Load default");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(s, ID_APPLY_NOW)));
        HWND page = PropSheet_GetCurrentPageHwnd(s);
        // Page 1 is the start page given to Run, and no other page has been made so far.
        EXPECT_EQ(GetWindowLongPtrA(page, GWLP_USERDATA), 1);
        // A change enables Apply; Apply applies the made pages and greys it.
        PropSheet_Changed(s, page);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(s, ID_APPLY_NOW)));
        // Only page 1 exists at this point, so the first Apply must reach it alone.
        HostClickControl(GetDlgItem(s, ID_APPLY_NOW));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(s, ID_APPLY_NOW)));
        HostChooseSheetPage(s, 0);
        HostClickControl(GetDlgItem(s, IDHELP));
        HostChooseSheetPage(s, 2);
        // Page 2 has no help: the button is grey there.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(s, IDHELP)));
        HostChooseSheetPage(s, 0);  // made once only
        HostClickControl(GetDlgItem(s, IDOK));
    });
    EXPECT_EQ(result, 1);
    // Apply is framed by killactive and setactive of the showing page. The OK at the end asks page
    // 0 to let go and then applies 0, 1 and 2, in page order and not in the order they were made.
    // Each init stands once, although page 0 is shown twice.
    const std::vector<std::string> expected = {
        "init 1",     "setactive 1", "killactive 1", "apply 1",      "setactive 1", "killactive 1",
        "init 0",     "setactive 0", "help 0",       "killactive 0", "init 2",      "setactive 2",
        "killactive 2", "setactive 0", "killactive 0", "apply 0",      "apply 1",      "apply 2"};
    EXPECT_EQ(Sheet.Events, expected);
}

TEST_F(PropertySheetModel, RefusalsKeepTheSheetOpenAndCancelResets) {
    const INT_PTR result = Run(0, [](HWND s) {
        // A page that will not let go keeps its place.
        Sheet.KillActiveAnswer = TRUE;
        HostChooseSheetPage(s, 1);
        EXPECT_EQ(GetWindowLongPtrA(PropSheet_GetCurrentPageHwnd(s), GWLP_USERDATA), 0);
        Sheet.KillActiveAnswer = FALSE;
        // The same turn succeeds now, which is why killactive 0 stands twice in the expected list.
        HostChooseSheetPage(s, 1);
        // An invalid apply keeps the sheet open.
        Sheet.ApplyAnswer = PSNRET_INVALID_NOCHANGEPAGE;
        // Sent and not posted: the refused apply is over before the next line sets the answer
        // back.
        SendMessageA(s, WM_COMMAND, IDOK, 0);
        Sheet.ApplyAnswer = PSNRET_NOERROR;
        // Marks the place in the list; what follows it belongs to the close.
        Sheet.Events.push_back("still open");
        PostMessageA(s, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(result, 0);
    // Page 0 refuses the apply, so page 1 is not asked and becomes active again. At the close only
    // the showing page gets querycancel, while both made pages are reset; page 2 was never made
    // and hears nothing.
    const std::vector<std::string> expected = {
        "init 0",  "setactive 0", "killactive 0", "killactive 0", "init 1", "setactive 1", "killactive 1",
        "apply 0", "setactive 1", "still open",   "querycancel 1", "reset 0", "reset 1"};
    EXPECT_EQ(Sheet.Events, expected);
}

// A close request ends the sheet as its Cancel: the pages are asked and
// reset.
TEST_F(PropertySheetModel, ACloseRequestCancelsTheSheet) {
    const INT_PTR result = Run(1, [](HWND) { HostRequestClose(); });
    // The request outlives the sheet and has to be cleared before another test opens a dialog.
    HostForgetCloseRequest();
    EXPECT_EQ(result, 0);
    // The same events as for a click on Cancel: no killactive and no apply.
    const std::vector<std::string> expected = {"init 1", "setactive 1", "querycancel 1", "reset 1"};
    EXPECT_EQ(Sheet.Events, expected);
}

TEST_F(PropertySheetModel, EnterReachesTheSheetAsOkThroughItsSubclass) {
    const INT_PTR result = Run(1, [](HWND s) {
        // SheetSubclass passes messages on to the procedure returned here; the test also needs it
        // to undo the subclassing at the end.
        Sheet.SheetPrevious = (WNDPROC)SetWindowLongPtrA(s, GWLP_WNDPROC, (LONG_PTR)SheetSubclass);
        HWND page = PropSheet_GetCurrentPageHwnd(s);
        SetFocus(GetDlgItem(page, 202));
        // The focus is on a control inside the page, yet Enter has to arrive at the sheet as its
        // OK command, where the subclass counts it.
        HostDialogKey(s, VK_RETURN, true);
        EXPECT_EQ(Sheet.SheetOk, 1);
        // Tab goes from the page's controls on to the sheet's buttons; the
        // arrows on the tabs turn the pages.
        HostDialogKey(s, VK_TAB, true);
        EXPECT_EQ(GetFocus(), GetDlgItem(s, IDC_PROPSHEET_TABS));
        HostDialogKey(s, VK_RIGHT, true);
        EXPECT_EQ(GetWindowLongPtrA(PropSheet_GetCurrentPageHwnd(s), GWLP_USERDATA), 2);
        HostDialogKey(s, VK_LEFT, true);
        EXPECT_EQ(GetWindowLongPtrA(PropSheet_GetCurrentPageHwnd(s), GWLP_USERDATA), 1);
        HostDialogKey(s, VK_TAB, true);
        EXPECT_EQ(GetFocus(), GetDlgItem(s, IDOK));
        // With the sheet's own procedure back in place the next Enter is not swallowed: it closes
        // the sheet with the result 1.
        SetWindowLongPtrA(s, GWLP_WNDPROC, (LONG_PTR)Sheet.SheetPrevious);
        HostDialogKey(s, VK_RETURN, true);
    });
    EXPECT_EQ(result, 1);
}

}  // namespace
