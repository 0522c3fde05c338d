// Modal dialogs, their controls and property sheets on the layer's own
// records. A dialog is built from its template; dialogs, pages and controls
// are windows: the window calls (SendMessageA, SetTimer, ShowWindow ...)
// reach their procedures, which a program may subclass. Control texts are
// kept as bytes (the system code page); drawing them is the backend's
// business (dialogmodel.h).
#include "dialogmodel.h"
#include "dropdown.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Dialogs, sheet pages and controls are heap records whose addresses serve as window handles, and
// a handle counts only while a search of Dialogs still finds it. DialogBoxParamA and
// PropertySheetA build records from constant template tables, send WM_INITDIALOG, run RunModal
// until EndDialog marks the record, then delete it. Keys pass through IsDialogMessageA to the
// focused control's procedure; controls answer their parent with WM_COMMAND through Notify, and a
// dialog's messages go to the program's procedure before DefDlgProcA. A sent message can run
// program code that destroys windows, so handles are looked up again afterwards. The backend reads
// copies made by HostDialogViewOf and acts through the Host calls, all sharing Focused and Modal.
void (*HostDialogOpened)(HWND dialog, int templateId);
// Optional hook; Notify calls it before the parent dialog gets the WM_COMMAND, so it runs even if
// the dialog's procedure then ignores the notice.
void (*HostControlNotified)(HWND control, UINT code);
// With hooks set, RunModal draws a frame through Pump and then drains the queue; without them it
// blocks in GetMessageA. The pointer is read once as each loop starts.
const HostDialogLoopHooks *HostDialogLoop;
// Optional: MapDialogRect passes cx and cy already filled with its own estimate, so an
// implementation may leave them as they are.
void (*HostDialogBaseUnits)(int points, bool japanese, int *cx, int *cy);

