// The SAUCE record that art files carry in their last 128 bytes: what the
// art is, how wide, its title and author, the iCE flag and its font; read
// from a file's bytes and written after a drawn screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace art {

inline constexpr size_t kSauceSize = 128;
inline constexpr size_t kCommentLineSize = 64;  // each line of the block "COMNT" before the record
inline constexpr uint8_t kEndOfFile = 26;       // Ctrl-Z, written before the record

// The kinds of data SAUCE names.
enum class DataType : uint8_t { kNone = 0, kCharacter = 1, kBinaryText = 5, kXBin = 6 };
// The file types of character data that are art.
inline constexpr uint8_t kAnsiFileType = 1;
inline constexpr uint8_t kAnsimationFileType = 2;

// TFlags: bit 0 the non-blink mode (iCE colours), bits 1-2 the letter
// spacing, bits 3-4 the aspect ratio.
inline constexpr uint8_t kIceFlag = 0x01;
inline constexpr uint8_t kNinePixelFlag = 0x04;  // letter spacing 10: the VGA's 9-pixel cells

struct Sauce {
  bool present = false;
  std::string title;   // 35 characters at most, the blanks after it cut
  std::string author;  // 20
  std::string group;   // 20
  std::string date;    // CCYYMMDD
  uint32_t file_size = 0;
  uint8_t data_type = 0;
  uint8_t file_type = 0;
  uint16_t info[4] = {};  // TInfo1 to TInfo4: for character data the width and the number of lines
  uint8_t comment_lines = 0;
  uint8_t flags = 0;
  std::string font;    // TInfoS: the font's name, "IBM VGA"
  // Where the art's own bytes end: before the record, its comment block and
  // a Ctrl-Z right before them; the file's size when there is no record.
  size_t art_end = 0;
  bool eof_before = false;  // a Ctrl-Z stood right before the record or its comments

  bool Ice() const { return (flags & kIceFlag) != 0; }
};

// The record at the end of `file`, when it has one ("SAUCE00" 128 bytes from
// the end); a comment block that the record promises but the file does not
// hold is left alone.
Sauce ReadSauce(std::span<const uint8_t> file);

struct SauceFields {
  std::string title;
  std::string date;  // CCYYMMDD
  uint32_t file_size = 0;
  DataType data_type = DataType::kCharacter;
  uint8_t file_type = kAnsiFileType;
  uint16_t width = 0;   // TInfo1, for character data
  uint16_t height = 0;  // TInfo2
  uint8_t flags = 0;
  std::string font = "IBM VGA";
};

// The Ctrl-Z and the 128 bytes of the record that follow a drawn screen.
std::string FormatSauce(const SauceFields& fields);

}  // namespace art
