// Writes the seed inputs of the ".spectrum" fuzzer. Small ones, for the
// corpus in the repository: files as the formatter writes them and with
// every line end and encoding the reader takes, the number forms it reads
// or refuses, wrong line counts, damaged files. With --large, the files near
// the size limit (a mebibyte each), which are not kept in the repository.
//
//   corvalume_spectrum_seeds [--large] <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int valueCount = 8192;
constexpr size_t maximumBytes = 1024 * 1024;

struct Seed
{
    std::string name;
    std::string bytes;
};

// The rate line, then one line a value as lineFor gives it, joined by eol.
std::string spectrum (const std::string& rate, const std::function<std::string (int)>& lineFor,
                      const std::string& eol = "\n", int values = valueCount)
{
    std::string text = rate;

    for (int i = 0; i < values; ++i)
        text += eol + lineFor (i);

    return text;
}

std::string emptyLine (int)
{
    return {};
}

// Empty value lines but one, which holds the given text.
std::string withLine (const std::string& line, int at = 100)
{
    return spectrum ("48000", [&] (int i) { return i == at ? line : std::string(); });
}

// What the formatter writes: eight decimals, CR LF.
std::string formatted (int rate, const std::function<double (int)>& value)
{
    return spectrum (
        std::to_string (rate),
        [&] (int i)
        {
            char text[64];
            std::snprintf (text, sizeof (text), "%.8f", value (i));
            return std::string (text);
        },
        "\r\n");
}

double decay (int i)
{
    return 40.0 / (1.0 + i * 0.05) + 0.001 * (i % 13);
}

std::string utf16 (const std::string& ascii, bool bigEndian)
{
    std::string out = bigEndian ? "\xfe\xff" : "\xff\xfe";

    for (const char c : ascii)
    {
        out += bigEndian ? std::string (1, '\0') + c : std::string (1, c) + '\0';
    }

    return out;
}

std::vector<Seed> smallSeeds()
{
    // Number forms the reader meets, one a line, repeated down the file.
    const std::vector<std::string> forms { "1e-3",
                                           "2.5E+2",
                                           "+7",
                                           "-0",
                                           ".5",
                                           "5.",
                                           "0x10",
                                           "1e",
                                           "1e+",
                                           "  3.25",
                                           "\t4",
                                           "1.5abc",
                                           "1,5",
                                           "00012",
                                           "1e-400",
                                           "3.4028234e38",
                                           "1e-45",
                                           "4.9e-324",
                                           "123456789012345678901234567890",
                                           "0.0000000000000000000000000000000001",
                                           "1e0000000000000000000000000003",
                                           ".e1",
                                           "+.5",
                                           "- 1" };
    const auto digits = spectrum (
        "44100", [] (int i) { return std::to_string (i % 10); }, "\r\n");
    const auto canonical = formatted (48000, decay);

    return {
        { "formatted", canonical },
        { "formatted-cut", canonical.substr (0, canonical.size() / 6) },
        { "lf-empty-values", spectrum ("48000", emptyLine) },
        { "crlf-digits", digits },
        { "cr-digits", spectrum (
                           "96000", [] (int i) { return std::to_string (i % 7); }, "\r") },
        { "mixed-line-ends",
          [&]
          {
              std::string text = "48000";
              const char* ends[] = { "\n", "\r", "\r\n" };
              for (int i = 0; i < valueCount; ++i)
                  text += std::string (ends[i % 3]) + (i % 5 == 0 ? "0.25" : "");
              return text;
          }() },
        { "utf8-bom", "\xef\xbb\xbf" + spectrum ("48000", [] (int i) { return i % 100 == 0 ? "1.5" : ""; }) },
        { "utf16le-bom", utf16 (spectrum (
                                    "48000", [] (int i) { return i % 100 == 0 ? "2" : ""; }, "\r"),
                                false) },
        { "utf16be-bom", utf16 (spectrum ("44100", [] (int i) { return i % 100 == 0 ? "3" : ""; }), true) },
        { "utf16le-odd-byte", utf16 (spectrum ("48000", emptyLine), false) + "\x01" },
        { "utf16le-without-bom", utf16 (spectrum ("48000", emptyLine), false).substr (2) },
        { "number-forms",
          spectrum ("48000", [&] (int i) { return i < 2000 ? forms[(size_t) i % forms.size()] : ""; }) },
        { "blank-lines",
          spectrum ("48000", [] (int i) { return std::string ((size_t) (i % 4), i % 2 ? '\t' : ' '); }) },
        { "largest-float", withLine ("340282346638528859811704183484516925440.00000000") },
        // Refused for a value.
        { "value-beyond-float", withLine ("3.5e38") },
        { "value-beyond-double", withLine ("1e400") },
        { "value-negative", withLine ("-0.5") },
        { "value-inf", withLine ("inf") },
        { "value-nan", withLine ("nan") },
        { "value-infinity-last", withLine ("Infinity", valueCount - 1) },
        // Refused for the number of lines.
        { "too-few-values", spectrum ("48000", emptyLine, "\n", valueCount - 1) },
        { "too-many-values", spectrum ("48000", emptyLine, "\n", valueCount + 1) },
        { "line-end-after-last", spectrum ("48000", emptyLine) + "\r\n" },
        { "empty", "" },
        { "rate-only", "48000" },
        // Rates the first line may hold.
        { "rate-saturated", spectrum ("99999999999", emptyLine) },
        { "rate-signed-with-text", spectrum ("  -44100 Hz", emptyLine) },
        { "rate-missing", spectrum ("", emptyLine, "\r\n") },
        // Bytes that are not plain text.
        { "nul-byte", withLine (std::string ("1\0"
                                             "2",
                                             3),
                                5000) },
        { "invalid-utf8", withLine ("\xc3\x28"
                                    "1\xff",
                                    200) },
    };
}

std::vector<Seed> largeSeeds()
{
    // Leading blanks fill the value lines up to the size wanted.
    const auto padded = [] (size_t size)
    {
        const std::string rate = "48000";
        const size_t perLine = (size - rate.size()) / valueCount - 2; // CR LF
        size_t extra = (size - rate.size()) % valueCount;
        return spectrum (
            rate,
            [&] (int i)
            {
                std::string line (perLine - 4 + (extra > 0 ? 1 : 0), ' ');
                extra -= extra > 0 ? 1 : 0;
                return line + std::to_string (1000 + i % 9000);
            },
            "\r\n");
    };

    return {
        { "size-limit", padded (maximumBytes) },
        { "size-limit-and-one-byte", padded (maximumBytes + 1) },
    };
}
} // namespace

int main (int argc, char** argv)
{
    const bool large = argc == 3 && std::strcmp (argv[1], "--large") == 0;

    if (argc != 2 && ! large)
    {
        std::fprintf (stderr, "usage: %s [--large] <folder>\n", argv[0]);
        return 2;
    }

    const std::filesystem::path folder (argv[argc - 1]);
    std::error_code error;
    std::filesystem::create_directories (folder, error);

    for (const auto& seed : large ? largeSeeds() : smallSeeds())
    {
        std::ofstream out (folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write (seed.bytes.data(), (std::streamsize) seed.bytes.size());

        if (! out)
        {
            std::fprintf (stderr, "could not write %s\n", (folder / seed.name).c_str());
            return 1;
        }
    }

    return 0;
}
