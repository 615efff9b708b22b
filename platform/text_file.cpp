// TextFileHandle over POSIX descriptors, and the runtime error exit.
#include "platform/text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#ifdef VELTRAX_FUZZING
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

#include "platform/console.h"
#include "platform/descriptor_io.h"
#include "platform/fuzzing.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/terminal.h"

namespace platform {
namespace {

// Gives text files one buffered interface over disk files, the standard streams, the console, the
// null device and the printer. Open resolves the name and picks the kind; from then on kind_
// decides where Fill gets bytes and PassOn sends them. Reading goes through PeekByte, which calls
// Fill when the buffer is used up, while writing gathers bytes in the same buffer. Open handles
// stand in g_open_files so that process::Exit can flush them. A failed open is recorded for
// LastIoError or ends the program through RuntimeErrorExit, as the caller chose.
int g_last_io_error = 0;

constexpr int kMaxOpenFiles = 16;
TextFileHandle* g_open_files[kMaxOpenFiles];

void Register(TextFileHandle* handle) {
  for (TextFileHandle*& slot : g_open_files) {
    if (slot == handle) return;
  }
  for (TextFileHandle*& slot : g_open_files) {
    if (slot == nullptr) {
      slot = handle;
      return;
    }
  }
}

void Unregister(TextFileHandle* handle) {
  for (TextFileHandle*& slot : g_open_files) {
    if (slot == handle) slot = nullptr;
  }
}

// Tells a missing file from a missing directory: for data/a.txt it checks data, while a.txt and
// /a.txt count as having a parent. The part before the last slash must fit in 255 characters.
bool ParentExists(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return true;
  char parent[256];
  size_t length = static_cast<size_t>(slash - path);
  if (length == 0) return true;
  std::memcpy(parent, path, length);
  parent[length] = '\0';
  struct stat info;
  return stat(parent, &info) == 0 && S_ISDIR(info.st_mode);
}

int OpenErrorCode(int os_error, const char* path) {
  switch (os_error) {
    case ENOENT:
      return ParentExists(path) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
      return kDiskWriteError;
    default:
      return kAccessDenied;
  }
}

int OpenPath(const char* path, int flags) {
#ifdef VELTRAX_FUZZING
  // Beneath the sandbox only: no absolute name, no "..", no link leads out.
  struct open_how how;
  std::memset(&how, 0, sizeof how);
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC | O_NONBLOCK);
  // openat2 rejects a mode when no file is to be created.
  how.mode = (flags & O_CREAT) != 0 ? 0666 : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  int fd = static_cast<int>(syscall(SYS_openat2, fuzzing::Sandbox(), path, &how, sizeof how));
  if (fd < 0 && errno != ENOENT && errno != ENOTDIR && errno != EISDIR) errno = EACCES;
  return fd;
#else
  return open(path, flags | O_CLOEXEC, 0666);
#endif
}

void WriteError(const char* text) {
  ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

}  // namespace

int LastIoError() {
  int code = g_last_io_error;
  // Reading the code clears it; a later success does not, so a recorded failure stays until it is
  // asked for or another replaces it.
  g_last_io_error = 0;
  return code;
}

// Prints the code as three digits and the site as two groups of four hex digits: code 2 at site
// 0x00401234 gives "Runtime error 002 at 0040:1234." It ends in process::Exit, which flushes the
// open files, so a caller must have emptied any buffer whose write just failed.
void RuntimeErrorExit(int code, IoSite site, int os_error, std::string_view subject) {
  process::BeginExit();
  static const char kHex[] = "0123456789ABCDEF";
  char message[40] = "Runtime error ";
  size_t length = std::strlen(message);
  message[length++] = static_cast<char>('0' + code / 100 % 10);
  message[length++] = static_cast<char>('0' + code / 10 % 10);
  message[length++] = static_cast<char>('0' + code % 10);
  std::memcpy(message + length, " at ", 4);
  length += 4;
  uint32_t location = static_cast<uint32_t>(site);
  for (int shift = 28; shift >= 0; shift -= 4) {
    message[length++] = kHex[(location >> shift) & 15];
    if (shift == 16) message[length++] = ':';
  }
  message[length++] = '.';
  console::WriteText(std::string_view(message, length));
  console::WriteNewLine();
  if (os_error != 0 && !isatty(STDERR_FILENO)) {
    WriteError(program_invocation_short_name);
    WriteError(": ");
    if (!subject.empty()) {
      ssize_t ignored = write(STDERR_FILENO, subject.data(), subject.size());
      (void)ignored;
      WriteError(": ");
    }
    WriteError(strerror(os_error));
    WriteError("\n");
  }
  process::Exit(code);
}

void TextFileHandle::Assign(std::string_view name) { name_.Assign(name.substr(0, 79)); }

bool TextFileHandle::Fail(int code, IoSite site, int os_error, OnFailure on_failure) {
  if (on_failure == OnFailure::kRecord) {
    g_last_io_error = code;
    return false;
  }
  // Does not come back, so only a recorded failure returns false to the caller.
  RuntimeErrorExit(code, site, os_error, name_.View());
}

bool TextFileHandle::Open(Mode mode, int flags, IoSite site, OnFailure on_failure) {
  if (IsOpen()) Close();
  dos_names::ResolvedName resolved = dos_names::Resolve(name_.View());
  buffer_length_ = 0;
  buffer_position_ = 0;
  at_physical_end_ = false;
  may_wait_ = false;
  fd_ = -1;
  if (resolved.standard_stream) {
    kind_ = Kind::kStandardStream;
    fd_ = mode == Mode::kInput ? STDIN_FILENO : STDOUT_FILENO;
    may_wait_ = true;
  } else if (resolved.device == dos_names::Device::kConsole) {
    kind_ = Kind::kConsole;
  } else if (resolved.device == dos_names::Device::kNull) {
    kind_ = Kind::kNull;
  } else if (resolved.device == dos_names::Device::kPrinter) {
    kind_ = Kind::kPrinter;
  } else {
    kind_ = Kind::kDisk;
    int fd = OpenPath(resolved.path, flags);
    if (fd < 0 && errno == EACCES && (flags & O_ACCMODE) == O_RDWR) {
      // A file that may be written but not read is still appended to.
      flags = (flags & ~O_ACCMODE) | O_WRONLY;
      fd = OpenPath(resolved.path, flags);
    }
    if (fd < 0) {
      // Saved first, because OpenErrorCode may call stat, which can change errno.
      int os_error = errno;
      return Fail(OpenErrorCode(os_error, resolved.path), site, os_error, on_failure);
    }
    struct stat info;
    bool known = fstat(fd, &info) == 0;
    // A directory can be opened for reading without an error, so it is turned away here.
    if (known && S_ISDIR(info.st_mode)) {
      close(fd);
      return Fail(kAccessDenied, site, EISDIR, on_failure);
    }
    fd_ = fd;
    may_wait_ = !known || !S_ISREG(info.st_mode);  // a pipe or a device: a read may wait
  }
  // Set only after everything that can fail, so a failed open leaves the handle closed.
  mode_ = mode;
  Register(this);
  return true;
}

bool TextFileHandle::OpenForReading(OnFailure on_failure) {
  return Open(Mode::kInput, O_RDONLY, IoSite::kOpenForReading, on_failure);
}

bool TextFileHandle::CreateForWriting(OnFailure on_failure) {
  return Open(Mode::kOutput, O_WRONLY | O_CREAT | O_TRUNC, IoSite::kCreateForWriting, on_failure);
}

bool TextFileHandle::CreateWhenMissing(OnFailure on_failure) {
  return Open(Mode::kOutput, O_WRONLY | O_CREAT, IoSite::kCreateForWriting, on_failure);
}

// Opens for reading too, since it searches the last kBufferSize bytes for a Ctrl-Z (26) and cuts
// the file there; otherwise new text would follow a mark at which AtEnd stops. If a 1000-byte file
// has a tail of 128 bytes with the first mark at index 100, it is cut to 872 + 100 = 972 bytes.
bool TextFileHandle::OpenForAppending(OnFailure on_failure) {
  if (!Open(Mode::kOutput, O_RDWR | O_APPEND, IoSite::kOpenForAppending, on_failure)) return false;
  if (kind_ != Kind::kDisk) return true;
  struct stat info;
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return true;
  off_t size = info.st_size;
  off_t tail = size < static_cast<off_t>(kBufferSize) ? size : static_cast<off_t>(kBufferSize);
  uint8_t last[kBufferSize];
  // On a file opened for writing only, pread gives -1, the loop does not run and the file keeps
  // its length.
  ssize_t count = tail > 0 ? pread(fd_, last, static_cast<size_t>(tail), size - tail) : 0;
  for (ssize_t i = 0; i < count; ++i) {
    if (last[i] == 26) {
      if (ftruncate(fd_, size - tail + i) != 0) {
        int os_error = errno;
        close(fd_);
        fd_ = -1;
        mode_ = Mode::kClosed;
        Unregister(this);
        return Fail(kAccessDenied, IoSite::kOpenForAppending, os_error, on_failure);
      }
      break;
    }
  }
  return true;
}

bool TextFileHandle::RequireInput(IoSite site) {
  if (mode_ == Mode::kInput) return true;
  RuntimeErrorExit(mode_ == Mode::kClosed ? kFileNotOpen : kFileNotOpenForInput, site, 0,
                   name_.View());
}

void TextFileHandle::RequireOutput(IoSite site) {
  if (mode_ == Mode::kOutput) return;
  RuntimeErrorExit(mode_ == Mode::kClosed ? kFileNotOpen : kFileNotOpenForOutput, site, 0,
                   name_.View());
}

// Must be called only when the buffer is used up, as it discards what is there. False means the
// physical end, which is remembered so that a stream that has ended is not read again.
bool TextFileHandle::Fill() {
  buffer_position_ = 0;
  buffer_length_ = 0;
  if (at_physical_end_) return false;
  if (kind_ == Kind::kNull || kind_ == Kind::kPrinter) {
    at_physical_end_ = true;
    return false;
  }
  if (kind_ == Kind::kConsole) {
    // A typed line, as the console device gives it; a Ctrl-Z in it ends the text.
    char line[127];
    size_t length = console::ReadInputLine(line, 126);
    std::memcpy(buffer_, line, length);
    buffer_[length] = 13;
    buffer_[length + 1] = 10;
    buffer_length_ = static_cast<uint16_t>(length + 2);
    return true;
  }
  // Standard input is read a byte at a time: what follows belongs to the keyboard.
  size_t wanted = kind_ == Kind::kStandardStream ? 1 : kReadSize;
  if (may_wait_) {
    // A read that would wait shows the screen first, as every wait does.
    struct pollfd ready = {fd_, POLLIN, 0};
    if (poll(&ready, 1, 0) == 0) console::Render();
  }
  while (true) {
    ssize_t count = read(fd_, buffer_, wanted);
    if (count > 0) {
      buffer_length_ = static_cast<uint16_t>(count);
      return true;
    }
    if (count == 0) {
      at_physical_end_ = true;
      return false;
    }
    if (errno != EINTR) RuntimeErrorExit(kDiskReadError, IoSite::kReadByte, errno, name_.View());
  }
}

// Leaves the byte unread and may block until input comes; -1 lies outside the byte values, so it
// cannot be mistaken for data.
int TextFileHandle::PeekByte() {
  if (buffer_position_ >= buffer_length_ && !Fill()) return -1;
  return buffer_[buffer_position_];
}

bool TextFileHandle::AtEnd() {
  RequireInput(IoSite::kReadByte);
  int next = PeekByte();
  return next < 0 || next == 26;
}

bool TextFileHandle::AtPhysicalEnd() {
  RequireInput(IoSite::kReadByte);
  return PeekByte() < 0;
}

uint8_t TextFileHandle::ReadByte() {
  RequireInput(IoSite::kReadByte);
  int next = PeekByte();
  // The end reads as 26, the same as a stored Ctrl-Z; AtPhysicalEnd tells them apart.
  if (next < 0) return 26;
  ++buffer_position_;
  return static_cast<uint8_t>(next);
}

// Copies whole stretches of the buffer and stops before a Ctrl-Z, which stays unread. With a, b,
// c, 26 waiting and room for 10 it returns 3, and 0 on the next call.
size_t TextFileHandle::ReadBytes(uint8_t* out, size_t capacity) {
  RequireInput(IoSite::kReadByte);
  size_t count = 0;
  while (count < capacity && PeekByte() >= 0) {
    size_t wanted = buffer_length_ - buffer_position_;
    if (wanted > capacity - count) wanted = capacity - count;
    const uint8_t* start = buffer_ + buffer_position_;
    const void* ctrl_z = std::memchr(start, 26, wanted);
    size_t taken = ctrl_z != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(ctrl_z) - start) : wanted;
    std::memcpy(out + count, start, taken);
    count += taken;
    buffer_position_ = static_cast<uint16_t>(buffer_position_ + taken);
    if (ctrl_z != nullptr) break;
  }
  return count;
}

