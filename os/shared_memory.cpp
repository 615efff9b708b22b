// Shared memory on Linux: a memfd sealed against shrinking and growing, for
// the programs and for the fuzz targets, which share their chain's state too.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "os/os.h"

namespace os {
namespace {

constexpr int kSizeSeals = F_SEAL_SHRINK | F_SEAL_GROW;

// Only memory whose size is sealed is mapped: a shrunk mapping faults on the
// next access (SIGBUS).
bool SizeSealed(int fd) {
  int seals = fcntl(fd, F_GET_SEALS);
  if (seals < 0) return false;
  if ((seals & kSizeSeals) == kSizeSeals) return true;
  return fcntl(fd, F_ADD_SEALS, kSizeSeals) == 0;
}

}  // namespace

void* MapShared(int fd, size_t size) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != static_cast<off_t>(size) ||
      !SizeSealed(fd)) {
    return nullptr;
  }
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

void* CreateShared(const char* name, size_t size, int* fd) {
  *fd = memfd_create(name, MFD_ALLOW_SEALING);
  if (*fd < 0) return nullptr;
  if (ftruncate(*fd, static_cast<off_t>(size)) == 0 && fcntl(*fd, F_ADD_SEALS, kSizeSeals | F_SEAL_SEAL) == 0) {
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, *fd, 0);
    if (memory != MAP_FAILED) return memory;
  }
  close(*fd);
  *fd = -1;
  return nullptr;
}

void Unmap(void* memory, size_t size) { munmap(memory, size); }

// Only the whole pages inside `memory` go: the bytes around them may be another's.
void Discard(void* memory, size_t size) {
  long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  uintptr_t first = (reinterpret_cast<uintptr_t>(memory) + static_cast<uintptr_t>(page) - 1) & ~static_cast<uintptr_t>(page - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + size) & ~static_cast<uintptr_t>(page - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

}  // namespace os
