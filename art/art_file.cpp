// The readers fed a file's art bytes: those before its SAUCE record.
#include "art/art_file.h"

#include "art/ansi_reader.h"
#include "art/binary_reader.h"
#include "text/bounded_string.h"

namespace art {
namespace {

// In any letter case.
bool EndsWith(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() && SameIgnoringCase(name.substr(name.size() - ending.size()), ending);
}

// What the record says the file is; kText when it names no art.
Format SauceFormat(const Sauce& sauce) {
  if (!sauce.present) return Format::kText;
  if (sauce.data_type == static_cast<uint8_t>(DataType::kCharacter) &&
      (sauce.file_type == kAnsiFileType || sauce.file_type == kAnsimationFileType)) {
    return Format::kAnsi;
  }
  if (sauce.data_type == static_cast<uint8_t>(DataType::kBinaryText)) return Format::kBin;
  if (sauce.data_type == static_cast<uint8_t>(DataType::kXBin)) return Format::kXBin;
  return Format::kText;
}

Format NameFormat(std::string_view name) {
  if (EndsWith(name, ".ANS")) return Format::kAnsi;
  if (EndsWith(name, ".BIN")) return Format::kBin;
  if (EndsWith(name, ".XB")) return Format::kXBin;
  return Format::kText;
}

std::string Number(uint64_t value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

void NoteWidth(Art& art, int width) {
  if (art.canvas.CutRight()) {
    art.notices.push_back(Number(static_cast<uint64_t>(width)) + " columns wide: the first 80 are shown");
  }
}

void ReadAnsi(Art& art, std::span<const uint8_t> bytes) {
  // SAUCE's width, where it gives one, is where the text wraps.
  int width = kShownColumns;
  if (art.sauce.present && art.sauce.data_type == static_cast<uint8_t>(DataType::kCharacter) && art.sauce.info[0] > 0) {
    width = art.sauce.info[0];
  }
  art.canvas = Canvas(width);
  AnsiReader reader(art.canvas);
  bool ended = false;
  for (uint8_t byte : bytes) {
    if (!reader.Feed(byte)) {
      ended = true;
      break;
    }
  }
  if (!ended && reader.FinishInsideSequence()) {
    art.notices.push_back("it ends inside an escape sequence, which is not shown");
  }
  art.ice = (art.sauce.present && art.sauce.Ice()) || reader.AskedForIce();
  NoteWidth(art, width);
}

void ReadBin(Art& art, std::span<const uint8_t> bytes) {
  // 160 bytes a row, or the width SAUCE gives: half its file type.
  int width = kShownColumns;
  if (art.sauce.present && art.sauce.data_type == static_cast<uint8_t>(DataType::kBinaryText) &&
      art.sauce.file_type > 0) {
    width = art.sauce.file_type * 2;
  }
  art.canvas = Canvas(width);
  BinReader reader(art.canvas);
  for (uint8_t byte : bytes) reader.Feed(byte);
  if (reader.HalfCell()) art.notices.push_back("its last byte, a character without its attribute, is not shown");
  art.ice = art.sauce.present && art.sauce.Ice();
  NoteWidth(art, width);
}

void ReadXBin(Art& art, std::span<const uint8_t> bytes) {
  XBinReader reader(art.canvas);
  for (uint8_t byte : bytes) {
    if (!reader.Feed(byte)) break;
  }
  if (!reader.Refusal().empty()) {
    art.refusal = reader.Refusal();
    return;
  }
  if (!reader.HeaderRead()) {
    art.refusal = "not an XBin: the file ends before its header's 11 bytes";
    return;
  }
  const XBinHeader& header = reader.Header();
  if (header.flags & kXBinPaletteFlag) art.notices.push_back("its own palette is not shown: the VGA colours are");
  if (header.flags & kXBinFontFlag) {
    std::string font = "its own font (" + std::to_string(header.FontLines()) + " lines, " +
                       (header.flags & kXBin512Flag ? "512" : "256") + " characters) is not shown: the VGA font is";
    art.notices.push_back(font);
  }
  if (!reader.Whole() && !art.canvas.CutBelow()) {
    art.notices.push_back("its header promises " + Number(header.height) + " rows of " + Number(header.width) +
                          " columns, the file holds " + Number(static_cast<uint64_t>(reader.RowsRead())) +
                          " of them whole: the rest is blank");
  }
  art.ice = (header.flags & kXBinNonBlinkFlag) != 0;
  NoteWidth(art, header.width);
}

}  // namespace

Format ChooseFormat(std::string_view name, std::span<const uint8_t> file, const Sauce& sauce, Reading reading) {
  if (reading == Reading::kText) return Format::kText;
  Format said = SauceFormat(sauce);
  if (said == Format::kText) said = NameFormat(name);
  if (said != Format::kText || reading == Reading::kAsItSays) return said;
  bool xbin = file.size() >= kXBinId.size() &&
              std::string_view(reinterpret_cast<const char*>(file.data()), kXBinId.size()) == kXBinId;
  return xbin ? Format::kXBin : Format::kAnsi;
}

Art ReadArt(std::span<const uint8_t> file, Format format) {
  Art art;
  art.format = format;
  art.sauce = ReadSauce(file);
  size_t end = art.sauce.art_end;
  // A .BIN's last attribute may be a Ctrl-Z: it is one when the cells come out whole with it.
  if (format == Format::kBin && art.sauce.eof_before && end % 2 == 1) ++end;
  if (format == Format::kBin && !art.sauce.present && end % 2 == 1 && end > 0 && file[end - 1] == kEndOfFile) --end;
  // A record in the middle is the art's own: its text, which a PC showed, or its cells.
  std::span<const uint8_t> bytes = file.first(end);
  switch (format) {
    case Format::kAnsi:
    case Format::kText:
      ReadAnsi(art, bytes);
      break;
    case Format::kBin:
      ReadBin(art, bytes);
      break;
    case Format::kXBin:
      ReadXBin(art, bytes);
      break;
  }
  if (art.canvas.CutBelow()) {
    art.notices.push_back("it runs past " + Number(kMostRows) + " rows: the rows after them are not shown");
  }
  return art;
}

std::string Description(const Art& art) {
  std::string line = art.format == Format::kBin ? ".BIN" : art.format == Format::kXBin ? "XBin" : "ANSI art";
  line += ", " + std::to_string(art.canvas.Width()) + " x " + std::to_string(art.canvas.Height());
  line += art.ice ? ", iCE colours" : "";
  if (!art.sauce.title.empty()) line += ", \"" + art.sauce.title + "\"";
  if (!art.sauce.author.empty()) line += " by " + art.sauce.author;
  if (!art.sauce.group.empty()) line += " of " + art.sauce.group;
  return line;
}

}  // namespace art
