#pragma once

#include "runtime/FaultInjection.h"
#include "tests/support/FileTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Each test runs in a folder of its own, because the seed files have fixed names in the
// current folder.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the nth call of that kind fail with that system error number; the hook goes
    // when the test ends.
    static void failNth(runtime::SystemCall kind, int nth, int errorNumber);
    // The files the folder holds besides "firsturls.txt" and "firstindex.idx".
    static std::vector<std::string> filesBesideThePair(const std::filesystem::path& folder = ".");

    // The bytes "firsturls.txt" holds for these lines.
    static std::string seedRecords(const std::vector<std::string>& lines);
    // The bytes "firstindex.idx" holds for this many records.
    static std::string seedIndex(int count);

private:
    std::optional<TestFolder> folder_;
    std::optional<CurrentFolder> current_;
};
