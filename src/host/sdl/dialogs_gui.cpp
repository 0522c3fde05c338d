// The layer's modal dialogs drawn by the interface: each dialog is a window
// of its own over the program's window, sized from its template (dialog
// units through the base units of the template's font, as MapDialogRect
// counts them) and its controls placed the same way; its text is drawn in
// that font at its own size. What a person does becomes the system's
// messages (through dialogmodel.h) once the frame is drawn; keys go through
// the dialog manager, so Tab, Enter, Escape and the key fields work as they
// do on the system.
#include "diagnostics.h"
#include "dialogmodel.h"
#include "droplist.h"
#include "gui.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// The system key of an SDL key position (backend_sdl.cpp).
int SdlVirtualKey(SDL_Scancode scancode);

namespace {

// Dialog units to pixels: horizontal units are a quarter of the font's
// average letter, vertical ones an eighth of its line.
struct Layout {
    int Cx, Cy;  // the font's base units
    ImVec2 Origin;
};

int MulDiv(int value, int by, int over) { return (value * by + (value >= 0 ? over / 2 : -over / 2)) / over; }

std::vector<std::function<void()>> Pending;
void RunPending(void *) {
    std::vector<std::function<void()>> run;
    run.swap(Pending);
    for (auto &action : run)
        action();
}

void Later(std::function<void()> action) {
    if (Pending.empty())
        GuiAfterFrame(RunPending, nullptr);
    Pending.push_back(std::move(action));
}

int PixelsX(const Layout &l, LONG x) { return MulDiv((int)x, l.Cx, 4); }
int PixelsY(const Layout &l, LONG y) { return MulDiv((int)y, l.Cy, 8); }
ImVec2 At(const Layout &l, LONG x, LONG y) {
    return ImVec2(l.Origin.x + (float)PixelsX(l, x), l.Origin.y + (float)PixelsY(l, y));
}
ImVec2 Size(const Layout &l, const RECT &r) {
    return ImVec2((float)std::max(1, PixelsX(l, r.right) - PixelsX(l, r.left)),
                  (float)std::max(1, PixelsY(l, r.bottom) - PixelsY(l, r.top)));
}

// With TAMRIKOV_DIALOG_LAYOUT set, where each control of a dialog or page is
// drawn, and where each text starts, go to the debug output once (in the
// dialog window's pixels), with the font the dialog draws with, so window
// tests can point at a control and check its letters.
bool ReportLayout;
std::vector<HWND> Reported;
bool Collecting;                 // the dialog being drawn is not reported yet
std::vector<std::string> Texts;  // "text x y label" lines of its controls

void NoteText(ImVec2 at, const std::string &label) {
    if (!Collecting || label.empty())
        return;
    char where[48];
    snprintf(where, sizeof where, "text %d %d ", (int)at.x, (int)at.y);
    Texts.push_back(where + label + "\n");
}

void StartReport(HWND dialog) {
    Collecting = ReportLayout && std::find(Reported.begin(), Reported.end(), dialog) == Reported.end();
    Texts.clear();
}

void Report(const HostDialogView &d, const Layout &l, const GuiPopup *popup) {
    if (!Collecting)
        return;
    Collecting = false;
    Reported.push_back(d.Handle);
    const ImVec2 window = ImGui::GetWindowPos();
    char line[1200];
    snprintf(line, sizeof line, "dialog %d %s\n", d.TemplateId, d.Caption.c_str());
    OutputDebugStringA(line);
    GuiReportFont(popup);
    for (const HostControlView &c : d.Controls) {
        const ImVec2 at = At(l, c.Units.left, c.Units.top), size = Size(l, c.Units);
        snprintf(line, sizeof line, "control %d %d %d %d %d\n", c.Id, (int)(window.x + at.x), (int)(window.y + at.y),
                 (int)size.x, (int)size.y);
        OutputDebugStringA(line);
    }
    for (const std::string &text : Texts)
        OutputDebugStringA(text.c_str());
    OutputDebugStringA("end\n");
    Texts.clear();
}

// Where the label of the item just drawn (a check box or radio button)
// starts.
ImVec2 BoxLabelAt() {
    const ImGuiStyle &style = ImGui::GetStyle();
    const ImVec2 min = ImGui::GetItemRectMin();
    return ImVec2(min.x + ImGui::GetFrameHeight() + style.ItemInnerSpacing.x, min.y + style.FramePadding.y);
}

// The system's mnemonic marks are not drawn.
std::string Label(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')
            continue;
        if (text[i] == '&')
            i++;
        out += text[i];
    }
    return out;
}

