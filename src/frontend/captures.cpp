// The user's capture commands: the sound-unit dump and the screenshot, each
// written under the next free numbered name, with the result in the title.
#include "desktop.h"

#include "screenshot.h"
#include "settings.h"
#include "spcdump.h"

#include <cstdio>

namespace {

constexpr uint32 STATUS_MS = 2000;

bool Exists(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (f)
        fclose(f);
    return f != nullptr;
}

// The numbered name stops at "_999" even when that file exists; the last
// capture is never written over it.
bool CaptureToName(const char *path, bool (*write)(const char *path, void *context), void *context)
{
    char text[300];
    const char *error = IsJapaneseUi() ? "エラー!" : "Error!";
    if (Exists(path)) {
        snprintf(text, sizeof text, "%s %s", error, IsJapaneseUi() ? "(000-999 使用済み)" : "(000-999 all taken)");
        ShowStatusMessage(text, STATUS_MS);
        return false;
    }
    const bool ok = write(path, context);
    if (ok)
        snprintf(text, sizeof text, "%s%s", BaseName(path), IsJapaneseUi() ? " セーブ" : " saved");
    else
        snprintf(text, sizeof text, "%s", error);
    ShowStatusMessage(text, STATUS_MS);
    return ok;
}

bool WriteSpc(const char *path, void *context) { return SaveSpcDump(path, *(const bool *)context); }

bool WriteScreenshot(const char *path, void *) { return SaveScreenshot(path) != 0; }

}  // namespace

bool ScreenshotToNextName()
{
    static constexpr const char *EXTENSIONS[] = {".BMP", ".PCX", ".GIF", ".PNG"};
    const uint8 format = PortOptions.SaveImagefileFormat;
    return CaptureToName(NextScreenshotName(format < 4 ? EXTENSIONS[format] : ".BMP"), WriteScreenshot, nullptr);
}

bool SpcDumpToNextName(bool keepMuted)
{
    return CaptureToName(NextSpcName(), WriteSpc, &keepMuted);
}
