// The asciicast version 2 reader: the header object, then event arrays
// [time, code, data], each line parsed as JSON on its own.
#include "web/cast.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace web {
namespace {

using Json = nlohmann::json;

constexpr int kMaximumSize = 10000;  // columns or rows: far beyond any terminal

// The library's message without its "[json.exception...] " prefix. A number
// too large for a double is its out_of_range, not a parse_error.
std::string ParseFailure(const Json::exception& failure) {
  std::string_view what = failure.what();
  size_t end = what.find("] ");
  if (end != std::string_view::npos) what.remove_prefix(end + 2);
  return std::string(what);
}

bool Fail(CastError& error, int line, std::string reason) {
  error.line = line;
  error.reason = std::move(reason);
  return false;
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

// A whole file that is one JSON object: the first version of the format.
bool IsFirstVersion(std::string_view text) {
  Json whole = Json::parse(text, nullptr, false);
  if (whole.is_discarded() || !whole.is_object()) return false;
  auto version = whole.find("version");
  return version != whole.end() && *version == 1;
}

bool ReadSize(const Json& header, const char* name, int& size, CastError& error) {
  auto field = header.find(name);
  if (field == header.end()) return Fail(error, 1, std::string("the header has no \"") + name + "\"");
  if (!field->is_number_integer() || *field < 1 || *field > kMaximumSize) {
    return Fail(error, 1, std::string("the header's \"") + name + "\" is not a size from 1 to 10000");
  }
  size = field->get<int>();
  return true;
}

bool ReadHeader(std::string_view line, std::string_view text, Cast& cast, CastError& error) {
  Json header;
  try {
    header = Json::parse(line);
  } catch (const Json::exception&) {
    if (IsFirstVersion(text)) return Fail(error, 0, "an asciicast version 1 recording; vxweb reads version 2");
    return Fail(error, 1, "not an asciicast recording: the first line is no JSON header");
  }
  if (!header.is_object()) return Fail(error, 1, "not an asciicast recording: the first line is no JSON object");
  auto version = header.find("version");
  if (version == header.end()) return Fail(error, 1, "not an asciicast recording: the header has no \"version\"");
  if (*version != 2) {
    return Fail(error, 1, "asciicast version " + version->dump() + "; vxweb reads version 2");
  }
  if (!ReadSize(header, "width", cast.width, error) || !ReadSize(header, "height", cast.height, error)) return false;
  auto title = header.find("title");
  if (title != header.end() && !title->is_null()) {
    if (!title->is_string()) return Fail(error, 1, "the header's \"title\" is not a string");
    cast.title = title->get<std::string>();
  }
  auto theme = header.find("theme");
  if (theme != header.end() && !theme->is_null()) {
    if (!theme->is_object()) return Fail(error, 1, "the header's \"theme\" is not an object");
    cast.has_theme = true;
  }
  return true;
}

// The codes of the format's events: output, input, marker, resize.
bool IsEventCode(const std::string& code) { return code == "o" || code == "i" || code == "m" || code == "r"; }

}  // namespace

bool ReadCast(std::string_view text, Cast& cast, CastError& error) {
  cast = Cast{};
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  bool header_read = false;
  long events = 0;
  double last_time = 0;
  double marker_time = -1;  // of the last marker while no output followed it
  int line_number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    ++line_number;
    if (line.empty()) continue;
    // The JSON library takes a NUL for the end of its input and would pass
    // over the rest of the line unread.
    if (line.find('\0') != std::string_view::npos) return Fail(error, line_number, "a NUL byte, which JSON never holds");
    if (!header_read) {
      if (line_number != 1) return Fail(error, line_number, "not an asciicast recording: the header is not the first line");
      if (!ReadHeader(line, text, cast, error)) return false;
      header_read = true;
      continue;
    }
    Json event;
    try {
      event = Json::parse(line);
    } catch (const Json::exception& failure) {
      return Fail(error, line_number, "no JSON event: " + ParseFailure(failure));
    }
    if (!event.is_array() || event.size() != 3 || !event[0].is_number() || !event[1].is_string()) {
      return Fail(error, line_number, "no event: an event is [time, code, data]");
    }
    double time = event[0].get<double>();
    if (!std::isfinite(time) || time < 0) return Fail(error, line_number, "the time " + event[0].dump() + " is no time from 0 on");
    if (time > kLatestEventTime) {
      return Fail(error, line_number,
                  "the time " + event[0].dump() + " is beyond 1000000000 seconds (31 years), longer than any run");
    }
    if (time < last_time) {
      return Fail(error, line_number, "the time " + event[0].dump() + " is earlier than that of the event before it");
    }
    const std::string& code = event[1].get_ref<const std::string&>();
    if (!IsEventCode(code)) return Fail(error, line_number, "the event code " + event[1].dump() + " is none of o, i, m, r");
    if (!event[2].is_string()) return Fail(error, line_number, "the data of the event is not a string");
    if (code == "o") {
      ++cast.output_events;
      if (time == marker_time) cast.late_output_lines.push_back(line_number);
      marker_time = -1;
    } else if (code == "m") {
      cast.markers.push_back(Marker{time, event[2].get<std::string>(), line_number});
      marker_time = time;
    }
    last_time = time;
    ++events;
  }
  if (!header_read) return Fail(error, 0, "an empty file, not an asciicast recording");
  if (events == 0) return Fail(error, 0, "the recording holds no events");
  cast.duration = last_time;
  return true;
}

}  // namespace web
