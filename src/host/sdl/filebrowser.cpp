// The open dialog and the folder browser drawn by the interface layer, each
// in a window of its own: the
// folder shown with its parent, its folders and the files the chosen filter
// takes (sorted), the name field, the filter list, the child template's
// labels and drop-down lists, OK and Cancel. A double click opens a file or
// enters a folder; Enter is OK and Escape is Cancel.
#include "dialogmodel.h"
#include "filechooser.h"
#include "gui.h"
#include "win32.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The chooser's own words, in the system's language as the system's own
// dialogs have them.
struct BrowserTexts {
    const char *Up, *FileName, *Folder, *FileType, *Ok, *Save, *Cancel, *Unreadable, *Open, *Browse;
};
constexpr BrowserTexts kEnglish{"Up", "File name:", "Folder:", "Files of type:", "OK", "Save", "Cancel",
                                "This folder cannot be read.", "Open", "Browse for Folder"};
constexpr BrowserTexts kJapanese{"上へ", "ファイル名:", "フォルダ:", "ファイルの種類:", "OK", "保存", "キャンセル",
                                 "このフォルダは読めません。", "開く", "フォルダの参照"};
const BrowserTexts &Texts() { return GetSystemDefaultLangID() == 0x411 ? kJapanese : kEnglish; }

struct Browser {
    HostFileChooser *Chooser;
    GuiPopup *Popup;
    bool Done, Ok;
    bool FocusName;
    std::string ListedFolder;
    int ListedFilter = -1;
    HostFolderListing Listing;
    bool Readable = true;
    std::string SelectedFolder;  // a folder picked with one click
    char Name[1024];
    std::string Title;
    bool Reported;  // where its labels are drawn was said (the window tests)
    // A drop-down choice, given to the dialog once the frame is drawn: its
    // procedure hears of it as of a person's choice.
    std::vector<std::pair<HWND, int>> Choices;
};

void Relist(Browser &b)
{
    HostFileChooser &c = *b.Chooser;
    if (b.ListedFolder == c.Folder && b.ListedFilter == c.Filter)
        return;
    const std::string patterns = c.Folders || c.Filters.empty() ? std::string() : c.Filters[(size_t)c.Filter].Patterns;
    b.Readable = HostListFolder(c.Folder, patterns, &b.Listing);
    if (c.Folders)
        b.Listing.Files.clear();
    b.ListedFolder = c.Folder;
    b.ListedFilter = c.Filter;
    b.SelectedFolder.clear();
}

void EnterFolder(Browser &b, const std::string &folder)
{
    b.Chooser->Folder = folder;
    if (!b.Chooser->Folders)
        b.Name[0] = 0;
    b.FocusName = true;
}

// OK: a folder named in the field is entered; otherwise the name is the
// choice (the folder browser takes the picked folder, or the one shown).
void Accept(Browser &b)
{
    HostFileChooser &c = *b.Chooser;
    const std::string typed = b.Name;
    if (c.Folders) {
        c.Chosen = !typed.empty() ? typed : !b.SelectedFolder.empty() ? b.SelectedFolder : c.Folder;
        b.Done = b.Ok = true;
        return;
    }
    if (typed.empty()) {
        if (!b.SelectedFolder.empty())
            EnterFolder(b, HostJoinPath(c.Folder, b.SelectedFolder));
        return;
    }
    const std::string path = HostJoinPath(c.Folder, typed);
    if (HostIsFolder(path)) {
        EnterFolder(b, path);
        return;
    }
    c.Chosen = typed;
    b.Done = b.Ok = true;
}

