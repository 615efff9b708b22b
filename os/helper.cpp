// The Linux calls that only a helper program makes: settling as the helper
// of the program that started it, a shared library loaded, the PC speaker
// sounded. They are an archive of their own, so that a program that makes
// none of them (each static program of the chain) links none of their code,
// nor the dynamic loader's that dlopen would pull in.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "os/os.h"

namespace os {

bool SettleAsHelper(Pid caller, int count) {
  constexpr int kFirstHandedOn = 3;
  for (int fd = kFirstHandedOn; fd < kFirstHandedOn + count; ++fd) {
    if (fcntl(fd, F_GETFD) < 0) return false;
  }
  // Asked before the parent is looked at, so that a caller killed in between
  // is seen either way.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != caller) return false;
  signal(SIGINT, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // A descriptor the caller kept open for the programs it starts is not the helper's to hold.
  unsigned first_closed = static_cast<unsigned>(kFirstHandedOn + count);
  if (close_range(first_closed, ~0U, 0) != 0) {
    for (int fd = static_cast<int>(first_closed); fd < 1024; ++fd) close(fd);
  }
  return true;
}

void* LoadLibrary(const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); }

void* FindSymbol(void* library, const char* symbol) { return dlsym(library, symbol); }

// The kernel's PC speaker is an input device that takes tones:
// /dev/input/by-path/...-event-spkr, the first of them this program may write.
int OpenSpeaker() {
  constexpr char kFolder[] = "/dev/input/by-path/";
  constexpr std::string_view kEnding = "-event-spkr";
  char path[300];
  bool found = false;
  ForEachName(kFolder, [&](std::string_view name) {
    if (name.size() <= kEnding.size() || !name.ends_with(kEnding)) return true;
    if (sizeof kFolder + name.size() > sizeof path) return true;
    std::memcpy(path, kFolder, sizeof kFolder - 1);
    std::memcpy(path + sizeof kFolder - 1, name.data(), name.size());
    path[sizeof kFolder - 1 + name.size()] = '\0';
    found = access(path, W_OK) == 0;
    return !found;
  });
  if (!found) {
    errno = ENOENT;
    return -1;
  }
  return open(path, O_WRONLY | O_CLOEXEC);
}

// A tone is an EV_SND / SND_TONE event with its frequency, silence the same with 0.
bool SoundSpeaker(int speaker_fd, uint16_t frequency) {
  struct input_event event;
  std::memset(&event, 0, sizeof event);
  event.type = EV_SND;
  event.code = SND_TONE;
  event.value = frequency;
  return WriteAll(speaker_fd, &event, sizeof event);
}

}  // namespace os
