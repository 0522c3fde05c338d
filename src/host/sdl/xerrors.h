// The X errors the program lives through (SDL on an X server).
#pragma once

// Called before SDL's video starts: SDL's own handler, which it puts back
// when it stops, then hands the errors on to this one.
void SdlKeepXErrorsFromEnding();