namespace {

// ---------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------
struct ControlTemplate {
    int Dialog, Id, Kind;
    int X, Y, Width, Height;
    const char *Text;
};
struct DialogTemplate {
    int Id;
    const char *Caption, *Font;
    int Points, Width, Height;
};

// dialogs.inc is read twice with different macros. This pass keeps only the dialog rows and lets
// the control rows vanish; BuildControlRows makes the second pass for the controls.
#define DIALOG(id, caption, font, points, width, height) {id, caption, font, points, width, height},
#define CONTROL(id, kind, x, y, width, height, text)
#define END_DIALOG()
constexpr DialogTemplate kDialogs[] = {
#include "dialogs.inc"
};
#undef DIALOG
#undef CONTROL
#undef END_DIALOG

// Each control row names the dialog opened last before it.
constexpr int kNoDialog = 0;
struct ControlRows {
    // Room for 96 controls per dialog on average, shared by all of them: 10 dialogs give 960 rows,
    // and one dialog may use more than 96. Since kControls is constexpr, a row past the end stops
    // the build instead of writing out of bounds.
    ControlTemplate Rows[sizeof kDialogs / sizeof kDialogs[0] * 96];
    int Count;
};
// Turns the nested listing into one flat table during compilation. Each DIALOG row becomes an
// assignment to dialog, each CONTROL row stores that id beside its own fields, and END_DIALOG
// resets it.
constexpr ControlRows BuildControlRows() {
    ControlRows rows{};
    int dialog = kNoDialog;
    (void)dialog;
#define DIALOG(id, caption, font, points, width, height) dialog = id;
#define CONTROL(id, kind, x, y, width, height, text) rows.Rows[rows.Count++] = {dialog, id, kind, x, y, width, height, text};
#define END_DIALOG() dialog = kNoDialog;
#include "dialogs.inc"
#undef DIALOG
#undef CONTROL
#undef END_DIALOG
    return rows;
}
constexpr ControlRows kControls = BuildControlRows();

// The system class and styles of each kind the templates name.
struct KindInfo {
    int Class;
    DWORD Style;
};
// The Kind number of a template row is an index into this table, so the order of the entries
// carries meaning: inserting one in the middle changes the class and style of every kind after it.
constexpr KindInfo kKinds[] = {
    {CONTROL_STATIC, SS_LEFT},                                            // DLG_STATIC
    {CONTROL_BUTTON, BS_PUSHBUTTON | WS_TABSTOP},                         // DLG_BUTTON
    {CONTROL_EDIT, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
    {CONTROL_EDIT, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP},  // DLG_PATH_EDIT
    {CONTROL_STATIC, SS_CENTER},                                          // DLG_CENTER_STATIC
    {CONTROL_BUTTON, BS_GROUPBOX},                                        // DLG_GROUPBOX
    {CONTROL_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP},                       // DLG_CHECKBOX
    {CONTROL_BUTTON, BS_AUTO3STATE | WS_TABSTOP},                         // DLG_CHECKBOX3
    {CONTROL_BUTTON, BS_AUTORADIOBUTTON},                                 // DLG_RADIO
    {CONTROL_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},         // DLG_RADIO_GROUP
    {CONTROL_COMBO, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},          // DLG_COMBO
    {CONTROL_EDIT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},              // DLG_EDIT
    {CONTROL_EDIT, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},  // DLG_NUMBER_EDIT
    {CONTROL_EDIT, ES_READONLY | ES_CENTER | WS_BORDER | WS_TABSTOP},     // DLG_KEY_EDIT
    {CONTROL_BUTTON, BS_DEFPUSHBUTTON | WS_TABSTOP},                      // DLG_DEFBUTTON
    {CONTROL_STATIC, SS_LEFT | WS_GROUP},                                 // DLG_GROUP_STATIC
    {CONTROL_BUTTON, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},            // DLG_GROUP_CHECKBOX
    {CONTROL_BUTTON, BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP},        // DLG_CHECKBOX_MULTILINE
};

// A face named in Japanese ("ＭＳ Ｐゴシック") is a Japanese font.
bool IsJapaneseFont(const std::string &face) {
    // The cast matters where char is signed: a lead byte such as 0x82 would otherwise compare as a
    // negative number and never reach 0x80.
    return std::any_of(face.begin(), face.end(), [](char ch) { return (unsigned char)ch >= 0x80; });
}

// The result points into the constant table, so it stays valid for the whole run and nobody frees
// it. An unknown id gives nullptr.
const DialogTemplate *FindTemplate(int id) {
    for (const DialogTemplate &d : kDialogs)
        if (d.Id == id)
            return &d;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------
struct HostDialog;
struct PropertySheet;

// One control. Its parent owns it through a unique_ptr, so its address, which is also its HWND,
// stays the same when the parent's list grows.
struct DialogControl {
    DialogControl *Self;
    HostDialog *Parent;
    int Id, Class;
    DWORD Style;
    // In dialog units, kept as edges and not as a size: left, top, right, bottom. MapDialogRect
    // does the conversion to pixels.
    RECT Units;
    std::string Text;
    WNDPROC Proc;  // the class's own, or a subclass
    LONG_PTR UserData;
    bool Enabled, Visible;
    UINT Check;
    // For a combo, entry i here belongs to ItemData[i], so both vectors must grow and shrink
    // together. A sheet's tab strip keeps its page titles here and leaves ItemData empty.
    std::vector<std::string> Items;  // drop-down lists
    std::vector<LPARAM> ItemData;
    // An index into Items, or CB_ERR for none. On a sheet's tab strip UpdateSheetButtons sets it
    // to the current page.
    int Selection;
    HostDropDown List;  // a drop-down list's open list (its Shown follows Selection)
    UINT Limit;  // edits: what a person may type
    // Anchor may lie after Caret when the selection was stretched leftwards. SelectionStart and
    // SelectionEnd put the two in order and clamp them to the text.
    size_t Anchor, Caret;  // edits: the selection, from where it started to the caret (bytes)
};

// One dialog, sheet page or sheet. NewDialog puts it on Dialogs and DeleteDialog takes it off and
// frees it; between the two its address is its HWND.
struct HostDialog {
    HostDialog *Self;
    int TemplateId;
    HostDialog *Sheet;  // a page's sheet
    HWND Owner;
    DLGPROC Proc;
    WNDPROC WindowProc;  // DefaultDialogProc, the sheet's, or a subclass
    DWORD Style, ExStyle;
    std::string Caption, Font;
    int Points;
    RECT Units;
    // Where a page lies inside its sheet, in dialog units; zero for top-level dialogs.
    POINT Origin;
    bool Visible, Enabled;
    bool AcceptsFiles;
    // EndDialog only sets this flag and Result. The modal loop polls it, so the record outlives
    // the procedure call that ended the dialog.
    bool Ended;
    INT_PTR Result;
    // MsgResult is what a dialog procedure stores with DWLP_MSGRESULT; DefaultDialogProc returns
    // it when the procedure answers nonzero.
    LONG_PTR MsgResult, UserData;
    HWND LastFocus;
    std::vector<std::unique_ptr<DialogControl>> Controls;
    // Set on sheets alone, which is how the code tells a sheet from a plain dialog. It points at a
    // local of PropertySheetA, so it must be cleared before that call returns.
    PropertySheet *SheetState;  // a sheet's pages and buttons
};

constexpr int kF10 = VK_F1 + 9;

std::vector<HostDialog *> Dialogs;  // every dialog, page and sheet alive
std::vector<HostDialog *> Modal;    // the running modal loops, innermost last
// A bare handle that may name a control, a dialog or a program window. DeleteDialog clears it for
// what it deletes, and GetFocus checks that the window still exists before answering with it.
HWND Focused;

// Compares addresses with the live list and never reads through the handle, so a handle to a
// deleted dialog gives nullptr. Callers rely on this to learn whether a message they sent
// destroyed the dialog.
HostDialog *DialogOf(HWND handle) {
    if (!handle)
        return nullptr;
    for (HostDialog *d : Dialogs)
        if ((HWND)d == handle)
            return d;
    return nullptr;
}

// Searches the controls of every live dialog, pages included. As in DialogOf the handle itself is
// not dereferenced, so it also serves as the check that a control has survived a message.
DialogControl *ControlOf(HWND handle) {
    if (!handle)
        return nullptr;
    for (HostDialog *d : Dialogs)
        for (auto &c : d->Controls)
            if ((HWND)c.get() == handle)
                return c.get();
    return nullptr;
}

DialogControl *Item(HWND dialog, int id) {
    HostDialog *d = DialogOf(dialog);
    // Id -1 is the shared id of static texts, so it names no single control and finds nothing.
    // Where another id occurs twice, the first in template order wins.
    if (!d || id == -1)
        return nullptr;
    for (auto &c : d->Controls)
        if (c->Id == id)
            return c.get();
    return nullptr;
}

// The top-level dialog a dialog, page or control belongs to.
HostDialog *RootOf(HWND handle) {
    HostDialog *d = DialogOf(handle);
    if (!d)
        if (DialogControl *c = ControlOf(handle))
            d = c->Parent;
    // Climbs from a page to its sheet: a button on a page gives first the page, then the sheet,
    // whose Sheet is null.
    while (d && d->Sheet)
        d = d->Sheet;
    return d;
}

LRESULT CALLBACK ControlClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+Tab and Ctrl+Shift+Tab in a sheet, and the arrows on its tabs.
void TurnSheetPage(HostDialog *sheet, bool back);
LRESULT CALLBACK DefaultDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Builds the record and its controls from the table without sending any message; the caller sends
// WM_INITDIALOG and later calls DeleteDialog. Controls keep the order of the template rows, and
// Tab order and radio groups depend on that order.
HostDialog *NewDialog(const DialogTemplate &t, HostDialog *sheet, HWND owner, DLGPROC proc) {
    HostDialog *d = new HostDialog{};
    d->Self = d;
    d->TemplateId = t.Id;
    d->Sheet = sheet;
    d->Owner = owner;
    d->Proc = proc;
    d->WindowProc = DefaultDialogProc;
    d->Style = (sheet ? WS_CHILD : WS_POPUP | WS_CAPTION | WS_SYSMENU) | DS_SETFONT | DS_MODALFRAME;
    d->Caption = t.Caption;
    d->Font = t.Font;
    d->Points = t.Points;
    d->Units = RECT{0, 0, t.Width, t.Height};
    d->Visible = d->Enabled = true;
    for (int i = 0; i < kControls.Count; i++) {
        const ControlTemplate &r = kControls.Rows[i];
        // Rows of other dialogs are passed over, and so is a row whose kind lies outside kKinds,
        // which would index past the table.
        if (r.Dialog != t.Id || r.Kind < 0 || r.Kind >= (int)(sizeof kKinds / sizeof kKinds[0]))
            continue;
        auto c = std::make_unique<DialogControl>();
        c->Self = c.get();
        c->Parent = d;
        c->Id = r.Id;
        c->Class = kKinds[r.Kind].Class;
        c->Style = kKinds[r.Kind].Style | WS_CHILD | WS_VISIBLE;
        // A row with X 7, Y 10, width 50 and height 14 becomes the edges {7, 10, 57, 24}.
        c->Units = RECT{r.X, r.Y, r.X + r.Width, r.Y + r.Height};
        c->Text = r.Text;
        c->Proc = ControlClassProc;
        c->Enabled = c->Visible = true;
        c->Selection = CB_ERR;
        // A list's template height is its open height: the field's line,
        // then its rows of 8 units.
        c->List.Rows = std::max(1, (r.Height - 12) / 8);
        c->Limit = 30000;
        d->Controls.push_back(std::move(c));
    }
    // From here on DialogOf and ControlOf can find the new handles. A message sent earlier would
    // have met procedures that do not recognise their own window.
    Dialogs.push_back(d);
    return d;
}

void DeleteDialog(HostDialog *d) {
    // WM_DESTROY goes out while the record is still listed, so the procedure can still read its
    // controls. Only then is the focus cleared, each handle forgotten and the memory freed, in
    // that order.
    SendMessageA((HWND)d, WM_DESTROY, 0, 0);
    for (auto &c : d->Controls) {
        if (Focused == (HWND)c.get())
            Focused = nullptr;
        HostForgetWindow((HWND)c.get());
    }
    if (Focused == (HWND)d)
        Focused = nullptr;
    HostForgetWindow((HWND)d);
    std::erase(Dialogs, d);
    delete d;
}

// Tells the direct parent, so a control on a page reports to the page and not to the sheet. The id
// goes in the low word and the code in the high word: id 5 with code 1 gives 0x00010005. The
// receiver may destroy the dialog, so a caller that goes on using the control has to look it up
// again.
void Notify(const DialogControl *c, UINT code) {
    if (HostControlNotified)
        HostControlNotified((HWND)c, code);
    SendMessageA((HWND)c->Parent, WM_COMMAND, MAKEWPARAM(c->Id, code), (LPARAM)c);
}

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------
UINT ButtonType(const DialogControl *c) { return c->Style & BS_TYPEMASK; }
bool IsCheckable(const DialogControl *c) {
    const UINT t = ButtonType(c);
    return c->Class == CONTROL_BUTTON && t != BS_PUSHBUTTON && t != BS_DEFPUSHBUTTON && t != BS_GROUPBOX;
}
bool IsRadio(const DialogControl *c) {
    return c->Class == CONTROL_BUTTON && (ButtonType(c) == BS_RADIOBUTTON || ButtonType(c) == BS_AUTORADIOBUTTON);
}
bool IsPushButton(const DialogControl *c) {
    return c->Class == CONTROL_BUTTON && (ButtonType(c) == BS_PUSHBUTTON || ButtonType(c) == BS_DEFPUSHBUTTON);
}

// The controls of c's group: from the WS_GROUP control at or before it up to
// the next one.
std::pair<size_t, size_t> GroupOf(const DialogControl *c) {
    const auto &all = c->Parent->Controls;
    size_t at = 0;
    // Needs no bound, because a control is always in its own parent's list.
    while (all[at].get() != c)
        at++;
    // Both searches start at c itself. With WS_GROUP on controls 2 and 6 and c at 4, first walks
    // back to 2 and end forward to 6, giving {2, 6}, where end is not part of the group. With no
    // WS_GROUP before c the group starts at 0.
    size_t first = at;
    while (first > 0 && !(all[first]->Style & WS_GROUP))
        first--;
    size_t end = at + 1;
    while (end < all.size() && !(all[end]->Style & WS_GROUP))
        end++;
    return {first, end};
}

// A new text with the caret at a byte of it (the dialog hears of it with
// the caret already there).
void ChangeText(DialogControl *c, const std::string &text, size_t caret, bool notify) {
    c->Text = text;
    c->Anchor = c->Caret = std::min(caret, c->Text.size());
    // One-line edits report a new text, as the system's do.
    if (notify && c->Class == CONTROL_EDIT && !(c->Style & ES_MULTILINE)) {
        Notify(c, EN_UPDATE);
        Notify(c, EN_CHANGE);
    }
}

// A text set from outside has the caret at its start, nothing selected.
void SetText(DialogControl *c, const char *text, bool notify) { ChangeText(c, text ? text : "", 0, notify); }

// With the anchor at 5 and the caret at 2 the selection is bytes 2 to 5. When nothing is selected,
// start and end are both the caret.
size_t SelectionStart(const DialogControl *c) { return std::min({c->Anchor, c->Caret, c->Text.size()}); }
size_t SelectionEnd(const DialogControl *c) { return std::min(std::max(c->Anchor, c->Caret), c->Text.size()); }

// Typed text in place of the selection (or at the caret), as far as the
// limit and a number edit's digits let it in; the caret after it.
void TypeOver(DialogControl *c, const std::string &typed) {
    // Read-only stops typing, Backspace and Delete, which all come through here. WM_SETTEXT and
    // EM_REPLACESEL do not, so a program can still fill a read-only field.
    if (c->Style & ES_READONLY)
        return;
    const size_t from = SelectionStart(c), to = SelectionEnd(c);
    std::string taken;
    for (char ch : typed)
        if (!(c->Style & ES_NUMBER) || (ch >= '0' && ch <= '9'))
            taken += ch;
    // The selected bytes are about to go, so they count as free. With a limit of 10, 8 bytes of
    // text and 3 selected, 5 remain and 5 more fit. The comparison comes before the subtraction
    // because a program may have set a text longer than the limit, where the unsigned difference
    // would wrap to a huge number.
    const size_t room = c->Limit > c->Text.size() - (to - from) ? c->Limit - (c->Text.size() - (to - from)) : 0;
    taken.resize(std::min(taken.size(), room));
    // An empty text with a selection must go on: that is how EditKey deletes.
    if (taken.empty() && from == to)
        return;
    const std::string text = c->Text.substr(0, from) + taken + c->Text.substr(to);
    const size_t caret = from + taken.size();
    // Typing the same text over itself only moves the caret, and the dialog gets no change notice.
    if (text != c->Text)
        ChangeText(c, text, caret, true);
    else
        c->Anchor = c->Caret = caret;
}

// A whole new text typed in place of the field's, as far as TypeOver lets it in.
void TypeInto(DialogControl *c, const std::string &text) {
    // Selects everything first, so TypeOver counts the whole old text as free room and the full
    // limit is available.
    c->Anchor = 0;
    c->Caret = c->Text.size();
    TypeOver(c, text);
}

// The edit's own keys: the caret and selection (Shift stretches it),
// Backspace and Delete.
void EditKey(DialogControl *c, WPARAM key) {
    // GetKeyState sets the high bit while a key is down, which makes the result negative.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const size_t size = c->Text.size(), from = SelectionStart(c), to = SelectionEnd(c);
    size_t caret = std::min(c->Caret, size);
    switch (key) {
    case VK_BACK:
    case VK_DELETE:
        if (c->Style & ES_READONLY)
            return;
        // With nothing selected, the byte to remove is selected first and TypeOver then replaces
        // it with nothing. In "abc" with the caret at 2, Backspace selects 1 to 2 and leaves "ac";
        // Delete selects 2 to 3 and leaves "ab".
        if (from == to) {
            // Backspace at the start and Delete at the end have nothing to remove.
            if (key == VK_BACK ? from == 0 : to == size)
                return;
            c->Anchor = key == VK_BACK ? from - 1 : from;
            c->Caret = key == VK_BACK ? from : from + 1;
        }
        TypeOver(c, "");
        return;
    // Without Shift, an arrow first collapses a selection to the edge on its side and does not
    // step further; Left at position 0 stays there.
    case VK_LEFT: caret = !shift && from != to ? from : caret ? caret - 1 : 0; break;
    case VK_RIGHT: caret = !shift && from != to ? to : std::min(size, caret + 1); break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = size; break;
    default: return;
    }
    // The caret always moves, but with Shift the anchor stays behind, and the span between the two
    // is the selection.
    c->Caret = caret;
    if (!shift)
        c->Anchor = caret;
}

// The one path for a press by mouse, Space or an arrow key in a radio group. It moves the focus,
// updates the check state, and then reports BN_CLICKED; disabled or hidden controls, group boxes
// and other classes do nothing.
void Click(DialogControl *c) {
    if (!c->Enabled || !c->Visible)
        return;
    if (c->Class != CONTROL_BUTTON || ButtonType(c) == BS_GROUPBOX)
        return;
    const HWND self = (HWND)c;
    // The focus moves before the click counts, so an edit being left sends EN_KILLFOCUS, and the
    // dialog can take over its text, before BN_CLICKED arrives.
    if (Focused != self)
        SetFocus(self);
    // The focus notices may have made the program destroy the dialog; c must not be touched then.
    if (!ControlOf(self))
        return;
    switch (ButtonType(c)) {
    case BS_AUTOCHECKBOX:
        c->Check = c->Check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        // Steps through unchecked 0, checked 1 and indeterminate 2, then back to 0.
        c->Check = (c->Check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON: {
        // Only the radio buttons between the group's bounds are cleared; a checkbox standing among
        // them keeps its state.
        auto [first, end] = GroupOf(c);
        for (size_t i = first; i < end; i++) {
            DialogControl *o = c->Parent->Controls[i].get();
            if (IsRadio(o))
                o->Check = o == c ? BST_CHECKED : BST_UNCHECKED;
        }
        break;
    }
    }
    // Sent after the new state is stored, so a handler that asks with BM_GETCHECK gets the state
    // after the click.
    Notify(c, BN_CLICKED);
}

// Picks an entry directly, as if from an open list. The selection is stored before the first
// notice, and CBN_SELCHANGE comes last and only if the entry differs from the one before. An index
// outside the list does nothing.
void ChooseItem(DialogControl *c, int index) {
    if (c->Class != CONTROL_COMBO || index < 0 || (size_t)index >= c->Items.size() || !c->Enabled)
        return;
    const bool changed = c->Selection != index;
    c->Selection = index;
    c->List.Open = false;
    Notify(c, CBN_SELENDOK);
    Notify(c, CBN_CLOSEUP);
    if (changed)
        Notify(c, CBN_SELCHANGE);
}

// A step of a drop-down list's model; the notices it makes go to the
// dialog in their order, with the selection already what the field shows.
template <class Step>
void ListStep(DialogControl *c, Step step) {
    // The list model works on Shown while the messages read Selection. Shown is loaded from
    // Selection before the step and copied back before any notice, so a handler asking
    // CB_GETCURSEL gets the new value.
    c->List.Shown = c->Selection;
    HostDropDownNotices notices;
    step(c->List, (int)c->Items.size(), &notices);
    c->Selection = c->List.Shown;
    // The notices are collected first and sent once the step is over. Each is preceded by a
    // lookup, because the handler of an earlier one may have destroyed the control.
    const HWND self = (HWND)c;
    for (UINT code : notices)
        if (ControlOf(self))
            Notify(c, code);
}

LRESULT ComboContents(DialogControl *c, UINT message, WPARAM wParam, LPARAM lParam) {
    const size_t count = c->Items.size();
    switch (message) {
    case CB_ADDSTRING:
        c->Items.push_back(lParam ? (const char *)lParam : "");
        c->ItemData.push_back(0);
        return (LRESULT)count;
    case CB_INSERTSTRING: {
        // An index of -1, or one past the end, appends: with 3 entries both -1 and 7 insert at 3.
        const size_t at = (int)wParam < 0 || wParam > count ? count : wParam;
        c->Items.insert(c->Items.begin() + (long)at, lParam ? (const char *)lParam : "");
        c->ItemData.insert(c->ItemData.begin() + (long)at, 0);
        return (LRESULT)at;
    }
    case CB_DELETESTRING:
        if (wParam >= count)
            return CB_ERR;
        c->Items.erase(c->Items.begin() + (long)wParam);
        c->ItemData.erase(c->ItemData.begin() + (long)wParam);
        // Keeps the selection on the same entry: with 3 selected, deleting 1 leaves 2 selected.
        // Deleting the selected entry itself leaves none.
        if (c->Selection == (int)wParam)
            c->Selection = CB_ERR;
        else if (c->Selection > (int)wParam)
            c->Selection--;
        return (LRESULT)count - 1;
    case CB_GETCOUNT:
        return (LRESULT)count;
    case CB_GETCURSEL:
        return c->Selection;
    case CB_RESETCONTENT:
        c->Items.clear();
        c->ItemData.clear();
        c->Selection = CB_ERR;
        return CB_OKAY;
    case CB_SETCURSEL:
        // An index outside the list clears the selection and says so.
        if (wParam >= count) {
            c->Selection = CB_ERR;
            return CB_ERR;
        }
        c->Selection = (int)wParam;
        return c->Selection;
    case CB_GETLBTEXT:
        if (wParam >= count)
            return CB_ERR;
        // The message carries no buffer size, so the caller must provide the length from
        // CB_GETLBTEXTLEN plus one byte for the terminator.
        if (lParam)
            memcpy((char *)lParam, c->Items[wParam].c_str(), c->Items[wParam].size() + 1);
        return (LRESULT)c->Items[wParam].size();
    case CB_GETLBTEXTLEN:
        return wParam < count ? (LRESULT)c->Items[wParam].size() : (LRESULT)CB_ERR;
    case CB_GETITEMDATA:
        return wParam < count ? c->ItemData[wParam] : (LRESULT)CB_ERR;
    case CB_SETITEMDATA:
        if (wParam >= count)
            return CB_ERR;
        c->ItemData[wParam] = lParam;
        return CB_OKAY;
    case CB_FINDSTRINGEXACT:
        // Starts after the given index and wraps, with n making sure that each entry is compared
        // once: with 4 entries and index 1 the order is 2, 3, 0, 1. An index of -1 starts at 0. An
        // empty list never enters the loop, so the remainder by count is not reached. The match is
        // on the whole string, ignoring case.
        for (size_t i = (int)wParam < 0 || wParam >= count ? 0 : wParam + 1, n = 0; n < count; n++, i = (i + 1) % count)
            if (lParam && strcasecmp(c->Items[i].c_str(), (const char *)lParam) == 0)
                return (LRESULT)i;
        return CB_ERR;
    }
    return 0;
}

LRESULT ComboMessage(DialogControl *c, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case CB_GETDROPPEDSTATE:
        return c->List.Open;
    case CB_SHOWDROPDOWN:
        // Acts only when the wanted state differs from the present one, because the field click it
        // borrows toggles the list; asking twice to open it would otherwise close it again.
        if ((wParam != 0) != c->List.Open)
            ListStep(c, [](HostDropDown &d, int n, HostDropDownNotices *out) { HostDropDownClickField(d, n, out); });
        return TRUE;
    }
    const LRESULT r = ComboContents(c, message, wParam, lParam);
    // An open list shows the entries and selection set meanwhile.
    if (c->List.Open && message != CB_GETCOUNT && message != CB_GETCURSEL && message != CB_GETLBTEXT &&
        message != CB_GETLBTEXTLEN && message != CB_GETITEMDATA && message != CB_FINDSTRINGEXACT)
        HostDropDownSet(c->List, (int)c->Items.size(), c->Selection);
    return r;
}

// The procedure of every control class; a subclass passes on to it.
LRESULT CALLBACK ControlClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogControl *c = ControlOf(window);
    if (!c)
        return 0;
    switch (message) {
    case WM_SETTEXT:
        // The notify flag makes a one-line edit report EN_UPDATE and EN_CHANGE even when the
        // program sets the text itself, so a handler that sets its own field's text is entered
        // again.
        SetText(c, (const char *)lParam, true);
        return TRUE;
    case WM_GETTEXT: {
        if (!lParam || wParam == 0)
            return 0;
        // Leaves a byte for the terminator: a buffer of 4 gets "hel" from "hello" and the answer
        // is 3.
        const size_t n = std::min(c->Text.size(), (size_t)wParam - 1);
        memcpy((char *)lParam, c->Text.data(), n);
        ((char *)lParam)[n] = 0;
        return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH:
        return (LRESULT)c->Text.size();
    // IsDialogMessageA asks this before it handles a key; the answer decides which keys stay with
    // the control and which move the focus or press a button.
    case WM_GETDLGCODE:
        switch (c->Class) {
        case CONTROL_BUTTON:
            if (ButtonType(c) == BS_DEFPUSHBUTTON)
                return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (IsPushButton(c))
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            return DLGC_BUTTON | (IsRadio(c) ? (UINT)DLGC_RADIOBUTTON : 0u);
        case CONTROL_EDIT:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
                   ((c->Style & ES_MULTILINE) && !(c->Style & ES_READONLY) ? (UINT)DLGC_WANTALLKEYS : 0u);
        case CONTROL_COMBO: {
            // An open list takes every key but Tab, Enter and Escape among them.
            const MSG *key = (const MSG *)lParam;
            // lParam is null when no particular key is being asked about, as when TabFocus queries
            // a control, so key is tested before it is read.
            const bool wanted = c->List.Open && key && (key->message == WM_KEYDOWN || key->message == WM_SYSKEYDOWN) &&
                                key->wParam != VK_TAB;
            return DLGC_WANTCHARS | DLGC_WANTARROWS | (wanted ? (UINT)DLGC_WANTMESSAGE : 0u);
        }
        case CONTROL_TABS:
            return DLGC_WANTARROWS;
        default:
            return DLGC_STATIC;
        }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (c->Class == CONTROL_COMBO) {
            // Alt held counts even if the key arrived as a plain WM_KEYDOWN, so the list model
            // sees the same combination either way.
            const bool alt = message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
            ListStep(c, [wParam, alt](HostDropDown &d, int n, HostDropDownNotices *out) {
                HostDropDownKey(d, n, (int)wParam, alt, out);
            });
        } else if (message == WM_SYSKEYDOWN) {
            // Apart from combos, the controls ignore system keys, so F10 and Alt combinations
            // neither click nor edit.
            return 0;
        } else if (c->Class == CONTROL_BUTTON && wParam == VK_SPACE)
            Click(c);
        else if (c->Class == CONTROL_EDIT)
            EditKey(c, wParam);
        else if (c->Class == CONTROL_TABS && (wParam == VK_LEFT || wParam == VK_RIGHT))
            TurnSheetPage(c->Parent, wParam == VK_LEFT);
        return 0;
    case WM_CHAR:
        // Control characters are left out: Backspace has already been handled as a WM_KEYDOWN in
        // EditKey and would otherwise also be typed in as byte 8.
        if (c->Class == CONTROL_EDIT && wParam >= 0x20 && wParam != 0x7F)
            TypeOver(c, std::string(1, (char)wParam));
        else if (c->Class == CONTROL_COMBO && wParam > 0x20 && wParam < 0x7F)
            ListStep(c, [c, wParam](HostDropDown &d, int, HostDropDownNotices *out) {
                HostDropDownLetter(d, c->Items, (char)wParam, out);
            });
        return 0;
    case WM_KILLFOCUS:
        // The focus going elsewhere closes an open list keeping its value.
        if (c->Class == CONTROL_COMBO && c->List.Open)
            ListStep(c, [](HostDropDown &d, int, HostDropDownNotices *out) { HostDropDownCloseUp(d, out); });
        return 0;
    case BM_CLICK:
        Click(c);
        return 0;
    case BM_GETCHECK:
        return IsCheckable(c) ? c->Check : 0;
    case BM_SETCHECK:
        if (IsCheckable(c)) {
            const bool three = ButtonType(c) == BS_3STATE || ButtonType(c) == BS_AUTO3STATE;
            // A state the button cannot show becomes unchecked: a two-state box sent
            // BST_INDETERMINATE ends up cleared. No notice is sent, and other radio buttons in the
            // group are left alone.
            c->Check = wParam == BST_CHECKED || (three && wParam == BST_INDETERMINATE) ? (UINT)wParam : BST_UNCHECKED;
        }
        return 0;
    case BM_SETSTYLE:
        // Replaces the type bits only, so flags such as WS_TABSTOP and WS_GROUP survive.
        c->Style = (c->Style & ~(DWORD)BS_TYPEMASK) | ((DWORD)wParam & BS_TYPEMASK);
        return 0;
    case EM_LIMITTEXT:
        // Zero lifts the limit to the largest value. Text already longer than a new limit is not
        // cut; TypeOver just finds no room for more.
        if (c->Class == CONTROL_EDIT)
            c->Limit = wParam ? (UINT)std::min<WPARAM>(wParam, 0x7FFFFFFE) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return c->Class == CONTROL_EDIT ? (LRESULT)c->Limit : 0;
    case EM_SETREADONLY:
        if (c->Class == CONTROL_EDIT)
            c->Style = wParam ? c->Style | ES_READONLY : c->Style & ~(DWORD)ES_READONLY;
        return c->Class == CONTROL_EDIT;
    case EM_REPLACESEL:
        if (c->Class == CONTROL_EDIT && lParam) {
            // This is the program's way in, not the keyboard's: it bypasses TypeOver, so the
            // typing limit, ES_NUMBER and ES_READONLY do not apply.
            const size_t from = SelectionStart(c), to = SelectionEnd(c);
            const std::string with = (const char *)lParam;
            ChangeText(c, c->Text.substr(0, from) + with + c->Text.substr(to), from + with.size(), true);
        }
        return 0;
    case EM_GETSEL:
        if (c->Class != CONTROL_EDIT)
            return 0;
        if (wParam)
            *(DWORD *)wParam = (DWORD)SelectionStart(c);
        if (lParam)
            *(DWORD *)lParam = (DWORD)SelectionEnd(c);
        // The packed answer holds 16 bits for each position; for longer texts the two pointers
        // carry the full values.
        return MAKELPARAM(SelectionStart(c), SelectionEnd(c));
    case EM_SETSEL:
        // (0, -1) selects everything; a start of -1 only takes the selection away.
        if (c->Class == CONTROL_EDIT) {
            const size_t size = c->Text.size();
            if ((int)wParam < 0) {
                c->Anchor = c->Caret;
            } else {
                c->Anchor = std::min((size_t)wParam, size);
                c->Caret = (int)lParam < 0 ? size : std::min((size_t)lParam, size);
            }
        }
        return 0;
    }
    if (c->Class == CONTROL_COMBO && message >= CB_GETEDITSEL && message <= CB_FINDSTRINGEXACT)
        return ComboMessage(c, message, wParam, lParam);
    return 0;
}

// ---------------------------------------------------------------------------
// Focus and the dialog manager's keyboard
// ---------------------------------------------------------------------------
HostDialog *ShownPage(HostDialog *sheet);

// The controls Tab walks through in a dialog (a sheet: the page shown first,
// then the sheet's own).
std::vector<DialogControl *> TabOrder(HostDialog *d) {
    std::vector<DialogControl *> out;
    auto add = [&out](HostDialog *from) {
        if (!from)
            return;
        for (auto &c : from->Controls)
            out.push_back(c.get());
    };
    // For a sheet, the shown page's controls come before the tabs and buttons. The list holds
    // plain pointers, so it must not be kept across a message that might delete a dialog.
    if (d->SheetState)
        add(ShownPage(d));
    add(d);
    return out;
}

// The parent's visibility counts too, which keeps Tab out of the pages of a sheet that are hidden
// while another is shown.
bool CanFocus(const DialogControl *c) {
    return c->Enabled && c->Visible && c->Parent->Visible && c->Class != CONTROL_STATIC &&
           !(c->Class == CONTROL_BUTTON && ButtonType(c) == BS_GROUPBOX);
}

// The tab stop a radio group offers: its checked button, else its first.
DialogControl *TabStopOf(DialogControl *c) {
    // Only radio buttons stand for a group; any other control is its own stop.
    if (!IsRadio(c))
        return c;
    auto [first, end] = GroupOf(c);
    for (size_t i = first; i < end; i++) {
        DialogControl *o = c->Parent->Controls[i].get();
        if (IsRadio(o) && o->Check == BST_CHECKED && CanFocus(o))
            return o;
    }
    return c;
}

// Arrow keys walk the group and wrap at its ends, skipping controls that cannot take the focus. If
// no other member can, nothing happens.
void MoveFocusInGroup(DialogControl *c, int step) {
    auto [first, end] = GroupOf(c);
    const auto &all = c->Parent->Controls;
    size_t at = 0;
    while (all[at].get() != c)
        at++;
    const size_t n = end - first;
    for (size_t k = 1; k < n; k++) {
        // Adding n keeps the sum from dropping below zero, and a step of -1 cast to size_t works
        // through unsigned wrap-around. For a group at 2 to 5 with c at 5, a step forward gives (3
        // + 4 + 1) % 4 = 0, control 2; from c at 2 a step back gives (0 + 4 - 1) % 4 = 3, control
        // 5.
        DialogControl *o = all[first + (at - first + n + (size_t)step * k) % n].get();
        if (CanFocus(o)) {
            if (IsRadio(o) && ButtonType(o) == BS_AUTORADIOBUTTON)
                Click(o);  // arrows in a radio group choose as they go
            else
                SetFocus((HWND)o);
            return;
        }
    }
}

bool InFamily(HostDialog *root, HWND handle) { return RootOf(handle) == root; }

// The focus the dialog manager moves (Tab, Shift+Tab, the dialog's start):
// an edit it comes to has its whole text selected.
void TabFocus(HWND next) {
    // SetFocus sends notices, so the control is looked up again before it is asked whether it has
    // a selection to set.
    SetFocus(next);
    if (ControlOf(next) && (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessageA(next, EM_SETSEL, 0, (LPARAM)-1);
}

}  // namespace

// Works on the whole top-level dialog even if given a page, so Tab passes from a page to the
// sheet's buttons and back. Answers nullptr when there is no stop at all.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    HostDialog *root = RootOf(dialog);
    if (!root)
        return nullptr;
    std::vector<DialogControl *> order = TabOrder(root);
    std::vector<DialogControl *> stops;
    for (DialogControl *c : order)
        if ((c->Style & WS_TABSTOP) && CanFocus(c))
            stops.push_back(TabStopOf(c));
    if (stops.empty())
        return nullptr;
    DialogControl *from = ControlOf(control);
    long at = -1;
    // A radio button that is not its group's stop still counts as standing there, so Tab leaves
    // the group and does not restart from the first control.
    for (size_t i = 0; i < stops.size(); i++)
        if (from && (stops[i] == from || (IsRadio(from) && IsRadio(stops[i]) && stops[i]->Parent == from->Parent &&
                                          GroupOf(stops[i]) == GroupOf(from))))
            at = (long)i;
    const long n = (long)stops.size();
    // An unknown starting control gives the first stop, or the last when going back. With 5 stops,
    // going back from 0 gives (0 + 4) % 5 = 4. A sole stop is its own successor, which is why
    // callers compare the result with the window they are leaving.
    const long next = at < 0 ? (previous ? n - 1 : 0) : (at + (previous ? n - 1 : 1)) % n;
    return (HWND)stops[(size_t)next];
}

// Changes Focused first, then tells the old control and after it the new one. An edit's parent
// also hears EN_KILLFOCUS or EN_SETFOCUS.
HWND SetFocus(HWND window) {
    const HWND previous = Focused;
    if (window == previous)
        return previous;
    DialogControl *to = ControlOf(window);
    // A control that cannot take the focus is refused and the focus stays where it was. Handles
    // that are not controls, null included, are accepted.
    if (to && !CanFocus(to))
        return nullptr;
    // Set before any message goes out, so a handler of WM_KILLFOCUS that calls GetFocus already
    // gets the new window.
    Focused = window;
    if (DialogControl *from = ControlOf(previous)) {
        SendMessageA(previous, WM_KILLFOCUS, (WPARAM)window, 0);
        if (from->Class == CONTROL_EDIT)
            Notify(from, EN_KILLFOCUS);
    }
    if (to) {
        to->Parent->LastFocus = window;
        SendMessageA(window, WM_SETFOCUS, (WPARAM)previous, 0);
        if (ControlOf(window) && to->Class == CONTROL_EDIT)
            Notify(to, EN_SETFOCUS);
    }
    return previous;
}

HWND GetFocus() {
    if (ControlOf(Focused) || DialogOf(Focused) || HostWindowFromHandle(Focused))
        return Focused;
    return nullptr;
}

// Answers TRUE when the message has been dealt with, dispatching included, so the caller must not
// dispatch it again. Keys are claimed whatever window they are addressed to; other messages only
// if they belong to this dialog, its page or a control.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    HostDialog *root = RootOf(dialog);
    if (!root || !msg)
        return FALSE;
    const UINT m = msg->message;
    const bool key = m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_KEYUP || m == WM_SYSKEYUP;
    if (!InFamily(root, msg->hwnd) && !key)
        return FALSE;
    if (!key) {
        DispatchMessageA(msg);
        return TRUE;
    }
    // Works on a copy, because the target window is rewritten below and the caller's message must
    // stay as it was.
    MSG to = *msg;
    // Keys go to the control with the focus, unless posted to a control.
    if (!ControlOf(to.hwnd) || !InFamily(root, to.hwnd))
        to.hwnd = ControlOf(Focused) && InFamily(root, Focused) ? Focused : (HWND)root;
    DialogControl *c = ControlOf(to.hwnd);
    // The key itself goes along as lParam, so an open drop-down list can claim Enter and Escape
    // for itself while letting Tab through.
    const UINT code = c ? (UINT)SendMessageA(to.hwnd, WM_GETDLGCODE, to.wParam, (LPARAM)&to) : 0;
    // A subclassed control runs program code on that query and may be gone afterwards; without a
    // control the key is handled as the dialog's own.
    if (!ControlOf(to.hwnd))
        c = nullptr;
    if (!(code & DLGC_WANTMESSAGE) && m == WM_KEYDOWN) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (to.wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            // Ctrl+Tab turns a sheet's pages.
            if (root->SheetState && GetKeyState(VK_CONTROL) < 0) {
                TurnSheetPage(root, shift);
                return TRUE;
            }
            // Tab is used up even if there is nowhere to go, so it never reaches a control as
            // text.
            if (HWND next = GetNextDlgTabItem((HWND)root, to.hwnd, shift))
                TabFocus(next);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            // Edits, combos and the tab strip ask for the arrows and get them dispatched; for
            // buttons the arrows move within the group.
            if (!c || (code & DLGC_WANTARROWS))
                break;
            MoveFocusInGroup(c, to.wParam == VK_LEFT || to.wParam == VK_UP ? -1 : 1);
            return TRUE;
        case VK_RETURN: {
            // A focused push button is the one Enter presses; else the
            // default button, else OK.
            int id = IDOK;
            // The parent test leaves out buttons on a sheet's page: Enter there goes to the
            // sheet's default button.
            if (c && IsPushButton(c) && c->Parent == root)
                id = c->Id;
            else {
                const LRESULT def = SendMessageA((HWND)root, DM_GETDEFID, 0, 0);
                // The reply has the id in the low word and DC_HASDEFID in the high word. A zero
                // reply means no default button, and IDOK stays.
                if (HIWORD(def) == DC_HASDEFID)
                    id = LOWORD(def);
            }
            // The command is sent even if the dialog has no control with that id; lParam is then
            // null.
            SendMessageA((HWND)root, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem((HWND)root, id));
            return TRUE;
        }
        case VK_ESCAPE:
            SendMessageA((HWND)root, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         (LPARAM)GetDlgItem((HWND)root, IDCANCEL));
            return TRUE;
        }
    }
    // Enter, Tab and Escape were already acted on as key presses, so the characters that follow
    // them are swallowed here unless the control asked for the whole message.
    if (m == WM_CHAR && !(code & DLGC_WANTMESSAGE) && (to.wParam == '\r' || to.wParam == '\t' || to.wParam == 27))
        return TRUE;
    DispatchMessageA(&to);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Dialog windows
// ---------------------------------------------------------------------------
namespace {

LRESULT CALLBACK DefaultDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HostDialog *d = DialogOf(window);
    if (!d)
        return 0;
    // The program's procedure sees each message first; a zero answer passes it on to DefDlgProcA.
    // Proc may be null, as for dialogs without a procedure.
    const INT_PTR r = d->Proc ? d->Proc(window, message, wParam, lParam) : 0;
    switch (message) {
    // These answer with the procedure's own value.
    case WM_INITDIALOG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
        // Here the value is the answer itself: FALSE to WM_INITDIALOG tells StartFocus that the
        // procedure chose the focus, and the colour messages return a brush.
        return r;
    }
    // Nonzero only means handled; the real result is in MsgResult. It keeps its last value until
    // DWLP_MSGRESULT is set again, so a procedure whose result matters must set it for that
    // message.
    if (r)
        return DialogOf(window) ? d->MsgResult : 0;
    if (!DialogOf(window))
        return 0;
    return DefDlgProcA(window, message, wParam, lParam);
}

}  // namespace

// Default handling for dialogs and sheets alike; SheetWindowProc ends here for messages it does
// not know. Unknown messages answer 0.
LRESULT DefDlgProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HostDialog *d = DialogOf(window);
    if (!d)
        return 0;
    switch (message) {
    case WM_CLOSE:
        // The close box is the cancel command.
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(window, IDCANCEL));
        return 0;
    case WM_SETTEXT:
        d->Caption = lParam ? (const char *)lParam : "";
        return TRUE;
    case WM_GETTEXT: {
        if (!lParam || wParam == 0)
            return 0;
        const size_t n = std::min(d->Caption.size(), (size_t)wParam - 1);
        memcpy((char *)lParam, d->Caption.data(), n);
        ((char *)lParam)[n] = 0;
        return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH:
        return (LRESULT)d->Caption.size();
    case DM_GETDEFID:
        for (auto &c : d->Controls)
            if (c->Class == CONTROL_BUTTON && ButtonType(c.get()) == BS_DEFPUSHBUTTON)
                return MAKELPARAM(c->Id, DC_HASDEFID);
        return 0;
    // Rewrites every push button, so at most the buttons carrying this id are default afterwards.
    // An id that matches none leaves the dialog with no default button, and Enter falls back to
    // IDOK.
    case DM_SETDEFID:
        for (auto &c : d->Controls)
            if (IsPushButton(c.get()))
                c->Style = (c->Style & ~(DWORD)BS_TYPEMASK) | ((int)wParam == c->Id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        return TRUE;
    case WM_NEXTDLGCTL:
        // lParam chooses the meaning of wParam: a control handle to focus, or a direction where
        // nonzero means the previous stop.
        if (lParam)
            SetFocus((HWND)wParam);
        else if (HWND next = GetNextDlgTabItem(window, GetFocus(), wParam != 0))
            TabFocus(next);
        return 0;
    }
    return 0;
}

namespace {

// Sets the focus where a dialog starts: the first tab stop, unless its
// procedure chose (it answered WM_INITDIALOG with FALSE).
void StartFocus(HostDialog *root, INT_PTR initAnswer) {
    // A FALSE answer counts only if the focus really is inside this dialog; otherwise the first
    // stop still gets it, so the keyboard does not stay with the window behind.
    if (!initAnswer && ControlOf(Focused) && InFamily(root, Focused))
        return;
    if (HWND first = GetNextDlgTabItem((HWND)root, nullptr, FALSE))
        TabFocus(first);
}

bool IsInput(UINT message) {
    return (message >= WM_KEYDOWN && message <= WM_SYSKEYUP) || (message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP) ||
           message == WM_NCLBUTTONDOWN || message == WM_DROPFILES;
}

// The modal loop: the dialog's windows get their messages, keys go through
// the dialog manager (F10 as the system key it is, so a focused control sees
// it instead of a menu bar), other windows' input waits (their owner is
// disabled meanwhile), everything else is dispatched as usual. A quit request
// ends the dialog and stays for the program's loop.
void HandleModalMessage(HostDialog *d, MSG &msg) {
    // Keys go to the dialog whatever window they name. Mouse input for a window outside the dialog
    // matches no branch below and is dropped, while timers, paints and posted messages for that
    // window still go through.
    const bool key = msg.message >= WM_KEYDOWN && msg.message <= WM_SYSKEYUP;
    if (key) {
        if (msg.wParam == kF10 && (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP))
            msg.message = msg.message == WM_KEYDOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP;
        IsDialogMessageA((HWND)d, &msg);
    } else if (InFamily(d, msg.hwnd) || !IsInput(msg.message)) {
        DispatchMessageA(&msg);
    } else if (msg.message == WM_DROPFILES) {
        // Files dropped on the program's window go to a dialog that takes
        // them; otherwise they are let go.
        if (d->AcceptsFiles) {
            msg.hwnd = (HWND)d;
            DispatchMessageA(&msg);
        } else {
            // Nobody receives these files, so the drop's memory has to be released here.
            DragFinish((HDROP)msg.wParam);
        }
    }
}

void EndForClose(HostDialog *d);

void RunModal(HostDialog *d) {
    // Modal is a stack: a dialog opened from another dialog's procedure runs its loop inside the
    // outer one and is popped before that continues. HostActiveDialog answers with the last entry.
    Modal.push_back(d);
    const HWND handle = (HWND)d;
    // Kept in a local, so Begin and End are called on the same hooks even if the global changes
    // while the loop runs.
    const HostDialogLoopHooks *hooks = HostDialogLoop;
    if (hooks)
        hooks->Begin(handle);
    MSG msg;
    bool quit = false;
    while (!d->Ended && !quit) {
        // A close request for the program leaves its messages for the
        // program's loop, once the dialog has ended.
        if (HostCloseRequested()) {
            EndForClose(d);
            break;
        }
        if (hooks) {
            // The backend draws a frame, then everything waiting is handled.
            hooks->Pump();
            // Ended is tested before each message is taken, so messages queued behind the one that
            // closed the dialog stay for the loop outside.
            while (!d->Ended && !HostCloseRequested() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    // Taking WM_QUIT from the queue uses it up; posting it again lets each
                    // enclosing loop and finally the program's own see it.
                    PostQuitMessage((int)msg.wParam);
                    quit = true;
                    break;
                }
                HandleModalMessage(d, msg);
            }
            // Returns to the top to check for a close request and draw the next frame even if no
            // message was waiting.
            continue;
        }
        // GetMessageA answers 0 only for WM_QUIT, which is put back as above.
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        // The request may come while GetMessageA is waiting. A message for another window is put
        // back for the program's loop, and the next turn ends the dialog at the top before it
        // could be fetched again.
        if (HostCloseRequested() && !InFamily(d, msg.hwnd)) {
            PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            continue;
        }
        HandleModalMessage(d, msg);
    }
    if (hooks)
        hooks->End(handle);
    Modal.pop_back();
}

}  // namespace