ImU32 TextColour(const HostControlView &c) {
    if (!c.Enabled)
        return ImGui::GetColorU32(ImGuiCol_TextDisabled);
    if (c.Coloured)
        return IM_COL32(GetRValue(c.TextColor), GetGValue(c.TextColor), GetBValue(c.TextColor), 255);
    return ImGui::GetColorU32(ImGuiCol_Text);
}

void FocusFrame(const HostControlView &c, ImVec2 from, ImVec2 size) {
    if (c.Focused)
        ImGui::GetWindowDrawList()->AddRect(ImVec2(from.x - 1, from.y - 1), ImVec2(from.x + size.x + 1, from.y + size.y + 1),
                                            ImGui::GetColorU32(ImGuiCol_NavHighlight));
}

void DrawText(const HostControlView &c, ImVec2 at, ImVec2 size) {
    const std::string text = Label(c.Text);
    ImDrawList *draw = ImGui::GetWindowDrawList();
    const float wrap = size.x;
    ImVec2 where = at;
    const DWORD align = c.Style & 3;
    if (align) {
        const float width = ImGui::CalcTextSize(text.c_str(), nullptr, false, wrap).x;
        where.x += align == SS_CENTER ? (size.x - width) / 2 : size.x - width;
    }
    draw->PushClipRect(at, ImVec2(at.x + size.x, at.y + size.y + 2), true);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), where, TextColour(c), text.c_str(), nullptr, wrap);
    NoteText(where, text);
    draw->PopClipRect();
}

void DrawGroupBox(const HostControlView &c, ImVec2 at, ImVec2 size) {
    ImDrawList *draw = ImGui::GetWindowDrawList();
    const float half = ImGui::GetFontSize() / 2;
    draw->AddRect(ImVec2(at.x, at.y + half), ImVec2(at.x + size.x, at.y + size.y), ImGui::GetColorU32(ImGuiCol_Border));
    const std::string text = Label(c.Text);
    if (text.empty())
        return;
    const ImVec2 width = ImGui::CalcTextSize(text.c_str());
    const ImVec2 from(at.x + 6, at.y);
    draw->AddRectFilled(ImVec2(from.x - 2, from.y), ImVec2(from.x + width.x + 2, from.y + width.y),
                        ImGui::GetColorU32(ImGuiCol_WindowBg));
    draw->AddText(from, TextColour(c), text.c_str());
    NoteText(from, text);
}

