// Text between the "A" calls' code pages and 16-bit units: the system code
// page (UTF-8 here, as a Linux locale has it), UTF-8 itself and code page 932
// (the Japanese one, through the C library's iconv tables). The counts,
// length queries and failures are the system's; no input is read past the
// length given. IsDBCSLeadByte answers from code page 932's lead bytes when
// HostLeadBytePage asks for them.
#include "hostcore.h"

#include <iconv.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr char16_t REPLACEMENT = 0xFFFD;
// The system's default character of code page 932 for bytes it cannot read.
constexpr char16_t CP932_DEFAULT = 0x30FB;

bool IsUtf8Page(UINT page) { return page == CP_ACP || page == CP_OEMCP || page == CP_UTF8; }

// ---------------------------------------------------------------------------
// Code page 932 tables, filled once from iconv
// ---------------------------------------------------------------------------

struct Cp932Tables {
    char16_t Double[0x80][0x100];   // [lead - 0x80][trail]; 0 for none
    uint16_t Encode[0x10000];       // unit -> bytes (one byte below 0x100); 0 for none
    bool Ready;
};

Cp932Tables *Cp932;
std::once_flag Cp932Once;

bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// One character through a converter; the output's length, or 0.
size_t Convert(iconv_t cd, const char *in, size_t inLength, char *out, size_t outSize)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *src = const_cast<char *>(in), *dst = out;
    size_t left = inLength, room = outSize;
    if (iconv(cd, &src, &left, &dst, &room) == (size_t)-1 || left != 0)
        return 0;
    return outSize - room;
}

void BuildCp932()
{
    Cp932 = new Cp932Tables{};
    iconv_t decode = iconv_open("UTF-16LE", "CP932");
    iconv_t encode = iconv_open("CP932", "UTF-16LE");
    if (decode == (iconv_t)-1 || encode == (iconv_t)-1) {
        if (decode != (iconv_t)-1)
            iconv_close(decode);
        if (encode != (iconv_t)-1)
            iconv_close(encode);
        return;
    }
    for (int lead = 0x81; lead <= 0xFC; lead++) {
        if (!IsLead((uint8_t)lead))
            continue;
        for (int trail = 0x40; trail <= 0xFC; trail++) {
            if (!IsTrail((uint8_t)trail))
                continue;
            const char in[2] = {(char)lead, (char)trail};
            unsigned char out[8];
            if (Convert(decode, in, 2, (char *)out, sizeof out) == 2)
                Cp932->Double[lead - 0x80][trail] = (char16_t)(out[0] | out[1] << 8);
        }
    }
    for (uint32_t unit = 1; unit < 0x10000; unit++) {
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        const char in[2] = {(char)(unit & 0xFF), (char)(unit >> 8)};
        unsigned char out[8];
        const size_t n = Convert(encode, in, 2, (char *)out, sizeof out);
        if (n == 1)
            Cp932->Encode[unit] = out[0];
        else if (n == 2)
            Cp932->Encode[unit] = (uint16_t)(out[0] << 8 | out[1]);
    }
    iconv_close(decode);
    iconv_close(encode);
    Cp932->Ready = true;
}

const Cp932Tables *Cp932Ready()
{
    std::call_once(Cp932Once, BuildCp932);
    return Cp932 && Cp932->Ready ? Cp932 : nullptr;
}

// ---------------------------------------------------------------------------
// Decoding: one character of the input at a time
// ---------------------------------------------------------------------------

struct Decoded {
    char32_t Code;
    int Used;      // bytes of the input it took
    bool Invalid;  // the bytes are not a character of the page
};

