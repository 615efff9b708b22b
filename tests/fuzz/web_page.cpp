// Fuzz target: vxweb's recording reader and page. Whatever a recording holds,
// a page made from it has its three script elements whole, opens no comment,
// and gives back the recording byte for byte.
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
  return 0;
}
