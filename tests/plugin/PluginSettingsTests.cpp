/*
 * Tests PluginSettings, a record of a plugin width and two save folders kept as a JSON file under
 * .config in the home folder. Each test owns a TemporaryHome, and the settings folder is derived
 * from the current home on every call, so each test works in a fresh folder. The helpers build the
 * exact bytes a save is expected to write and read back what is on disk, so whole files can be
 * compared byte for byte. The tests cover first use, saving and reloading, partial and unusable
 * files, non-files in the file's place, escaping, the folder a dialog opens in, and what the
 * processor does with the shared record when it is constructed.
 */
#include "DunmarrowAudioProcessor.h"
#include "PluginSettings.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>

namespace
{
// Exact text of a save: CRLF line breaks, a two-space indent, the three keys in this fixed order,
// and the width as a plain integer. Paths are inserted verbatim, so callers must escape them
// first, as SaveWritesTheRecord does.
juce::String settingsText (int width, const juce::String& irPath, const juce::String& spectrumPath)
{
    return "{\r\n  \"PluginWidth\": " + juce::String (width) + ",\r\n  \"IrSavePath\": \"" + irPath
           + "\",\r\n  \"SpectrumSavePath\": \"" + spectrumPath + "\"\r\n}";
}

// Raw file bytes; the block starts empty, so a file that cannot be read compares as empty.
juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// The UTF-8 bytes of the text without a terminating null, which is what the file holds.
juce::MemoryBlock asBytes (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Each test gets its own TemporaryHome member, created before the test body and destroyed after
// it.
class Settings : public ::testing::Test
{
protected:
    juce::File home() const { return temporaryHome.getFolder(); }
    juce::File documents() const { return home().getChildFile ("Documents"); }
    juce::File settingsFile() const { return home().getChildFile (".config/Pellowick/Corvalume/Settings.json"); }

    void writeSettings (const juce::String& text)
    {
        // The folder tree must exist before writing. The false, false, nullptr arguments write no
        // byte-order header and leave line endings untouched, so the file holds exactly the given
        // text.
        PluginSettings::ensureUserFolders();
        ASSERT_TRUE (settingsFile().replaceWithText (text, false, false, nullptr));
    }

    TemporaryHome temporaryHome;
};

TEST_F (Settings, FoldersFollowHomeAtEveryCall)
{
    // The second expectation shows the path is recomputed on each call: once other exists, the
    // same call gives other's path. Because other has no Documents folder, the default folder is
    // other's home.
    EXPECT_EQ (PluginSettings::getSettingsFolder(), home().getFullPathName() + "/.config/Pellowick/Corvalume");

    TemporaryHome other;
    EXPECT_EQ (PluginSettings::getSettingsFolder(),
               other.getFolder().getFullPathName() + "/.config/Pellowick/Corvalume");
    EXPECT_EQ (PluginSettings::getDefaultFolder(), other.getFolder().getFullPathName());
}

TEST_F (Settings, FirstUseCreatesTheFoldersAndTheFile)
{
    // Documents is created first, so it becomes the default for both paths instead of home.
    ASSERT_TRUE (documents().createDirectory());
    PluginSettings settings;
    settings.load();

    // A single load on a fresh home creates the full folder tree, Presets included, and writes the
    // default record with width -1.
    EXPECT_TRUE (home().getChildFile (".config/Pellowick").isDirectory());
    EXPECT_TRUE (home().getChildFile (".config/Pellowick/Corvalume").isDirectory());
    EXPECT_TRUE (home().getChildFile (".config/Pellowick/Corvalume/Presets").isDirectory());

    const auto path = documents().getFullPathName();
    EXPECT_EQ (fileBytes (settingsFile()), asBytes (settingsText (-1, path, path)));
    EXPECT_EQ (settings.getPluginWidth(), -1);
    EXPECT_EQ (settings.getIrSavePath(), path);
    EXPECT_EQ (settings.getSpectrumSavePath(), path);
}

TEST_F (Settings, WithoutDocumentsTheHomeFolderStandsIn)
{
    // With no Documents folder, both paths default to the home folder.
    PluginSettings settings;
    settings.load();

    const auto path = home().getFullPathName();
    EXPECT_EQ (settings.getIrSavePath(), path);
    EXPECT_EQ (fileBytes (settingsFile()), asBytes (settingsText (-1, path, path)));
}

TEST_F (Settings, SaveWritesTheRecord)
{
    // The quotes and the tab force the save to escape the name; the expected form below turns them
    // into \" and \t.
    const auto folder = home().getChildFile ("Some \"quoted\" folder\twith tab");
    ASSERT_TRUE (folder.createDirectory());
    PluginSettings settings;
    settings.setPluginWidth (1720);
    settings.setIrSavePath (folder.getFullPathName());
    settings.setSpectrumSavePath ("/");
    settings.save();

    const auto escaped = folder.getFullPathName().replace ("\"", "\\\"").replace ("\t", "\\t");
    EXPECT_EQ (fileBytes (settingsFile()), asBytes (settingsText (1720, escaped, "/")));

    // A fresh instance reads back the unescaped original path.
    PluginSettings reread;
    reread.load();
    EXPECT_EQ (reread.getPluginWidth(), 1720);
    EXPECT_EQ (reread.getIrSavePath(), folder.getFullPathName());
    EXPECT_EQ (reread.getSpectrumSavePath(), "/");
}

TEST_F (Settings, OnlyTheKeysPresentChangeAnything)
{
    writeSettings ("{ \"PluginWidth\": 1500 }");
    PluginSettings settings;
    settings.load();

    // Only the width was present, so both paths keep their home defaults.
    EXPECT_EQ (settings.getPluginWidth(), 1500);
    EXPECT_EQ (settings.getIrSavePath(), home().getFullPathName());
    EXPECT_EQ (settings.getSpectrumSavePath(), home().getFullPathName());

    writeSettings ("{ \"SpectrumSavePath\": \"/tmp\" }");
    settings.load();
    // The width is still 1500 from the first load, so a load overlays the keys it finds rather
    // than resetting the others.
    EXPECT_EQ (settings.getPluginWidth(), 1500);
    EXPECT_EQ (settings.getIrSavePath(), home().getFullPathName());
    EXPECT_EQ (settings.getSpectrumSavePath(), "/tmp");
}

// A raw JSON value for PluginWidth and the width expected after loading it.
struct WidthCase
{
    const char* json;
    int width; // the width before loading is 640
};

void PrintTo (const WidthCase& c, std::ostream* os)
{
    *os << "PluginWidth " << c.json << " -> " << c.width;
}

// Joins the temporary-home fixture with gtest parameterisation.
class SettingsWidth : public Settings,
                      public ::testing::WithParamInterface<WidthCase>
{
};

TEST_P (SettingsWidth, TakenOnlyWhenUsable)
{
    writeSettings (juce::String ("{ \"PluginWidth\": ") + GetParam().json + " }");
    PluginSettings settings;
    // Set before loading so that a rejected value shows up as the width staying at 640.
    settings.setPluginWidth (640);
    settings.load();
    EXPECT_EQ (settings.getPluginWidth(), GetParam().width) << GetParam().json;
}

// Only -1 and values from 100 to 100000 are taken, truncated. 100000.5 and -1.5 are rejected even
// though truncation would give 100000 and -1, so the range is checked before truncating. Strings
// holding numbers are parsed, while words, booleans, null, arrays and objects are rejected.
const WidthCase widthCases[] = {
    { "1500", 1500 },     { "1500.9", 1500 }, // truncated towards zero
    { "\"1500\"", 1500 },                     // text holding a number
    { "-1", -1 },         { "100", 100 },     { "100000", 100000 }, { "99.9", 640 },       { "100000.5", 640 },
    { "0", 640 },         { "-2", 640 },      { "-1.5", 640 },      { "3000000000", 640 }, { "1e400", 640 },
    { "\"wide\"", 640 },  { "true", 640 },    { "null", 640 },      { "[1500]", 640 },     { "{ \"a\": 1 }", 640 },
};

// One SettingsWidth run for each row of widthCases.
INSTANTIATE_TEST_SUITE_P (Table, SettingsWidth, ::testing::ValuesIn (widthCases));

// Content that holds no usable object changes nothing, in memory or on disk.
TEST_F (Settings, UnusableFilesChangeNothing)
{
    // Each entry must leave the settings and the file untouched: empty text, non-JSON, a cut-off
    // object, top-level arrays or numbers, 30000 levels of nesting, and a file over 64 KiB.
    std::vector<std::pair<const char*, juce::String>> contents = {
        { "empty", "" },
        { "not JSON", "PluginWidth = 1500" },
        { "cut short", "{ \"PluginWidth\": 1500, \"IrSavePath\": \"/tm" },
        { "an array", "[ 1500, \"/tmp\" ]" },
        { "a number", "1500" },
        { "nested too deep", juce::String::repeatedString ("[", 30000) + juce::String::repeatedString ("]", 30000) },
        // The parser takes the quote after "-" as a digit, not as the start
        // of a string.
        { "nested too deep after a minus and a quote", "[-\",[" + juce::String::repeatedString ("[", 30000) },
        { "larger than 64 KiB",
          "{ \"PluginWidth\": 1500, \"Padding\": \"" + juce::String::repeatedString ("x", 70000) + "\" }" },
    };

    for (const auto& [name, text] : contents)
    {
        SCOPED_TRACE (name);
        writeSettings (text);
        PluginSettings settings;
        // Width and IrSavePath are preset while SpectrumSavePath is left at its default, so all
        // three kinds of state are checked.
        settings.setPluginWidth (640);
        settings.setIrSavePath ("/");
        settings.load();

        EXPECT_EQ (settings.getPluginWidth(), 640);
        EXPECT_EQ (settings.getIrSavePath(), "/");
        EXPECT_EQ (settings.getSpectrumSavePath(), home().getFullPathName());
        // The bytes on disk still equal what was written, so a failed load does not rewrite the
        // file.
        EXPECT_EQ (fileBytes (settingsFile()), asBytes (text));
    }
}

TEST_F (Settings, SomethingOtherThanAFileIsNotRead)
{
    // Creates the folders so mkfifo can put the pipe exactly where the file belongs.
    PluginSettings::ensureUserFolders();

    // A named pipe would block a plain read for ever.
    ASSERT_EQ (mkfifo (settingsFile().getFullPathName().toRawUTF8(), 0600), 0);
    PluginSettings settings;
    settings.setPluginWidth (640);
    settings.load();
    EXPECT_EQ (settings.getPluginWidth(), 640);
    ASSERT_TRUE (settingsFile().deleteFile());

    // A folder with content in its place: it cannot be read, nor replaced by a save.
    ASSERT_TRUE (settingsFile().getChildFile ("inside").create());
    // Once the path is a non-empty folder, neither call changes the width or turns the folder back
    // into a file.
    settings.load();
    settings.save();
    EXPECT_EQ (settings.getPluginWidth(), 640);
    EXPECT_TRUE (settingsFile().isDirectory());
}

TEST_F (Settings, UnknownKeysAreDroppedBySave)
{
    // The unknown keys, including a nested object, are ignored when loading; only the width is
    // taken.
    writeSettings ("{ \"Colour\": \"red\", \"PluginWidth\": 900, \"Nested\": { \"x\": [1, 2] } }");
    PluginSettings settings;
    settings.load();
    EXPECT_EQ (settings.getPluginWidth(), 900);

    // The save writes only the three known keys, with both paths at their home defaults.
    settings.save();
    // The local name hides the fixture's home(), so the call needs this->.
    const auto home = this->home().getFullPathName();
    EXPECT_EQ (fileBytes (settingsFile()), asBytes (settingsText (900, home, home)));
}

TEST_F (Settings, NonAsciiPathsRoundTripAsEscapes)
{
    // The name contains non-ASCII characters, the last of which needs four UTF-8 bytes.
    const auto folder = home().getChildFile (
        juce::String (juce::CharPointer_UTF8 ("Proj\xc3\xa9ts \xe2\x86\x92 Mix \xf0\x9d\x84\x9e")));
    ASSERT_TRUE (folder.createDirectory());

    PluginSettings settings;
    settings.setSpectrumSavePath (folder.getFullPathName());
    settings.save();

    const auto bytes = fileBytes (settingsFile());

    for (size_t i = 0; i < bytes.getSize(); ++i)
        ASSERT_LT ((unsigned char) bytes[i], 0x80) << "byte " << i;

    const auto text = bytes.toString();
    EXPECT_TRUE (text.contains ("Proj\\u00e9ts \\u2192 Mix \\ud834\\udd1e")) << text;

    PluginSettings reread;
    reread.load();
    EXPECT_EQ (reread.getSpectrumSavePath(), folder.getFullPathName());
}

// A path is kept as the file has it, even when no such folder exists now (an
// unmounted drive): the next save must not lose it.
TEST_F (Settings, PathsAreTakenAsWritten)
{
    // Relative, tilde-prefixed, missing, empty and bracketed paths are all kept exactly as
    // written.
    const std::pair<juce::String, juce::String> cases[] = {
        { "relative/folder", "relative/folder" },
        { "~/Exports", "~/Exports" },
        { "/no/such/folder", "/no/such/folder" },
        { "", "" },
        { "/mnt/Mixes [2024]/{A}", "/mnt/Mixes [2024]/{A}" },
    };

    for (const auto& [written, expected] : cases)
    {
        SCOPED_TRACE (written);
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("IrSavePath", written);
        // A number stored under a path key is read as the text "12", not rejected.
        object->setProperty ("SpectrumSavePath", 12);
        writeSettings (juce::JSON::toString (juce::var (object.release())));

        PluginSettings settings;
        settings.setIrSavePath ("/");
        settings.setSpectrumSavePath ("/");
        settings.load();
        EXPECT_EQ (settings.getIrSavePath(), expected);
        EXPECT_EQ (settings.getSpectrumSavePath(), "12");

        // A save followed by a fresh load keeps the path, even when its folder does not exist.
        settings.save();
        PluginSettings reread;
        reread.load();
        EXPECT_EQ (reread.getIrSavePath(), expected);
    }
}

// A dialog opens in the stored folder only when it exists, from the root.
TEST_F (Settings, DialogsOpenInTheStoredFolderOrTheDefault)
{
    // Documents exists, so it is the fallback for any stored path that cannot be opened.
    ASSERT_TRUE (documents().createDirectory());
    const auto aFile = home().getChildFile ("file.txt");
    ASSERT_TRUE (aFile.replaceWithText ("x"));
    const auto existing = home().getChildFile ("Exports");
    ASSERT_TRUE (existing.createDirectory());

    // Relative, tilde-prefixed and missing paths, a plain file, and empty text all fall back to
    // Documents. An existing folder comes back exactly as stored, trailing slash and ".."
    // included.
    const std::pair<juce::String, juce::String> cases[] = {
        { "relative/folder", documents().getFullPathName() },
        { "~/Exports", documents().getFullPathName() },
        { "/no/such/folder", documents().getFullPathName() },
        { aFile.getFullPathName(), documents().getFullPathName() },
        { "", documents().getFullPathName() },
        { existing.getFullPathName() + "/", existing.getFullPathName() + "/" },
        { existing.getFullPathName() + "/../Exports", existing.getFullPathName() + "/../Exports" },
    };

    for (const auto& [stored, expected] : cases)
        EXPECT_EQ (PluginSettings::folderToOpen (stored), expected) << stored;
}

// Every processor reads the file: a later instance picks up what was stored.
TEST_F (Settings, ProcessorLoadsTheSharedRecord)
{
    // The shared record holds 1234 and is saved, then the file is overwritten with 1600. Building
    // a processor must reload from disk and replace the 1234 held in memory.
    pluginSettings().setPluginWidth (1234);
    pluginSettings().save();
    writeSettings (settingsText (1600, "/", "/"));

    DunmarrowAudioProcessor processor;
    EXPECT_EQ (pluginSettings().getPluginWidth(), 1600);
    EXPECT_EQ (pluginSettings().getIrSavePath(), "/");
}

TEST_F (Settings, ProcessorWritesTheFileWhenMissing)
{
    // There is no file beforehand, so constructing the processor alone creates the file and the
    // Presets folder.
    ASSERT_FALSE (settingsFile().exists());
    DunmarrowAudioProcessor processor;
    EXPECT_TRUE (settingsFile().existsAsFile());
    EXPECT_TRUE (home().getChildFile (".config/Pellowick/Corvalume/Presets").isDirectory());
}
} // namespace
