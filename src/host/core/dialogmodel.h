// The layer's dialogs as a backend sees them: what to draw, and what a person
// does to a control (the same messages and notifications the system sends).
#pragma once
#include "hostcore.h"
#include "win32dlg.h"

#include <string>
#include <vector>

// The system control class of a control.
enum HostControlClass : int { CONTROL_STATIC, CONTROL_BUTTON, CONTROL_EDIT, CONTROL_COMBO, CONTROL_TABS };

struct HostControlView {
    HWND Handle;
    int Id, Class;
    DWORD Style;
    RECT Units;  // dialog units, in its dialog
    std::string Text;
    UINT Check;
    std::vector<std::string> Items;  // a drop-down list's entries, or the sheet's tab titles
    int Selection;
    // A drop-down list's open list: its highlighted row, the first row in
    // sight and how many rows it shows at once.
    bool Dropped;
    int Highlight, TopRow, ListRows;
    // An edit's selection and caret, in bytes of Text.
    size_t SelStart, SelEnd, Caret;
    bool Enabled, Visible, Focused;
    bool Coloured;  // WM_CTLCOLORSTATIC chose the text colour
    COLORREF TextColor;
    bool TransparentBack;
    bool Filled;        // the answer was a solid brush: the control's background
    COLORREF BackColor;
};

struct HostDialogView {
    HWND Handle;
    int TemplateId;  // 0 for a property sheet
    std::string Caption, Font;
    int Points;
    RECT Units;   // the client area in dialog units
    POINT Origin; // a page's place in its sheet, in dialog units
    bool Page;    // a property sheet's page, drawn inside its sheet
    bool Japanese;
    std::vector<HostControlView> Controls;
};

// The modal dialogs open now, the innermost last, each followed by the page
// its sheet shows (a page has Origin set and the sheet's handle as owner).
std::vector<HostDialogView> HostOpenDialogViews();
// One dialog's view; false for a handle that is no open dialog.
bool HostDialogViewOf(HWND dialog, HostDialogView *view);

// What a person does: a button pressed (BM_CLICK), an entry picked from a
// drop-down list, the text of an edit typed (within its limit, digits only
// for ES_NUMBER), a page tab chosen, a key pressed in the dialog.
void HostClickControl(HWND control);
void HostChooseComboItem(HWND combo, int index);
void HostTypeEditText(HWND edit, const char *text);
void HostChooseSheetPage(HWND sheet, int index);
// A drop-down list as a person works it: a press on its field (it opens,
// or closes keeping its value), a click on a row of its open list, the
// pointer moved onto a row, the list scrolled to a first row, a press
// elsewhere (it closes keeping its value); a key or a typed letter for a
// list the dialog manager does not hand its keys (the open dialog's load
// options): true when the list took the key.
void HostComboClickField(HWND combo);
void HostComboClickRow(HWND combo, int row);
void HostComboPointAt(HWND combo, int row);
void HostComboScroll(HWND combo, int top);
void HostComboCloseUp(HWND combo);
bool HostComboKey(HWND combo, int virtualKey, bool alt);
void HostComboLetter(HWND combo, char letter);
// An edit clicked at a byte of its text: it takes the focus with the caret
// there; text typed in place of its selection.
void HostClickEdit(HWND edit, size_t at);
void HostTypeIntoEdit(HWND edit, const char *text);
// A key (virtual-key code) pressed while the dialog has the keyboard: goes
// through the dialog manager, as the system's would; F10 and Alt keys as
// WM_SYSKEYDOWN.
void HostDialogKey(HWND dialog, int virtualKey, bool down);
// Called as a control tells its dialog of a change (WM_COMMAND), with its
// state then: the SDL program's trace of what each control did.
extern void (*HostControlNotified)(HWND control, UINT code);
// The innermost modal dialog, or null.
HWND HostActiveDialog();

// A dialog with no modal loop of its own, for the layer's own windows: made
// from template templateId (0: one with no controls), owned by owner (its
// GetParent), its procedure given WM_INITDIALOG with param. Null when the
// template is unknown.
HWND HostCreateChildDialog(int templateId, HWND owner, DLGPROC proc, LPARAM param);
void HostDestroyChildDialog(HWND dialog);
