// Writes the seed inputs of the WAV fuzzer's corpus into the folder given as
// the only argument: good files of every sample format and layout the import
// meets, files it must refuse, damaged ones and files carrying the metadata
// chunks that recorders and editors write. Each is small (a few hundred
// frames), so that the fuzzer works on the structure rather than on samples.
#include "WavBytes.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using editortest::append;
using editortest::Bytes;
using editortest::le16;
using editortest::le32;
using editortest::le64;

// The string's bytes without a terminating zero; callers append '\0' where a text needs one.
Bytes text (const std::string& s)
{
    return Bytes (s.begin(), s.end());
}

// A text padded with zeros (or cut) to a fixed field width.
Bytes field (const std::string& s, size_t width)
{
    // substr cuts the text to width and resize pads it with zeros, e.g. a 9-character text in a
    // 32-byte field gets 23 zeros.
    Bytes b = text (s.substr (0, width));
    b.resize (width, 0);
    return b;
}

// A RIFF chunk: a four-byte id, the payload size as little-endian 32 bits, then the payload.
Bytes chunk (const char* id, const Bytes& payload)
{
    Bytes b = text (id);
    append (b, le32 ((std::uint32_t) payload.size()));
    append (b, payload);

    // An odd payload gets one pad byte that the size does not count, e.g. a 3-byte payload gives
    // size 3 and 12 bytes in all.
    if (payload.size() % 2 != 0)
        b.push_back (0);

    return b;
}

// The RIFF size counts everything after its own field: "WAVE" plus every chunk.
Bytes riff (const std::vector<Bytes>& chunks)
{
    Bytes body = text ("WAVE");

    for (const auto& c : chunks)
        append (body, c);

    Bytes file = text ("RIFF");
    append (file, le32 ((std::uint32_t) body.size()));
    append (file, body);
    return file;
}

// Values for the fmt chunk's first field.
enum FormatTag : std::uint16_t
{
    pcm = 1,
    ieeeFloat = 3,
    extensible = 0xfffe
};

Bytes format (std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    // Bytes per frame are channels times whole bytes per sample, e.g. 2 channels of 24 bits give
    // 6, and a byte rate of 288000 at 48000 Hz; 12 bits rounds up to 2 bytes.
    const auto blockAlign = (std::uint32_t) (channels * ((bits + 7) / 8));
    Bytes p = le16 (tag);
    append (p, le16 (channels));
    append (p, le32 (rate));
    append (p, le32 (rate * blockAlign));
    append (p, le16 (blockAlign));
    append (p, le16 (bits));
    return p;
}

// WAVE_FORMAT_EXTENSIBLE: the 16 fields, cbSize 22, the valid bits, the
// channel mask and the sub-format GUID (PCM or float).
Bytes extensibleFormat (std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t validBits,
                        std::uint32_t mask, bool isFloat)
{
    Bytes p = format (extensible, channels, rate, bits);
    // cbSize 22 counts the extension bytes that follow: 2 + 4 + 16.
    append (p, le16 (22));
    append (p, le16 (validBits));
    append (p, le32 (mask));
    // The sub-format GUID's first four bytes hold the format tag, and the twelve bytes below
    // complete its 16 bytes.
    append (p, le32 (isFloat ? 3 : 1));
    append (p, { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 });
    return p;
}

// A decaying tone, interleaved over the channels, in the given encoding.
Bytes samples (int frames, int channels, int bits, bool isFloat)
{
    Bytes b;

    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            // Amplitude at most 0.8 and decaying, with a frequency that rises with the channel
            // index, so the channels differ.
            const double x = 0.8 * std::exp (-i / 200.0) * std::sin (0.05 * (i + 1) * (c + 1));

            // 32-bit float samples are written as the float's bit pattern; any other float width
            // gets the double's 8 bytes.
            if (isFloat && bits == 32)
            {
                const float f = (float) x;
                std::uint32_t u;
                std::memcpy (&u, &f, 4);
                append (b, le32 (u));
            }
            else if (isFloat)
            {
                std::uint64_t u;
                std::memcpy (&u, &x, 8);
                append (b, le64 (u));
            }
            else if (bits == 8)
            {
                // 8-bit PCM is unsigned around 128: 0.8 becomes 229.6, rounded to 230.
                b.push_back ((std::uint8_t) std::lround (128.0 + 127.0 * x));
            }
            else
            {
                const int bytes = (bits + 7) / 8;
                // Full scale is the container's largest positive value, e.g. 8388607 for 3 bytes;
                // since the width is rounded up to whole bytes, 12 bits is written as 16.
                const auto v = (std::int64_t) std::llround (x * (double) ((1ll << (bytes * 8 - 1)) - 1));

                // Little-endian two's complement: shifting the value as unsigned keeps the sign
                // bits in the high bytes.
                for (int k = 0; k < bytes; ++k)
                    b.push_back ((std::uint8_t) ((std::uint64_t) v >> (8 * k)));
            }
        }
    }

    return b;
}

