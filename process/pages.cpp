// Pages are dump files named page-001.dump, ... and a line each in "index":
// "page-001.dump NAME".
#include "process/pages.h"

#include <cstdlib>
#include <cstring>

#include "os/cold_storage.h"
#include "os/os.h"
#include "process/chain.h"
#include "screen/dump_writer.h"
#include "terminal/recorder.h"
#include "text/bounded_string.h"

namespace pages {
namespace {

BoundedString<64> g_name;
VELTRAX_COLD_STORAGE char g_dump[screen::kDumpSize];
VELTRAX_COLD_STORAGE char g_path[4096 + 32];

// FOLDER/NAME of the pages' folder, or null when no pages are made.
const char* PathOf(std::string_view name) {
  const char* folder = getenv("VELTRAX_PAGES");
  if (folder == nullptr || *folder == '\0') return nullptr;
  size_t length = std::strlen(folder);
  if (length + 1 + name.size() + 1 > sizeof g_path) return nullptr;
  std::memcpy(g_path, folder, length);
  g_path[length++] = '/';
  std::memcpy(g_path + length, name.data(), name.size());
  g_path[length + name.size()] = '\0';
  return g_path;
}

void WritePage(uint16_t number) {
  char name[24] = "page-";
  size_t length = 5;
  char digits[12];
  size_t count = FormatDecimal(number, digits);
  for (size_t pad = count; pad < 3; ++pad) name[length++] = '0';
  std::memcpy(name + length, digits, count);
  length += count;
  std::memcpy(name + length, ".dump", 5);
  length += 5;
  std::string_view page(name, length);
  const char* folder = getenv("VELTRAX_PAGES");
  if (folder == nullptr || *folder == '\0') return;
  os::MakeFolder(folder);  // the chain's first page makes the folder when it is missing
  if (const char* path = PathOf(page)) {
    int fd = os::OpenFile(path, os::kWriteOnly | os::kCreate | os::kTruncate);
    if (fd < 0) return;
    os::WriteAll(fd, g_dump, static_cast<size_t>(screen::FormatScreenDump(chain::State().screen, g_dump)));
    os::Close(fd);
  }
  if (const char* path = PathOf("index")) {
    // The first page of a chain starts the index anew.
    unsigned flags = os::kWriteOnly | os::kCreate | os::kAppend;
    if (number == 1) flags |= os::kTruncate;
    int fd = os::OpenFile(path, flags);
    if (fd < 0) return;
    char line[24 + 64 + 2];
    std::memcpy(line, page.data(), page.size());
    line[page.size()] = ' ';
    std::memcpy(line + page.size() + 1, g_name.Data(), g_name.Size());
    size_t line_length = page.size() + 1 + g_name.Size();
    line[line_length++] = '\n';
    os::WriteAll(fd, line, line_length);  // one write: a line whole
    os::Close(fd);
  }
}

}  // namespace

void NameThisProgram(std::string_view name) { g_name = name; }

void BeginReaderWait(replay::Answer answer) {
  replay::ReaderWait(answer, chain::Level(), g_name);
  chain::ChainState& chain = chain::State().chain;
  uint16_t page = ++chain.pages;
  WritePage(page);
  recorder::BeginWait(chain::State().screen, page, g_name);
}

void EndReaderWait() { recorder::EndWait(); }

void Finish() {
  if (!chain::OwnsState()) return;
  WritePage(++chain::State().chain.pages);
}

}  // namespace pages
