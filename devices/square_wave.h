// The one tone the speaker makes: a square wave, sampled alike for the sound
// device and for the capture, so that what is heard is what is recorded.
#pragma once

#include <cstdint>

namespace square_wave {

constexpr int kSampleRate = 22050;  // of the capture and of what is played
constexpr int16_t kAmplitude = 8000;

// High for the first half of every period, low for the second.
inline int16_t Sample(uint16_t frequency, uint64_t index) {
  uint64_t half_periods = index * frequency * 2 / kSampleRate;
  return (half_periods & 1) == 0 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
}

}  // namespace square_wave