// Stores at most capacity characters without a terminating NUL, and drops the rest of the line so
// that the next call starts on a new one. With room for 2, the line abc gives ab and returns 2. An
// empty line and the end of the text both return 0.
size_t TextFileHandle::ReadLineInto(char* out, size_t capacity) {
  RequireInput(IoSite::kReadLine);
  size_t length = 0;
  int next;
  while ((next = PeekByte()) >= 0 && next != 13 && next != 26 && length < capacity) {
    out[length++] = static_cast<char>(next);
    ++buffer_position_;
  }
  while ((next = PeekByte()) >= 0 && next != 13 && next != 26) ++buffer_position_;
  if (next == 13) {
    ++buffer_position_;
    if (PeekByte() == 10) ++buffer_position_;
  }
  return length;
}

void TextFileHandle::PassOn(IoSite site) {
  if (buffer_length_ == 0) return;
  bool written = true;
  int os_error = 0;
  switch (kind_) {
    case Kind::kDisk:
    case Kind::kStandardStream:
      if (kind_ == Kind::kStandardStream && terminal::OutputIsTerminal()) {
        // Lines for the terminal go through the console, so the screen stays whole.
        console::WriteText(std::string_view(reinterpret_cast<char*>(buffer_), buffer_length_));
      } else {
        written = WriteAll(fd_, buffer_, buffer_length_);
        os_error = errno;
      }
      break;
    case Kind::kConsole:
      console::WriteText(std::string_view(reinterpret_cast<char*>(buffer_), buffer_length_));
      break;
    case Kind::kNull:
      break;
    case Kind::kPrinter:
      written = printer::Write(reinterpret_cast<char*>(buffer_), buffer_length_);
      break;
  }
  // Emptied before any error exit, because process::Exit flushes the open files and would send the
  // same bytes again.
  buffer_length_ = 0;
  if (!written && kind_ == Kind::kPrinter) {
    printer::ReportFailure();
    RuntimeErrorExit(kDeviceWriteFault, IoSite::kPrinterWrite);
  }
  if (!written) {
    RuntimeErrorExit(kind_ == Kind::kStandardStream ? kDeviceWriteFault : kDiskWriteError, site,
                     os_error, name_.View());
  }
}

