// The layer's modal dialogs drawn by the interface: each dialog is a window
// of its own over the program's window, its controls placed from the
// template's dialog units. What a person does becomes the system's messages
// (through dialogmodel.h) once the frame is drawn; keys go through the
// dialog manager, so Tab, Enter, Escape and the key fields work as they do
// on the system.
#include "dialogmodel.h"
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

// Pixels per dialog unit at 8 points: the interface's 14-pixel font holds
// a template's 8-unit text line.
constexpr float kUnitPixels = 1.75f;
constexpr float kCaptionPixels = 20.0f;

struct Layout {
    float Unit;  // pixels per dialog unit
    ImVec2 Origin;
};

std::vector<std::function<void()>> Pending;
int ModalDepth;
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

ImVec2 At(const Layout &l, LONG x, LONG y) { return ImVec2(l.Origin.x + x * l.Unit, l.Origin.y + y * l.Unit); }
ImVec2 Size(const Layout &l, const RECT &r) {
    return ImVec2(std::max(1.0f, (r.right - r.left) * l.Unit), std::max(1.0f, (r.bottom - r.top) * l.Unit));
}

// With TAMRIKOV_DIALOG_LAYOUT set, where each control of a dialog or page is
// drawn goes to the debug output once, so window tests can point at it.
bool ReportLayout;
std::vector<HWND> Reported;

void Report(const HostDialogView &d, const Layout &l) {
    if (!ReportLayout || std::find(Reported.begin(), Reported.end(), d.Handle) != Reported.end())
        return;
    Reported.push_back(d.Handle);
    const ImVec2 window = ImGui::GetWindowPos();
    char line[160];
    snprintf(line, sizeof line, "dialog %d %s\n", d.TemplateId, d.Caption.c_str());
    OutputDebugStringA(line);
    for (const HostControlView &c : d.Controls) {
        const ImVec2 at = At(l, c.Units.left, c.Units.top), size = Size(l, c.Units);
        snprintf(line, sizeof line, "control %d %d %d %d %d\n", c.Id, (int)(window.x + at.x), (int)(window.y + at.y),
                 (int)size.x, (int)size.y);
        OutputDebugStringA(line);
    }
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
}

// Edits are drawn as boxes; what is typed reaches them as WM_CHAR through
// the dialog manager, so limits and subclasses hold.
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
    if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0) && c.Enabled) {
        const HWND edit = c.Handle;
        Later([edit] { SetFocus(edit); });
    }
    ImGui::PushStyleColor(ImGuiCol_Text, TextColour(c));
    std::string text = c.Text;
    if (c.Focused && !(c.Style & ES_READONLY))
        text += '|';
    if (multi) {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
    } else if (c.Style & ES_CENTER) {
        const float width = ImGui::CalcTextSize(text.c_str()).x;
        ImGui::SetCursorPosX(std::max(0.0f, (ImGui::GetWindowWidth() - width) / 2));
        ImGui::TextUnformatted(text.c_str());
    } else {
        ImGui::TextUnformatted(text.c_str());
    }
    ImGui::PopStyleColor();
    ImGui::EndChild();
    ImGui::PopStyleColor();
    FocusFrame(c, ImGui::GetItemRectMin(), ImGui::GetItemRectSize());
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
            if (type == BS_DEFPUSHBUTTON)
                ImGui::PopStyleVar();
            FocusFrame(c, ImGui::GetItemRectMin(), ImGui::GetItemRectSize());
        } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            if (ImGui::RadioButton(label.c_str(), c.Check == BST_CHECKED))
                Later([handle] { HostClickControl(handle); });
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
        ImGui::SetNextItemWidth(size.x);
        const char *shown = c.Selection >= 0 && (size_t)c.Selection < c.Items.size() ? c.Items[(size_t)c.Selection].c_str() : "";
        if (ImGui::BeginCombo(id, shown, ImGuiComboFlags_HeightLarge)) {
            for (size_t i = 0; i < c.Items.size(); i++) {
                ImGui::PushID((int)i);
                if (ImGui::Selectable(c.Items[i].c_str(), (int)i == c.Selection)) {
                    const int index = (int)i;
                    Later([handle, index] { HostChooseComboItem(handle, index); });
                }
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        FocusFrame(c, ImGui::GetItemRectMin(), ImGui::GetItemRectSize());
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

// Keys and typed characters of this frame, for the innermost dialog.
void PassKeys(HWND dialog) {
    ImGuiIO &io = ImGui::GetIO();
    const bool control = io.KeyCtrl, shift = io.KeyShift, alt = io.KeyAlt;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES && scancode < (int)IM_ARRAYSIZE(io.KeysDown); scancode++) {
        if (!ImGui::IsKeyPressed(scancode, true))
            continue;
        const int vk = SdlVirtualKey((SDL_Scancode)scancode);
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
            char text[1024];
            if (!focus || !GetWindowTextA(focus, text, sizeof text))
                text[0] = 0;
            if (typed.size() == 1)
                SendMessageA(focus, WM_CHAR, (WPARAM)(unsigned char)typed[0], 0);
            else
                HostTypeEditText(focus, (std::string(text) + typed).c_str());
        });
    }
}

