// Message boxes as modal windows of the interface. The box runs its own loop
// (as the system's does): the interface keeps drawing, messages sent from
// other threads are answered, the owner hears no input until it is closed.
#include "gui.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace {

// The captions in the system's language, as its own boxes have them.
struct BoxButton {
    const char *Label, *Japanese;
    int Result;
    SDL_Scancode Key;  // its mnemonic letter, or SDL_SCANCODE_UNKNOWN
};

constexpr BoxButton OK{"OK", "OK", IDOK, SDL_SCANCODE_UNKNOWN};
constexpr BoxButton CANCEL{"Cancel", "キャンセル", IDCANCEL, SDL_SCANCODE_UNKNOWN};
constexpr BoxButton YES{"Yes", "はい(Y)", IDYES, SDL_SCANCODE_Y};
constexpr BoxButton NO{"No", "いいえ(N)", IDNO, SDL_SCANCODE_N};
constexpr BoxButton RETRY{"Retry", "再試行(R)", IDRETRY, SDL_SCANCODE_R};
constexpr BoxButton ABORT{"Abort", "中止(A)", IDABORT, SDL_SCANCODE_A};
constexpr BoxButton IGNORE{"Ignore", "無視(I)", IDIGNORE, SDL_SCANCODE_I};

// The buttons of each type, in the system's order.
struct BoxKind {
    BoxButton Buttons[3];
    int Count;
    int Escape;  // the answer Escape gives, 0 when it gives none
};
constexpr BoxKind KINDS[] = {
    {{OK}, 1, IDOK},                          // MB_OK
    {{OK, CANCEL}, 2, IDCANCEL},              // MB_OKCANCEL
    {{ABORT, RETRY, IGNORE}, 3, 0},           // MB_ABORTRETRYIGNORE
    {{YES, NO, CANCEL}, 3, IDCANCEL},         // MB_YESNOCANCEL
    {{YES, NO}, 2, 0},                        // MB_YESNO
    {{RETRY, CANCEL}, 2, IDCANCEL},           // MB_RETRYCANCEL
};

struct Box {
    std::string Text, Caption;
    const BoxKind *Kind;
    int Focus;
    int Result = 0;
    bool Opened = false;
};

bool Pressed(int key) { return key >= 0 && ImGui::IsKeyPressed(key, false); }

void DrawBox(void *user)
{
    Box &box = *(Box *)user;
    const char *id = "###message box";
    if (!box.Opened) {
        ImGui::OpenPopup(id);
        box.Opened = true;
    }
    const ImGuiIO &io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    const std::string title = (box.Caption.empty() ? std::string(" ") : box.Caption) + id;
    if (!ImGui::BeginPopupModal(title.c_str(), nullptr,
                                ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_NoSavedSettings)) {
        // Closed from outside (the window went away): answer as Escape would.
        if (!box.Result)
            box.Result = box.Kind->Escape ? box.Kind->Escape : box.Kind->Buttons[box.Kind->Count - 1].Result;
        return;
    }
    const float wrap = std::max(200.0f, std::min(io.DisplaySize.x - 40.0f, 480.0f));
    ImGui::PushTextWrapPos(wrap);
    ImGui::TextUnformatted(box.Text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    const BoxKind &kind = *box.Kind;
    // The keyboard: Tab and the arrows move the focus, Enter and Space press
    // the focused button, Escape cancels, the letters press their button.
    const int count = kind.Count;
    if (Pressed(ImGui::GetKeyIndex(ImGuiKey_Tab)) || Pressed(ImGui::GetKeyIndex(ImGuiKey_RightArrow)))
        box.Focus = (box.Focus + (io.KeyShift ? count - 1 : 1)) % count;
    if (Pressed(ImGui::GetKeyIndex(ImGuiKey_LeftArrow)))
        box.Focus = (box.Focus + count - 1) % count;
    if (Pressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) || Pressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)) ||
        Pressed(ImGui::GetKeyIndex(ImGuiKey_Space)))
        box.Result = kind.Buttons[box.Focus].Result;
    if (Pressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) && kind.Escape)
        box.Result = kind.Escape;
    for (int i = 0; i < count; i++)
        if (kind.Buttons[i].Key != SDL_SCANCODE_UNKNOWN && Pressed(kind.Buttons[i].Key))
            box.Result = kind.Buttons[i].Result;
    const float width = 80.0f, gap = ImGui::GetStyle().ItemSpacing.x;
    const float row = count * width + (count - 1) * gap;
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), (ImGui::GetWindowContentRegionMax().x - row) * 0.5f));
    for (int i = 0; i < count; i++) {
        if (i)
            ImGui::SameLine();
        const bool focused = i == box.Focus;
        if (focused)
            ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f);
        const BoxButton &b = kind.Buttons[i];
        if (ImGui::Button(GetSystemDefaultLangID() == 0x411 ? b.Japanese : b.Label, ImVec2(width, 0)))
            box.Result = kind.Buttons[i].Result;
        if (focused)
            ImGui::PopStyleVar();
    }
    if (box.Result)
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace

int GuiMessageBox(const char *text, const char *caption, UINT type)
{
    const UINT kind = type & MB_TYPEMASK;
    Box box;
    box.Text = text ? text : "";
    box.Caption = caption ? caption : "";
    box.Kind = &KINDS[kind < std::size(KINDS) ? kind : 0];
    // The default button (MB_DEFBUTTON2, 3) starts with the focus; one past
    // the buttons falls back to the first, as the system does.
    const int defaultButton = (int)((type & MB_DEFMASK) >> 8);
    box.Focus = defaultButton < box.Kind->Count ? defaultButton : 0;
    GuiAddDrawer(DrawBox, &box);
    GuiBeginModal();
    while (!box.Result && GuiActive()) {
        MSG m;
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // messages sent from other threads
        GuiPumpOnce();
    }
    GuiEndModal();
    GuiRemoveDrawer(DrawBox, &box);
    return box.Result ? box.Result : (box.Kind->Escape ? box.Kind->Escape : (int)IDOK);
}
