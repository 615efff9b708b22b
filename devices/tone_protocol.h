// What a program and its tone helper (vxtone) say to each other: the helper's
// command line, its one answer, and the requests on its pipe.
#pragma once

#include <cstdint>

namespace tone_protocol {

// Installed with the programs among their helpers (libexec/veltrax/).
constexpr char kHelperName[] = "vxtone";

// The helper's words after its name: the device wanted ("auto", "speaker" or
// "alsa") and the process number of the program it plays for.
// Its descriptors: the requests are read from 3; the answer is written to 4.
constexpr int kRequestsFd = 3;
constexpr int kAnswerFd = 4;

// The answer, one byte, once the helper has tried its device; after
// kNoDeviceAnswer it has ended.
constexpr char kSpeakerAnswer = 's';
constexpr char kAlsaAnswer = 'a';
constexpr char kNoDeviceAnswer = 'n';

// A request is two bytes in the machine's order: a frequency starts a tone
// (requests below 19 Hz are never tones), kStopRequest stops it,
// kReleaseRequest also gives the device back at once.
constexpr uint16_t kStopRequest = 0;
constexpr uint16_t kReleaseRequest = 1;

}  // namespace tone_protocol
