// The log of a watched run: keys logged as they are taken, waits marked, and
// the replay that a restarted run is fed from it.
#include "terminal/replay.h"

#include <cstdlib>
#include <cstring>

#include "os/os.h"
#include "text/bounded_string.h"

namespace replay {
namespace {

Log* g_log = nullptr;

uint32_t Place(int level, std::string_view name) {
  uint32_t hash = 2166136261u;  // FNV-1a
  auto mix = [&hash](uint8_t byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (char byte : name) mix(static_cast<uint8_t>(UpperCaseLetter(static_cast<uint8_t>(byte))));
  for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(static_cast<uint32_t>(level) >> shift));
  return hash;
}

bool SameWait(const Mark& a, const Mark& b) { return a.keys == b.keys && a.place == b.place && a.answer == b.answer; }

// The replay ends here: the keys not fed are not the reader's any more.
void Stop(Log& log) {
  log.holding = 0;
  log.replay_end = log.position;
  log.length = log.position;
}

uint32_t AtMost(uint32_t value, uint32_t limit) { return value < limit ? value : limit; }

void StartAgain(Log& log) {
  log.replay_end = log.length;
  log.position = 0;
  log.marks = 0;
  log.full = 0;
  log.holding = log.previous_marks > 0;
}

}  // namespace

void Attach() {
  int fd = ParseSettingNumber(getenv(kDescriptorSetting));
  if (fd < 0) return;
  auto* log = static_cast<Log*>(os::MapShared(fd, sizeof(Log)));
  if (log == nullptr) return;
  if (log->magic != kLogMagic || log->layout_size != sizeof(Log)) {
    os::Unmap(log, sizeof(Log));
    return;
  }
  MakeSound(*log);
  g_log = log;
}

bool Attached() { return g_log != nullptr; }

bool NextByte(uint8_t* byte, bool* then_time_out) {
  if (g_log == nullptr) return false;
  Log& log = *g_log;
  // Every count is read within its bounds: a program of the run may have
  // written anything into the log while this level waited for it.
  if (log.position < log.replay_end && log.position < kKeyCapacity) {
    uint32_t at = log.position++;
    *byte = log.keys[at];
    *then_time_out = (log.timed_out[at / 8] >> (at % 8)) & 1;
    return true;
  }
  // The keys ran out before the reader's wait: the run goes on as typed, shown.
  log.holding = 0;
  return false;
}

void Typed(uint8_t byte) {
  if (g_log == nullptr || g_log->full) return;
  Log& log = *g_log;
  if (log.position < log.replay_end) Stop(log);  // typed while the run was brought back: the reader goes on from here
  if (log.position >= kKeyCapacity) {
    log.full = 1;
    return;
  }
  uint32_t at = log.position++;
  log.keys[at] = byte;
  log.timed_out[at / 8] = static_cast<uint8_t>(log.timed_out[at / 8] & ~(1u << (at % 8)));
  log.length = log.position;
}

void TimedOut() {
  if (g_log == nullptr || g_log->full || g_log->position == 0 || g_log->position > kKeyCapacity) return;
  uint32_t at = g_log->position - 1;
  g_log->timed_out[at / 8] = static_cast<uint8_t>(g_log->timed_out[at / 8] | (1u << (at % 8)));
}

void ReaderWait(Answer answer, int level, std::string_view name) {
  if (g_log == nullptr) return;
  Log& log = *g_log;
  Mark mark = {log.position, Place(level, name), static_cast<uint8_t>(answer)};
  uint32_t index = log.marks;
  if (log.holding) {
    uint32_t previous = AtMost(log.previous_marks, kMarkCapacity);
    if (index >= previous || !SameWait(log.previous[index], mark)) {
      Stop(log);
    } else if (index + 1 == previous) {
      log.holding = 0;  // the reader's wait: shown from here, what was typed into it still fed
    }
  } else if (log.position < log.replay_end) {
    Stop(log);  // keys typed into the reader's wait that now took them whole
  }
  if (log.full) return;
  if (index >= kMarkCapacity) {
    log.full = 1;
    return;
  }
  log.current[index] = mark;
  log.marks = index + 1;
}

bool Holding() { return g_log != nullptr && g_log->holding != 0; }

void Wrote(uint64_t device, uint64_t inode) {
  if (g_log == nullptr || RunWrote(*g_log, device, inode)) return;
  Log& log = *g_log;
  uint32_t count = log.written;
  if (count >= kWrittenCapacity) return;
  log.written_files[count] = FileId{device, inode};
  // The watcher reads the list while the run goes on: the file first, then the count.
  __atomic_store_n(&log.written, count + 1, __ATOMIC_RELEASE);
}

Log* Create(int* fd) {
  auto* log = static_cast<Log*>(os::CreateShared("veltrax-watch", sizeof(Log), fd));
  if (log != nullptr) Initialise(*log);
  return log;
}

void Use(Log* log) { g_log = log; }

void Initialise(Log& log) {
  // Only the counts: the arrays of fresh shared memory are zero already, and
  // pages never written cost the chain nothing.
  std::memset(&log, 0, offsetof(Log, timed_out));
  log.magic = kLogMagic;
  log.layout_size = sizeof(Log);
}

void MakeSound(Log& log) {
  log.length = AtMost(log.length, kKeyCapacity);
  log.replay_end = AtMost(log.replay_end, log.length);
  log.position = AtMost(log.position, kKeyCapacity);
  log.marks = AtMost(log.marks, kMarkCapacity);
  log.previous_marks = AtMost(log.previous_marks, kMarkCapacity);
  log.written = AtMost(log.written, kWrittenCapacity);
  log.holding = log.holding != 0;
  log.full = log.full != 0;
}

void ReplayAll(Log& log) {
  MakeSound(log);
  if (!log.holding) {
    // The run reached the reader: its waits are those the keys answer now.
    std::memcpy(log.previous, log.current, log.marks * sizeof(Mark));
    log.previous_marks = log.marks;
    // A log that filled up is replayed up to the last wait it holds.
    if (log.full) log.length = log.marks > 0 ? AtMost(log.current[log.marks - 1].keys, log.length) : 0;
  }
  StartAgain(log);
}

void ReplayToLastWait(Log& log) {
  MakeSound(log);
  uint32_t reached = log.marks;
  std::memcpy(log.previous, log.current, reached * sizeof(Mark));
  log.previous_marks = reached;
  log.length = reached > 0 ? AtMost(log.current[reached - 1].keys, log.length) : 0;
  StartAgain(log);
}

bool RunWrote(const Log& log, uint64_t device, uint64_t inode) {
  uint32_t count = AtMost(__atomic_load_n(&log.written, __ATOMIC_ACQUIRE), kWrittenCapacity);
  for (uint32_t i = 0; i < count; ++i) {
    if (log.written_files[i].device == device && log.written_files[i].inode == inode) return true;
  }
  return false;
}

}  // namespace replay
