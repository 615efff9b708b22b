// vxbench_draw_art: draws the two arts of the art row into a folder, the same
// bytes every run: ART.ANS, 336 rows of ANSI art in dense colours with runs
// of blanks, rows that wrap and a SAUCE record; and ART.XB, an XBin of 1,264
// rows, its runs compressed.
#include <cstdio>
#include <string>

namespace {

bool Write(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

const char kShades[] = "\xb0\xb1\xb2\xdb\xdc\xdf\xdd\xde ";

std::string Ansi(int rows) {
  std::string art = "\x1b[0m";
  for (int row = 0; row < rows; ++row) {
    int column = 0;
    while (column < 80) {
      int run = 1 + (row * 7 + column * 3) % 9;
      if (column + run > 80) run = 80 - column;
      int kind = (row + column) % 11;
      if (kind == 0 && run > 3 && column + run < 80) {
        art += "\x1b[" + std::to_string(run) + "C";  // a run of blanks
      } else {
        int foreground = (row / 3 + column) % 8;
        int background = (row + column / 5) % 8;
        art += "\x1b[0;" + std::string(kind % 3 == 0 ? "1;" : "") + "3" + std::to_string(foreground) + ";4" +
               std::to_string(background) + "m";
        for (int i = 0; i < run; ++i) art += kShades[(row + column + i) % 9];
      }
      column += run;
    }
    // Most rows stop short of their last column; every fourth fills it and wraps.
    if (row % 4 != 0) {
      art.resize(art.size() - 1);
      art += "\r\n";
    }
  }
  std::string sauce = "SAUCE00" + std::string("Art row") + std::string(28, ' ') + std::string(40, ' ') + "20270103";
  sauce += std::string(4, '\0') + "\x01\x01" + std::string("\x50\x00", 2) + static_cast<char>(rows & 0xFF) +
           static_cast<char>(rows >> 8) + std::string(6, '\0') + "\x04" + "IBM VGA" + std::string(15, '\0');
  return art + "\x1a" + sauce;
}

std::string XBin(int rows) {
  std::string xbin = "XBIN\x1a";
  for (int value : {80, 0, rows & 0xFF, rows >> 8, 16, 0x04}) xbin += static_cast<char>(value);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < 80;) {
      int count = 1 + (row * 5 + column) % 12;
      if (column + count > 80) count = 80 - column;
      char character = kShades[(row + column) % 9];
      char attribute = static_cast<char>(((row / 4 + column) % 8) << 4 | ((row + column / 3) % 16));
      switch ((row + column) % 4) {
        case 0:  // cells as they are
          xbin += static_cast<char>(count - 1);
          for (int i = 0; i < count; ++i) {
            xbin += kShades[(row + column + i) % 9];
            xbin += static_cast<char>(attribute + i);
          }
          break;
        case 1:  // one character
          xbin += static_cast<char>(0x40 | (count - 1));
          xbin += character;
          for (int i = 0; i < count; ++i) xbin += static_cast<char>(attribute + i);
          break;
        case 2:  // one attribute
          xbin += static_cast<char>(0x80 | (count - 1));
          xbin += attribute;
          for (int i = 0; i < count; ++i) xbin += kShades[(row + i) % 9];
          break;
        default:  // both
          xbin += static_cast<char>(0xC0 | (count - 1));
          xbin += character;
          xbin += attribute;
          break;
      }
      column += count;
    }
  }
  return xbin;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vxbench_draw_art FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  if (!Write(folder + "/ART.ANS", Ansi(336)) || !Write(folder + "/ART.XB", XBin(1264))) {
    std::perror(folder.c_str());
    return 1;
  }
  return 0;
}
