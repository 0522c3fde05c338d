// Joysticks through the WinMM calls and dropped files. A backend reports
// its joysticks (axes scaled to 0-65535, buttons, one hat) and builds the
// drop handles it queues with WM_DROPFILES.
#include "hostcore.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Turns backend joystick readings into the structures of two Windows joystick interfaces, and
// keeps dropped file names behind a handle until the program is done with them. The WinMM calls
// hold no state: each asks the backend afresh by joystick number. The DirectInput calls go through
// a device object, which carries the data format flag, the acquired flag, the axis range and the
// dead zone from one call to the next. A caller creates the device, sets its format, acquires it
// and then reads its state; reading without acquiring fails, and so does acquiring without a
// format.
struct HDROP__ {
    std::vector<std::string> Files;
};

// The strings are copied, so the caller's array may go once this returns. The handle is owned by
// whoever receives it and lives until DragFinish.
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
    // An index of all ones asks for the number of files instead of a name.
    if (index == 0xFFFFFFFF)
        return (UINT)drop->Files.size();
    if (index >= drop->Files.size())
        return 0;
    const std::string &f = drop->Files[index];
    // Without a buffer the answer is the length needed, not counting the ending NUL, so a caller
    // allocates one byte more.
    if (!file || size == 0)
        return (UINT)f.size();
    // A long name is cut to size - 1 characters and still NUL-ended; the count returned is of what
    // was written, not of the full name.
    snprintf(file, size, "%s", f.c_str());
    return (UINT)strlen(file);
}

void DragFinish(HDROP drop) { delete drop; }

// The number of slots, not of joysticks present: an empty slot shows itself by JOYERR_UNPLUGGED.
// The DirectInput enumeration walks the same 16.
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
    // The X and Y axes have no capability bit, so the loop starts at the third axis. A joystick of
    // four axes gets HASZ and HASR.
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
    // All six positions are filled whatever the caller's dwFlags ask for, in the backend's axis
    // order.
    DWORD *axes[6] = {&out->dwXpos, &out->dwYpos, &out->dwZpos, &out->dwRpos, &out->dwUpos, &out->dwVpos};
    for (int a = 0; a < 6; a++)
        *axes[a] = r.Axes[a];
    out->dwButtons = r.Buttons;
    out->dwPOV = r.Pov;
    return JOYERR_NOERROR;
}

// DirectInput: the same backend joysticks as its joystick devices, read in
// the standard joystick format with the axis range a caller sets.
struct IDirectInputA {
    DWORD Version;
};
struct IDirectInputDevice2A {
    int Index;            // the backend joystick
    bool FormatSet, Acquired;
    LONG Min, Max;        // every axis
    DWORD DeadZone;       // 0-10000 of the range around its centre
    ULONG References;
};

const GUID IID_IDirectInputDevice2A = {0x5944e682, 0xc92e, 0x11cf, {0xbf, 0xc7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIDATAFORMAT), sizeof(DIJOYSTATE)};

HRESULT DirectInputCreateA(HINSTANCE, DWORD version, LPDIRECTINPUTA *out, IUnknown *)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (version < 0x0300 || version > 0x0500)
        return DIERR_OLDDIRECTINPUTVERSION;
    *out = new IDirectInputA{version};
    return DI_OK;
}

// Not counted: the first release frees the object. Devices keep no pointer to it, so they outlive
// it.
ULONG IDirectInput_Release(LPDIRECTINPUTA di)
{
    delete di;
    return 0;
}

