// The show as pages: at every wait for the reader, and at the end, the screen
// as a numbered screen dump in the folder VELTRAX_PAGES names, each page's
// script in its index; and the same waits as the recording's markers.
#pragma once

#include <string_view>

#include "terminal/replay.h"

namespace pages {

// The name a page of this program is told by (the script's, or the tool's).
void NameThisProgram(std::string_view name);

// The reader is waited for, to answer with a key or a line: a page, a
// marker, a mark in a watched run's log; the wait is left out of the
// recording's clock until EndReaderWait.
void BeginReaderWait(replay::Answer answer);
void EndReaderWait();

// The chain's first program ends: its last screen is the last page.
void Finish();

}  // namespace pages
