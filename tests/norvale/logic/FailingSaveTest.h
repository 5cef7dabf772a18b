#pragma once

#include "norvale/logic/LineList.h"
#include "norvale/logic/SeedFiles.h"
#include "runtime/Errors.h"
#include "tests/norvale/ScratchFolder.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

// A save that fails leaves both previous files as they were and nothing aside, and a
// user's dated copy of the list, whose name looks like a file written aside, untouched.
class FailingSaveTest : public ScratchFolder {
protected:
    using Lines = std::vector<std::string>;

    static constexpr const char* UsersCopy = "firsturls.txt.2024-01-05.tmp";

    void SetUp() override
    {
        ScratchFolder::SetUp();
        writeOldPair();
        writeFile(UsersCopy, "the user's");
    }

    static void writeOldPair()
    {
        writeFile("firsturls.txt", seedRecords({"old"}));
        writeFile("firstindex.idx", seedIndex(1));
    }

    // What a save must not leave behind, or must not have taken away; empty when all is well.
    virtual Lines leftovers() const { return withoutUsersCopy(filesBesideThePair()); }

    // The files but the user's copy, or a word that it is gone or changed.
    static Lines withoutUsersCopy(Lines files)
    {
        if (std::erase(files, UsersCopy) == 0 || readFile(UsersCopy) != "the user's")
            files.push_back(std::string(UsersCopy) + " is gone or changed");
        return files;
    }

    void expectSaveFails(int code)
    {
        try {
            SaveSeedList(VectorLineList({"new", "newer"}));
            ADD_FAILURE() << "the save went through";
        } catch (const runtime::IoError& error) {
            EXPECT_EQ(error.code(), code);
        }
        EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"old"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(1));
        EXPECT_EQ(leftovers(), Lines{});
    }

    // Every file-system call of a save fails in turn, with a full disk and with an I/O
    // error. After each, the pair is the whole old one or the whole new one, nothing is
    // left, and the save reported an error whenever the new pair is not in place.
    void expectEveryFailingCallLeavesAWholePair()
    {
        const Lines newLines = {"new", "newer", "newest"};
        const std::string oldPair = seedRecords({"old"}) + seedIndex(1);
        const std::string newPair = seedRecords({"new", "newer", "newest"}) + seedIndex(3);
        int points = 0;
        for (const runtime::SystemCall kind :
             {runtime::SystemCall::Open, runtime::SystemCall::Write, runtime::SystemCall::Sync,
              runtime::SystemCall::Rename, runtime::SystemCall::Close}) {
            for (int nth = 1; nth <= callsOfKindInASave(kind, newLines); ++nth) {
                for (const int errorNumber :
                     {systemtesting::DiskFullError, systemtesting::DeviceError}) {
                    SCOPED_TRACE(testing::Message()
                                 << "call kind " << static_cast<int>(kind) << ", call " << nth
                                 << ", error " << errorNumber);
                    ++points;
                    writeOldPair();
                    failNth(kind, nth, errorNumber);
                    bool failed = false;
                    try {
                        SaveSeedList(VectorLineList(newLines));
                    } catch (const runtime::IoError&) {
                        failed = true;
                    }
                    runtime::setFaultHook({});
                    const std::string pair = readFile("firsturls.txt") + readFile("firstindex.idx");
                    EXPECT_TRUE(pair == oldPair || pair == newPair);
                    EXPECT_TRUE(failed || pair == newPair);
                    EXPECT_EQ(leftovers(), Lines{});
                }
            }
        }
        std::cout << "Failing each of " << points << " calls of a save left a whole pair\n";
    }

private:
    static int callsOfKindInASave(runtime::SystemCall kind, const Lines& lines)
    {
        int calls = 0;
        runtime::setFaultHook([&](runtime::SystemCall call) {
            calls += call == kind ? 1 : 0;
            return 0;
        });
        SaveSeedList(VectorLineList(lines));
        runtime::setFaultHook({});
        EXPECT_GT(calls, 0);
        return calls;
    }
};
