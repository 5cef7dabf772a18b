#include "ScratchFolder.h"

#include <fstream>
#include <iterator>
#include <random>

void ScratchFolder::SetUp()
{
    previous_ = std::filesystem::current_path();
    std::random_device entropy;
    folder_ = std::filesystem::temp_directory_path() /
              ("norvale-test-" + std::to_string(entropy()) + std::to_string(entropy()));
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
}

void ScratchFolder::TearDown()
{
    std::filesystem::current_path(previous_);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add |
                                         std::filesystem::perm_options::nofollow);
    std::filesystem::remove_all(folder_);
}

void ScratchFolder::writeFile(const std::string& name, std::string_view bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

std::string ScratchFolder::readFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void ScratchFolder::makeReadOnly(const std::string& name)
{
    std::filesystem::permissions(name,
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::replace);
}

std::string ScratchFolder::seedRecords(std::initializer_list<std::string_view> lines)
{
    std::string bytes;
    for (const std::string_view line : lines) {
        std::string record(line.substr(0, 254));
        record.resize(254, '\0');
        bytes += record + "\r\n";
    }
    return bytes;
}

std::string ScratchFolder::seedIndex(int count)
{
    std::string bytes;
    for (int number = 1; number <= count; ++number) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((number >> shift) & 0xFF);
    }
    return bytes;
}