INT_PTR DialogBoxParamA(HINSTANCE, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    // The template name is a number carried in a pointer, not a string. An id that is not in the
    // table answers -1, and so does a missing procedure.
    const DialogTemplate *t = FindTemplate((int)(uintptr_t)templateName);
    if (!t || !proc)
        return -1;
    HostDialog *d = NewDialog(*t, nullptr, owner, proc);
    const HWND handle = (HWND)d;
    const HWND focusBefore = Focused;
    // The procedure may call EndDialog already here; the loop is then skipped and its result
    // returned at once.
    const INT_PTR init = SendMessageA(handle, WM_INITDIALOG, 0, param);
    if (DialogOf(handle) && !d->Ended) {
        StartFocus(d, init);
        if (HostDialogOpened)
            HostDialogOpened(handle, t->Id);
        RunModal(d);
    }
    // Read before the record is freed. It is still 0 if a quit request stopped the loop without
    // EndDialog.
    const INT_PTR result = d->Result;
    DeleteDialog(d);
    // DeleteDialog cleared the focus if it was inside this dialog, and it returns to where it was.
    // A focus the program moved elsewhere is left alone. It is assigned directly, so no focus
    // messages are sent.
    if (!Focused)
        Focused = focusBefore;
    return result;
}

BOOL EndDialog(HWND handle, INT_PTR result) {
    HostDialog *d = DialogOf(handle);
    if (!d)
        return FALSE;
    // Nothing is destroyed here, so a procedure may go on using the dialog after this call. If it
    // is called twice, the later result stands.
    d->Ended = true;
    d->Result = result;
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) { return (HWND)Item(dialog, id); }

