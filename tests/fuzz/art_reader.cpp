// Fuzz target: the readers of drawn screens on any bytes, as ANSI art, .BIN
// and XBin: nothing read past what is there, no row past the last kept, and
// the first page of what was read written out as art and read back the same,
// cell for cell (ANSI art's blanks for the characters it cannot hold).
#include <cstdint>
#include <cstdlib>
#include <span>

#include "art/art_file.h"
#include "art/art_writer.h"

namespace {

void Check(bool condition) {
  if (!condition) abort();
}

void RoundTrip(const art::Canvas& canvas, bool ice) {
  art::Page page;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) page.cells[row][column] = canvas.At(row, column);
  }
  page.ice = ice;
  for (bool bin : {false, true}) {
    art::Written written = bin ? art::WriteBin(page, "t", "20270103") : art::WriteAnsi(page, "t", "20270103");
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(written.bytes.data()), written.bytes.size());
    art::Art read = art::ReadArt(bytes, bin ? art::Format::kBin : art::Format::kAnsi);
    Check(read.ice == ice);
    Check(read.canvas.Height() == 25);
    for (int row = 0; row < 25; ++row) {
      for (int column = 0; column < 80; ++column) {
        screen::Cell want = page.cells[row][column];
        if (!bin && art::AnsiCannotShow(want.character)) want.character = ' ';
        screen::Cell got = read.canvas.At(row, column);
        Check(got.character == want.character && got.attribute == want.attribute);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> file(data, size);
  for (art::Format format : {art::Format::kAnsi, art::Format::kBin, art::Format::kXBin}) {
    art::Art art = art::ReadArt(file, format);
    Check(art.canvas.Height() <= art::kMostRows);
    Check(art.notices.size() <= 8);
    if (!art.refusal.empty()) {
      Check(format == art::Format::kXBin && art.canvas.Height() == 0);
      continue;
    }
    RoundTrip(art.canvas, art.ice);
  }
  return 0;
}
