// Reading a recording: an asciicast version 2 file, a header line and then one
// event a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace web {

// The latest time an event may have, in seconds: more than 31 years, far
// beyond any run and far within what the page's whole seconds hold.
constexpr double kLatestEventTime = 1e9;

struct Marker {
  double time = 0;    // seconds from the start, as recorded
  std::string label;  // UTF-8, as recorded; may be empty
  int line = 0;       // where it stands in the file, for messages
};

struct Cast {
  int width = 0;
  int height = 0;
  std::string title;  // UTF-8; empty when the header has none
  bool has_theme = false;
  std::vector<Marker> markers;
  long output_events = 0;
  double duration = 0;  // the time of the last event
  // Output recorded at the very time of a marker, after it: seeking to that
  // marker shows it too, so the recorder should have moved the clock on.
  std::vector<int> late_output_lines;
};

struct CastError {
  int line = 0;  // 0 when the fault is the file as a whole
  std::string reason;
};

// Reads `text`; false with `error` set when it is no asciicast version 2
// recording the player can play.
bool ReadCast(std::string_view text, Cast& cast, CastError& error);

}  // namespace web
