#include "SafeFileWrite.h"

bool replaceFileContent (const juce::File& target, const void* data, size_t numBytes)
{
    if (target == juce::File() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;

    if (data == nullptr && numBytes > 0)
        return false;

    // Deleted when this goes out of scope, whether or not it was moved into
    // place.
    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        // No buffer: the stream's buffered path does not report a short
        // write, its direct path does.
        juce::FileOutputStream out (temporary.getFile(), 0);

        if (! out.openedOk())
            return false;

        // Someone may have created a file of that name since it was chosen.
        if (! out.setPosition (0) || out.truncate().failed())
            return false;

        if (numBytes > 0 && ! out.write (data, numBytes))
            return false;

        // Syncs the file to the disk; a failure shows in the status.
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    if (temporary.getFile().getSize() != static_cast<juce::int64> (numBytes))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}
