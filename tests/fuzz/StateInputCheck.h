#pragma once

// Feeds one input to setStateInformation and checks what must hold after any
// input: parameters finite and within 0 to 1 and known to the engine, spectrum
// sums finite and not negative with counts not negative, and a save followed
// by a restore is a fixed point. Shared by the fuzzer and the corpus replay.

#include "DunmarrowAudioProcessor.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Empty when every rule held; otherwise what broke.
std::string checkStateInput (DunmarrowAudioProcessor& processor, const std::uint8_t* data, std::size_t size);
