/*
 * Splits a NUL-terminated text lazily; each next call returns a view into it and moves past that
 * line's end.
 */
#include "TextLines.h"

TextLines::TextLines (const char* utf8Text) noexcept
    : position (utf8Text),
      finished (utf8Text == nullptr || *utf8Text == 0)
{
}

std::optional<std::string_view> TextLines::next() noexcept
{
    if (finished)
        return std::nullopt;

    // Line ends are single bytes in UTF-8, never part of another character.
    const char* const start = position;

    for (;; ++position)
    {
        const char c = *position;

        // The terminator ends the last line, empty after a trailing end: "a\n" gives "a", then "".
        if (c == 0)
        {
            finished = true;
            return std::string_view (start, (size_t) (position - start));
        }

        if (c == '\n' || c == '\r')
        {
            const std::string_view line (start, (size_t) (position - start));
            ++position;

            // CR LF counts as one end.
            if (c == '\r' && *position == '\n')
                ++position;

            return line;
        }
    }
}
