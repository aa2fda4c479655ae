#pragma once

// The descriptors this process has open, for tests and fuzz checkers that
// prove a reader closes what it opened. The listing's own descriptor counts
// every time alike. -1 when /proc is not there.

#include <dirent.h>

inline int openFileCount()
{
    DIR* fds = opendir ("/proc/self/fd");

    if (fds == nullptr)
        return -1;

    int count = 0;

    while (readdir (fds) != nullptr)
        ++count;

    closedir (fds);
    return count;
}