Bytes pcmFile (int frames, int channels, std::uint32_t rate, int bits)
{
    // A 16-byte fmt payload, then data, so the header is 44 bytes and the data size field sits at
    // offsets 40 to 43.
    return riff ({ chunk ("fmt ", format (pcm, (std::uint16_t) channels, rate, (std::uint16_t) bits)),
                   chunk ("data", samples (frames, channels, bits, false)) });
}

Bytes cut (Bytes b, size_t size)
{
    // resize can shorten or zero-extend; the seeds only shorten.
    b.resize (size);
    return b;
}

//==============================================================================
// Metadata chunks as recorders and editors write them.
Bytes listInfo()
{
    // A LIST of INFO sub-chunks, each text ending in a zero; odd lengths get the chunk's pad byte.
    Bytes p = text ("INFO");
    append (p, chunk ("INAM", text (std::string ("Room tone") + '\0')));
    append (p, chunk ("IART", text (std::string ("Pellowick") + '\0')));
    append (p, chunk ("ICMT", text (std::string ("impulse, hall B") + '\0')));
    append (p, chunk ("ICRD", text (std::string ("2023-04-01") + '\0')));
    append (p, chunk ("ISFT", text (std::string ("Corvalume seeds") + '\0')));
    return chunk ("LIST", p);
}

Bytes listAdtl()
{
    Bytes p = text ("adtl");
    // The labl and note entries start with a 32-bit cue point id.
    Bytes label = le32 (1);
    append (label, text (std::string ("start") + '\0'));
    append (p, chunk ("labl", label));
    Bytes note = le32 (2);
    append (note, text (std::string ("tail") + '\0'));
    append (p, chunk ("note", note));
    // The ltxt entry holds a cue point id, a length of 100, a four-byte purpose id and four 16-bit
    // fields before its text.
    Bytes region = le32 (1);
    append (region, le32 (100));
    append (region, text ("rgn "));
    append (region, le16 (0));
    append (region, le16 (0));
    append (region, le16 (0));
    append (region, le16 (0));
    append (region, text (std::string ("region") + '\0'));
    append (p, chunk ("ltxt", region));
    return chunk ("LIST", p);
}

Bytes cue()
{
    // A count of three cue points, each six 32-bit words (24 bytes) long, with positions 50, 100
    // and 150.
    Bytes p = le32 (3);

    for (std::uint32_t id = 1; id <= 3; ++id)
    {
        append (p, le32 (id));
        append (p, le32 (id * 50));
        append (p, text ("data"));
        append (p, le32 (0));
        append (p, le32 (0));
        append (p, le32 (id * 50));
    }

    return chunk ("cue ", p);
}

Bytes bext()
{
    // Fixed-width text fields come first, then date and time text, a 64-bit value, a 16-bit field
    // and zero or filler regions, then the free text.
    Bytes p = field ("Impulse response", 256);
    append (p, field ("Pellowick", 32));
    append (p, field ("CORVALUME0001", 32));
    append (p, text ("2023-04-01"));
    append (p, text ("12:00:00"));
    append (p, le64 (48000));
    append (p, le16 (2));
    append (p, Bytes (64, 0x11)); // UMID
    append (p, Bytes (10, 0));    // loudness
    append (p, Bytes (180, 0));   // reserved
    append (p, text ("A=PCM,F=48000,W=24,M=mono,T=seed\r\n"));
    return chunk ("bext", p);
}

Bytes smpl()
{
    // Nine 32-bit header words; the eighth gives the number of loop records that follow.
    Bytes p = le32 (0);
    append (p, le32 (0));
    append (p, le32 (20833));
    append (p, le32 (60));
    append (p, le32 (0));
    append (p, le32 (0));
    append (p, le32 (0));
    append (p, le32 (2)); // loops
    append (p, le32 (0));

    for (std::uint32_t loop = 0; loop < 2; ++loop)
    {
        // Each loop record is six 32-bit words; the third and fourth run from 10 to 40 for the
        // first loop and from 50 to 80 for the second.
        append (p, le32 (loop));
        append (p, le32 (loop));
        append (p, le32 (10 + loop * 40));
        append (p, le32 (40 + loop * 40));
        append (p, le32 (0));
        append (p, le32 (0));
    }

    return chunk ("smpl", p);
}

