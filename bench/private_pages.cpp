// Prints where the private pages of a running process lie: each page mapped by
// this process alone (/proc/PID/pagemap), named by the part of its executable
// it holds (the relocated part that is then read-only, the data, or the
// section of variables the page begins in), or as heap, stack or other. One
// line: "RELRO 2, .data 3, .bss 1, heap 2, stack 3 = 11"; with --addresses,
// each page's address after its part. Run as root: the kernel tells whether a
// page is this process's alone only to a reader that may see its frames.
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kPage = 4096;
constexpr uint64_t kPresent = 1ULL << 63;
constexpr uint64_t kExclusive = 1ULL << 56;

struct Section {
  std::string name;
  uint64_t start;
  uint64_t end;
  bool variables;  // writable, and not all zeros in the file: data
};

struct Executable {
  std::vector<Section> sections;  // the allocated ones
  uint64_t end = 0;               // the end of the last of them
  uint64_t relro_start = 0;
  uint64_t relro_end = 0;
};

bool ReadAt(int fd, void* out, size_t length, uint64_t offset) {
  return pread(fd, out, length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length);
}

Executable ReadExecutable(const std::string& path) {
  Executable executable;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  Elf64_Ehdr header;
  if (fd < 0 || !ReadAt(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    if (fd >= 0) close(fd);
    return executable;
  }
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    if (ReadAt(fd, &segment, sizeof segment, header.e_phoff + static_cast<uint64_t>(i) * header.e_phentsize) &&
        segment.p_type == PT_GNU_RELRO) {
      executable.relro_start = segment.p_vaddr;
      executable.relro_end = segment.p_vaddr + segment.p_memsz;
    }
  }
  std::vector<Elf64_Shdr> headers(header.e_shnum);
  for (int i = 0; i < header.e_shnum; ++i) {
    ReadAt(fd, &headers[i], sizeof headers[i], header.e_shoff + static_cast<uint64_t>(i) * header.e_shentsize);
  }
  std::vector<char> names;
  if (header.e_shstrndx < headers.size()) {
    const Elf64_Shdr& table = headers[header.e_shstrndx];
    names.resize(table.sh_size + 1, '\0');
    ReadAt(fd, names.data(), table.sh_size, table.sh_offset);
  }
  for (const Elf64_Shdr& section : headers) {
    if ((section.sh_flags & SHF_ALLOC) == 0 || section.sh_size == 0 || section.sh_name >= names.size()) continue;
    bool data = (section.sh_flags & SHF_WRITE) != 0 && section.sh_type != SHT_NOBITS;
    executable.sections.push_back(
        {names.data() + section.sh_name, section.sh_addr, section.sh_addr + section.sh_size, data});
    if (section.sh_addr + section.sh_size > executable.end) executable.end = section.sh_addr + section.sh_size;
  }
  close(fd);
  return executable;
}

// The part of the executable a page holds: RELRO, the data, or the section of
// variables set to zero the page begins in (or the first one after its start).
std::string PartOf(const Executable& executable, uint64_t page) {
  if (page >= executable.relro_start && page < executable.relro_end) return "RELRO";
  const Section* next = nullptr;
  for (const Section& section : executable.sections) {
    if (section.end <= page) continue;
    if (next == nullptr || section.start < next->start) next = &section;
  }
  if (next == nullptr) return "other";
  return next->variables ? ".data" : next->name;
}

struct Tally {
  std::string part;
  std::vector<uint64_t> pages;
};

void Count(std::vector<Tally>& tallies, const std::string& part, uint64_t page) {
  for (Tally& tally : tallies) {
    if (tally.part == part) {
      tally.pages.push_back(page);
      return;
    }
  }
  tallies.push_back({part, {page}});
}

}  // namespace

int main(int argc, char** argv) {
  bool addresses = argc == 3 && std::strcmp(argv[1], "--addresses") == 0;
  if (argc != 2 && !addresses) {
    std::fprintf(stderr, "usage: vxbench_pages [--addresses] PID\n");
    return 2;
  }
  std::string proc = std::string("/proc/") + argv[argc - 1];
  char exe_path[4096];
  ssize_t length = readlink((proc + "/exe").c_str(), exe_path, sizeof exe_path - 1);
  if (length <= 0) {
    std::perror("vxbench_pages: the process's executable");
    return 1;
  }
  exe_path[length] = '\0';
  Executable executable = ReadExecutable(proc + "/exe");
  FILE* maps = std::fopen((proc + "/maps").c_str(), "r");
  int pagemap = open((proc + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC);
  if (maps == nullptr || pagemap < 0) {
    std::perror("vxbench_pages: the process's maps");
    return 1;
  }
  std::vector<Tally> tallies;
  char line[8192];
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    unsigned long start = 0;
    unsigned long end = 0;
    char path[4096] = "";
    if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %4095s", &start, &end, path) < 2) continue;
    std::string name = path;
    for (uint64_t page = start; page < end; page += kPage) {
      uint64_t entry = 0;
      if (!ReadAt(pagemap, &entry, sizeof entry, page / kPage * sizeof entry)) break;
      if ((entry & kPresent) == 0 || (entry & kExclusive) == 0) continue;
      // The variables set to zero follow the executable's last page unnamed.
      bool in_executable = name == exe_path || (name.empty() && page >= executable.relro_start && page < executable.end);
      if (in_executable) {
        Count(tallies, PartOf(executable, page), page);
      } else if (name == "[heap]" || name == "[stack]") {
        Count(tallies, name.substr(1, name.size() - 2), page);
      } else {
        Count(tallies, "other", page);
      }
    }
  }
  size_t total = 0;
  for (size_t i = 0; i < tallies.size(); ++i) {
    std::printf("%s%s %zu", i == 0 ? "" : ", ", tallies[i].part.c_str(), tallies[i].pages.size());
    if (addresses) {
      for (uint64_t page : tallies[i].pages) std::printf(" %#lx", static_cast<unsigned long>(page));
    }
    total += tallies[i].pages.size();
  }
  std::printf(" = %zu\n", total);
  return 0;
}