void DrawDialogs(void *) {
    const std::vector<HostDialogView> views = HostOpenDialogViews();
    const HWND active = HostActiveDialog();
    const ImGuiViewport *viewport = ImGui::GetMainViewport();
    for (size_t v = 0; v < views.size(); v++) {
        const HostDialogView &d = views[v];
        if (d.Page)
            continue;
        const HostDialogView *page = v + 1 < views.size() && views[v + 1].Page ? &views[v + 1] : nullptr;
        // Larger fonts make larger units; a dialog that does not fit the
        // program's window is drawn smaller.
        float unit = kUnitPixels * (float)std::max(d.Points, 8) / 8.0f;
        const float width = (float)(d.Units.right - d.Units.left), height = (float)(d.Units.bottom - d.Units.top);
        const float room = std::min((viewport->WorkSize.x - 8) / (width * unit),
                                    (viewport->WorkSize.y - 8 - kCaptionPixels) / (height * unit));
        const float scale = std::clamp(room, 0.5f, 1.0f);
        unit *= scale;
        const ImVec2 size(width * unit + 2, height * unit + kCaptionPixels);
        ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + viewport->WorkSize.x * 0.5f,
                                       viewport->WorkPos.y + viewport->WorkSize.y * 0.5f),
                                ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::SetNextWindowSize(size, ImGuiCond_Always);
        const std::string title = d.Caption + "##dialog" + std::to_string((uintptr_t)d.Handle);
        bool open = true;
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 1.0f));
        const bool shown = ImGui::Begin(title.c_str(), &open,
                                        ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                            ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNavInputs |
                                            ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoMove);
        if (shown) {
            ImGui::SetWindowFontScale(scale);
            ImGui::BeginDisabled(d.Handle != active);
            const Layout layout{unit, ImVec2(1, kCaptionPixels)};
            for (const HostControlView &c : d.Controls)
                DrawControl(c, layout, d.Handle);
            Report(d, layout);
            if (page) {
                const Layout inner{unit, ImVec2(1 + page->Origin.x * unit, kCaptionPixels + page->Origin.y * unit)};
                for (const HostControlView &c : page->Controls)
                    DrawControl(c, inner, d.Handle);
                Report(*page, inner);
            }
            ImGui::EndDisabled();
            if (d.Handle == active)
                PassKeys(active);
        }
        ImGui::End();
        ImGui::PopStyleVar(2);
        if (!open) {
            const HWND dialog = d.Handle;
            Later([dialog] { PostMessageA(dialog, WM_CLOSE, 0, 0); });
        }
    }
}

void BeginDialog(HWND) {
    if (!GuiActive())
        return;
    if (ModalDepth++ == 0) {
        GuiAddDrawer(DrawDialogs, nullptr);
        ReportLayout = getenv("TAMRIKOV_DIALOG_LAYOUT") != nullptr;
        Reported.clear();
    }
    GuiBeginModal();
}

void EndDialogLoop(HWND) {
    if (!GuiActive() || ModalDepth == 0)
        return;
    GuiEndModal();
    if (--ModalDepth == 0)
        GuiRemoveDrawer(DrawDialogs, nullptr);
}

void Pump() {
    if (GuiActive())
        GuiPumpOnce();
    else
        BackendWaitEvents(16);
}

constexpr HostDialogLoopHooks kHooks{BeginDialog, Pump, EndDialogLoop};

}  // namespace

// The SDL program draws the dialogs; the headless one leaves the loop bare.
static const bool kHooksSet = (HostDialogLoop = &kHooks, true);
