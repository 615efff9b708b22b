// Fuzz target: vxweb's recording reader and page. Whatever a recording holds,
// a page made from it has its three script elements whole, opens no comment,
// gives back the recording byte for byte and shows each chapter's time as
// minutes and seconds.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "web/cast.h"
#include "web/page.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Each chapter's time, as its button's title: MINUTES:SECONDS.
bool ChapterTimesRead(const std::string& page) {
  const std::string before = "\" title=\"";
  for (size_t at = page.find("data-marker=\""); at != std::string::npos; at = page.find("data-marker=\"", at + 1)) {
    size_t start = page.find(before, at);
    if (start == std::string::npos) return false;
    start += before.size();
    size_t colon = start;
    while (colon < page.size() && page[colon] >= '0' && page[colon] <= '9') ++colon;
    if (colon == start || page.compare(colon, 1, ":") != 0 || colon + 3 >= page.size()) return false;
    if (page[colon + 1] < '0' || page[colon + 1] > '5' || page[colon + 2] < '0' || page[colon + 2] > '9') return false;
    if (page[colon + 3] != '"') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string recording(reinterpret_cast<const char*>(data), size);
  web::Cast cast;
  web::CastError error;
  if (!web::ReadCast(recording, cast, error)) {
    Check(!error.reason.empty());
    return 0;
  }
  Check(cast.width >= 1 && cast.height >= 1);
  web::PlayerBundle player{"var AsciinemaPlayer = '</script><!--';", "/* </style> */ .a { content: '</style>' }"};
  std::string page = web::MakePage(cast, recording, player, "fuzz");
  Check(Count(page, "<script") == 3);
  Check(Count(page, "</script") == 3);
  Check(Count(page, "</style") == 2);
  Check(page.find("<!--") == std::string::npos);
  const std::string open = "<script type=\"application/json\" id=\"vx-recording\">";
  size_t start = page.find(open) + open.size();
  std::string literal = page.substr(start, page.find("</script>", start) - start);
  nlohmann::json read_back = nlohmann::json::parse(literal, nullptr, false);
  Check(read_back.is_string() && read_back.get<std::string>() == recording);
  Check(Count(page, "<li>") == cast.markers.size());
  Check(ChapterTimesRead(page));
  return 0;
}