void TextFileHandle::Write(std::string_view text) {
  RequireOutput(IoSite::kWriteText);
  for (size_t i = 0; i < text.size(); ++i) {
    buffer_[buffer_length_++] = ByteAt(text, i);
    // Passing on at once when full leaves room for the next byte, in this call or a later one.
    if (buffer_length_ == kBufferSize) PassOn(IoSite::kWriteText);
  }
}

void TextFileHandle::WriteLineEnd() {
  RequireOutput(IoSite::kWriteLineEnd);
  Write("\r\n");
  // Screens and printers get each line as it ends; a disk file waits for a full buffer, a flush or
  // a close.
  if (kind_ != Kind::kDisk) PassOn(IoSite::kWriteLineEnd);
}

void TextFileHandle::Flush() {
  RequireOutput(IoSite::kFlush);
  PassOn(IoSite::kFlush);
}

// Reports failure by its result alone: it runs inside process::Exit, and a runtime error from here
// would enter Exit again.
bool TextFileHandle::FlushQuietly() {
  if (mode_ != Mode::kOutput || buffer_length_ == 0) return true;
  bool written = true;
  if (kind_ == Kind::kDisk || (kind_ == Kind::kStandardStream && !terminal::OutputIsTerminal())) {
    written = WriteAll(fd_, buffer_, buffer_length_);
  } else if (kind_ == Kind::kPrinter) {
    written = printer::Write(reinterpret_cast<char*>(buffer_), buffer_length_);
  }
  buffer_length_ = 0;
  return written;
}

