// Text conversion over arbitrary bytes: the first byte picks the code page
// and the flags, the rest is the text (as bytes for the way in, as 16-bit
// units for the way out). The counts must agree with what is written, no
// input is read past its length and no output past its size.
#include "win32.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    constexpr UINT PAGES[] = {932, CP_UTF8, CP_ACP, 1252};
    const UINT page = PAGES[data[0] & 3];
    const DWORD flags = (data[0] & 4) ? MB_ERR_INVALID_CHARS : 0;
    const std::vector<char> text(data + 1, data + size);
    const int length = (int)text.size();

    const int units = MultiByteToWideChar(page, flags, text.data(), length, nullptr, 0);
    if (units < 0 || units > length)
        abort();
    if (units > 0) {
        std::vector<WCHAR> wide((size_t)units);
        if (MultiByteToWideChar(page, flags, text.data(), length, wide.data(), units) != units)
            abort();
        const DWORD back = (data[0] & 8) ? WC_ERR_INVALID_CHARS : 0;
        BOOL used = FALSE;
        const bool utf8 = page == CP_UTF8;
        const int bytes = WideCharToMultiByte(page, back, wide.data(), units, nullptr, 0, nullptr, utf8 ? nullptr : &used);
        if (bytes < 0 || bytes > units * 4)
            abort();
        if (bytes > 0) {
            std::vector<char> narrow((size_t)bytes);
            if (WideCharToMultiByte(page, back, wide.data(), units, narrow.data(), bytes, nullptr,
                                    utf8 ? nullptr : &used) != bytes)
                abort();
        }
    }
    // The bytes read as 16-bit units on the way out.
    const int count = (int)(text.size() / 2);
    if (count > 0) {
        std::vector<WCHAR> wide((size_t)count);
        memcpy(wide.data(), text.data(), (size_t)count * 2);
        const int bytes = WideCharToMultiByte(page, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
        if (bytes > 0) {
            std::vector<char> narrow((size_t)bytes);
            if (WideCharToMultiByte(page, 0, wide.data(), count, narrow.data(), bytes, nullptr, nullptr) != bytes)
                abort();
        }
    }
    return 0;
}
