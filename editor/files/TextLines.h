#pragma once

// The lines of a text, one at a time, as the framework's
// StringArray::addLines splits them: a line ends at LF, CR LF or a lone CR,
// a line end at the end of the text is followed by one more (empty) line,
// and an empty text has no lines. A reader can stop after as many lines as
// it needs, where addLines would first make a string of every line.

#include <optional>
#include <string_view>

class TextLines
{
public:
    // A NUL-terminated UTF-8 text (a juce::String's own characters), which
    // must outlive this object and the lines it gives.
    explicit TextLines (const char* utf8Text) noexcept;

    // The next line without its line end; nothing after the last.
    std::optional<std::string_view> next() noexcept;

private:
    const char* position;
    bool finished;
};