Bytes inst()
{
    // Seven payload bytes, so chunk adds a pad byte.
    return chunk ("inst", { 60, 0, 0, 0, 127, 1, 127 });
}

Bytes acid()
{
    Bytes p = le32 (0x1f);
    append (p, le16 (60));
    append (p, le16 (0x8000));
    append (p, le32 (4));
    append (p, le16 (4));
    append (p, le16 (4));
    const float tempo = 120.0f;
    std::uint32_t u;
    // The tempo is stored as the float's bit pattern.
    std::memcpy (&u, &tempo, 4);
    append (p, le32 (u));
    return chunk ("acid", p);
}

Bytes xmlChunk (const char* id)
{
    return chunk (id, text ("<?xml version=\"1.0\"?><BWFXML><PROJECT>Hall B</PROJECT><SPEED>"
                            "<TIMECODE_RATE>25/1</TIMECODE_RATE></SPEED><TRACK_LIST><TRACK><NAME>L</NAME>"
                            "</TRACK></TRACK_LIST></BWFXML>"));
}

Bytes rf64()
{
    // 200 mono 16-bit frames, which is 400 bytes.
    const Bytes data = samples (200, 1, 16, false);
    Bytes body = text ("WAVE");
    // ds64 holds the 64-bit RIFF size, data size and sample count, then a 32-bit table length of
    // zero.
    Bytes ds64 = le64 (0); // the RIFF size, set below
    append (ds64, le64 (data.size()));
    append (ds64, le64 (200));
    append (ds64, le32 (0));
    append (body, chunk ("ds64", ds64));
    append (body, chunk ("fmt ", format (pcm, 1, 48000, 16)));
    append (body, text ("data"));
    // A 32-bit data size of 0xffffffff, leaving the real size to ds64.
    append (body, le32 (0xffffffff));
    append (body, data);

    const Bytes riffSize = le64 (body.size());
    // The RIFF size sits at byte 12 of body: after "WAVE" (4), the ds64 id (4) and its size (4).
    std::copy (riffSize.begin(), riffSize.end(), body.begin() + 12);

    Bytes file = text ("RF64");
    // The RF64 header's own 32-bit size is also 0xffffffff.
    append (file, le32 (0xffffffff));
    append (file, body);
    return file;
}

struct Seed
{
    const char* name;
    Bytes bytes;
};

