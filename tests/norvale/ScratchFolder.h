#pragma once

#include "FileTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Each test runs in a folder of its own, because the seed files have fixed names in the
// current folder.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The bytes "firsturls.txt" holds for these lines.
    static std::string seedRecords(std::initializer_list<std::string_view> lines);
    // The bytes "firstindex.idx" holds for this many records.
    static std::string seedIndex(int count);

private:
    std::filesystem::path previous_;
    std::optional<TestFolder> folder_;
};
