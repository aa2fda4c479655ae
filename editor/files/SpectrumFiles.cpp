#include "SpectrumFiles.h"

#include "SafeFileWrite.h"

#include <filesystem>
#include <system_error>

bool saveSpectrumFile (const juce::File& file, const SpectrumFileData& content)
{
    const auto text = formatSpectrumFile (content);

    if (! text)
        return false;

    return replaceFileContent (file, text->data(), text->size());
}

std::optional<SpectrumFileData> loadSpectrumFile (const juce::File& file)
{
    // Only a regular file: a pipe or a device could block or never end.
    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toStdString());

    if (! std::filesystem::is_regular_file (path, error) || error)
        return std::nullopt;

    const auto size = std::filesystem::file_size (path, error);

    if (error || size > spectrumfile::maximumBytes)
        return std::nullopt;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    // One byte more than allowed shows a file that grew since the check.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (spectrumfile::maximumBytes + 1));

    if (in.getStatus().failed())
        return std::nullopt;

    return parseSpectrumFile (bytes.getData(), bytes.getSize());
}
