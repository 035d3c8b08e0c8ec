/*
 * Asks the kernel for the executable's path and for a file's kind; stat follows symbolic links, so
 * a link to a regular file counts.
 */
#include "platform/core/FileRoutines.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

const char PathDelim = '/';

std::string RunningExecutable()
{
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminating NUL, so the returned length bounds the string.
    return length > 0 ? std::string(path, std::size_t(length)) : std::string();
}

bool FileExists(const std::string& fileName)
{
    struct stat info {};
    return ::stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}