HRESULT IDirectInput_EnumDevices(LPDIRECTINPUTA di, DWORD type, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref,
                                 DWORD)
{
    if (!di || !callback)
        return DIERR_INVALIDPARAM;
    if (type != 0 && type != DIDEVTYPE_JOYSTICK)
        return DI_OK;
    for (int index = 0; index < 16; index++) {
        HostJoystickInfo info;
        if (!BackendJoystickInfo(index, &info))
            continue;
        DIDEVICEINSTANCEA device{};
        device.dwSize = sizeof device;
        // The index is stored plus one, so an all-zero GUID names no joystick. CreateDevice takes
        // the one off again: Data1 of 3 is joystick 2.
        device.guidInstance.Data1 = (uint32_t)index + 1;
        device.guidProduct.Data1 = (uint32_t)index + 1;
        device.dwDevType = DIDEVTYPE_JOYSTICK;
        snprintf(device.tszInstanceName, sizeof device.tszInstanceName, "%s", info.Name);
        snprintf(device.tszProductName, sizeof device.tszProductName, "%s", info.Name);
        if (callback(&device, ref) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

HRESULT IDirectInput_CreateDevice(LPDIRECTINPUTA di, const GUID &instance, LPDIRECTINPUTDEVICEA *out, IUnknown *)
{
    if (!di || !out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    HostJoystickInfo info;
    const int index = (int)instance.Data1 - 1;
    if (index < 0 || index >= 16 || !BackendJoystickInfo(index, &info))
        return DIERR_DEVICENOTREG;
    *out = new IDirectInputDevice2A{index, false, false, 0, 65535, 0, 1};
    return DI_OK;
}

HRESULT IDirectInputDevice_QueryInterface(LPDIRECTINPUTDEVICEA device, REFIID iid, LPVOID *out)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (!device)
        return DIERR_INVALIDPARAM;
    if (memcmp(&iid, &IID_IDirectInputDevice2A, sizeof iid) != 0)
        return E_NOINTERFACE;
    // The newer interface is the same object under another pointer type, so each pointer handed
    // out needs its own Release.
    device->References++;
    *out = device;
    return DI_OK;
}

ULONG IDirectInputDevice_Release(LPDIRECTINPUTDEVICE2A device)
{
    if (!device)
        return 0;
    const ULONG left = --device->References;
    if (!left)
        delete device;
    return left;
}

HRESULT IDirectInputDevice_SetCooperativeLevel(LPDIRECTINPUTDEVICE2A device, HWND, DWORD flags)
{
    if (!device)
        return DIERR_INVALIDPARAM;
    // One of each pair.
    const bool exclusive = flags & DISCL_EXCLUSIVE, shared = flags & DISCL_NONEXCLUSIVE;
    const bool foreground = flags & DISCL_FOREGROUND, background = flags & DISCL_BACKGROUND;
    // Exactly one flag of each pair must be set; both or neither is refused. The choice is checked
    // but not kept.
    return exclusive != shared && foreground != background ? DI_OK : DIERR_INVALIDPARAM;
}

HRESULT IDirectInputDevice_SetDataFormat(LPDIRECTINPUTDEVICE2A device, const DIDATAFORMAT *format)
{
    if (!device || !format || format->dwDataSize != sizeof(DIJOYSTATE))
        return DIERR_INVALIDPARAM;
    device->FormatSet = true;
    return DI_OK;
}

HRESULT IDirectInputDevice_SetProperty(LPDIRECTINPUTDEVICE2A device, DWORD property, const DIPROPHEADER *header)
{
    if (!device || !header || header->dwHow != DIPH_DEVICE)
        return DIERR_INVALIDPARAM;
    // The header is the first member of a larger structure, so its dwSize must match before the
    // cast reads past it.
    if (property == DIPROP_RANGE && header->dwSize == sizeof(DIPROPRANGE)) {
        const DIPROPRANGE *range = (const DIPROPRANGE *)header;
        // Keeps Min below Max, so the span used for scaling in GetDeviceState is above zero.
        if (range->lMin >= range->lMax)
            return DIERR_INVALIDPARAM;
        device->Min = range->lMin;
        device->Max = range->lMax;
        return DI_OK;
    }
    if (property == DIPROP_DEADZONE && header->dwSize == sizeof(DIPROPDWORD)) {
        const DWORD zone = ((const DIPROPDWORD *)header)->dwData;
        if (zone > 10000)
            return DIERR_INVALIDPARAM;
        device->DeadZone = zone;
        return DI_OK;
    }
    return DIERR_INVALIDPARAM;
}

HRESULT IDirectInputDevice_GetCapabilities(LPDIRECTINPUTDEVICE2A device, DIDEVCAPS *caps)
{
    if (!device || !caps)
        return DIERR_INVALIDPARAM;
    HostJoystickInfo info;
    if (!BackendJoystickInfo(device->Index, &info))
        return DIERR_UNPLUGGED;
    caps->dwFlags = 0;
    caps->dwDevType = DIDEVTYPE_JOYSTICK;
    // Capped at what GetDeviceState fills: six axes and 32 buttons.
    caps->dwAxes = (DWORD)(info.Axes < 6 ? info.Axes : 6);
    caps->dwButtons = (DWORD)(info.Buttons < 32 ? info.Buttons : 32);
    caps->dwPOVs = info.Hats > 0 ? 1 : 0;  // the backend reads one hat
    return DI_OK;
}

HRESULT IDirectInputDevice_Acquire(LPDIRECTINPUTDEVICE2A device)
{
    if (!device || !device->FormatSet)
        return DIERR_INVALIDPARAM;
    HostJoystickInfo info;
    // Asked before the flag is set, so an unplugged joystick doesn't become acquired.
    if (!BackendJoystickInfo(device->Index, &info))
        return DIERR_UNPLUGGED;
    const bool was = device->Acquired;
    device->Acquired = true;
    return was ? DI_NOEFFECT : DI_OK;
}

HRESULT IDirectInputDevice_Unacquire(LPDIRECTINPUTDEVICE2A device)
{
    if (!device)
        return DIERR_INVALIDPARAM;
    const bool was = device->Acquired;
    device->Acquired = false;
    return was ? DI_OK : DI_NOEFFECT;
}

HRESULT IDirectInputDevice2_Poll(LPDIRECTINPUTDEVICE2A device)
{
    if (!device)
        return DIERR_INVALIDPARAM;
    // Nothing to fetch here, since GetDeviceState reads the backend itself.
    return device->Acquired ? DI_NOEFFECT : DIERR_NOTACQUIRED;
}

HRESULT IDirectInputDevice_GetDeviceState(LPDIRECTINPUTDEVICE2A device, DWORD size, LPVOID state)
{
    if (!device || !state || size != sizeof(DIJOYSTATE))
        return DIERR_INVALIDPARAM;
    if (!device->Acquired)
        return DIERR_NOTACQUIRED;
    HostJoystickReading r;
    if (!BackendJoystickRead(device->Index, &r)) {
        // A failed read drops the acquisition: later reads give DIERR_NOTACQUIRED until the caller
        // acquires again.
        device->Acquired = false;
        return DIERR_INPUTLOST;
    }
    DIJOYSTATE out{};
    LONG *axes[6] = {&out.lX, &out.lY, &out.lZ, &out.lRx, &out.lRy, &out.lRz};
    // 64 bits, as the widest LONG range and its product with a position overflow 32.
    const int64_t span = (int64_t)device->Max - device->Min;
    for (int a = 0; a < 6; a++) {
        // Positions within the dead zone read as the centre.
        int64_t position = r.Axes[a] > 65535 ? 65535 : r.Axes[a];
        const int64_t offset = position - 32767;
        // A zone of 1000 (10%) takes offsets up to 3276 as the centre; 10000 takes the whole
        // travel, whose longer side is 32768. With a range of -1000 to 1000, position 0 gives
        // -1000, 65535 gives 1000 and the centre -1, as the division truncates.
        if ((offset < 0 ? -offset : offset) * 10000 <= (int64_t)device->DeadZone * 32768)
            position = 32767;
        *axes[a] = (LONG)(device->Min + position * span / 65535);
    }
    // No backend axis feeds the sliders, so they rest at the centre of the range.
    out.rglSlider[0] = out.rglSlider[1] = (LONG)(device->Min + 32767 * span / 65535);
    // A centred hat is 0xFFFF in the reading but all 32 bits set in DirectInput; the three hats
    // without a source read as centred too.
    out.rgdwPOV[0] = r.Pov == 0xFFFF ? 0xFFFFFFFF : r.Pov;
    out.rgdwPOV[1] = out.rgdwPOV[2] = out.rgdwPOV[3] = 0xFFFFFFFF;
    // DirectInput marks a pressed button by the high bit of its byte.
    for (int b = 0; b < 32; b++)
        out.rgbButtons[b] = (r.Buttons >> b & 1) ? 0x80 : 0;
    memcpy(state, &out, sizeof out);
    return DI_OK;
}
