#include "norvale/logic/LineList.h"
#include "norvale/logic/SeedFiles.h"
#include "runtime/Errors.h"
#include "tests/norvale/logic/FailingSaveTest.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The seed files are links to the crawler's own copies, as where Norvale works beside the
// crawler's folder: a save changes the crawler's files and keeps the links.
class LinkedPairTest : public FailingSaveTest {
protected:
    void SetUp() override
    {
        FailingSaveTest::SetUp();
        std::filesystem::remove("firsturls.txt");
        std::filesystem::remove("firstindex.idx");
        std::filesystem::create_directory("crawler");
        std::filesystem::create_symlink("crawler/firsturls.txt", "firsturls.txt");
        std::filesystem::create_symlink("../crawler/firstindex.idx", "crawler/index.link");
        std::filesystem::create_symlink("crawler/index.link", "firstindex.idx");
        writeOldPair();
    }

    Lines leftovers() const override
    {
        Lines left = withoutUsersCopy(filesBesideThePair("."));
        for (const std::string& name : filesBesideThePair("crawler"))
            if (name != "index.link")
                left.push_back("crawler/" + name);
        for (const char* link : {"firsturls.txt", "firstindex.idx", "crawler/index.link"})
            if (!std::filesystem::is_symlink(link))
                left.push_back(std::string(link) + " is no longer a link");
        return left;
    }
};

TEST_F(LinkedPairTest, SaveChangesTheCrawlersFilesAndKeepsTheLinks)
{
    SaveSeedList(VectorLineList({"a", "b"}));
    EXPECT_EQ(readFile("crawler/firsturls.txt"), seedRecords({"a", "b"}));
    EXPECT_EQ(readFile("crawler/firstindex.idx"), seedIndex(2));
    EXPECT_EQ(leftovers(), Lines{});
}

TEST_F(LinkedPairTest, EveryFailingCallLeavesAWholePair)
{
    expectEveryFailingCallLeavesAWholePair();
}

TEST_F(LinkedPairTest, LinkThatLeadsNowhereIsFileNotFoundAndChangesNothing)
{
    std::filesystem::remove("crawler/firsturls.txt");
    try {
        SaveSeedList(VectorLineList({"new"}));
        ADD_FAILURE() << "the save went through";
    } catch (const runtime::IoError& error) {
        EXPECT_EQ(error.code(), runtime::IoCode::FileNotFound);
    }
    EXPECT_EQ(readFile("crawler/firstindex.idx"), seedIndex(1));
    EXPECT_FALSE(std::filesystem::exists("crawler/firsturls.txt"));
    EXPECT_EQ(leftovers(), Lines{});
}

TEST_F(LinkedPairTest, LoadRewritesADisagreeingIndexWhereTheLinkLeads)
{
    writeFile("firsturls.txt", seedRecords({"a", "b"}));
    VectorLineList list;
    LoadSeedList(list);
    EXPECT_EQ(list.lines(), (Lines{"a", "b"}));
    EXPECT_EQ(readFile("crawler/firstindex.idx"), seedIndex(2));
    EXPECT_EQ(leftovers(), Lines{});
}

// Saved by root, a user's seed files stay the user's, so the user can still save them.
TEST_F(LinkedPairTest, SaveByRootKeepsTheFilesOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    constexpr uid_t User = 4321;
    constexpr gid_t Group = 4322;
    for (const char* name : {"crawler/firsturls.txt", "crawler/firstindex.idx"})
        ASSERT_EQ(::chown(name, User, Group), 0);
    SaveSeedList(VectorLineList({"new"}));
    for (const char* name : {"crawler/firsturls.txt", "crawler/firstindex.idx"}) {
        struct stat status {};
        ASSERT_EQ(::stat(name, &status), 0);
        EXPECT_EQ(status.st_uid, User) << name;
        EXPECT_EQ(status.st_gid, Group) << name;
    }
}

} // namespace
