// Traces for a developer's eyes only: unusual things a game does (a write to
// an unused register and the like), and the keys and clicks the desktop
// program hears with the messages its window takes. Off unless a host sets
// DiagnosticSink, so a player's run never prints them.
#pragma once

typedef void (*DiagnosticSinkFunction)(const char *line);
// Receives each trace line (no line end); null, the default, is off.
extern DiagnosticSinkFunction DiagnosticSink;

// Formats one trace line for the sink; nothing at all while it is off.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void Diagnostic(const char *format, ...);
