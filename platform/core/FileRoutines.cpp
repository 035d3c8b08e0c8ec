#include "platform/core/FileRoutines.h"

#include "platform/core/Abort.h"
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

namespace {

class GuardedPieces final : public PositionedFile {
public:
    explicit GuardedPieces(GuardedFile& file)
        : m_file(file)
    {
    }

    std::size_t size() const override { return std::size_t(m_file.size()); }
    void read_at(std::size_t offset, std::span<std::uint8_t> buffer) override
    {
        m_file.read_at(offset, buffer.data(), buffer.size());
    }
    bool shared() const override { return m_file.shared(); }
    void expect_size(std::uint64_t size) override { m_file.expect_size(size); }

private:
    GuardedFile& m_file;
};

}

void ReadFileAt(const std::string& fileName, std::size_t limit, PositionedFile::Load& load)
{
    GuardedFile file(fileName);
    if (file.size() > limit)
        throw EReadError(SReadError);
    GuardedPieces pieces(file);
    try {
        load.load(pieces);
    } catch (const EAbort&) {
        // Passed over before anything read counts: the next attempt decides,
        // with what was seen of the file still remembered.
        throw;
    } catch (...) {
        // A file that changed while it was read is one being written: that
        // outranks what the load made of a torn picture.
        file.finish();
        throw;
    }
    file.finish();
}

}