std::vector<Seed> seeds()
{
    // good16 is 644 bytes: a 44-byte header and 600 bytes of samples.
    const auto fmt16 = chunk ("fmt ", format (pcm, 1, 48000, 16));
    const auto data16 = chunk ("data", samples (300, 1, 16, false));
    const auto good16 = pcmFile (300, 1, 48000, 16);

    // cut-in-data ends 101 bytes early, inside the samples, and cut-in-header keeps 30 bytes,
    // inside the fmt payload. no-pad-after-odd-data keeps the 44-byte header and all 51 sample
    // bytes but drops the pad byte. rate-lowest and rate-too-low sit at 1000 and 999 Hz, one in
    // each group.
    return {
        // Every sample format and layout.
        { "pcm8-mono", pcmFile (200, 1, 44100, 8) },
        { "pcm16-mono", good16 },
        { "pcm24-mono-odd-length", pcmFile (129, 1, 96000, 24) },
        { "pcm32-mono", pcmFile (150, 1, 44100, 32) },
        { "pcm16-stereo", pcmFile (200, 2, 48000, 16) },
        { "pcm16-eight-channels", pcmFile (40, 8, 48000, 16) },
        { "float32-mono", riff ({ chunk ("fmt ", format (ieeeFloat, 1, 48000, 32)), chunk ("fact", le32 (200)),
                                  chunk ("data", samples (200, 1, 32, true)) }) },
        { "float64-mono",
          riff ({ chunk ("fmt ", format (ieeeFloat, 1, 48000, 64)), chunk ("data", samples (100, 1, 64, true)) }) },
        { "extensible-pcm24-stereo", riff ({ chunk ("fmt ", extensibleFormat (2, 48000, 24, 24, 0x3, false)),
                                             chunk ("data", samples (100, 2, 24, false)) }) },
        { "extensible-pcm24-in-32", riff ({ chunk ("fmt ", extensibleFormat (1, 48000, 32, 24, 0x4, false)),
                                            chunk ("data", samples (100, 1, 32, false)) }) },
        { "extensible-float32-5.1", riff ({ chunk ("fmt ", extensibleFormat (6, 48000, 32, 32, 0x3f, true)),
                                            chunk ("data", samples (40, 6, 32, true)) }) },
        { "extensible-pcm16-ambisonic-16", riff ({ chunk ("fmt ", extensibleFormat (16, 48000, 16, 16, 0, false)),
                                                   chunk ("data", samples (20, 16, 16, false)) }) },
        { "rf64-pcm16-mono", rf64() },
        { "one-frame", pcmFile (1, 1, 48000, 16) },
        { "longer-than-analysed", pcmFile (16500, 1, 22050, 8) },
        { "rate-lowest", pcmFile (64, 1, 1000, 16) },
        { "rate-highest", pcmFile (64, 1, 768000, 16) },
        // Files the import refuses.
        { "rate-too-low", pcmFile (64, 1, 999, 16) },
        { "pcm12", riff ({ chunk ("fmt ", format (pcm, 1, 48000, 12)), chunk ("data", samples (64, 1, 16, false)) }) },
        { "no-channels", riff ({ chunk ("fmt ", format (pcm, 0, 48000, 16)), data16 }) },
        { "no-data", riff ({ fmt16 }) },
        { "empty-data", riff ({ fmt16, chunk ("data", {}) }) },
        { "data-before-format", riff ({ data16, fmt16 }) },
        { "format-too-short", riff ({ chunk ("fmt ", cut (format (pcm, 1, 48000, 16), 14)), data16 }) },
        { "extensible-format-cut", riff ({ chunk ("fmt ", cut (extensibleFormat (2, 48000, 16, 16, 3, false), 24)),
                                           chunk ("data", samples (50, 2, 16, false)) }) },
        // Damaged files.
        { "cut-in-data", cut (good16, good16.size() - 101) },
        { "cut-in-header", cut (good16, 30) },
        { "no-pad-after-odd-data", cut (pcmFile (51, 1, 48000, 8), 44 + 51) },
        { "riff-size-too-large",
          [&]
          {
              // Bytes 4 and 5 are the low half of the RIFF size, which now exceeds the file's
              // length.
              auto b = good16;
              b[4] = 0xff;
              b[5] = 0xff;
              return b;
          }() },
        { "data-size-too-large",
          [&]
          {
              // Bytes 40 and 41 are the low half of the data size, so 600 becomes 65535, more than
              // the file holds.
              auto b = good16;
              b[40] = 0xff;
              b[41] = 0xff;
              return b;
          }() },
        // Metadata, before and after the samples.
        { "list-info", riff ({ fmt16, listInfo(), data16 }) },
        { "list-adtl-with-cue", riff ({ fmt16, data16, cue(), listAdtl() }) },
        { "bext", riff ({ bext(), fmt16, data16 }) },
        { "smpl-inst-acid", riff ({ fmt16, smpl(), inst(), acid(), data16 }) },
        { "ixml", riff ({ fmt16, data16, xmlChunk ("iXML") }) },
        { "axml", riff ({ fmt16, xmlChunk ("axml"), data16 }) },
        { "junk-reserve", riff ({ chunk ("JUNK", Bytes (28, 0)), fmt16, chunk ("junk", Bytes (5, 0)), data16 }) },
        { "track-number", riff ({ fmt16, chunk ("Trkn", text ("7/12")), data16 }) },
        { "odd-sized-unknown-chunk", riff ({ fmt16, chunk ("abcd", { 1, 2, 3 }), data16 }) },
        { "empty-unknown-chunk-first", riff ({ fmt16, chunk ("zero", {}), data16 }) },
        { "every-chunk", riff ({ chunk ("JUNK", Bytes (28, 0)), bext(), fmt16, chunk ("fact", le32 (300)), listInfo(),
                                 smpl(), inst(), acid(), cue(), xmlChunk ("iXML"), xmlChunk ("axml"), data16,
                                 listAdtl(), chunk ("Trkn", text ("1")), chunk ("PAD ", Bytes (7, 0)) }) },
    };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }

    const std::filesystem::path folder (argv[1]);
    std::error_code error;
    // The error is not checked here; if the folder is missing, the first write fails and main
    // returns 1.
    std::filesystem::create_directories (folder, error);

    for (const auto& seed : seeds())
    {
        // trunc replaces any existing file of that name.
        std::ofstream out (folder / seed.name, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (seed.bytes.data()), (std::streamsize) seed.bytes.size());

        // Checked after the write, so a failed open and a failed write are both reported.
        if (! out)
        {
            std::fprintf (stderr, "could not write %s\n", (folder / seed.name).c_str());
            return 1;
        }
    }

    return 0;
}
