// The open dialog and the folder browser drawn by the interface layer, each
// in a window of its own: the
// folder shown with its parent, its folders and the files the chosen filter
// takes (sorted), the name field, the filter list, the child template's
// labels and drop-down lists, OK and Cancel. A double click opens a file or
// enters a folder. The keyboard works as in the system's dialog: Tab and
// Shift+Tab go through the list, the name field, the lists and the buttons;
// in the list the arrows move the chosen row, a file's name going into the
// name field; Enter opens the chosen file (enters the chosen folder from
// the list), a focused button is pressed by Enter or Space, and Escape is
// Cancel.
#include "dialogmodel.h"
#include "filechooser.h"
#include "gui.h"
#include "win32.h"

#include <imgui.h>
#include <imgui_internal.h>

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

// The controls the keyboard's focus goes through, in the order of Tab.
enum Stop { STOP_LIST, STOP_NAME, STOP_TYPE, STOP_OPTION, STOP_OK = 1000, STOP_CANCEL };  // STOP_OPTION + n: list n

struct Browser {
    HostFileChooser *Chooser;
    GuiPopup *Popup;
    bool Done, Ok;
    bool FocusName;  // the name field takes the keyboard in the next frame
    int Focus = STOP_NAME;
    // The list's row with the focus (folders, then files) and whether it is
    // chosen; the list scrolls to it once it moved.
    int Row = 0;
    bool RowChosen = false, ShowRow = false;
    // What the last frame showed, which the keys read since act on: the
    // controls in the order of Tab, the rows a page holds, and whether the
    // window had the keyboard (no drop-down list open).
    std::vector<int> Stops;
    int PageRows = 1;
    bool TakesKeys = false;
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
    // This frame's load option lists that take the focus, in their order.
    struct OptionList {
        HWND Handle;
        int Selection, Items;
    };
    std::vector<OptionList> Options;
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
    // A new listing has no row chosen, whatever the field names; the focus
    // is on its first row, so Down chooses the second.
    b.Row = 0;
    b.RowChosen = false;
}

int Rows(const Browser &b) { return (int)(b.Listing.Folders.size() + b.Listing.Files.size()); }
bool IsFolderRow(const Browser &b, int row) { return row >= 0 && (size_t)row < b.Listing.Folders.size(); }

// A row chosen, by the pointer or the keys: a file's name goes into the
// field; a folder is the one Enter or OK goes into.
void ChooseRow(Browser &b, int row)
{
    if (row < 0 || row >= Rows(b))
        return;
    b.Row = row;
    b.RowChosen = true;
    b.Focus = STOP_LIST;
    if (IsFolderRow(b, row)) {
        b.SelectedFolder = b.Listing.Folders[(size_t)row];
        return;
    }
    snprintf(b.Name, sizeof b.Name, "%s", b.Listing.Files[(size_t)row - b.Listing.Folders.size()].c_str());
    b.SelectedFolder.clear();
}

void EnterFolder(Browser &b, const std::string &folder)
{
    b.Chooser->Folder = folder;
    if (!b.Chooser->Folders)
        b.Name[0] = 0;
    b.FocusName = true;
    b.Focus = STOP_NAME;
}

// The outline of the control with the keyboard's focus, just outside it.
void FocusRing(ImVec2 min, ImVec2 max)
{
    ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x - 1, min.y - 1), ImVec2(max.x + 1, max.y + 1),
                                        ImGui::GetColorU32(ImGuiCol_NavHighlight));
}

