// Memory a program shares with the programs it starts: a memfd of one fixed
// size, sealed so that no program of them can shrink or grow it, kept open
// across exec so that its number can be handed on in the environment.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

namespace os {

inline constexpr int kSizeSeals = F_SEAL_SHRINK | F_SEAL_GROW;

// Only memory whose size is sealed is mapped: a shrunk mapping faults on the
// next access (SIGBUS).
inline bool SizeSealed(int fd) {
  int seals = fcntl(fd, F_GET_SEALS);
  if (seals < 0) return false;
  if ((seals & kSizeSeals) == kSizeSeals) return true;
  return fcntl(fd, F_ADD_SEALS, kSizeSeals) == 0;
}

// Maps the shared memory `fd` names when it is a sealed file of exactly
// `size` bytes; null otherwise.
inline void* MapShared(int fd, size_t size) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != static_cast<off_t>(size) ||
      !SizeSealed(fd)) {
    return nullptr;
  }
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

// New shared memory of `size` zero bytes, its size sealed for good; its
// descriptor in `*fd`. Null when there is none to be had.
inline void* CreateShared(const char* name, size_t size, int* fd) {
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

}  // namespace os
