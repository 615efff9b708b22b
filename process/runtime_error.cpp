// Runtime errors and failures, for the file layer, the console and the programs alike.
#include "process/runtime_error.h"

#include <cstring>

#include "os/os.h"

#include "process/console.h"
#include "process/lifecycle.h"
#include "text/bounded_string.h"

namespace process {
namespace {

struct Meaning {
  int code;
  const char* words;
};

// The classic numbering, in the words a user reads.
constexpr Meaning kMeanings[] = {
    {devices::kFileNotFound, "file not found"},
    {devices::kPathNotFound, "path not found"},
    {devices::kTooManyOpenFiles, "too many open files"},
    {devices::kAccessDenied, "access denied"},
    {devices::kDiskReadError, "disk read error"},
    {devices::kDiskWriteError, "disk write error"},
    {devices::kFileNotOpen, "file not open"},
    {devices::kFileNotOpenForInput, "file not open for input"},
    {devices::kFileNotOpenForOutput, "file not open for output"},
    {devices::kDeviceWriteFault, "device write fault"},
    {devices::kDeviceReadFault, "device read fault"},
};

const char* MeaningOf(int code) {
  for (const Meaning& meaning : kMeanings) {
    if (meaning.code == code) return meaning.words;
  }
  return "runtime error";
}

}  // namespace

void ReportFailure(std::string_view subject, std::string_view reason) {
  if (os::IsTerminal(os::kStandardOutput) && os::IsTerminal(os::kStandardError)) return;
  devices::WriteFailureLine(subject, reason);
}

void Fail(int code, std::string_view subject, std::string_view reason) {
  ReportFailure(subject, reason);
  process::Exit(code);
}

void RuntimeErrorExit(int code, devices::IoSite site, int os_error, std::string_view subject, std::string_view reason) {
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
  char words[160];
  size_t count = 0;
  auto add = [&](std::string_view text) { AppendCut(words, sizeof words, &count, text); };
  // "runtime error 103 at 0001:0006: file not open" names the place when no file does.
  if (subject.empty()) {
    add("runtime error ");
    add(std::string_view(message + 14, length - 15));
    add(": ");
  }
  add(!reason.empty() ? reason : os_error != 0 ? std::string_view(strerror(os_error)) : std::string_view(MeaningOf(code)));
  ReportFailure(subject, std::string_view(words, count));
  process::Exit(code);
}

}  // namespace process