Decoded DecodeUtf8(const uint8_t *p, size_t left)
{
    const uint8_t b = p[0];
    if (b < 0x80)
        return {b, 1, false};
    int need;
    char32_t code;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1, code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2, code = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3, code = b & 0x07;
    } else {
        return {REPLACEMENT, 1, true};
    }
    // The second byte's range rules out the long forms, the surrogates and
    // what lies past U+10FFFF; a sequence cut short or broken is replaced
    // by one character and the byte that broke it is read again.
    const uint8_t low = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
    const uint8_t high = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
    for (int i = 1; i <= need; i++) {
        if ((size_t)i >= left || p[i] < (i == 1 ? low : 0x80) || p[i] > (i == 1 ? high : 0xBF))
            return {REPLACEMENT, i, true};
        code = code << 6 | (p[i] & 0x3F);
    }
    return {code, need + 1, false};
}

Decoded DecodeCp932(const Cp932Tables *t, const uint8_t *p, size_t left)
{
    const uint8_t b = p[0];
    if (b < 0x80)
        return {b, 1, false};
    if (b >= 0xA1 && b <= 0xDF)
        return {(char32_t)(0xFF61 + (b - 0xA1)), 1, false};  // half-width katakana
    if (IsLead(b) && left >= 2 && IsTrail(p[1])) {
        const char16_t c = t->Double[b - 0x80][p[1]];
        return c ? Decoded{c, 2, false} : Decoded{CP932_DEFAULT, 2, true};
    }
    // A lead byte at the end or before a byte that cannot follow it stands
    // alone; so do the bytes no character starts with.
    return {CP932_DEFAULT, 1, true};
}

int PutUnits(char32_t code, WCHAR *out, int at, int size)
{
    const int n = code >= 0x10000 ? 2 : 1;
    if (out && at + n <= size) {
        if (n == 2) {
            out[at] = (WCHAR)(0xD800 + ((code - 0x10000) >> 10));
            out[at + 1] = (WCHAR)(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out[at] = (WCHAR)code;
        }
    }
    return n;
}

int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

// The checks both directions make of their buffers: a text, a length of -1
// or more than 0, a room that is there when it is asked for, and no overlap.
bool ArgumentsValid(const void *text, int length, const void *out, int size)
{
    return text && length != 0 && length >= -1 && size >= 0 && (size == 0 || out) && (!out || out != text);
}

// Code page 932 gets its tables; the UTF-8 pages need none; others fail.
bool PageTables(UINT page, const Cp932Tables **tables)
{
    *tables = nullptr;
    if (page == 932)
        return (*tables = Cp932Ready()) != nullptr;
    return IsUtf8Page(page);
}

}  // namespace

int MultiByteToWideChar(UINT page, DWORD flags, LPCSTR text, int length, LPWSTR out, int size)
{
    if (!ArgumentsValid(text, length, out, size))
        return Fail(ERROR_INVALID_PARAMETER);
    if (flags & ~(DWORD)(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS))
        return Fail(ERROR_INVALID_FLAGS);
    const Cp932Tables *cp932 = nullptr;
    if (!PageTables(page, &cp932))
        return Fail(ERROR_INVALID_PARAMETER);
    // -1: the text with its terminating zero.
    const size_t total = length == -1 ? strlen(text) + 1 : (size_t)length;
    const uint8_t *p = (const uint8_t *)text;
    int units = 0;
    for (size_t at = 0; at < total;) {
        const Decoded d = cp932 ? DecodeCp932(cp932, p + at, total - at) : DecodeUtf8(p + at, total - at);
        if (d.Invalid && (flags & MB_ERR_INVALID_CHARS))
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        const int n = PutUnits(d.Code, out, units, size);
        if (size > 0 && units + n > size)
            return Fail(ERROR_INSUFFICIENT_BUFFER);
        units += n;
        at += (size_t)d.Used;
    }
    return units;
}

