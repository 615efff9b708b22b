// Drawn screens' bytes as the tests write them by hand: escape sequences,
// the SAUCE record and the XBin header, each as its document lays it out.
#pragma once

#include <cstdint>
#include <string>

namespace vxtest {

// A control sequence: CSI, then its parameters and final byte.
inline std::string Csi(const std::string& sequence) { return "\x1b[" + sequence; }

// The fields of a SAUCE record, each with a default so that a caller names
// only those it sets; texts are padded with blanks.
struct SauceRecord {
  std::string title = "";
  std::string author = "";
  std::string group = "";
  std::string date = "";   // CCYYMMDD
  uint32_t file_size = 0;
  int data_type = 1;       // 1 characters, 5 binary text, 6 XBin
  int file_type = 1;       // of characters, 1 ANSI art; of binary text, half the width
  int width = 80;          // TInfo1
  int height = 0;          // TInfo2
  int comments = 0;        // lines of the comment block before the record
  int flags = 0;           // bit 0: iCE colours
};

// The record's 128 bytes, the font "IBM VGA"; the Ctrl-Z before it is the caller's.
inline std::string Sauce(const SauceRecord& fields) {
  std::string record = "SAUCE00";
  auto text = [&](const std::string& value, size_t size) { record += (value + std::string(size, ' ')).substr(0, size); };
  auto number = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) record += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  text(fields.title, 35);
  text(fields.author, 20);
  text(fields.group, 20);
  text(fields.date, 8);
  number(fields.file_size, 4);
  number(static_cast<uint32_t>(fields.data_type), 1);
  number(static_cast<uint32_t>(fields.file_type), 1);
  number(static_cast<uint32_t>(fields.width), 2);
  number(static_cast<uint32_t>(fields.height), 2);
  number(0, 4);  // TInfo3 and TInfo4
  number(static_cast<uint32_t>(fields.comments), 1);
  number(static_cast<uint32_t>(fields.flags), 1);
  return record + "IBM VGA" + std::string(15, '\0');
}

// An XBin's 11-byte header: its width and height in cells, its font's
// height, its flags (1 palette, 2 font, 4 compressed, 8 iCE colours, 16 512 characters).
inline std::string XBinHeader(int width, int height, int font_height, int flags) {
  std::string header = "XBIN\x1a";
  for (int value : {width & 0xFF, width >> 8, height & 0xFF, height >> 8, font_height, flags}) {
    header += static_cast<char>(value);
  }
  return header;
}

}  // namespace vxtest