void DrawOptions(Browser &b)
{
    HostDialogView view;
    if (!b.Chooser->Options || !HostDialogViewOf(b.Chooser->Options, &view))
        return;
    ImGui::Separator();
    // Labels stand in the row of the list beside them, as the template
    // places them.
    for (const HostControlView &control : view.Controls) {
        if (control.Class != CONTROL_COMBO || !control.Visible)
            continue;
        // A list's height in the template is its open height; the closed
        // list is one line, and its label is the text nearest that line.
        const char *label = "";
        int nearest = 1 << 30;
        const int line = control.Units.top + 6;
        for (const HostControlView &l : view.Controls) {
            const int distance = std::abs((l.Units.top + l.Units.bottom) / 2 - line);
            if (l.Class == CONTROL_STATIC && l.Units.right <= control.Units.left + 2 && distance < nearest) {
                nearest = distance;
                label = l.Text.c_str();
            }
        }
        ImGui::PushID(control.Id);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(label);
        ImGui::SameLine(200);
        ImGui::SetNextItemWidth(-1);
        const char *shown = control.Selection >= 0 && (size_t)control.Selection < control.Items.size()
                                ? control.Items[(size_t)control.Selection].c_str()
                                : "";
        if (!control.Enabled)
            ImGui::BeginDisabled();
        if (ImGui::BeginCombo("##list", shown)) {
            for (size_t i = 0; i < control.Items.size(); i++)
                if (ImGui::Selectable(control.Items[i].c_str(), (int)i == control.Selection))
                    b.Choices.push_back({control.Handle, (int)i});
            ImGui::EndCombo();
        }
        if (!control.Enabled)
            ImGui::EndDisabled();
        ImGui::PopID();
    }
}

