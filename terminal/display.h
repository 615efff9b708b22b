// The terminal writer: brings the real terminal up to date with the screen,
// one frame at a time, through the renderer.
#pragma once

#include "screen/screen.h"
#include "terminal/render.h"

namespace display {

// Reads the colour setting; called once at start-up.
void Setup();

// The screen shown and the shadow of what the terminal shows; both may move
// (to shared memory), so they are named again after every move.
void Attach(const screen::Screen* screen, terminal::Shadow* shadow);

// Sends what changed since the last frame. False when the terminal cannot be
// written; from then on nothing more is sent.
bool Render();

// Renders when a frame is due during long output (about 30 a second).
bool RenderIfDue();

// False once the terminal could not be written.
bool Working();

// Everything is drawn again at the next frame (the terminal changed size, or
// a program that drew on it was killed in the middle of a frame).
void RequestRepaint();

// A program that drew on the terminal itself ran: what the terminal shows is
// no longer known.
void ForgetTerminal();

// What the terminal's cursor is known to be at, 0 when not known.
void SetTerminalCursor(int column, int row);

// Renders the last frame and leaves the terminal as a shell expects it, its
// cursor where the window cursor is.
void Finish();

// The terminal's state once a signal handler has restored it.
void AfterEmergencyRestore();

}  // namespace display
