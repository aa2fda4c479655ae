#pragma once

// A look at a WAV file's chunk headers before the framework's reader sees it.

#include <juce_core/juce_core.h>

// True unless a chunk that the framework's WAV reader would visit claims
// more bytes than the stream holds. The reader allocates a metadata chunk's
// claimed size before reading it and can loop forever on a sub-chunk list
// that runs past the end of the file, so such files must not reach it; a
// data chunk that claims more than the file holds marks a damaged file too.
// Streams that are not RIFF or RF64 WAVE pass (the reader refuses them). The
// stream is left at position 0.
bool wavChunksFitInStream (juce::InputStream& stream);
