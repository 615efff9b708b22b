// Filling the live page's template: the title, the show as JSON in a data
// element, the host script inlined.
#include "web/live/live_page.h"

#include <cstdint>
#include <cstdio>

#include "screen/colours.h"
#include "web/page.h"

namespace web::live {

extern const char kLiveTemplate[];
extern const char kLiveHost[];
extern const char kJspiModule[];
extern const char kAsyncifyModule[];
extern const char kDrawingModule[];

namespace {

std::string JsonName(std::string_view bytes) { return ScriptJsonString(OneCharacterAByte(bytes)); }

}  // namespace

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
    out += kDigits[group >> 18 & 63];
    out += kDigits[group >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[group >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return out;
}

std::string OneCharacterAByte(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | byte >> 6);
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::string ShowId(const LiveShow& show) {
  // FNV-1a over every word and file, each ended so that no two shows run together.
  uint64_t hash = 0xcbf29ce484222325ull;
  auto add = [&hash](std::string_view bytes) {
    for (char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
    hash = (hash ^ 0xFF) * 0x100000001b3ull;
  };
  for (const std::string& word : show.arguments) add(word);
  for (const PackedFile& file : show.folder->files) {
    add(file.name);
    add(file.bytes);
  }
  char id[17];
  std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(hash));
  return id;
}

std::string MakeLivePage(const LiveShow& show) {
  std::string json = "{\"id\":\"" + ShowId(show) + "\",\"arguments\":[";
  for (size_t i = 0; i < show.arguments.size(); ++i) json += (i > 0 ? "," : "") + JsonName(show.arguments[i]);
  json += "],\"font\":\"";
  json += Base64(std::string_view(reinterpret_cast<const char*>(show.font->rows), sizeof show.font->rows));
  json += "\",\"palette\":[";
  for (const screen::Rgb& colour : screen::kVgaPalette) {
    json += &colour == screen::kVgaPalette ? "[" : ",[";
    json += std::to_string(colour.red) + "," + std::to_string(colour.green) + "," + std::to_string(colour.blue) + "]";
  }
  json += "],\"folders\":[";
  for (size_t i = 0; i < show.folder->folders.size(); ++i) {
    json += (i > 0 ? "," : "") + JsonName(show.folder->folders[i]);
  }
  json += "],\"files\":{";
  for (size_t i = 0; i < show.folder->files.size(); ++i) {
    const PackedFile& file = show.folder->files[i];
    json += (i > 0 ? "," : "") + JsonName(file.name) + ":\"" + Base64(file.bytes) + "\"";
  }
  json += "},\"jspi\":\"";
  json += kJspiModule;
  json += "\",\"asyncify\":\"";
  json += kAsyncifyModule;
  json += "\",\"drawing\":\"";
  json += kDrawingModule;
  json += "\"}";

  const TemplateField kFields[] = {
      {"TITLE", HtmlText(show.title)}, {"MODE", show.embed ? "embed" : "page"}, {"SHOW", json},
      {"HOST", InlineScript(kLiveHost)}};
  return FillTemplate(kLiveTemplate, kFields);
}

}  // namespace web::live
