// Joysticks through the WinMM calls and dropped files. A backend reports
// its joysticks (axes scaled to 0-65535, buttons, one hat) and builds the
// drop handles it queues with WM_DROPFILES.
#include "hostcore.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct HDROP__ {
    std::vector<std::string> Files;
};

HDROP HostMakeDrop(const char *const *files, int count)
{
    HDROP drop = new HDROP__{};
    for (int i = 0; i < count; i++)
        drop->Files.emplace_back(files[i]);
    return drop;
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size)
{
    if (!drop)
        return 0;
    if (index == 0xFFFFFFFF)
        return (UINT)drop->Files.size();
    if (index >= drop->Files.size())
        return 0;
    const std::string &f = drop->Files[index];
    if (!file || size == 0)
        return (UINT)f.size();
    snprintf(file, size, "%s", f.c_str());
    return (UINT)strlen(file);
}

void DragFinish(HDROP drop) { delete drop; }

UINT joyGetNumDevs() { return 16; }

MMRESULT joyGetDevCapsA(UINT_PTR id, LPJOYCAPSA caps, UINT size)
{
    if (!caps || size < sizeof(JOYCAPSA))
        return JOYERR_PARMS;
    HostJoystickInfo info;
    if (!BackendJoystickInfo((int)id, &info))
        return JOYERR_UNPLUGGED;
    *caps = JOYCAPSA{};
    snprintf(caps->szPname, sizeof caps->szPname, "%s", info.Name);
    caps->wXmax = caps->wYmax = caps->wZmax = caps->wRmax = caps->wUmax = caps->wVmax = 65535;
    caps->wNumAxes = caps->wMaxAxes = (UINT)info.Axes;
    caps->wNumButtons = caps->wMaxButtons = (UINT)info.Buttons;
    constexpr UINT HAS[6] = {0, 0, JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
    for (int axis = 2; axis < info.Axes && axis < 6; axis++)
        caps->wCaps |= HAS[axis];
    if (info.Hats > 0)
        caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POV4DIR;
    return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, LPJOYINFOEX out)
{
    if (!out)
        return JOYERR_PARMS;
    HostJoystickReading r;
    if (!BackendJoystickRead((int)id, &r))
        return JOYERR_UNPLUGGED;
    DWORD *axes[6] = {&out->dwXpos, &out->dwYpos, &out->dwZpos, &out->dwRpos, &out->dwUpos, &out->dwVpos};
    for (int a = 0; a < 6; a++)
        *axes[a] = r.Axes[a];
    out->dwButtons = r.Buttons;
    out->dwPOV = r.Pov;
    return JOYERR_NOERROR;
}