// Where a click at x (the window's pixels) falls in a line of text drawn
// from left: the nearest letter boundary, in bytes.
size_t ByteAt(const std::string &text, float left, float x) {
    size_t best = 0;
    float bestDistance = std::abs(x - left);
    for (size_t i = 1; i <= text.size(); i++) {
        if (i < text.size() && ((unsigned char)text[i] & 0xC0) == 0x80)
            continue;  // inside a letter
        const float distance = std::abs(x - (left + ImGui::CalcTextSize(text.c_str(), text.c_str() + i).x));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Edits are drawn as boxes, a one-line edit with its selection and caret;
// what is typed reaches them as WM_CHAR through the dialog manager, so
// limits and subclasses hold.
void DrawEdit(const HostControlView &c, ImVec2 at, ImVec2 size) {
    const bool multi = (c.Style & ES_MULTILINE) != 0;
    ImGui::SetCursorPos(at);
    char id[32];
    snprintf(id, sizeof id, "##edit%p", (void *)c.Handle);
    // A solid brush from WM_CTLCOLORSTATIC is the edit's background.
    const ImU32 back = c.Filled ? IM_COL32(GetRValue(c.BackColor), GetGValue(c.BackColor), GetBValue(c.BackColor), 255)
                                : ImGui::GetColorU32((c.Style & ES_READONLY) ? ImGuiCol_WindowBg : ImGuiCol_FrameBg);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, back);
    ImGui::BeginChild(id, size, true, multi ? 0 : ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    const bool clicked = ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0) && c.Enabled;
    ImGui::PushStyleColor(ImGuiCol_Text, TextColour(c));
    const std::string &text = c.Text;
    const HWND edit = c.Handle;
    if (multi) {
        if (clicked)
            Later([edit] { SetFocus(edit); });
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
    } else {
        if (c.Style & ES_CENTER)
            ImGui::SetCursorPosX(std::max(0.0f, (ImGui::GetWindowWidth() - ImGui::CalcTextSize(text.c_str()).x) / 2));
        const ImVec2 from = ImGui::GetCursorScreenPos();
        const float line = ImGui::GetTextLineHeight();
        auto x = [&](size_t bytes) { return from.x + ImGui::CalcTextSize(text.c_str(), text.c_str() + bytes).x; };
        ImDrawList *draw = ImGui::GetWindowDrawList();
        const size_t start = std::min(c.SelStart, text.size()), end = std::min(c.SelEnd, text.size());
        // The selection as the system marks it, while the edit has the focus.
        if (c.Focused && start < end) {
            draw->AddRectFilled(ImVec2(x(start), from.y), ImVec2(x(end), from.y + line), IM_COL32(0, 120, 215, 255));
            ImGui::TextUnformatted(text.c_str(), text.c_str() + start);
            ImGui::SameLine(0, 0);
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
            ImGui::TextUnformatted(text.c_str() + start, text.c_str() + end);
            ImGui::PopStyleColor();
            ImGui::SameLine(0, 0);
            ImGui::TextUnformatted(text.c_str() + end);
        } else {
            ImGui::TextUnformatted(text.c_str());
        }
        if (c.Focused && !(c.Style & ES_READONLY)) {
            const float caret = x(std::min(c.Caret, text.size()));
            draw->AddLine(ImVec2(caret, from.y), ImVec2(caret, from.y + line), ImGui::GetColorU32(ImGuiCol_Text));
        }
        if (clicked) {
            const size_t byte = ByteAt(text, from.x, ImGui::GetIO().MousePos.x);
            Later([edit, byte] { HostClickEdit(edit, byte); });
        }
    }
    ImGui::PopStyleColor();
    ImGui::EndChild();
    ImGui::PopStyleColor();
    FocusFrame(c, ImGui::GetItemRectMin(), ImGui::GetItemRectSize());
}

// The drop-down list open in this frame, drawn over the dialog once its
// window is done.
struct OpenList {
    HWND Handle = nullptr;
    int Id = 0;
    std::vector<std::string> Items;
    GuiDropList Look{};
    ImVec2 FieldMin, FieldMax;
};
OpenList Dropped;
std::pair<HWND, int> ReportedList{nullptr, -1};  // the list and first row said last

// What was done to a drop-down list, for its model once the frame is drawn.
void ApplyToList(HWND handle, const GuiDropListInput &in) {
    if (in.PointedRow >= 0)
        Later([handle, row = in.PointedRow] { HostComboPointAt(handle, row); });
    if (in.ScrollTo >= 0)
        Later([handle, top = in.ScrollTo] { HostComboScroll(handle, top); });
    if (in.RowClicked >= 0)
        Later([handle, row = in.RowClicked] { HostComboClickRow(handle, row); });
    else if (in.FieldPressed)
        Later([handle] { HostComboClickField(handle); });
    else if (in.PressedElsewhere)
        Later([handle] { HostComboCloseUp(handle); });
}

void DrawOpenList() {
    if (!Dropped.Handle)
        return;
    Dropped.Look.Items = &Dropped.Items;
    GuiDropListInput in;
    ImVec2 first;
    float row = 0;
    GuiDropListOpen("##open", Dropped.Look, Dropped.FieldMin, Dropped.FieldMax, &in, &first, &row);
    ApplyToList(Dropped.Handle, in);
    // Where its rows are, for the window tests, each time it opens or scrolls.
    if (ReportLayout && ReportedList != std::make_pair(Dropped.Handle, Dropped.Look.Top)) {
        ReportedList = {Dropped.Handle, Dropped.Look.Top};
        char line[96];
        snprintf(line, sizeof line, "droplist %d %d %d %d %d\n", Dropped.Id, (int)first.x, (int)first.y, (int)row,
                 Dropped.Look.Top);
        OutputDebugStringA(line);
    }
    Dropped.Handle = nullptr;
}

void DrawControl(const HostControlView &c, const Layout &l, HWND sheet) {
    if (!c.Visible)
        return;
    const ImVec2 at = At(l, c.Units.left, c.Units.top);
    const ImVec2 size = Size(l, c.Units);
    const ImVec2 window = ImGui::GetWindowPos();
    const ImVec2 screen(window.x + at.x, window.y + at.y);
    const HWND handle = c.Handle;
    char id[32];
    snprintf(id, sizeof id, "##c%p", (void *)handle);
    const std::string label = Label(c.Text) + id;
    ImGui::BeginDisabled(!c.Enabled);
    switch (c.Class) {
    case CONTROL_STATIC:
        DrawText(c, screen, size);
        break;
    case CONTROL_BUTTON: {
        const UINT type = c.Style & BS_TYPEMASK;
        ImGui::SetCursorPos(at);
        if (type == BS_GROUPBOX) {
            DrawGroupBox(c, screen, size);
        } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            if (type == BS_DEFPUSHBUTTON)
                ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
            if (ImGui::Button(label.c_str(), size))
                Later([handle] { HostClickControl(handle); });
            if (Collecting) {
                const std::string text = Label(c.Text);
                const ImVec2 min = ImGui::GetItemRectMin(), extent = ImGui::CalcTextSize(text.c_str());
                NoteText(ImVec2(min.x + std::max(0.0f, (size.x - extent.x) / 2), min.y + std::max(0.0f, (size.y - extent.y) / 2)),
                         text);
            }
            if (type == BS_DEFPUSHBUTTON)
                ImGui::PopStyleVar();
            FocusFrame(c, ImGui::GetItemRectMin(), ImGui::GetItemRectSize());
        } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            if (ImGui::RadioButton(label.c_str(), c.Check == BST_CHECKED))
                Later([handle] { HostClickControl(handle); });
            NoteText(BoxLabelAt(), Label(c.Text));
            FocusFrame(c, ImGui::GetItemRectMin(), ImGui::GetItemRectSize());
        } else if (c.Style & BS_MULTILINE) {
            // The box alone, and its long text wrapped beside it within the
            // control; a click on the text is a click on the box.
            bool checked = c.Check != BST_UNCHECKED;
            if (ImGui::Checkbox(id, &checked))
                Later([handle] { HostClickControl(handle); });
            FocusFrame(c, ImGui::GetItemRectMin(), ImGui::GetItemRectSize());
            const float box = ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x;
            ImGui::SetCursorPos(ImVec2(at.x + box, at.y + ImGui::GetStyle().FramePadding.y));
            ImGui::PushTextWrapPos(at.x + size.x);
            NoteText(ImGui::GetCursorScreenPos(), Label(c.Text));
            ImGui::TextUnformatted(Label(c.Text).c_str());
            ImGui::PopTextWrapPos();
            if (c.Enabled && ImGui::IsItemClicked())
                Later([handle] { HostClickControl(handle); });
        } else {
            bool checked = c.Check != BST_UNCHECKED;
            if (c.Check == BST_INDETERMINATE)
                ImGui::PushStyleColor(ImGuiCol_CheckMark, ImGui::GetColorU32(ImGuiCol_TextDisabled));
            if (ImGui::Checkbox(label.c_str(), &checked))
                Later([handle] { HostClickControl(handle); });
            NoteText(BoxLabelAt(), Label(c.Text));
            if (c.Check == BST_INDETERMINATE)
                ImGui::PopStyleColor();
            FocusFrame(c, ImGui::GetItemRectMin(), ImGui::GetItemRectSize());
        }
        break;
    }
    case CONTROL_EDIT:
        DrawEdit(c, at, size);
        break;
    case CONTROL_COMBO: {
        ImGui::SetCursorPos(at);
        const GuiDropList look{&c.Items, c.Selection, c.Dropped, c.Focused, c.Highlight, c.TopRow, c.ListRows};
        GuiDropListInput in;
        ImVec2 min, max;
        GuiDropListField(id, look, ImVec2(size.x, 0), &in, &min, &max);
        if (c.Dropped) {
            Dropped.Handle = handle;
            Dropped.Id = c.Id;
            Dropped.Items = c.Items;
            Dropped.Look = look;
            Dropped.FieldMin = min;
            Dropped.FieldMax = max;
        } else {
            ApplyToList(handle, in);
        }
        FocusFrame(c, min, ImVec2(max.x - min.x, max.y - min.y));
        break;
    }
    case CONTROL_TABS: {
        // The page tabs above the page.
        ImGui::SetCursorPos(at);
        for (size_t i = 0; i < c.Items.size(); i++) {
            if (i)
                ImGui::SameLine(0, 2);
            const bool current = (int)i == c.Selection;
            ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetColorU32(current ? ImGuiCol_TabActive : ImGuiCol_Tab));
            ImGui::PushID((int)i);
            if (ImGui::Button(c.Items[i].c_str()) && !current) {
                const int index = (int)i;
                Later([sheet, index] { HostChooseSheetPage(sheet, index); });
            }
            const ImVec2 min = ImGui::GetItemRectMin();
            // With the focus the strip marks its current tab, as the
            // system's does.
            if (current)
                FocusFrame(c, min, ImGui::GetItemRectSize());
            NoteText(ImVec2(min.x + ImGui::GetStyle().FramePadding.x, min.y + ImGui::GetStyle().FramePadding.y), c.Items[i]);
            ImGui::PopID();
            ImGui::PopStyleColor();
        }
        const float top = screen.y + ImGui::GetFrameHeight();
        ImGui::GetWindowDrawList()->AddRect(ImVec2(screen.x, top), ImVec2(screen.x + size.x, screen.y + size.y),
                                            ImGui::GetColorU32(ImGuiCol_Border));
        break;
    }
    }
    ImGui::EndDisabled();
}