void TextFileHandle::Close() {
  if (mode_ == Mode::kClosed) RuntimeErrorExit(kFileNotOpen, IoSite::kClose, 0, name_.View());
  if (mode_ == Mode::kOutput) PassOn(IoSite::kClose);
  Unregister(this);
  mode_ = Mode::kClosed;
  // A delayed write error can show up only at close. After EINTR Linux has already released the
  // descriptor, so that is not counted.
  if (kind_ == Kind::kDisk && fd_ >= 0 && close(fd_) != 0 && errno != EINTR) {
    fd_ = -1;
    RuntimeErrorExit(kDiskWriteError, IoSite::kClose, errno, name_.View());
  }
  fd_ = -1;  // the standard streams themselves stay open
}

#ifdef VELTRAX_FUZZING
void TextFileHandle::CloseQuietly() {
  if (kind_ == Kind::kDisk && fd_ >= 0) close(fd_);
  fd_ = -1;
  mode_ = Mode::kClosed;
  buffer_length_ = 0;
}
#endif

TextFileHandle& PrinterDevice() {
  static TextFileHandle printer_device;
  return printer_device;
}

void OpenPrinterDevice() {
  PrinterDevice().Assign("LPT1");
  PrinterDevice().CreateForWriting();
}

#ifdef VELTRAX_FUZZING
void CloseOpenFilesForFuzzing() {
  for (TextFileHandle*& handle : g_open_files) {
    if (handle != nullptr) handle->CloseQuietly();
    handle = nullptr;
  }
}
#endif

// Runs before FinishPrinter in process::Exit, so buffered printer text still joins the job.
// Results are ignored, as the program is ending anyway.
void FlushOpenFiles() {
  for (TextFileHandle* handle : g_open_files) {
    if (handle != nullptr) handle->FlushQuietly();
  }
}

void FinishPrinter(int exit_code) {
  // Finish runs whatever the exit code. Its failure becomes a runtime error only when the program
  // was ending with code 0; a non-zero code returns here, which keeps the error's own exit from
  // reporting again.
  if (printer::Finish() || exit_code != 0) return;
  printer::ReportFailure();
  RuntimeErrorExit(kDeviceWriteFault, IoSite::kPrinterFinish);
}

}  // namespace platform
