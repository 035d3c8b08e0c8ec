/*
 * Splits and completes paths by their text alone, without asking the file system; "/a/b.bmp"
 * yields "/a/", and a bare name yields an empty string.
 */
#include "platform/core/FileRoutines.h"

namespace Core {

std::string ExtractFilePath(const std::string& fileName)
{
    auto delimiter = fileName.find_last_of(PathDelim);
    if (delimiter == std::string::npos)
        return {};
    return fileName.substr(0, delimiter + 1);
}

std::string IncludeTrailingPathDelimiter(const std::string& path)
{
    if (!path.empty() && path.back() == PathDelim)
        return path;
    return path + PathDelim;
}

}