int GetDlgCtrlID(HWND control) {
    const DialogControl *c = ControlOf(control);
    return c ? c->Id : 0;
}

// A control answers its dialog or page, a page its sheet, and a top-level dialog its owner, which
// may be null.
HWND GetParent(HWND window) {
    if (const DialogControl *c = ControlOf(window))
        return (HWND)c->Parent;
    if (const HostDialog *d = DialogOf(window))
        return d->Sheet ? (HWND)d->Sheet : d->Owner;
    return nullptr;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    DialogControl *c = Item(dialog, id);
    if (!c)
        return FALSE;
    // Sent as a message, so a subclassed control sees the change; a null text becomes an empty
    // one.
    SendMessageA((HWND)c, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
    return TRUE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
    if (!text || size <= 0)
        return 0;
    // Terminates the buffer first, so the caller reads an empty string even when there is no such
    // control.
    text[0] = 0;
    DialogControl *c = Item(dialog, id);
    return c ? (UINT)SendMessageA((HWND)c, WM_GETTEXT, (WPARAM)size, (LPARAM)text) : 0;
}

// Accepts spaces, an optional minus if signed, digits, and spaces again; the rest answers 0 with
// *translated FALSE. As 0 is also a proper value, translated is the only way to tell the two
// apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned) {
    char text[64];
    if (translated)
        *translated = FALSE;
    if (!Item(dialog, id))
        return 0;
    GetDlgItemTextA(dialog, id, text, sizeof text);
    const char *p = text;
    while (*p == ' ')
        p++;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        p++;
    }
    // At least one digit is required, so an empty field or a lone "-" fails.
    if (*p < '0' || *p > '9')
        return 0;
    uint64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (uint64_t)(*p++ - '0');
        // Checked after every digit, so the 64-bit value cannot overflow however long the text is.
        // Signed input reaches 2147483647, or 2147483648 after a minus, which is the lowest int.
        if (value > (isSigned ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull))
            return 0;  // out of range: not translated
    }
    while (*p == ' ')
        p++;
    if (*p)
        return 0;
    if (translated)
        *translated = TRUE;
    // Negation is done in unsigned arithmetic: "-5" gives 0xFFFFFFFB, which the caller casts back
    // to int.
    return negative ? (UINT)(0u - (uint32_t)value) : (UINT)value;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest result, "-2147483648", takes 12 bytes with its terminator.
    char text[16];
    if (isSigned)
        snprintf(text, sizeof text, "%d", (int)value);
    else
        snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogControl *c = Item(dialog, id);
    return c ? SendMessageA((HWND)c, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    if (!Item(dialog, id))
        return FALSE;
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) { return (UINT)SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0); }

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!DialogOf(dialog))
        return FALSE;
    // Goes by the range of ids and not by WS_GROUP. Ids without a control are skipped, and no
    // BN_CLICKED is sent.
    for (int id = first; id <= last; id++)
        SendDlgItemMessageA(dialog, id, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    // One flag pointer serves both kinds of record; a handle that is neither a control nor a
    // dialog answers FALSE and nothing changes.
    bool *flag = nullptr;
    if (DialogControl *c = ControlOf(window))
        flag = &c->Enabled;
    else if (HostDialog *d = DialogOf(window))
        flag = &d->Enabled;
    if (!flag)
        return FALSE;
    const bool was = *flag;
    *flag = enable != 0;
    if (DialogControl *c = ControlOf(window)) {
        // The style bit follows the flag, so a program reading GWL_STYLE gets the same answer as
        // from IsWindowEnabled.
        c->Style = enable ? c->Style & ~(DWORD)WS_DISABLED : c->Style | WS_DISABLED;
        // A control that goes grey gives up the focus.
        if (!enable && Focused == window)
            if (HWND next = GetNextDlgTabItem((HWND)c->Parent, window, FALSE); next != window)
                SetFocus(next);
    }
    // WM_ENABLE is sent only on a real change, after the flag and style are in place.
    if (was != *flag)
        SendMessageA(window, WM_ENABLE, enable != 0, 0);
    return !was;  // the system answers whether it was disabled
}