// Keys pressed since the last frame and the characters typed in it, for the
// innermost dialog.
void PassKeys(HWND dialog, GuiPopup *popup) {
    ImGuiIO &io = ImGui::GetIO();
    for (const SDL_Keysym &key : GuiPopupTakeKeys(popup)) {
        const int vk = SdlVirtualKey(key.scancode);
        const bool control = (key.mod & KMOD_CTRL) != 0, shift = (key.mod & KMOD_SHIFT) != 0,
                   alt = (key.mod & KMOD_ALT) != 0;
        if (vk)
            Later([dialog, vk, control, shift, alt] {
                // The keyboard's state as the dialog manager asks for it.
                HostSetKey(VK_CONTROL, control);
                HostSetKey(VK_SHIFT, shift);
                HostSetKey(VK_MENU, alt);
                HostDialogKey(dialog, vk, true);
            });
    }
    for (ImWchar ch : io.InputQueueCharacters) {
        if (ch < 0x20)
            continue;
        char utf8[5] = {};
        if (ch < 0x80) {
            utf8[0] = (char)ch;
        } else if (ch < 0x800) {
            utf8[0] = (char)(0xC0 | (ch >> 6));
            utf8[1] = (char)(0x80 | (ch & 0x3F));
        } else {
            utf8[0] = (char)(0xE0 | (ch >> 12));
            utf8[1] = (char)(0x80 | ((ch >> 6) & 0x3F));
            utf8[2] = (char)(0x80 | (ch & 0x3F));
        }
        const std::string typed = utf8;
        Later([typed] {
            HWND focus = GetFocus();
            if (typed.size() == 1)
                SendMessageA(focus, WM_CHAR, (WPARAM)(unsigned char)typed[0], 0);
            else
                HostTypeIntoEdit(focus, typed.c_str());
        });
    }
}

