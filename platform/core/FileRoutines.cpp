#include "platform/core/FileRoutines.h"

#include "platform/core/GuardedFile.h"
#include "platform/core/StreamErrors.h"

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

std::vector<std::uint8_t> ReadFileBytes(const std::string& fileName, std::size_t limit)
{
    std::vector<std::uint8_t> bytes;
    ReadFileBytes(fileName, limit, bytes);
    return bytes;
}

void ReadFileBytes(const std::string& fileName, std::size_t limit, std::vector<std::uint8_t>& bytes)
{
    GuardedFile file(fileName);
    if (file.size() > limit)
        throw EReadError(SReadError);
    bytes.resize(std::size_t(file.size()));
    file.read_at(0, bytes.data(), bytes.size());
    file.finish();
}

}
