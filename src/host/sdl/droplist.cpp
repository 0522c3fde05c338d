// The drop-down list's field and open list drawn by the interface.
#include "droplist.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>

namespace {

// The system's selection colours.
const ImU32 kSelectionBack = IM_COL32(0, 120, 215, 255), kSelectionText = IM_COL32(255, 255, 255, 255);

// An index outside the items, such as the -1 of no selection, gives an empty string. The pointer
// is into the list's own string, so it holds only while Items is unchanged.
const char *Entry(const GuiDropList &list, int i)
{
    return i >= 0 && (size_t)i < list.Items->size() ? (*list.Items)[(size_t)i].c_str() : "";
}

// One text line with a pixel above and below; drawing and pointer hits both divide the list by it.
float RowHeight() { return ImGui::GetTextLineHeight() + 2; }

}  // namespace

void GuiDropListField(const char *id, const GuiDropList &list, ImVec2 size, GuiDropListInput *input, ImVec2 *fieldMin,
                      ImVec2 *fieldMax)
{
    // Only the width asked for counts: the height is replaced, so a caller may pass 0.
    size.y = ImGui::GetFrameHeight();
    ImGui::InvisibleButton(id, size);
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left))
        input->FieldPressed = true;
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    *fieldMin = min;
    *fieldMax = max;
    ImDrawList *draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(min, max, ImGui::GetColorU32(ImGui::IsItemHovered() ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg));
    draw->AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Border));
    // The button with its arrow at the right end.
    const float button = size.y;
    const ImVec2 buttonMin(max.x - button, min.y);
    draw->AddRectFilled(buttonMin, max, ImGui::GetColorU32(list.Open ? ImGuiCol_ButtonActive : ImGuiCol_Button));
    // The arrow is as large as the font, so half the rest centres it: a 19 pixel button and a 13
    // pixel font leave 3 on each side.
    ImGui::RenderArrow(draw, ImVec2(buttonMin.x + (button - ImGui::GetFontSize()) / 2, min.y + ImGui::GetStyle().FramePadding.y),
                       ImGui::GetColorU32(ImGuiCol_Text), ImGuiDir_Down, 1.0f);
    // The value, on the selection's colour while the closed list has the
    // focus, as the system marks it.
    const ImGuiStyle &style = ImGui::GetStyle();
    const ImVec2 text(min.x + style.FramePadding.x, min.y + style.FramePadding.y);
    const char *shown = Entry(list, list.Shown);
    ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
    if (list.Focused && !list.Open) {
        draw->AddRectFilled(ImVec2(min.x + 2, min.y + 2), ImVec2(buttonMin.x - 1, max.y - 2), kSelectionBack);
        ink = kSelectionText;
    }
    // A long value is cut off before the button instead of running under the arrow.
    draw->PushClipRect(min, ImVec2(buttonMin.x - 1, max.y), true);
    draw->AddText(text, ink, shown);
    draw->PopClipRect();
}

bool GuiDropListFocused()
{
    // NavWindow is null while no window has the focus. Begin takes names without the pushed ID, so
    // these must match the ones given in GuiDropListOpen.
    const ImGuiWindow *focused = GImGui->NavWindow;
    return focused && (strcmp(focused->Name, "##catcher") == 0 || strcmp(focused->Name, "##list") == 0);
}

void GuiDropListOpen(const char *id, const GuiDropList &list, ImVec2 fieldMin, ImVec2 fieldMax, GuiDropListInput *input,
                     ImVec2 *firstRow, float *rowHeight)
{
    const int count = (int)list.Items->size();
    // An empty list still opens one blank row high.
    const int rows = std::max(1, std::min(count, list.Rows));
    const float row = RowHeight(), height = rows * row + 2;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    float top = fieldMax.y;
    // With a display 360 high, a field from 300 to 319 and a list of 122, 441 is too low, so the
    // list starts at 178. Where neither side has room it is pushed up from the bottom edge and may
    // cover the field.
    if (top + height > display.y)
        top = fieldMin.y - height >= 0 ? fieldMin.y - height : std::max(0.0f, display.y - height);
    const ImGuiWindowFlags plain = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoFocusOnAppearing;
    // The button pressed to open the list may still be held and active; without this flag the rows
    // would not see the pointer until it is let go.
    const ImGuiHoveredFlags hover = ImGuiHoveredFlags_AllowWhenBlockedByActiveItem;
    const ImGuiIO &io = ImGui::GetIO();
    // The catcher: the rest of the window, taking the press that closes.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::PushID(id);
    if (ImGui::Begin("##catcher", nullptr, plain | ImGuiWindowFlags_NoBackground)) {
        // Raised in every frame, before the list is, so the list ends up on top and a press on a
        // row never counts as one on the catcher.
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        if (ImGui::IsWindowHovered(hover) && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            const ImVec2 at = io.MousePos;
            if (at.x >= fieldMin.x && at.x < fieldMax.x && at.y >= fieldMin.y && at.y < fieldMax.y)
                input->FieldPressed = true;
            else
                input->PressedElsewhere = true;
        }
    }
    ImGui::End();
    ImGui::SetNextWindowPos(ImVec2(fieldMin.x, top));
    ImGui::SetNextWindowSize(ImVec2(fieldMax.x - fieldMin.x, height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(1, 1));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    // The alpha bits are forced on, so a translucent field colour doesn't let the controls below
    // show through.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetColorU32(ImGuiCol_FrameBg) | IM_COL32_A_MASK);
    if (ImGui::Begin("##list", nullptr, plain)) {
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        ImDrawList *draw = ImGui::GetWindowDrawList();
        const ImVec2 origin(fieldMin.x + 1, top + 1);
        *firstRow = origin;
        *rowHeight = row;
        const float width = fieldMax.x - fieldMin.x - 2;
        const bool hovered = ImGui::IsWindowHovered(hover);
        // With Top 5, rows of 15 and the first at 200, a pointer at 232 is over entry 7.
        const int under = hovered ? list.Top + (int)((io.MousePos.y - origin.y) / row) : -1;
        for (int r = 0; r < rows && list.Top + r < count; r++) {
            const int entry = list.Top + r;
            const ImVec2 min(origin.x, origin.y + r * row), max(origin.x + width, origin.y + (r + 1) * row);
            ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
            if (entry == list.Highlight) {
                draw->AddRectFilled(min, max, kSelectionBack);
                ink = kSelectionText;
            }
            draw->AddText(ImVec2(min.x + ImGui::GetStyle().FramePadding.x, min.y + 1), ink, Entry(list, entry));
        }
        if (under >= list.Top && under < std::min(count, list.Top + rows)) {
            // A resting pointer reports nothing, so it doesn't take the highlight back from the
            // keys.
            if (io.MouseDelta.x != 0 || io.MouseDelta.y != 0)
                input->PointedRow = under;
            if (ImGui::IsMouseReleased(ImGuiMouseButton_Left))
                input->RowClicked = under;
        }
        // Wheel up is positive: from Top 5 one notch gives 2, one down gives 8. It stops at 0
        // because -1 means no scrolling; the end of the list is not checked here.
        if (hovered && io.MouseWheel != 0)
            input->ScrollTo = std::max(0, list.Top - (int)io.MouseWheel * 3);
    }
    // End and the pops run even when Begin returned false, as the interface's stacks need.
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    ImGui::PopID();
}
