#pragma once

// Base64 for the spectrum text of a state, exactly as the framework's
// juce::Base64 writes and reads it, but without its byte-at-a-time stream: a
// state holds two texts of 87384 characters, and hosts save and restore
// states often.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace StateBase64
{
// Characters in the Base64 text of size bytes, padding included.
constexpr std::size_t encodedLength (std::size_t size) noexcept
{
    return (size + 2) / 3 * 4;
}

// Writes the encodedLength (size) characters of the text that
// juce::Base64::toBase64 returns for the bytes (no zero at the end).
void encode (const void* data, std::size_t size, char* destination) noexcept;

// Whether juce::Base64::convertFromBase64 accepts the text and decodes it to
// exactly size bytes; those bytes are then in destination. Otherwise
// destination holds whatever was decoded before the text was found wanting.
bool decodeExactly (const juce::String& text, void* destination, std::size_t size) noexcept;
} // namespace StateBase64
