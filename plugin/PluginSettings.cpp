#include "PluginSettings.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace
{
constexpr const char* makerFolderName = "Pellowick";
constexpr const char* productFolderName = "Corvalume";
constexpr const char* presetsFolderName = "Presets";
constexpr const char* settingsFileName = "Settings.json";

constexpr const char* widthKey = "PluginWidth";
constexpr const char* irPathKey = "IrSavePath";
constexpr const char* spectrumPathKey = "SpectrumSavePath";

// Larger files are not ours; reading them would only cost time and memory.
constexpr std::uintmax_t maximumFileSize = 64 * 1024;
// The framework's JSON parser recurses per nesting level; our file has one.
// Brackets are counted in the whole text, strings included: the parser's
// idea of where a string starts can differ from a reader's ("-" takes any
// character after it as a digit), and the count is never below the depth.
constexpr int maximumJsonBrackets = 64;

juce::String makerFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
           + juce::File::getSeparatorChar() + makerFolderName;
}

juce::File settingsFile()
{
    return juce::File (PluginSettings::getSettingsFolder() + juce::File::getSeparatorChar() + settingsFileName);
}

void createFolderIfMissing (const juce::String& path)
{
    const juce::File folder (path);

    if (! folder.exists())
        folder.createDirectory();
}

// Whether the text opens few enough brackets to be parsed safely.
bool nestingWithinLimit (const juce::String& text)
{
    int brackets = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if ((c == '[' || c == '{') && ++brackets > maximumJsonBrackets)
            return false;
    }

    return true;
}

// The file's text, or nothing when it is not a regular file of at most 64 KiB.
bool readSettingsText (const juce::File& file, juce::String& text)
{
    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toStdString());

    if (! std::filesystem::is_regular_file (path, error) || error)
        return false;

    const auto size = std::filesystem::file_size (path, error);

    if (error || size > maximumFileSize)
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    // Read one byte more than allowed, in case the file grew since the check.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maximumFileSize + 1));

    if (bytes.getSize() > maximumFileSize)
        return false;

    text = juce::String::createStringFromData (bytes.getData(), static_cast<int> (bytes.getSize()));
    return true;
}

// The framework's JSON writer escapes a character outside the Basic
// Multilingual Plane as a pair of UTF-16 surrogates, but its reader turns
// each escape into a code point of its own; pairs are joined here so that
// such a path reads back as it was written.
juce::String joinSurrogatePairs (const juce::String& text)
{
    juce::String joined;
    joined.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        if (c >= 0xd800 && c <= 0xdbff)
        {
            const auto next = *p;

            if (next >= 0xdc00 && next <= 0xdfff)
            {
                c = 0x10000 + ((c - 0xd800) << 10) + (next - 0xdc00);
                ++p;
            }
        }

        joined += juce::String::charToString (c);
    }

    return joined;
}

// -1, or a finite width from 100 to 100000 truncated towards zero.
bool readWidth (const juce::var& value, int& width)
{
    const auto number = static_cast<double> (value);

    if (! std::isfinite (number))
        return false;

    if (number == -1.0)
    {
        width = -1;
        return true;
    }

    if (number < 100.0 || number > 100000.0)
        return false;

    width = static_cast<int> (number);
    return true;
}
} // namespace

PluginSettings::PluginSettings() : irSavePath (getDefaultFolder()), spectrumSavePath (irSavePath) {}

int PluginSettings::getPluginWidth() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return pluginWidth;
}

void PluginSettings::setPluginWidth (int width)
{
    const std::lock_guard<std::mutex> guard (lock);
    pluginWidth = width;
}

juce::String PluginSettings::getIrSavePath() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return irSavePath;
}

void PluginSettings::setIrSavePath (const juce::String& path)
{
    const std::lock_guard<std::mutex> guard (lock);
    irSavePath = path;
}

juce::String PluginSettings::getSpectrumSavePath() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return spectrumSavePath;
}

void PluginSettings::setSpectrumSavePath (const juce::String& path)
{
    const std::lock_guard<std::mutex> guard (lock);
    spectrumSavePath = path;
}

juce::String PluginSettings::getSettingsFolder()
{
    return makerFolder() + juce::File::getSeparatorChar() + productFolderName;
}

void PluginSettings::ensureUserFolders()
{
    createFolderIfMissing (makerFolder());
    createFolderIfMissing (getSettingsFolder());
    createFolderIfMissing (getSettingsFolder() + juce::File::getSeparatorChar() + presetsFolderName);
}

juce::String PluginSettings::folderToOpen (const juce::String& storedPath)
{
    // "~" counts as absolute for the framework, but it is resolved against
    // HOME at the time of use; only a path from the root is taken.
    const bool usable = juce::File::isAbsolutePath (storedPath) && ! storedPath.startsWithChar ('~')
                        && juce::File (storedPath).isDirectory();
    return usable ? storedPath : getDefaultFolder();
}

juce::String PluginSettings::getDefaultFolder()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    if (documents.isDirectory())
        return documents.getFullPathName();

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
}

void PluginSettings::load()
{
    // One lock across the file and the fields: a save from another instance
    // never interleaves with this read.
    const std::lock_guard<std::mutex> guard (lock);

    ensureUserFolders();
    const auto file = settingsFile();

    if (! file.existsAsFile())
    {
        saveLocked();
        return;
    }

    ensureUserFolders();

    juce::String text;

    if (! readSettingsText (file, text) || ! nestingWithinLimit (text))
        return;

    const auto parsed = juce::JSON::parse (text);

    if (parsed.hasProperty (widthKey))
        readWidth (parsed[widthKey], pluginWidth);

    for (auto [key, field] : { std::pair<const char*, juce::String*> { irPathKey, &irSavePath },
                               std::pair<const char*, juce::String*> { spectrumPathKey, &spectrumSavePath } })
    {
        if (parsed.hasProperty (key))
        {
            *field = joinSurrogatePairs (parsed[key].toString());
        }
    }
}

void PluginSettings::save()
{
    const std::lock_guard<std::mutex> guard (lock);
    saveLocked();
}

void PluginSettings::saveLocked() const
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty (widthKey, pluginWidth);
    object->setProperty (irPathKey, irSavePath);
    object->setProperty (spectrumPathKey, spectrumSavePath);

    const auto text = juce::JSON::toString (juce::var (object.release()), false, 15);

    ensureUserFolders();
    settingsFile().replaceWithText (text, false, false, "\r\n");
}

PluginSettings& pluginSettings()
{
    static PluginSettings settings;
    return settings;
}
