// Brings the real terminal up to date with the video buffer, by difference.
#pragma once

namespace renderer {

// Reads the colour setting; called once at start-up.
void Setup();

// Sends what changed since the last frame. False when the terminal cannot be
// written; from then on nothing more is sent.
bool Render();

// Renders when a frame is due during long output (about 30 a second).
bool RenderIfDue();

// A program that drew on the terminal itself ran: what the terminal shows is
// no longer known, and cells are drawn again only when written.
void ForgetTerminal();

// Renders the last frame and leaves the terminal as a shell expects it, its
// cursor where the window cursor is.
void Finish();

}  // namespace renderer