BOOL IsWindowEnabled(HWND window) {
    if (const DialogControl *c = ControlOf(window))
        return c->Enabled;
    if (const HostDialog *d = DialogOf(window))
        return d->Enabled;
    // Program windows have no enabled flag here, so an existing one counts as enabled.
    return HostWindowFromHandle(window) != nullptr;
}

BOOL IsWindowVisible(HWND window) {
    // A control on a hidden page reports as not visible though its own flag is set.
    if (const DialogControl *c = ControlOf(window))
        return c->Visible && c->Parent->Visible;
    if (const HostDialog *d = DialogOf(window))
        return d->Visible;
    const HostWindow *w = HostWindowFromHandle(window);
    return w && (w->Style & WS_VISIBLE);
}

namespace {
bool ProcOfAny(HWND window) { return HostWindowFromHandle(window) || ControlOf(window) || DialogOf(window); }
}  // namespace

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
    if (const DialogControl *c = ControlOf(window)) {
        switch (index) {
        case GWLP_WNDPROC: return (LONG_PTR)c->Proc;
        case GWLP_USERDATA: return c->UserData;
        case GWLP_ID: return c->Id;
        case (int)GWL_STYLE: return (LONG_PTR)c->Style;
        }
        return 0;
    }
    // Controls have returned by now, so this index is answered for dialogs and program windows
    // only.
    if (index == GWLP_HINSTANCE)
        return ProcOfAny(window) ? (LONG_PTR)GetModuleHandleA(nullptr) : 0;
    if (const HostDialog *d = DialogOf(window)) {
        switch (index) {
        case GWLP_WNDPROC: return (LONG_PTR)d->WindowProc;
        case GWLP_USERDATA: return d->UserData;
        case DWLP_MSGRESULT: return d->MsgResult;
        case (int)GWL_STYLE: return (LONG_PTR)d->Style;
        case GWL_EXSTYLE: return (LONG_PTR)d->ExStyle;
        }
        return 0;
    }
    if (const HostWindow *w = HostWindowFromHandle(window)) {
        switch (index) {
        case GWLP_WNDPROC: return (LONG_PTR)w->Proc;
        case (int)GWL_STYLE: return (LONG_PTR)w->Style;
        case GWL_EXSTYLE: return (LONG_PTR)w->ExStyle;
        }
    }
    return 0;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
    LONG_PTR old = GetWindowLongPtrA(window, index);
    if (DialogControl *c = ControlOf(window)) {
        switch (index) {
        // Storing null puts the class's own procedure back, so a control is never without one. The
        // old value returned is what a subclass passes to CallWindowProcA.
        case GWLP_WNDPROC: c->Proc = value ? (WNDPROC)value : ControlClassProc; break;
        case GWLP_USERDATA: c->UserData = value; break;
        // The new id takes effect at once for GetDlgItem and for the WM_COMMAND messages the
        // control sends.
        case GWLP_ID: c->Id = (int)value; break;
        // Stores the bits as they are; the Enabled and Visible flags do not follow, those belong
        // to EnableWindow and HostShowDialogWindow.
        case (int)GWL_STYLE: c->Style = (DWORD)value; break;
        default: return 0;
        }
        return old;
    }
    if (HostDialog *d = DialogOf(window)) {
        switch (index) {
        case GWLP_WNDPROC: d->WindowProc = value ? (WNDPROC)value : DefaultDialogProc; break;
        case GWLP_USERDATA: d->UserData = value; break;
        case DWLP_MSGRESULT: d->MsgResult = value; break;
        case (int)GWL_STYLE: d->Style = (DWORD)value; break;
        case GWL_EXSTYLE: d->ExStyle = (DWORD)value; break;
        default: return 0;
        }
        return old;
    }
    if (HostWindow *w = HostWindowFromHandle(window)) {
        switch (index) {
        // A program window has no procedure to fall back on here, so null is ignored and the
        // present one stays.
        case GWLP_WNDPROC: if (value) w->Proc = (WNDPROC)value; break;
        case (int)GWL_STYLE: w->Style = (DWORD)value; break;
        case GWL_EXSTYLE: w->ExStyle = (DWORD)value; break;
        default: return 0;
        }
        return old;
    }
    return 0;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    const HostDialog *d = DialogOf(dialog);
    if (!d || !rect)
        return FALSE;
    // The average character of the dialog's font: 8 points makes 6x13 pixels.
    int cx = std::max(1, d->Points * 6 / 8), cy = std::max(1, d->Points * 13 / 8);
    if (HostDialogBaseUnits)
        HostDialogBaseUnits(d->Points, IsJapaneseFont(d->Font), &cx, &cy);
    // A horizontal unit is a quarter of the character width and a vertical one an eighth of its
    // height. At 9 points the estimate is 6 by 14 pixels, so 50 by 14 units become 75 by 24.
    // Multiplying before dividing keeps the fraction until the end.
    rect->left = rect->left * cx / 4;
    rect->right = rect->right * cx / 4;
    rect->top = rect->top * cy / 8;
    rect->bottom = rect->bottom * cy / 8;
    return TRUE;
}

