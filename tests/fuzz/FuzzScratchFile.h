#pragma once

// The file that a fuzz checker writes an input to, so that the input reaches
// a reader through the file system as a chosen file would. It lives in
// memory (/dev/shm) when it can, else under TMPDIR or /tmp, is named after
// the process and exists only from write() to remove(): a fuzzing process
// ends without running destructors (a finding aborts it, and a fork-mode job
// exits as it is), so anything longer-lived would be left behind by every
// one of them. Plain system calls, no temporary name, nothing that grows
// from input to input.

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
            if (parent != nullptr && access (parent, W_OK) == 0)
            {
                path = std::string (parent) + "/corvalume-fuzz-" + std::to_string (getpid()) + "-" + name;
                file = juce::File (path);
                return;
            }
        }
    }

    ~FuzzScratchFile() { remove(); }

    FuzzScratchFile (const FuzzScratchFile&) = delete;
    FuzzScratchFile& operator= (const FuzzScratchFile&) = delete;

    // Makes the file hold exactly these bytes; false when any step failed.
    bool write (const void* data, size_t size) const
    {
        if (path.empty())
            return false;

        const int fd = open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);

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

    void remove() const
    {
        if (! path.empty())
            unlink (path.c_str());
    }

    const juce::File& get() const { return file; }

private:
    std::string path;
    juce::File file;
};
