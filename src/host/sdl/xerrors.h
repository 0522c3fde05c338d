// The X errors the program lives through (SDL on an X server).
#pragma once

// Called once SDL's video runs; nothing without an X server.
void SdlKeepXErrorsFromEnding();