// The colours a dialog procedure chooses for a control's text.
namespace {
struct ControlColours {
    COLORREF Text, Back;
    int Mode;
};
// The single drawing context of this code: its address is passed as the HDC of WM_CTLCOLORSTATIC,
// and the three setters below accept no other. ViewOf resets it before each question, so the
// values belong to one control at a time.
ControlColours DrawColours;
bool IsDrawContext(HDC dc) { return dc == (HDC)&DrawColours; }
}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) {
    // 0xFFFFFFFF is the system's invalid colour, the failure answer for any context but the one
    // above.
    if (!IsDrawContext(dc))
        return 0xFFFFFFFFu;
    const COLORREF old = DrawColours.Text;
    DrawColours.Text = color;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    if (!IsDrawContext(dc))
        return 0xFFFFFFFFu;
    const COLORREF old = DrawColours.Back;
    DrawColours.Back = color;
    return old;
}

int SetBkMode(HDC dc, int mode) {
    if (!IsDrawContext(dc))
        return 0;
    const int old = DrawColours.Mode;
    DrawColours.Mode = mode;
    return old;
}

namespace {
// The brushes made and not deleted yet: each one only its colour.
struct SolidBrush {
    COLORREF Color;
};
// A brush's address is its HBRUSH, and unique_ptr keeps that address unchanged as the vector
// grows. ViewOf searches here to turn a brush back into a colour.
std::vector<std::unique_ptr<SolidBrush>> SolidBrushes;
}  // namespace

HBRUSH CreateSolidBrush(COLORREF color) {
    SolidBrushes.push_back(std::make_unique<SolidBrush>(SolidBrush{color}));
    return (HBRUSH)SolidBrushes.back().get();
}

// Deletes only brushes made by CreateSolidBrush; any other object, or one already deleted, answers
// FALSE.
BOOL DeleteObject(HGDIOBJ object) {
    for (size_t i = 0; i < SolidBrushes.size(); i++)
        if ((HGDIOBJ)SolidBrushes[i].get() == object) {
            SolidBrushes.erase(SolidBrushes.begin() + (long)i);
            return TRUE;
        }
    return FALSE;
}

// ---------------------------------------------------------------------------
// Property sheets
// ---------------------------------------------------------------------------
struct _PSP {
    _PSP *Self;
    // A copy of the program's description, though the pointers inside it still lead to the
    // program's own strings. Its address is what the page's procedure gets as lParam of
    // WM_INITDIALOG.
    PROPSHEETPAGEA Page;
};

namespace {

// The handles that exist. Membership is tested before a handle is followed or deleted, so an
// unknown or already destroyed one is just refused.
std::vector<_PSP *> PageHandles;

struct SheetPage {
    HPROPSHEETPAGE Handle;
    HostDialog *Window;  // made the first time the page is shown
    std::string Title;
    // Set and cleared by PSM_CHANGED and PSM_UNCHANGED, and cleared for all pages after a full
    // apply. The Apply button is enabled while at least one page has it set.
    bool Changed;
};

struct PropertySheet {
    std::vector<SheetPage> Pages;
    // -1 while no page is shown: before the first one, and briefly in ApplySheet when it jumps to
    // a page that refused.
    int Current = -1;
    DWORD Flags = 0;
    // Once something has been applied, Cancel can no longer undo it, so the sheet then returns 1
    // even when cancelled.
    bool AppliedOnce = false;
};

constexpr int kSheetMargin = 7, kTabHeight = 14, kButtonWidth = 50, kButtonHeight = 14, kButtonGap = 4;

// Answers nullptr for a plain dialog too, so callers need not ask first whether they have a sheet.
HostDialog *ShownPage(HostDialog *sheet) {
    PropertySheet *s = sheet ? sheet->SheetState : nullptr;
    if (!s || s->Current < 0)
        return nullptr;
    return s->Pages[(size_t)s->Current].Window;
}

LRESULT NotifyPage(HostDialog *sheet, HostDialog *page, UINT code, LPARAM value) {
    // The notice lives on the stack and is valid only during the call. The answer is what the page
    // stored with DWLP_MSGRESULT, provided its procedure returned nonzero; otherwise it is 0,
    // which lets the action go on.
    PSHNOTIFY n{{(HWND)sheet, 0, code}, value};
    return SendMessageA((HWND)page, WM_NOTIFY, 0, (LPARAM)&n);
}

int PageTemplateId(const PROPSHEETPAGEA &p) { return (int)(uintptr_t)p.pszTemplate; }

HostDialog *MakePage(HostDialog *sheet, SheetPage &page) {
    const DialogTemplate *t = FindTemplate(PageTemplateId(page.Handle->Page));
    if (!t)
        return nullptr;
    HostDialog *d = NewDialog(*t, sheet, nullptr, page.Handle->Page.pfnDlgProc);
    d->Origin = POINT{kSheetMargin, kSheetMargin + kTabHeight};
    // The page stays hidden while it initialises; ActivatePage shows it once that has worked.
    d->Visible = false;
    // Recorded before WM_INITDIALOG, because the procedure may already send PSM_CHANGED, which
    // finds its page by this window.
    page.Window = d;
    SendMessageA((HWND)d, WM_INITDIALOG, 0, (LPARAM)&page.Handle->Page);
    return DialogOf((HWND)d) ? d : nullptr;
}

DialogControl *SheetButton(HostDialog *sheet, int id) { return Item((HWND)sheet, id); }

// Brings Apply, Help and the tab strip in line with the state. Apply and Help may not exist in a
// given sheet, hence the lookups. It may be called as often as needed.
void UpdateSheetButtons(HostDialog *sheet) {
    PropertySheet *s = sheet->SheetState;
    bool changed = false;
    for (const SheetPage &p : s->Pages)
        changed = changed || p.Changed;
    if (DialogControl *apply = SheetButton(sheet, ID_APPLY_NOW))
        EnableWindow((HWND)apply, changed);
    if (DialogControl *help = SheetButton(sheet, IDHELP)) {
        const bool pageHelp = s->Current >= 0 && (s->Pages[(size_t)s->Current].Handle->Page.dwFlags & PSP_HASHELP);
        EnableWindow((HWND)help, pageHelp || (s->Flags & PSH_HASHELP));
    }
    if (DialogControl *tabs = SheetButton(sheet, IDC_PROPSHEET_TABS))
        tabs->Selection = s->Current;
}

// Shows page index; false when the page shown refuses to go.
bool ActivatePage(HostDialog *sheet, int index) {
    PropertySheet *s = sheet->SheetState;
    // An index out of range answers false; the page already shown answers true without any notice.
    if (index < 0 || index >= (int)s->Pages.size() || index == s->Current)
        return index == s->Current;
    if (HostDialog *old = ShownPage(sheet)) {
        // The old page is asked before anything changes, so a nonzero answer leaves the sheet
        // exactly as it was.
        if (NotifyPage(sheet, old, PSN_KILLACTIVE, 0))
            return false;
        if (!DialogOf((HWND)sheet))
            return false;
        old->Visible = false;
        // The focus must not stay on a control that is no longer visible, so it goes to the tab
        // strip until something else takes it.
        if (ControlOf(Focused) && ControlOf(Focused)->Parent == old)
            SetFocus(GetDlgItem((HWND)sheet, IDC_PROPSHEET_TABS));
    }
    SheetPage &page = s->Pages[(size_t)index];
    // The index is set before the page is made, so the page's procedure already finds itself
    // current. If the page cannot be made, the index and the old page's visibility are put back.
    const int before = s->Current;
    s->Current = index;
    if (!page.Window && !MakePage(sheet, page)) {
        s->Current = before;
        if (HostDialog *old = ShownPage(sheet))
            old->Visible = true;
        return false;
    }
    page.Window->Visible = true;
    UpdateSheetButtons(sheet);
    // Sent last, with the page visible and the buttons updated, so its handler can adjust them.
    NotifyPage(sheet, page.Window, PSN_SETACTIVE, 0);
    return true;
}

void TurnSheetPage(HostDialog *sheet, bool back) {
    const int n = (int)sheet->SheetState->Pages.size();
    // Going back adds n - 1 to avoid a negative remainder: with 3 pages, back from page 0 gives (0
    // + 2) % 3 = 2. The sheet must have its state and at least one page.
    ActivatePage(sheet, (sheet->SheetState->Current + (back ? n - 1 : 1)) % n);
}

// Apply (and OK): the page shown lets go, then every page made so far
// applies, in page order; a page that answers PSNRET_INVALID* stops it and
// is shown.
bool ApplySheet(HostDialog *sheet, bool ok) {
    PropertySheet *s = sheet->SheetState;
    HostDialog *shown = ShownPage(sheet);
    if (shown && NotifyPage(sheet, shown, PSN_KILLACTIVE, 0))
        return false;
    for (size_t i = 0; i < s->Pages.size(); i++) {
        // A page without a window was never opened, so it has nothing to apply.
        HostDialog *page = s->Pages[i].Window;
        if (!page)
            continue;
        // The value tells the page whether the sheet is about to close: 1 for OK, 0 for Apply.
        const LRESULT r = NotifyPage(sheet, page, PSN_APPLY, ok);
        if (!DialogOf((HWND)sheet))
            return false;
        if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
            if (r == PSNRET_INVALID && (int)i != s->Current) {
                if (shown)
                    shown->Visible = false;
                // The shown page has already agreed to go. With no current page, ActivatePage does
                // not ask it a second time.
                s->Current = -1;
                ActivatePage(sheet, (int)i);
            } else if (shown) {
                // The shown page was told PSN_KILLACTIVE at the start, so it has to hear that it
                // is active after all.
                NotifyPage(sheet, shown, PSN_SETACTIVE, 0);
            }
            return false;
        }
    }
    // Reached only when no page refused; after a refusal all flags stay set, also those of pages
    // that had already applied.
    for (SheetPage &p : s->Pages)
        p.Changed = false;
    s->AppliedOnce = true;
    UpdateSheetButtons(sheet);
    // Staying open, the page shown is active again.
    if (!ok && shown)
        NotifyPage(sheet, shown, PSN_SETACTIVE, 0);
    return true;
}

void CancelSheet(HostDialog *sheet) {
    PropertySheet *s = sheet->SheetState;
    // The shown page alone may veto the cancel. After that each page made so far gets PSN_RESET,
    // to drop what it holds, before the sheet is marked as ended.
    if (HostDialog *shown = ShownPage(sheet))
        if (NotifyPage(sheet, shown, PSN_QUERYCANCEL, 0))
            return;
    for (SheetPage &p : s->Pages)
        if (p.Window)
            NotifyPage(sheet, p.Window, PSN_RESET, 0);
    EndDialog((HWND)sheet, s->AppliedOnce ? 1 : 0);
}