// A modal dialog's window of its own, the innermost last.
struct DialogWindow {
    HWND Dialog;
    GuiPopup *Popup;
    int Cx, Cy;  // its font's base units
};
std::vector<DialogWindow *> Windows;

// The dialog fills its window; a sheet shows its page inside it.
void DrawDialog(void *user) {
    DialogWindow &w = *(DialogWindow *)user;
    const std::vector<HostDialogView> views = HostOpenDialogViews();
    size_t v = 0;
    while (v < views.size() && views[v].Handle != w.Dialog)
        v++;
    if (v == views.size())
        return;
    const HostDialogView &d = views[v];
    const HostDialogView *page = v + 1 < views.size() && views[v + 1].Page ? &views[v + 1] : nullptr;
    const HWND active = HostActiveDialog();
    GuiSetPopupTitle(w.Popup, d.Caption.c_str());
    if (GuiPopupCloseAsked(w.Popup)) {
        const HWND dialog = d.Handle;
        Later([dialog] { PostMessageA(dialog, WM_CLOSE, 0, 0); });
    }
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 1.0f));
    if (ImGui::Begin("##dialog", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNavInputs |
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus)) {
        ImGui::BeginDisabled(d.Handle != active);
        const Layout layout{w.Cx, w.Cy, ImVec2(0, 0)};
        StartReport(d.Handle);
        for (const HostControlView &c : d.Controls)
            DrawControl(c, layout, d.Handle);
        Report(d, layout, w.Popup);
        if (page) {
            const Layout inner{w.Cx, w.Cy, At(layout, page->Origin.x, page->Origin.y)};
            StartReport(page->Handle);
            for (const HostControlView &c : page->Controls)
                DrawControl(c, inner, d.Handle);
            Report(*page, inner, w.Popup);
        }
        ImGui::EndDisabled();
        if (d.Handle == active)
            PassKeys(active, w.Popup);
        else
            GuiPopupTakeKeys(w.Popup);
    }
    ImGui::End();
    if (d.Handle == active)
        DrawOpenList();
    Dropped.Handle = nullptr;
    ImGui::PopStyleVar(3);
}

