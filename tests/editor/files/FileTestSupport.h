#pragma once

// Helpers for the editor's file tests: a scratch folder, file bytes, Python
// as an independent reader, and a child process for inputs that could crash
// or hang the process that reads them.

#include "OpenFileCount.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace editortest
{
// A new empty folder under /tmp for the lifetime of the object.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string path = "/tmp/corvalume-editor-XXXXXX";
        if (mkdtemp (path.data()) != nullptr)
            folder = juce::File (path);
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& get() const { return folder; }

    // Names of everything in the folder, hidden files included.
    juce::StringArray entries() const
    {
        juce::StringArray names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator (folder.getFullPathName().toStdString(), error))
            names.add (juce::String (entry.path().filename().string()));
        names.sort (false);
        return names;
    }

private:
    juce::File folder;
};

inline std::vector<std::uint8_t> fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    if (! file.loadFileAsData (block))
        return {};
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

inline bool writeBytes (const juce::File& file, const void* data, size_t size)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && (size == 0 || out.write (data, size));
}

inline bool writeBytes (const juce::File& file, const std::string& text)
{
    return writeBytes (file, text.data(), text.size());
}

inline bool writeBytes (const juce::File& file, const std::vector<std::uint8_t>& bytes)
{
    return writeBytes (file, bytes.data(), bytes.size());
}

// Runs python3 with a script from this folder; the exit code and the output.
struct ScriptResult
{
    int exitCode = -1;
    juce::String output;
};

inline ScriptResult runScript (const juce::String& scriptName, const juce::StringArray& arguments)
{
    juce::StringArray command { "python3", juce::String (CORVALUME_FILES_TEST_SCRIPTS) + "/" + scriptName };
    command.addArray (arguments);

    juce::ChildProcess process;
    ScriptResult result;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    result.output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (60000))
        process.kill();
    result.exitCode = (int) process.getExitCode();
    return result;
}

enum class ChildOutcome
{
    passed,  // the body returned true
    failed,  // the body returned false
    crashed, // killed by a signal
    hung     // still running at the deadline
};

// Runs body in a forked child whose address space may grow by at most
// extraBytes, so that an oversized allocation fails there instead of
// succeeding lazily. A deadline turns a hang into an outcome.
inline ChildOutcome runInChild (const std::function<bool()>& body, std::uint64_t extraBytes = 256u << 20)
{
    const pid_t pid = fork();

    if (pid == 0)
    {
        long pages = 0;
        if (FILE* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose (statm);
        }

        const auto current = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE);
        const rlimit limit { current + extraBytes, current + extraBytes };
        setrlimit (RLIMIT_AS, &limit);
        _exit (body() ? 0 : 1);
    }

    if (pid < 0)
        return ChildOutcome::failed;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    int status = 0;

    while (waitpid (pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
            return ChildOutcome::hung;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    if (WIFSIGNALED (status))
        return ChildOutcome::crashed;

    return WIFEXITED (status) && WEXITSTATUS (status) == 0 ? ChildOutcome::passed : ChildOutcome::failed;
}

inline const char* toString (ChildOutcome outcome)
{
    switch (outcome)
    {
        case ChildOutcome::passed: return "passed";
        case ChildOutcome::failed: return "failed";
        case ChildOutcome::crashed: return "crashed";
        case ChildOutcome::hung: return "hung";
    }
    return "?";
}
} // namespace editortest