// A dialog ended by a close request: its Cancel, as the person's would be;
// one whose procedure keeps it open ends all the same, as cancelled.
void EndForClose(HostDialog *d) {
    const HWND handle = (HWND)d;
    SendMessageA(handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(handle, IDCANCEL));
    // Covers a procedure that ignores Cancel and a sheet whose page vetoes it. A sheet reports
    // whether it was applied before, a plain dialog IDCANCEL.
    if (DialogOf(handle) && !d->Ended)
        EndDialog(handle, d->SheetState ? (INT_PTR)d->SheetState->AppliedOnce : (INT_PTR)IDCANCEL);
}

// Common to clicks, Enter and Escape, which arrive as WM_COMMAND, and to PSM_PRESSBUTTON. OK ends
// the sheet only if every page accepted; other ids are ignored.
void PressSheetButton(HostDialog *sheet, int id) {
    switch (id) {
    case IDOK:
        if (ApplySheet(sheet, true))
            EndDialog((HWND)sheet, 1);
        break;
    case IDCANCEL:
        CancelSheet(sheet);
        break;
    case ID_APPLY_NOW:
        // The request may come by message and not from a click, so a greyed Apply has to be
        // refused here.
        if (IsWindowEnabled(GetDlgItem((HWND)sheet, ID_APPLY_NOW)))
            ApplySheet(sheet, false);
        break;
    case IDHELP:
        if (HostDialog *shown = ShownPage(sheet))
            NotifyPage(sheet, shown, PSN_HELP, 0);
        break;
    }
}

LRESULT CALLBACK SheetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HostDialog *sheet = DialogOf(window);
    // PropertySheetA clears SheetState before it deletes the sheet, so the last messages,
    // WM_DESTROY among them, end here.
    if (!sheet || !sheet->SheetState)
        return 0;
    PropertySheet *s = sheet->SheetState;
    switch (message) {
    case WM_COMMAND:
        PressSheetButton(sheet, LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        CancelSheet(sheet);
        return 0;
    case PSM_CHANGED:
    case PSM_UNCHANGED:
        for (SheetPage &p : s->Pages)
            if ((WPARAM)p.Window == wParam && p.Window)
                p.Changed = message == PSM_CHANGED;
        UpdateSheetButtons(sheet);
        return 0;
    case PSM_SETCURSEL: {
        // A page handle in lParam takes precedence over the index in wParam.
        int index = (int)wParam;
        for (size_t i = 0; i < s->Pages.size(); i++)
            if (lParam && (LPARAM)s->Pages[i].Handle == lParam)
                index = (int)i;
        return ActivatePage(sheet, index);
    }
    case PSM_PRESSBUTTON: {
        static constexpr int kButtons[] = {ID_APPLY_NOW, IDOK, IDCANCEL, IDHELP};
        if (wParam >= PSBTN_APPLYNOW && wParam <= PSBTN_HELP)
            PressSheetButton(sheet, kButtons[wParam - PSBTN_APPLYNOW]);
        return 0;
    }
    case PSM_APPLY:
        return ApplySheet(sheet, false);
    case PSM_CANCELTOCLOSE:
        if (DialogControl *cancel = SheetButton(sheet, IDCANCEL))
            EnableWindow((HWND)cancel, FALSE);
        return 0;
    case PSM_GETCURRENTPAGEHWND:
        return (LRESULT)ShownPage(sheet);
    }
    return DefDlgProcA(window, message, wParam, lParam);
}

// Adds one control at the end of the sheet's list, so the order of calls is the Tab order. It sets
// the basic fields as NewDialog does but leaves the drop-down and typing limits at their defaults,
// as it is used for tabs and buttons only.
void AddSheetControl(HostDialog *sheet, int id, int cls, DWORD style, RECT units, const char *text) {
    auto c = std::make_unique<DialogControl>();
    c->Self = c.get();
    c->Parent = sheet;
    c->Id = id;
    c->Class = cls;
    c->Style = style | WS_CHILD | WS_VISIBLE;
    c->Units = units;
    c->Text = text;
    c->Proc = ControlClassProc;
    c->Enabled = c->Visible = true;
    c->Selection = CB_ERR;
    sheet->Controls.push_back(std::move(c));
}

}  // namespace

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA page) {
    // The two members subtracted are optional, so a program using the shorter form of the
    // structure is accepted.
    if (!page || page->dwSize < sizeof(PROPSHEETPAGEA) - sizeof(UINT *) - sizeof(LPFNPSPCALLBACKA))
        return nullptr;
    // Zeroed first, so members the program's shorter structure does not have read as 0 and not as
    // leftovers.
    _PSP *p = new _PSP{};
    p->Self = p;
    // Copies no more than either side holds, and the next line then states the full size, since
    // the copy now has all members.
    memcpy(&p->Page, page, std::min<size_t>(page->dwSize, sizeof p->Page));
    p->Page.dwSize = sizeof p->Page;
    PageHandles.push_back(p);
    return p;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
    auto at = std::find(PageHandles.begin(), PageHandles.end(), page);
    if (at == PageHandles.end())
        return FALSE;
    PageHandles.erase(at);
    delete page;
    return TRUE;
}

INT_PTR PropertySheetA(LPCPROPSHEETHEADERA header) {
    if (!header || header->nPages == 0 || header->nPages > 100 || (!header->ppsp && !header->phpage))
        return -1;
    // Descriptions in an array are stepped through by their own size.
    constexpr DWORD kOldestPage = sizeof(PROPSHEETPAGEA) - sizeof(UINT *) - sizeof(LPFNPSPCALLBACKA);
    if ((header->dwFlags & PSH_PROPSHEETPAGE) && (header->ppsp->dwSize < kOldestPage || header->ppsp->dwSize > 4096))
        return -1;
    // The pages, by handle; an array of descriptions gets handles of its own.
    std::vector<HPROPSHEETPAGE> handles;
    for (UINT i = 0; i < header->nPages; i++) {
        HPROPSHEETPAGE h = nullptr;
        if (header->dwFlags & PSH_PROPSHEETPAGE) {
            // Steps in bytes by the size the first description states, because the program's
            // structure may be shorter than the one declared here and plain indexing would drift.
            const PROPSHEETPAGEA *p = (const PROPSHEETPAGEA *)((const char *)header->ppsp + (size_t)i * header->ppsp->dwSize);
            h = CreatePropertySheetPageA(p);
        } else if (std::find(PageHandles.begin(), PageHandles.end(), header->phpage[i]) != PageHandles.end()) {
            h = header->phpage[i];
        }
        // A page whose template is not in the table is dropped and its handle destroyed. The rest
        // of the function can therefore use FindTemplate's answer for these handles without
        // testing it.
        if (h && !FindTemplate(PageTemplateId(h->Page))) {
            DestroyPropertySheetPage(h);
            h = nullptr;
        }
        if (h)
            handles.push_back(h);
    }
    if (handles.empty())
        return -1;

    // The sheet: room for the largest page, tabs above, buttons below.
    int width = 0, height = 0;
    const DialogTemplate *first = FindTemplate(PageTemplateId(handles[0]->Page));
    for (HPROPSHEETPAGE h : handles) {
        const DialogTemplate *t = FindTemplate(PageTemplateId(h->Page));
        width = std::max(width, t->Width);
        height = std::max(height, t->Height);
    }
    // The three margins lie above the tabs, between page and buttons, and below the buttons. A
    // largest page of 200 by 150 units gives a sheet of 214 by 150 + 14 + 21 + 14 = 199. The font
    // is the first page's.
    const DialogTemplate sheetTemplate{0, "", first->Font, first->Points, width + 2 * kSheetMargin,
                                       height + kTabHeight + 3 * kSheetMargin + kButtonHeight};
    HostDialog *sheet = NewDialog(sheetTemplate, nullptr, header->hwndParent, nullptr);
    sheet->TemplateId = 0;
    // A value up to 0xFFFF is a resource number and not a string, and reading it as text would
    // fault; the caption is then left empty.
    sheet->Caption = header->pszCaption && (uintptr_t)header->pszCaption > 0xFFFF ? header->pszCaption : "";
    sheet->ExStyle = WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT;
    sheet->WindowProc = SheetWindowProc;
    // A local is enough because this call does not return until the sheet is done; the pointer to
    // it is cleared before the sheet's deletion.
    PropertySheet state;
    state.Flags = header->dwFlags;
    sheet->SheetState = &state;
    for (HPROPSHEETPAGE h : handles) {
        const DialogTemplate *t = FindTemplate(PageTemplateId(h->Page));
        const bool own = (h->Page.dwFlags & PSP_USETITLE) && h->Page.pszTitle && (uintptr_t)h->Page.pszTitle > 0xFFFF;
        state.Pages.push_back(SheetPage{h, nullptr, own ? h->Page.pszTitle : t->Caption, false});
    }
    const int right = sheetTemplate.Width - kSheetMargin, buttonTop = sheetTemplate.Height - kSheetMargin - kButtonHeight;
    AddSheetControl(sheet, IDC_PROPSHEET_TABS, CONTROL_TABS, WS_TABSTOP,
                    RECT{kSheetMargin, kSheetMargin, right, kSheetMargin + kTabHeight + height}, "");
    static constexpr struct {
        int Id;
        DWORD Style;
        const char *Text;
    } kButtons[] = {{IDOK, BS_DEFPUSHBUTTON, "OK"}, {IDCANCEL, BS_PUSHBUTTON, "Cancel"},
                    {ID_APPLY_NOW, BS_PUSHBUTTON, "&Apply"}, {IDHELP, BS_PUSHBUTTON, "Help"}};
    const bool help = (header->dwFlags & PSH_HASHELP) ||
                      std::any_of(handles.begin(), handles.end(), [](HPROPSHEETPAGE h) { return (h->Page.dwFlags & PSP_HASHELP) != 0; });
    const int shown = help ? 4 : 3;
    const bool apply = !(header->dwFlags & PSH_NOAPPLYNOW);
    // The row is laid out from the right edge. With a page 200 units wide, right is 207; OK,
    // Cancel and Apply without Help start at 207 - 150 - 8 = 49, then 103 and 157, and the last
    // ends at 207.
    int x = right - shown * kButtonWidth - (shown - 1) * kButtonGap;
    for (int i = 0; i < 4; i++) {
        if ((i == 3 && !help) || (i == 2 && !apply))
            continue;
        AddSheetControl(sheet, kButtons[i].Id, CONTROL_BUTTON, kButtons[i].Style | WS_TABSTOP,
                        RECT{x, buttonTop, x + kButtonWidth, buttonTop + kButtonHeight}, kButtons[i].Text);
        x += kButtonWidth + kButtonGap;
    }
    for (const SheetPage &p : state.Pages)
        SheetButton(sheet, IDC_PROPSHEET_TABS)->Items.push_back(p.Title);
    const HWND handle = (HWND)sheet;
    const HWND focusBefore = Focused;
    // The callback runs before any page window exists, with the sheet's handle already valid.
    if (header->dwFlags & PSH_USECALLBACK && header->pfnCallback)
        header->pfnCallback(handle, PSCB_INITIALIZED, 0);
    int start = 0;
    if (header->dwFlags & PSH_USEPSTARTPAGE) {
        // A start page given by name is compared with the tab titles; without a match the first
        // page is used.
        for (size_t i = 0; i < state.Pages.size(); i++)
            if (header->pStartPage && (uintptr_t)header->pStartPage > 0xFFFF && state.Pages[i].Title == header->pStartPage)
                start = (int)i;
    } else if (header->nStartPage < state.Pages.size()) {
        start = (int)header->nStartPage;
    }
    UpdateSheetButtons(sheet);
    // If the wanted page cannot be made, the first one is tried. If that fails as well the sheet
    // never opens and the result stays 0.
    if (DialogOf(handle) && !sheet->Ended && (ActivatePage(sheet, start) || ActivatePage(sheet, 0))) {
        // TRUE stands for no choice made, so the focus goes to the first stop whatever the page
        // answered to its own WM_INITDIALOG.
        StartFocus(sheet, TRUE);
        if (HostDialogOpened)
            HostDialogOpened(handle, 0);
        RunModal(sheet);
    }
    const INT_PTR result = sheet->Result;
    // Pages go before the sheet, as their Sheet pointers lead to it and their WM_DESTROY handlers
    // may still ask for their parent.
    for (SheetPage &p : state.Pages)
        if (p.Window)
            DeleteDialog(p.Window);
    // The state now holds pointers to deleted pages; cutting it off keeps the sheet's own last
    // messages away from them.
    sheet->SheetState = nullptr;
    DeleteDialog(sheet);
    // The sheet owns its pages' handles.
    for (HPROPSHEETPAGE h : handles)
        DestroyPropertySheetPage(h);
    if (!Focused)
        Focused = focusBefore;
    return result;
}