void BeginDialog(HWND dialog) {
    if (!GuiActive())
        return;
    HostDialogView view;
    if (!HostDialogViewOf(dialog, &view))
        return;
    if (Windows.empty()) {
        ReportLayout = GuiReportsLayout();
        Reported.clear();
    }
    DialogWindow *w = new DialogWindow{dialog, nullptr, 0, 0};
    w->Popup = GuiOpenPopup(view.Caption.c_str(), view.Points, view.Japanese, DrawDialog, w);
    if (!w->Popup) {
        delete w;
        return;
    }
    // The client area is the template's, never made smaller.
    GuiFontBaseUnits(view.Points, view.Japanese, &w->Cx, &w->Cy);
    const Layout layout{w->Cx, w->Cy, ImVec2(0, 0)};
    GuiShowPopup(w->Popup, PixelsX(layout, view.Units.right - view.Units.left),
                 PixelsY(layout, view.Units.bottom - view.Units.top));
    Windows.push_back(w);
}

void EndDialogLoop(HWND dialog) {
    for (auto it = Windows.begin(); it != Windows.end(); ++it)
        if ((*it)->Dialog == dialog) {
            DialogWindow *w = *it;
            Windows.erase(it);
            GuiClosePopup(w->Popup);
            delete w;
            return;
        }
}

void Pump() {
    if (GuiActive())
        GuiPumpOnce();
    else
        BackendWaitEvents(16);
}

constexpr HostDialogLoopHooks kHooks{BeginDialog, Pump, EndDialogLoop};

// What a control told its dialog, with what it shows then (the window
// tests read it from the trace).
void TraceNotice(HWND control, UINT code) {
    char text[256] = {};
    GetWindowTextA(control, text, sizeof text);
    const int id = GetDlgCtrlID(control);
    if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
        DWORD from = 0, to = 0;
        SendMessageA(control, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
        Diagnostic("dialog: edit %d tells %u, text \"%s\" selected %u-%u", id, code, text, (unsigned)from,
                   (unsigned)to);
    } else if (SendMessageA(control, CB_GETCOUNT, 0, 0) > 0) {
        Diagnostic("dialog: list %d tells %u, shows %d%s", id, code, (int)SendMessageA(control, CB_GETCURSEL, 0, 0),
                   SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0) ? ", open" : "");
    } else {
        Diagnostic("dialog: control %d tells %u, check %u", id, code, (unsigned)SendMessageA(control, BM_GETCHECK, 0, 0));
    }
}

}  // namespace

// The SDL program draws the dialogs, and MapDialogRect counts with their
// fonts; the headless one leaves the loop bare.
static const bool kHooksSet =
    (HostDialogLoop = &kHooks, HostDialogBaseUnits = GuiFontBaseUnits, HostControlNotified = TraceNotice, true);
