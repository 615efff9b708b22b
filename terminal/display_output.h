// Where the terminal writer's frames go: to the terminal, drawn by the
// renderer (display_terminal.cpp), or to the page, which draws the screen
// itself (display_browser.cpp). display.cpp decides when a frame is due.
#pragma once

#include "screen/screen.h"
#include "terminal/render.h"

namespace display_output {

// Reads what the output's frames depend on (the colour setting); once.
void Setup();

// Shows `screen`, `shadow` being what is shown now; false when the output
// cannot be written.
bool Show(const screen::Screen& screen, terminal::Shadow& shadow);

// False once the output could not be written.
bool Working();

// The last frame, and the output left as a shell expects it.
void Finish(const screen::Screen& screen, terminal::Shadow& shadow);

}  // namespace display_output