void Draw(void *user)
{
    Browser &b = *(Browser *)user;
    HostFileChooser &c = *b.Chooser;
    Relist(b);
    // The window's close button is Cancel.
    if (GuiPopupCloseAsked(b.Popup)) {
        b.Done = true;
        return;
    }
    const BrowserTexts &t = Texts();
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    const bool shown = ImGui::Begin("##HostFileChooser", nullptr,
                                    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleVar();
    if (!shown) {
        ImGui::End();
        return;
    }
    // The folder browser's caption is the system's; the program's title is
    // the line above its list.
    const ImVec2 titleAt = ImGui::GetCursorScreenPos();
    if (c.Folders && !c.Title.empty())
        ImGui::TextUnformatted(c.Title.c_str());
    if (ImGui::Button(t.Up))
        EnterFolder(b, HostParentFolder(c.Folder));
    ImGui::SameLine();
    ImGui::TextUnformatted(c.Folder.c_str());

    const float footer = ImGui::GetFrameHeightWithSpacing() * (c.Folders ? 2.0f : 3.0f) + 8 +
                         (c.Options ? ImGui::GetFrameHeightWithSpacing() * 5 + 8 : 0);
    std::string enter, open2;
    if (ImGui::BeginChild("entries", ImVec2(0, -footer), true)) {
        if (!b.Readable)
            ImGui::TextDisabled("%s", t.Unreadable);
        for (const std::string &folder : b.Listing.Folders) {
            const std::string shown = "[" + folder + "]";
            if (ImGui::Selectable(shown.c_str(), b.SelectedFolder == folder, ImGuiSelectableFlags_AllowDoubleClick)) {
                b.SelectedFolder = folder;
                if (ImGui::IsMouseDoubleClicked(0))
                    enter = folder;
            }
        }
        for (const std::string &file : b.Listing.Files) {
            if (ImGui::Selectable(file.c_str(), file == b.Name, ImGuiSelectableFlags_AllowDoubleClick)) {
                snprintf(b.Name, sizeof b.Name, "%s", file.c_str());
                b.SelectedFolder.clear();
                if (ImGui::IsMouseDoubleClicked(0))
                    open2 = file;
            }
        }
    }
    ImGui::EndChild();

    const float labels = ImGui::GetStyle().ItemSpacing.x * 2 +
                         std::max({ImGui::CalcTextSize(t.FileName).x, ImGui::CalcTextSize(t.FileType).x,
                                   ImGui::CalcTextSize(t.Folder).x});
    ImGui::AlignTextToFramePadding();
    const ImVec2 nameLabel(ImGui::GetCursorScreenPos().x, ImGui::GetCursorScreenPos().y + ImGui::GetStyle().FramePadding.y);
    ImGui::TextUnformatted(c.Folders ? t.Folder : t.FileName);
    ImGui::SameLine(labels);
    ImGui::SetNextItemWidth(-1);
    if (b.FocusName) {
        ImGui::SetKeyboardFocusHere();
        b.FocusName = false;
    }
    const bool entered = ImGui::InputText("##name", b.Name, sizeof b.Name, ImGuiInputTextFlags_EnterReturnsTrue);
    if (!c.Folders) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(t.FileType);
        ImGui::SameLine(labels);
        ImGui::SetNextItemWidth(-1);
        const char *shown = c.Filters.empty() ? "" : c.Filters[(size_t)c.Filter].Name.c_str();
        if (ImGui::BeginCombo("##filter", shown)) {
            for (size_t i = 0; i < c.Filters.size(); i++)
                if (ImGui::Selectable(c.Filters[i].Name.c_str(), (int)i == c.Filter))
                    c.Filter = (int)i;
            ImGui::EndCombo();
        }
    }
    DrawOptions(b);
    if (!b.Reported && GuiReportsLayout()) {
        char line[1200];
        snprintf(line, sizeof line, "chooser %s\n", b.Title.c_str());
        OutputDebugStringA(line);
        GuiReportFont(b.Popup);
        if (c.Folders && !c.Title.empty()) {
            snprintf(line, sizeof line, "text %d %d %s\n", (int)titleAt.x, (int)titleAt.y, c.Title.c_str());
            OutputDebugStringA(line);
        }
        snprintf(line, sizeof line, "text %d %d %s\nend\n", (int)nameLabel.x, (int)nameLabel.y,
                 c.Folders ? t.Folder : t.FileName);
        OutputDebugStringA(line);
        b.Reported = true;
    }
    ImGui::Separator();
    const bool ok = ImGui::Button((std::string(c.Save ? t.Save : t.Ok) + "###ok").c_str(), ImVec2(90, 0));
    ImGui::SameLine();
    const bool cancel = ImGui::Button((std::string(t.Cancel) + "###cancel").c_str(), ImVec2(90, 0));
    const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
    const bool popup = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    ImGui::End();
    // Enter and Escape as they were pressed, even between two frames.
    bool enterKey = false, escapeKey = false;
    for (const SDL_Keysym &key : GuiPopupTakeKeys(b.Popup)) {
        enterKey |= key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
        escapeKey |= key.scancode == SDL_SCANCODE_ESCAPE;
    }

    if (!enter.empty())
        EnterFolder(b, HostJoinPath(c.Folder, enter));
    else if (!open2.empty())
        Accept(b);
    else if (ok || entered || (focused && !popup && enterKey))
        Accept(b);
    else if (cancel || (focused && !popup && escapeKey))
        b.Done = true;
}

}  // namespace

bool BackendChooseFile(HostFileChooser &c)
{
    if (!GuiActive())
        return false;  // nothing to draw on: as if cancelled
    Browser b{};
    b.Chooser = &c;
    b.FocusName = true;
    snprintf(b.Name, sizeof b.Name, "%s", c.Folders ? "" : c.FileName.c_str());
    const BrowserTexts &t = Texts();
    b.Title = c.Folders ? t.Browse : c.Title.empty() ? t.Open : c.Title;
    // The system's dialog font, and the size the system's own chooser has.
    b.Popup = GuiOpenPopup(b.Title.c_str(), 8, GetSystemDefaultLangID() == 0x411, Draw, &b);
    if (!b.Popup)
        return false;
    GuiShowPopup(b.Popup, 600, c.Options ? 470 : 360);
    while (!b.Done && GuiActive()) {
        GuiPumpOnce();
        const auto choices = std::move(b.Choices);
        b.Choices.clear();
        for (const auto &[list, item] : choices)
            HostChooseComboItem(list, item);
    }
    GuiClosePopup(b.Popup);
    if (b.Ok)
        c.FileName = b.Name;
    return b.Ok;
}
