/*
 * Formats printf-style trace text and hands it to the host's sink, if one is set.
 */
#include "diagnostics.h"

#include <cstdarg>
#include <cstdio>

DiagnosticSinkFunction DiagnosticSink;

void Diagnostic(const char *format, ...)
{
    if (!DiagnosticSink)
        return;
    // Longer text is cut to 255 characters; the sink must copy what it keeps.
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    DiagnosticSink(line);
}