// ---------------------------------------------------------------------------
// The window calls and the backend's side
// ---------------------------------------------------------------------------
WNDPROC HostDialogWindowProc(HWND window) {
    // Answers the procedure as it stands now, a subclass included; nullptr means the window is not
    // a dialog or control.
    if (const DialogControl *c = ControlOf(window))
        return c->Proc;
    if (const HostDialog *d = DialogOf(window))
        return d->WindowProc;
    return nullptr;
}

// Answers whether the window was visible before, like the system's ShowWindow. Hiding a focused
// control hands the focus to the next stop, if there is another.
BOOL HostShowDialogWindow(HWND window, int command) {
    bool *flag = nullptr;
    if (DialogControl *c = ControlOf(window))
        flag = &c->Visible;
    else if (HostDialog *d = DialogOf(window))
        flag = &d->Visible;
    if (!flag)
        return FALSE;
    const bool was = *flag;
    *flag = command != SW_HIDE;
    if (DialogControl *c = ControlOf(window)) {
        c->Style = *flag ? c->Style | WS_VISIBLE : c->Style & ~(DWORD)WS_VISIBLE;
        if (!*flag && Focused == window)
            if (HWND next = GetNextDlgTabItem((HWND)c->Parent, window, FALSE); next != window)
                SetFocus(next);
    }
    return was;
}

void HostDialogAcceptFiles(HWND dialog, BOOL accept) {
    if (HostDialog *d = DialogOf(dialog))
        d->AcceptsFiles = accept != 0;
}

HWND HostDialogRootOwner(HWND window) {
    // Climbs from owner to owner until it meets a program window: a control in a dialog opened
    // from another dialog takes two steps. The count of 16 ends the climb if the owners form a
    // ring; an unknown window or a missing owner gives null.
    for (int guard = 0; guard < 16 && window && !HostWindowFromHandle(window); guard++) {
        HostDialog *root = RootOf(window);
        window = root ? root->Owner : nullptr;
    }
    return window;
}

namespace {

// Copies all the backend needs into a value, so drawing does not hold on to a record that may be
// deleted.
HostControlView ViewOf(DialogControl *c) {
    HostControlView v{};
    v.Handle = (HWND)c;
    v.Id = c->Id;
    v.Class = c->Class;
    v.Style = c->Style;
    v.Units = c->Units;
    v.Text = c->Text;
    v.Check = c->Check;
    v.Items = c->Items;
    v.Selection = c->Selection;
    v.Dropped = c->List.Open;
    v.Highlight = c->List.Highlight;
    v.TopRow = c->List.Top;
    v.ListRows = c->List.Rows;
    v.SelStart = SelectionStart(c);
    v.SelEnd = SelectionEnd(c);
    v.Caret = std::min(c->Caret, c->Text.size());
    v.Enabled = c->Enabled;
    v.Visible = c->Visible;
    v.Focused = Focused == (HWND)c;
    v.TextColor = 0;
    // Statics and the buttons that are text ask their dialog for colours.
    const bool asks = c->Class == CONTROL_STATIC || (c->Class == CONTROL_BUTTON && !IsPushButton(c)) ||
                      (c->Class == CONTROL_EDIT && (c->Style & ES_READONLY));
    if (asks) {
        // Reset for each control to black on opaque white, so the colours chosen for one do not
        // carry over to the next.
        DrawColours = ControlColours{0, 0xFFFFFF, OPAQUE};
        const LRESULT brush = SendMessageA((HWND)c->Parent, WM_CTLCOLORSTATIC, (WPARAM)&DrawColours, (LPARAM)c);
        // Zero means the dialog has no wish, and any colours it set on the context are ignored.
        if (brush) {
            v.Coloured = true;
            v.TextColor = DrawColours.Text;
            v.TransparentBack = DrawColours.Mode == TRANSPARENT;
            // The background is filled only if the answer is a brush made here and not deleted
            // yet; with any other nonzero answer the text colour still applies.
            for (const std::unique_ptr<SolidBrush> &made : SolidBrushes)
                if ((LRESULT)made.get() == brush) {
                    v.Filled = true;
                    v.BackColor = made->Color;
                }
        }
    }
    return v;
}

}  // namespace

bool HostDialogViewOf(HWND dialog, HostDialogView *view) {
    HostDialog *d = DialogOf(dialog);
    if (!d || !view)
        return false;
    view->Handle = dialog;
    view->TemplateId = d->TemplateId;
    view->Caption = d->Caption;
    view->Font = d->Font;
    view->Points = d->Points;
    view->Units = d->Units;
    view->Origin = d->Origin;
    view->Page = d->Sheet != nullptr;
    view->Japanese = IsJapaneseFont(d->Font);
    // HostOpenDialogViews uses one view for both sheet and page, so the old list has to go first.
    view->Controls.clear();
    // ViewOf asks the dialog's procedure for colours, which may change or destroy the dialog, so
    // the dialog and the length of its list are tested again for each control.
    for (size_t i = 0; i < d->Controls.size(); i++)
        if (DialogOf(dialog) && i < d->Controls.size())
            view->Controls.push_back(ViewOf(d->Controls[i].get()));
    return true;
}

std::vector<HostDialogView> HostOpenDialogViews() {
    std::vector<HostDialogView> out;
    // A copy, because the program code run while views are made could open or close a dialog and
    // change Modal under the loop. The outermost dialog comes first, and a sheet's page directly
    // after the sheet.
    const std::vector<HostDialog *> modal = Modal;
    for (HostDialog *d : modal) {
        HostDialogView v;
        if (HostDialogViewOf((HWND)d, &v))
            out.push_back(std::move(v));
        if (HostDialog *page = ShownPage(d); page && HostDialogViewOf((HWND)page, &v))
            out.push_back(std::move(v));
    }
    return out;
}

void HostClickControl(HWND control) {
    // Goes through the control's procedure, so a subclass can see or stop the click.
    if (ControlOf(control))
        SendMessageA(control, BM_CLICK, 0, 0);
}

void HostChooseComboItem(HWND combo, int index) {
    if (DialogControl *c = ControlOf(combo)) {
        // The focus is moved first, as a click would, and its notices may destroy the list, hence
        // the second lookup.
        SetFocus(combo);
        if (ControlOf(combo))
            ChooseItem(c, index);
    }
}

namespace {

// Answers nullptr for anything but an enabled, visible drop-down list, which turns the calls below
// into no-ops for the rest.
DialogControl *ComboOf(HWND combo) {
    DialogControl *c = ControlOf(combo);
    return c && c->Class == CONTROL_COMBO && c->Enabled && c->Visible ? c : nullptr;
}

}  // namespace

void HostComboClickField(HWND combo) {
    // Tested twice: first so that an unusable list does not take the focus, and again because the
    // focus notices may have disabled or destroyed it.
    if (!ComboOf(combo))
        return;
    SetFocus(combo);
    if (DialogControl *c = ComboOf(combo))
        ListStep(c, [](HostDropDown &d, int n, HostDropDownNotices *out) { HostDropDownClickField(d, n, out); });
}

void HostComboClickRow(HWND combo, int row) {
    if (DialogControl *c = ComboOf(combo))
        ListStep(c, [row](HostDropDown &d, int n, HostDropDownNotices *out) { HostDropDownClickRow(d, n, row, out); });
}

void HostComboPointAt(HWND combo, int row) {
    // Pointing and scrolling change neither the selection nor open or close the list, so they skip
    // ListStep and send no notices.
    if (DialogControl *c = ComboOf(combo))
        HostDropDownPointAt(c->List, (int)c->Items.size(), row);
}

void HostComboScroll(HWND combo, int top) {
    if (DialogControl *c = ComboOf(combo))
        HostDropDownScroll(c->List, (int)c->Items.size(), top);
}

void HostComboCloseUp(HWND combo) {
    if (DialogControl *c = ComboOf(combo))
        ListStep(c, [](HostDropDown &d, int, HostDropDownNotices *out) { HostDropDownCloseUp(d, out); });
}

bool HostComboKey(HWND combo, int virtualKey, bool alt) {
    // The answer tells the caller whether the list used the key; it stays false when there is no
    // usable list.
    DialogControl *c = ComboOf(combo);
    bool taken = false;
    if (c)
        ListStep(c, [&](HostDropDown &d, int n, HostDropDownNotices *out) {
            taken = HostDropDownKey(d, n, virtualKey, alt, out);
        });
    return taken;
}

void HostComboLetter(HWND combo, char letter) {
    if (ComboOf(combo))
        SendMessageA(combo, WM_CHAR, (WPARAM)(unsigned char)letter, 0);
}

void HostClickEdit(HWND edit, size_t at) {
    DialogControl *c = ControlOf(edit);
    if (!c || c->Class != CONTROL_EDIT || !c->Enabled)
        return;
    SetFocus(edit);
    // at is a byte position in the text; one past the end puts the caret at the end, and an
    // existing selection is dropped.
    if (ControlOf(edit))
        c->Anchor = c->Caret = std::min(at, c->Text.size());
}

void HostTypeIntoEdit(HWND edit, const char *text) {
    DialogControl *c = ControlOf(edit);
    // Calls TypeOver directly and not through WM_CHAR, so several bytes go in as one change with a
    // single EN_CHANGE, and a subclass does not see them as characters.
    if (c && c->Class == CONTROL_EDIT && c->Enabled)
        TypeOver(c, text ? text : "");
}

void HostTypeEditText(HWND edit, const char *text) {
    DialogControl *c = ControlOf(edit);
    if (c && c->Class == CONTROL_EDIT && c->Enabled)
        TypeInto(c, text ? text : "");
}

void HostChooseSheetPage(HWND sheet, int index) {
    if (HostDialog *d = DialogOf(sheet); d && d->SheetState)
        ActivatePage(d, index);
}

void HostDialogKey(HWND dialog, int virtualKey, bool down) {
    // F10 and any key with Alt held are system keys to the controls, so the message kind is chosen
    // here. Only the key message is made; no WM_CHAR follows from it.
    const bool system = virtualKey == kF10 || GetKeyState(VK_MENU) < 0;
    MSG m{};
    m.hwnd = Focused;
    m.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    m.wParam = (WPARAM)virtualKey;
    IsDialogMessageA(dialog, &m);
}

HWND HostActiveDialog() { return Modal.empty() ? nullptr : (HWND)Modal.back(); }

// ---------------------------------------------------------------------------
// Dialogs of the layer's own windows (the open dialog's child template, the
// folder browser): made without a modal loop of their own.
// ---------------------------------------------------------------------------
HWND HostCreateChildDialog(int templateId, HWND owner, DLGPROC proc, LPARAM param) {
    // Template 0 gives a dialog with no size and no caption, for a window that only needs a handle
    // and a procedure. An unknown nonzero id answers nullptr.
    const DialogTemplate empty{0, "", "", 9, 0, 0};
    const DialogTemplate *t = templateId ? FindTemplate(templateId) : &empty;
    if (!t)
        return nullptr;
    // The dialog is not put on Modal, so HostOpenDialogViews and HostActiveDialog do not know it,
    // and it lives until HostDestroyChildDialog is called.
    HostDialog *d = NewDialog(*t, nullptr, owner, proc);
    const HWND handle = (HWND)d;
    SendMessageA(handle, WM_INITDIALOG, 0, param);
    // The procedure may have destroyed the dialog during WM_INITDIALOG; the caller then gets
    // nullptr and not a dead handle.
    return DialogOf(handle) ? handle : nullptr;
}

void HostDestroyChildDialog(HWND dialog) {
    if (HostDialog *d = DialogOf(dialog))
        DeleteDialog(d);
}
