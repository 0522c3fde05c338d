// The look of a drop-down list, for the dialogs and the open dialog alike:
// the closed field (its value on the selection's colour while it has the
// focus) and, while it is open, its list in a window over everything else
// in the dialog's window, with a catcher under it that takes the press
// which closes it (that press reaches no other control). What a person did
// comes back for the list's model; nothing here changes it.
#pragma once
#include <imgui.h>

#include <string>
#include <vector>

struct GuiDropList {
    const std::vector<std::string> *Items;
    int Shown;
    bool Open, Focused;
    int Highlight, Top, Rows;
};

struct GuiDropListInput {
    bool FieldPressed = false;      // a press on the field (open or closed)
    bool PressedElsewhere = false;  // a press outside the open list and its field
    int RowClicked = -1;            // a row of the open list let go over
    int PointedRow = -1;            // the row the pointer moved onto
    int ScrollTo = -1;              // the wheel: the first row to show
};

// The field, at the cursor, of size; where it stands is kept in fieldMin
// and fieldMax for the open list.
void GuiDropListField(const char *id, const GuiDropList &list, ImVec2 size, GuiDropListInput *input, ImVec2 *fieldMin,
                      ImVec2 *fieldMax);
// Whether the interface's focus is in an open list's windows (a click in
// them), which belong to the window with the field.
bool GuiDropListFocused();
// Outside every window of the frame (after the dialog's ended): the open
// list below its field, or above it where there is no room below. Where
// its first row is drawn, in the window's pixels, and its rows' height.
void GuiDropListOpen(const char *id, const GuiDropList &list, ImVec2 fieldMin, ImVec2 fieldMax, GuiDropListInput *input,
                     ImVec2 *firstRow, float *rowHeight);
