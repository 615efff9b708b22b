// The keys of a watched run (veltrax --watch): what the reader typed and the
// waits for the reader it answered, in memory that the watching program and
// every level of its run share. A run started again after a save is fed the
// same keys, shown nothing and spared its pauses until it is back at the
// reader's wait, and fed no key where its waits are no longer those the keys
// answered.
#pragma once

#include <cstdint>
#include <string_view>

namespace replay {

inline constexpr uint32_t kKeyCapacity = 65536;
inline constexpr uint32_t kMarkCapacity = 4096;
inline constexpr uint32_t kWrittenCapacity = 256;

// What a wait for the reader takes: one key, or a line ended by Enter.
enum class Answer : uint8_t { kKey = 1, kLine = 2 };

// One wait for the reader.
struct Mark {
  uint32_t keys;   // keys of the log taken before the wait began
  uint32_t place;  // the level and the name of the script that waits, hashed
  uint8_t answer;  // an Answer
};

// A file the run wrote: its saving is the run's own, not the author's.
struct FileId {
  uint64_t device;
  uint64_t inode;
};

struct Log {
  uint32_t magic;
  uint32_t layout_size;
  uint32_t length;          // keys logged
  uint32_t replay_end;      // of them, those the run is fed before it reads the terminal
  uint32_t position;        // keys the run has taken so far, fed or typed
  uint32_t marks;           // waits for the reader of this run
  uint32_t previous_marks;  // waits of the run the replay follows; the last is the reader's
  uint32_t written;         // files the run wrote
  uint8_t holding;          // not back at the reader's wait yet: nothing shown, no pause
  uint8_t full;             // a key or a wait did not fit: nothing more is logged
  uint8_t timed_out[kKeyCapacity / 8];  // a lone Esc's time-out came after this key
  FileId written_files[kWrittenCapacity];
  Mark previous[kMarkCapacity];
  Mark current[kMarkCapacity];
  uint8_t keys[kKeyCapacity];
};

inline constexpr uint32_t kLogMagic = 0x56785257u;  // "WRxV"

// The setting that hands the log's descriptor to the run and its levels.
inline constexpr char kDescriptorSetting[] = "VELTRAX_WATCH_FD";

// --- the levels of a watched run ---------------------------------------------

// Maps the log VELTRAX_WATCH_FD names, when it names a sound one; a run
// that is not watched has none, and every call below does nothing.
void Attach();

// True in every level of a watched run.
bool Attached();

// The next key of the replay, and whether the Esc time-out followed it when
// it was typed; false once there is none, and from then on the run is shown.
bool NextByte(uint8_t* byte, bool* then_time_out);
// A key the reader typed.
void Typed(uint8_t byte);
// The Esc time-out passed after the last key typed.
void TimedOut();
// A wait for the reader begins, at `level` of the chain in the script `name`.
// While holding: the reader's own wait ends the holding, the keys typed into
// it still fed; a wait that is not the one the keys answered ends the replay,
// and the keys left are dropped.
void ReaderWait(Answer answer, int level, std::string_view name);
// True while the run is being brought back: frames are not drawn, pauses and
// tones take no time.
bool Holding();
// The run opened this file for writing.
void Wrote(uint64_t device, uint64_t inode);

// --- the watching program ----------------------------------------------------

// A new log shared with the programs started from now on (its descriptor in
// `*fd`, kept open across exec); null when there is no shared memory.
Log* Create(int* fd);
// Uses `log` in this process (the watcher's own, or a test's).
void Use(Log* log);
// An empty log.
void Initialise(Log& log);
// Every count within its bounds, whatever a program of the run left there.
void MakeSound(Log& log);

// After a save, before the run starts again: the next run is fed every key
// logged and brought back to the wait the reader was at. A run ended while it
// was still being brought back leaves the waits it followed as they were.
void ReplayAll(Log& log);
// After a run that ended while it was being brought back (its keys led past
// its end): the next run is fed only the keys up to the last wait this one
// reached, and stops there.
void ReplayToLastWait(Log& log);
// True when the run wrote the file `device`, `inode`.
bool RunWrote(const Log& log, uint64_t device, uint64_t inode);

}  // namespace replay