int WideCharToMultiByte(UINT page, DWORD flags, LPCWSTR text, int length, LPSTR out, int size, LPCSTR defaultChar,
                        LPBOOL usedDefault)
{
    if (!ArgumentsValid(text, length, out, size))
        return Fail(ERROR_INVALID_PARAMETER);
    // UTF-8 itself has no default character to put in.
    if (page == CP_UTF8 && (defaultChar || usedDefault))
        return Fail(ERROR_INVALID_PARAMETER);
    if (flags & ~(DWORD)(WC_ERR_INVALID_CHARS | WC_NO_BEST_FIT_CHARS))
        return Fail(ERROR_INVALID_FLAGS);
    const Cp932Tables *cp932 = nullptr;
    if (!PageTables(page, &cp932))
        return Fail(ERROR_INVALID_PARAMETER);
    size_t total = (size_t)length;
    if (length == -1) {
        total = 0;
        while (text[total])
            total++;
        total++;
    }
    // The default character of code page 932: the caller's (one or two
    // bytes, as a lead byte makes it), else "?".
    uint8_t fallback[2] = {'?', 0};
    int fallbackLength = 1;
    if (cp932 && defaultChar && defaultChar[0]) {
        fallback[0] = (uint8_t)defaultChar[0];
        if (IsLead(fallback[0]) && defaultChar[1]) {
            fallback[1] = (uint8_t)defaultChar[1];
            fallbackLength = 2;
        }
    }
    if (usedDefault)
        *usedDefault = FALSE;
    int bytes = 0;
    uint8_t buffer[4];
    for (size_t at = 0; at < total;) {
        char32_t code = text[at];
        size_t used = 1;
        bool invalid = false;
        if (code >= 0xD800 && code <= 0xDBFF && at + 1 < total && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[at + 1] - 0xDC00);
            used = 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            invalid = true;  // half of a pair
        }
        int n;
        const uint8_t *put = buffer;
        if (cp932) {
            const uint16_t e = !invalid && code < 0x10000 ? cp932->Encode[code] : 0;
            if (code == 0) {
                buffer[0] = 0, n = 1;
            } else if (e) {
                n = e > 0xFF ? 2 : 1;
                if (n == 2)
                    buffer[0] = (uint8_t)(e >> 8), buffer[1] = (uint8_t)e;
                else
                    buffer[0] = (uint8_t)e;
            } else {
                if (invalid && (flags & WC_ERR_INVALID_CHARS))
                    return Fail(ERROR_NO_UNICODE_TRANSLATION);
                put = fallback, n = fallbackLength;
                if (usedDefault)
                    *usedDefault = TRUE;
            }
        } else {
            if (invalid) {
                if (flags & WC_ERR_INVALID_CHARS)
                    return Fail(ERROR_NO_UNICODE_TRANSLATION);
                code = REPLACEMENT;
            }
            if (code < 0x80) {
                buffer[0] = (uint8_t)code, n = 1;
            } else if (code < 0x800) {
                buffer[0] = (uint8_t)(0xC0 | code >> 6), buffer[1] = (uint8_t)(0x80 | (code & 0x3F)), n = 2;
            } else if (code < 0x10000) {
                buffer[0] = (uint8_t)(0xE0 | code >> 12), buffer[1] = (uint8_t)(0x80 | ((code >> 6) & 0x3F));
                buffer[2] = (uint8_t)(0x80 | (code & 0x3F)), n = 3;
            } else {
                buffer[0] = (uint8_t)(0xF0 | code >> 18), buffer[1] = (uint8_t)(0x80 | ((code >> 12) & 0x3F));
                buffer[2] = (uint8_t)(0x80 | ((code >> 6) & 0x3F)), buffer[3] = (uint8_t)(0x80 | (code & 0x3F));
                n = 4;
            }
        }
        if (size > 0) {
            if (bytes + n > size)
                return Fail(ERROR_INSUFFICIENT_BUFFER);
            memcpy(out + bytes, put, (size_t)n);
        }
        bytes += n;
        at += used;
    }
    return bytes;
}

UINT HostLeadBytePage;

BOOL IsDBCSLeadByte(BYTE byte) { return HostLeadBytePage == 932 && IsLead(byte); }
