// Replacing a file's content: it is either fully replaced or left as it was,
// and no temporary file stays behind.

#include "FileTestSupport.h"
#include "SafeFileWrite.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace editortest;

namespace
{
std::string contentOf (const juce::File& file)
{
    const auto bytes = fileBytes (file);
    return { bytes.begin(), bytes.end() };
}

bool replaceWith (const juce::File& file, const std::string& text)
{
    return replaceFileContent (file, text.data(), text.size());
}

// Writes fail beyond limitBytes in every file while this lives (the
// process's file-size limit applies to root as well); the signal that such a
// write raises is ignored, so the write reports the error instead.
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t limitBytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        const rlimit limit { limitBytes, previous.rlim_max };
        active = setrlimit (RLIMIT_FSIZE, &limit) == 0;
    }

    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    bool isActive() const { return active; }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
    bool active = false;
};
} // namespace

TEST (SafeFileWrite, CreatesAndReplacesWholeFiles)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("out.bin");

    ASSERT_TRUE (replaceWith (file, "first content, rather long"));
    EXPECT_EQ (contentOf (file), "first content, rather long");

    // A shorter content leaves nothing of the longer one behind.
    ASSERT_TRUE (replaceWith (file, "second"));
    EXPECT_EQ (contentOf (file), "second");

    ASSERT_TRUE (replaceFileContent (file, nullptr, 0));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);

    EXPECT_EQ (scratch.entries(), juce::StringArray { "out.bin" });
}

TEST (SafeFileWrite, FailedWritesLeaveTheExistingFileAndNoTemporaryFile)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("out.bin");
    ASSERT_TRUE (writeBytes (file, std::string ("kept")));

    const std::string longer (100000, 'x');

    {
        // The disk "fills up" after 1000 bytes.
        const FileSizeLimit limit (1000);
        ASSERT_TRUE (limit.isActive());
        EXPECT_FALSE (replaceWith (file, longer));
        // Also a content small enough for a write buffer.
        EXPECT_FALSE (replaceWith (file, std::string (1001, 'y')));
        EXPECT_TRUE (replaceWith (file, std::string (1000, 'z')));
    }

    EXPECT_EQ (contentOf (file), std::string (1000, 'z'));
    EXPECT_EQ (scratch.entries(), juce::StringArray { "out.bin" });
}

TEST (SafeFileWrite, ImpossibleTargetsFail)
{
    ScratchFolder scratch;
    const auto regular = scratch.file ("regular");
    ASSERT_TRUE (writeBytes (regular, std::string ("plain file")));

    const auto folder = scratch.file ("folder");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (writeBytes (folder.getChildFile ("inside"), std::string ("x")));

    const juce::File targets[] = {
        regular.getChildFile ("out.bin"),              // the parent is a regular file
        scratch.file ("missing").getChildFile ("out"), // the parent does not exist
        juce::File ("/proc/corvalume-out.bin"),        // nobody can create files here
        folder,                                        // a folder stands at the path
        juce::File(),
    };

    for (const auto& target : targets)
        EXPECT_FALSE (replaceWith (target, "content")) << target.getFullPathName();

    EXPECT_EQ (contentOf (regular), "plain file");
    EXPECT_TRUE (folder.getChildFile ("inside").existsAsFile());
    EXPECT_EQ (scratch.entries(), (juce::StringArray { "folder", "regular" }));
}
