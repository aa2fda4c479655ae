#include "SpectrumFileFormat.h"

#include "TextLines.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace
{
bool isBlank (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Steps over the leading blanks and one sign of a number, as the C library
// does; true for a minus.
bool skipBlanksAndSign (const char*& p, const char* end) noexcept
{
    while (p < end && isBlank (*p))
        ++p;

    if (p < end && (*p == '+' || *p == '-'))
        return *p++ == '-';

    return false;
}

// The line's leading integer as the C library's atoi reads it, but held to
// the int range instead of overflowing. Blanks, signs and digits are single
// bytes in UTF-8, so the line is read byte by byte.
int leadingInteger (std::string_view line)
{
    const char* p = line.data();
    const char* const end = p + line.size();
    const bool negative = skipBlanksAndSign (p, end);

    constexpr juce::int64 limit = juce::int64 (std::numeric_limits<int>::max()) + 1;
    juce::int64 magnitude = 0;

    for (; p < end && isDigit (*p); ++p)
        magnitude = std::min (limit, magnitude * 10 + (*p - '0'));

    if (negative)
        return static_cast<int> (-magnitude);

    return static_cast<int> (std::min (magnitude, limit - 1));
}

// For a decimal number too large or too small for a double: true when it is
// too large. The decimal exponent of its first significant digit tells.
bool exceedsRange (const char* begin, const char* end)
{
    const char* p = begin;
    bool significant = false;
    juce::int64 integerDigits = 0, fractionZeros = 0;

    for (; p < end && isDigit (*p); ++p)
        if (significant || *p != '0')
        {
            significant = true;
            ++integerDigits;
        }

    if (p < end && *p == '.')
        for (++p; p < end && isDigit (*p); ++p)
            if (! significant)
            {
                if (*p == '0')
                    ++fractionZeros;
                else
                    significant = true;
            }

    juce::int64 exponent = 0;

    if (p < end && (*p == 'e' || *p == 'E'))
    {
        ++p;
        const bool negative = p < end && *p == '-';

        if (p < end && (*p == '+' || *p == '-'))
            ++p;

        for (; p < end && isDigit (*p); ++p)
            exponent = std::min<juce::int64> (exponent * 10 + (*p - '0'), 1000000000);

        if (negative)
            exponent = -exponent;
    }

    const auto leadingExponent = integerDigits > 0 ? exponent + integerDigits - 1 : exponent - fractionZeros - 1;
    return leadingExponent >= 0;
}

// The decimal number at the start of the line: leading blanks, an optional
// sign, digits with an optional point and exponent (or the words for
// infinity and not-a-number, as the framework reads them). 0 when the line
// does not begin with one; nothing when it is too large for a double.
std::optional<double> leadingNumber (std::string_view line)
{
    const char* p = line.data();
    const char* const end = p + line.size();
    const bool negative = skipBlanksAndSign (p, end);

    // from_chars would take a second sign as the number's own.
    if (p == end || *p == '+' || *p == '-')
        return 0.0;

    double value = 0.0;
    const auto result = std::from_chars (p, end, value, std::chars_format::general);

    if (result.ec == std::errc::invalid_argument)
        return 0.0;

    if (result.ec == std::errc::result_out_of_range)
    {
        if (exceedsRange (p, result.ptr))
            return std::nullopt;

        value = 0.0;
    }

    return negative ? -value : value;
}

// A value the engine can take as a magnitude.
std::optional<float> magnitudeFrom (std::optional<double> number)
{
    if (! number || ! std::isfinite (*number) || *number < 0.0
        || *number > static_cast<double> (std::numeric_limits<float>::max()))
        return std::nullopt;

    return static_cast<float> (*number);
}
} // namespace

std::optional<std::string> formatSpectrumFile (const SpectrumFileData& content)
{
    if (content.values.size() != (size_t) spectrumfile::valueCount)
        return std::nullopt;

    std::string text = std::to_string (content.sampleRate);
    text.reserve (text.size() + (size_t) spectrumfile::valueCount * 16);

    for (const float value : content.values)
    {
        if (! std::isfinite (value) || value < 0.0f)
            return std::nullopt;

        text += "\r\n";
        text += juce::String (value, 8, false).toStdString();
    }

    return text;
}

std::optional<SpectrumFileData> parseSpectrumFile (const void* data, size_t numBytes)
{
    if (numBytes > spectrumfile::maximumBytes || (data == nullptr && numBytes > 0))
        return std::nullopt;

    // The framework reads one byte past bytes that are only a UTF-8
    // byte-order mark; they hold no lines.
    if (numBytes == 3 && std::memcmp (data, "\xef\xbb\xbf", 3) == 0)
        return std::nullopt;

    // The framework's reading of a text file: a byte-order mark chooses the
    // encoding, lines end at LF, CR LF or a lone CR, and a line end after the
    // last line adds an empty line. The lines are taken one at a time, so
    // that a text of many short lines is refused at the first one too many.
    const auto text = juce::String::createStringFromData (data, static_cast<int> (numBytes));
    TextLines lines (text.toRawUTF8());

    const auto rateLine = lines.next();

    if (! rateLine)
        return std::nullopt;

    SpectrumFileData content;
    content.sampleRate = leadingInteger (*rateLine);
    content.values.reserve ((size_t) spectrumfile::valueCount);

    while (const auto line = lines.next())
    {
        if (content.values.size() == (size_t) spectrumfile::valueCount)
            return std::nullopt;

        const auto value = magnitudeFrom (leadingNumber (*line));

        if (! value)
            return std::nullopt;

        content.values.push_back (*value);
    }

    if (content.values.size() != (size_t) spectrumfile::valueCount)
        return std::nullopt;

    return content;
}