// The next item, a drop-down list, as a Tab stop: its outline while it has
// the focus.
void ComboStop(Browser &b, int stop)
{
    b.Stops.push_back(stop);
    if (b.Focus != stop)
        return;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    FocusRing(at, ImVec2(at.x + ImGui::CalcItemWidth(), at.y + ImGui::GetFrameHeight()));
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
        const int stop = STOP_OPTION + (int)b.Options.size();
        if (control.Enabled) {
            b.Options.push_back({control.Handle, control.Selection, (int)control.Items.size()});
            ComboStop(b, stop);
        } else
            ImGui::BeginDisabled();
        if (ImGui::BeginCombo("##list", shown)) {
            if (ImGui::IsWindowAppearing())  // opened by the pointer: it has the focus
                b.Focus = stop;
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

// A combo's choice moved by the arrows, as the system's closed drop-down
// list moves it: the filter, or a load option's list.
void StepCombo(Browser &b, int step)
{
    HostFileChooser &c = *b.Chooser;
    if (b.Focus == STOP_TYPE) {
        if (!c.Filters.empty())
            c.Filter = std::clamp(c.Filter + step, 0, (int)c.Filters.size() - 1);
        return;
    }
    const size_t n = (size_t)(b.Focus - STOP_OPTION);
    if (b.Focus < STOP_OPTION || n >= b.Options.size() || b.Options[n].Items <= 0)
        return;
    const Browser::OptionList &list = b.Options[n];
    const int to = std::clamp(list.Selection + step, 0, list.Items - 1);
    if (to != list.Selection)
        b.Choices.push_back({list.Handle, to});
}

// A key the window read, with no drop-down list open.
void Key(Browser &b, const SDL_Keysym &key)
{
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    switch (key.scancode) {
    case SDL_SCANCODE_TAB: {
        const auto at = std::find(b.Stops.begin(), b.Stops.end(), b.Focus);
        const int n = (int)b.Stops.size(), i = at == b.Stops.end() ? 0 : (int)(at - b.Stops.begin());
        if (n)
            b.Focus = b.Stops[(size_t)((i + (shift ? n - 1 : 1)) % n)];
        b.FocusName = b.Focus == STOP_NAME;
        return;
    }
    case SDL_SCANCODE_ESCAPE:
        b.Done = true;
        return;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        if (b.Focus == STOP_CANCEL)
            b.Done = true;
        else if (b.Focus == STOP_LIST && b.RowChosen && IsFolderRow(b, b.Row) && !b.Chooser->Folders)
            EnterFolder(b, HostJoinPath(b.Chooser->Folder, b.Listing.Folders[(size_t)b.Row]));
        else
            Accept(b);
        return;
    case SDL_SCANCODE_SPACE:
        if (b.Focus == STOP_OK)
            Accept(b);
        else if (b.Focus == STOP_CANCEL)
            b.Done = true;
        else if (b.Focus == STOP_LIST)
            ChooseRow(b, b.Row);
        return;
    default:
        break;
    }
    if (b.Focus == STOP_TYPE || b.Focus >= STOP_OPTION) {
        if (key.scancode == SDL_SCANCODE_UP || key.scancode == SDL_SCANCODE_DOWN)
            StepCombo(b, key.scancode == SDL_SCANCODE_UP ? -1 : 1);
        return;
    }
    if (b.Focus != STOP_LIST || !Rows(b))
        return;
    int row = b.Row;
    switch (key.scancode) {
    case SDL_SCANCODE_UP: row--; break;
    case SDL_SCANCODE_DOWN: row++; break;
    case SDL_SCANCODE_PAGEUP: row -= b.PageRows; break;
    case SDL_SCANCODE_PAGEDOWN: row += b.PageRows; break;
    case SDL_SCANCODE_HOME: row = 0; break;
    case SDL_SCANCODE_END: row = Rows(b) - 1; break;
    default: return;
    }
    ChooseRow(b, std::clamp(row, 0, Rows(b) - 1));
    b.ShowRow = true;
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
    // The keys as they were pressed, even between two frames, before this
    // frame is drawn: the focus they move is the one it shows, and a field
    // they give the keyboard takes the keys read for the next.
    for (const SDL_Keysym &key : GuiPopupTakeKeys(b.Popup))
        if (b.TakesKeys && !b.Done)
            Key(b, key);
    if (b.Done)
        return;
    b.Stops.clear();
    b.Options.clear();
    const BrowserTexts &t = Texts();
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // The keys are the dialog's own (Key), not the interface's navigation.
    const ImGuiWindowFlags keys = ImGuiWindowFlags_NoNavInputs;
    const bool shown = ImGui::Begin("##HostFileChooser", nullptr,
                                    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus | keys);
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
    std::vector<std::pair<ImVec2, const std::string *>> rowsAt;  // where each row's name is drawn
    b.Stops.push_back(STOP_LIST);
    if (ImGui::BeginChild("entries", ImVec2(0, -footer), true, keys)) {
        b.PageRows = std::max(1, (int)(ImGui::GetWindowHeight() / ImGui::GetTextLineHeightWithSpacing()) - 1);
        if (!b.Readable)
            ImGui::TextDisabled("%s", t.Unreadable);
        int row = 0;
        // A row: chosen by a click; its outline while the list has the focus.
        auto entry = [&](const std::string &name, const std::string &shown) {
            const bool clicked = ImGui::Selectable(shown.c_str(), b.RowChosen && row == b.Row,
                                                   ImGuiSelectableFlags_AllowDoubleClick);
            rowsAt.push_back({ImGui::GetItemRectMin(), &name});
            if (clicked)
                ChooseRow(b, row);
            if (b.Focus == STOP_LIST && row == b.Row)
                FocusRing(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
            if (b.ShowRow && row == b.Row) {
                ImGui::SetScrollHereY();
                b.ShowRow = false;
            }
            row++;
            return clicked && ImGui::IsMouseDoubleClicked(0);
        };
        for (const std::string &folder : b.Listing.Folders)
            if (entry(folder, "[" + folder + "]"))
                enter = folder;
        for (const std::string &file : b.Listing.Files)
            if (entry(file, file))
                open2 = file;
        // A click anywhere in the list gives it the focus.
        if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(0))
            b.Focus = STOP_LIST;
        if (b.Focus == STOP_LIST && !row)
            FocusRing(ImGui::GetWindowPos(), ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowWidth(),
                                                    ImGui::GetWindowPos().y + ImGui::GetWindowHeight()));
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
    b.Stops.push_back(STOP_NAME);
    // The field types only while it has the focus.
    const ImGuiID nameId = ImGui::GetID("##name");
    if (b.Focus != STOP_NAME && ImGui::GetActiveID() == nameId)
        ImGui::ClearActiveID();
    if (b.FocusName) {
        ImGui::SetKeyboardFocusHere();
        GuiPopupHoldInput(b.Popup);
        b.FocusName = false;
    }
    ImGui::PushItemFlag(ImGuiItemFlags_NoTabStop, true);
    ImGui::InputText("##name", b.Name, sizeof b.Name);
    ImGui::PopItemFlag();
    if (ImGui::IsItemActivated())
        b.Focus = STOP_NAME;
    if (!c.Folders) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(t.FileType);
        ImGui::SameLine(labels);
        ImGui::SetNextItemWidth(-1);
        ComboStop(b, STOP_TYPE);
        const char *shown = c.Filters.empty() ? "" : c.Filters[(size_t)c.Filter].Name.c_str();
        if (ImGui::BeginCombo("##filter", shown)) {
            if (ImGui::IsWindowAppearing())  // opened by the pointer: it has the focus
                b.Focus = STOP_TYPE;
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
        for (const auto &[at, name] : rowsAt) {
            snprintf(line, sizeof line, "text %d %d %s\n", (int)at.x, (int)at.y, name->c_str());
            OutputDebugStringA(line);
        }
        snprintf(line, sizeof line, "text %d %d %s\nend\n", (int)nameLabel.x, (int)nameLabel.y,
                 c.Folders ? t.Folder : t.FileName);
        OutputDebugStringA(line);
        b.Reported = true;
    }
    ImGui::Separator();
    // A button: its outline while it has the focus.
    auto button = [&](const char *label, int stop) {
        b.Stops.push_back(stop);
        const bool pressed = ImGui::Button(label, ImVec2(90, 0));
        if (b.Focus == stop)
            FocusRing(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        return pressed;
    };
    const bool ok = button((std::string(c.Save ? t.Save : t.Ok) + "###ok").c_str(), STOP_OK);
    ImGui::SameLine();
    const bool cancel = button((std::string(t.Cancel) + "###cancel").c_str(), STOP_CANCEL);
    // An open drop-down list has the keys itself.
    b.TakesKeys = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
                  !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    ImGui::End();

    if (!enter.empty())
        EnterFolder(b, HostJoinPath(c.Folder, enter));
    else if (!open2.empty() || ok)
        Accept(b);
    else if (cancel)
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
    snprintf(b.Name, sizeof b.Name, "%s", c.FileName.c_str());
    const BrowserTexts &t = Texts();
    b.Title = c.Folders ? t.Browse : c.Title.empty() ? t.Open : c.Title;
    // The system's dialog font, and the size the system's own chooser has.
    b.Popup = GuiOpenPopup(b.Title.c_str(), 8, GetSystemDefaultLangID() == 0x411, Draw, &b);
    if (!b.Popup)
        return false;
    GuiShowPopup(b.Popup, 600, c.Options ? 470 : 360);
    while (!b.Done && GuiActive() && !HostCloseRequested()) {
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
