#pragma once

// The one file that a fuzz checker writes every input to, so that the input
// reaches a reader through the file system as a chosen file would. It sits in
// a new folder in memory (/dev/shm) when there is one, else under TMPDIR or
// /tmp; the folder goes with the object. Plain system calls: one open, write
// and close an input, no temporary name, nothing that grows from input to
// input.

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

class FuzzScratchFile
{
public:
    explicit FuzzScratchFile (const char* name)
    {
        const char* const parents[] = { "/dev/shm", std::getenv ("TMPDIR"), "/tmp" };

        for (const char* parent : parents)
        {
            if (parent == nullptr || access (parent, W_OK) != 0)
                continue;

            std::string path = std::string (parent) + "/corvalume-fuzz-XXXXXX";

            if (mkdtemp (path.data()) != nullptr)
            {
                folder = juce::File (path);
                file = folder.getChildFile (name);
                return;
            }
        }
    }

    ~FuzzScratchFile() { folder.deleteRecursively(); }

    FuzzScratchFile (const FuzzScratchFile&) = delete;
    FuzzScratchFile& operator= (const FuzzScratchFile&) = delete;

    // Replaces the file's content with the bytes; false when any step failed.
    bool write (const void* data, size_t size) const
    {
        if (file == juce::File())
            return false;

        const int fd = open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);

        if (fd < 0)
            return false;

        const auto* bytes = static_cast<const char*> (data);
        bool written = true;

        while (size > 0)
        {
            const auto n = ::write (fd, bytes, size);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
            {
                written = false;
                break;
            }

            bytes += n;
            size -= (size_t) n;
        }

        return close (fd) == 0 && written;
    }

    const juce::File& get() const { return file; }

private:
    juce::File folder, file;
};
