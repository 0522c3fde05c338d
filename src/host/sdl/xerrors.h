// The X server's part of the program (SDL on an X server): the errors it
// lives through, and windows shown without the keyboard.
#pragma once

#include <SDL.h>

// Called before SDL's video starts: SDL's own handler, which it puts back
// when it stops, then hands the errors on to this one.
void SdlKeepXErrorsFromEnding();

// Shows or hides a window (a popup of the menus) without giving it the
// keyboard: with no window manager SDL gives the focus to every window it
// shows, and the focus going and coming back makes SDL let go of every key
// held and press them again. SDL hears of it from the server. False where
// SDL is not on X (the caller shows or hides it).
bool SdlShowWithoutFocus(SDL_Window *window, bool shown);
