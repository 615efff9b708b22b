// The linked-scripts reader as a state machine fed one byte at a time.
#include "splitter/entry_reader.h"

#include "devices/dos_names.h"

namespace splitter {

Step Feed(EntryReader& reader, uint8_t byte) {
  switch (reader.phase) {
    case Phase::kFiller:
      if (byte == kCtrlZ) return Step::kEndOfRun;
      if (byte == kNameMark) {
        reader.name.Clear();
        reader.phase = Phase::kName;
      }
      return Step::kSkip;
    case Phase::kName:
      if (byte != kNameMark) {
        reader.name.Append(byte);
        return Step::kSkip;
      }
      reader.phase = Phase::kBody;
      return Step::kNameDone;
    case Phase::kBody:
      if (byte != kEndMark) return Step::kBodyByte;
      reader.phase = Phase::kFiller;
      return Step::kBodyDone;
  }
  return Step::kSkip;
}

BoundedString<255> ScriptFileName(std::string_view entry_name) {
  BoundedString<255> name(entry_name);
  if (!HasExtension(name)) name.Append(".VXC");
  return UpperCased<255>(name);
}

NameVerdict JudgeScriptName(std::string_view file_name) {
  size_t nul = file_name.find('\0');
  if (nul != std::string_view::npos) file_name = file_name.substr(0, nul);
  if (file_name.empty()) return NameVerdict::kNoName;
  auto is_separator = [](char byte) { return byte == '/' || byte == '\\'; };
  if (is_separator(file_name[0])) return NameVerdict::kAbsolute;
  for (size_t start = 0; start <= file_name.size();) {
    size_t end = start;
    while (end < file_name.size() && !is_separator(file_name[end])) ++end;
    if (file_name.substr(start, end - start) == "..") return NameVerdict::kParentDirectory;
    start = end + 1;
  }
  if (dos_names::DeviceNamed(file_name) != dos_names::Device::kNone) return NameVerdict::kDevice;
  return NameVerdict::kAccepted;
}

}  // namespace splitter
