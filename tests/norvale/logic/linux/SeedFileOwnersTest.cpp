// A seed file a save makes anew belongs to whoever the pair belongs to, so that a save by
// root in a user's folder leaves files the user can still save.

#include "norvale/logic/LineList.h"
#include "norvale/logic/SeedFiles.h"
#include "tests/norvale/ScratchFolder.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t User = 12345;
constexpr gid_t Group = 12346;

struct Owner {
    uid_t user;
    gid_t group;
    mode_t permissions;
};

Owner ownerOf(const char* name)
{
    struct stat status {};
    EXPECT_EQ(::stat(name, &status), 0) << name;
    return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

class SeedFileOwners : public ScratchFolder {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may give a file to another user";
        ScratchFolder::SetUp();
    }

    static void expectOwner(const char* name, uid_t user, gid_t group)
    {
        const Owner owner = ownerOf(name);
        EXPECT_EQ(owner.user, user) << name;
        EXPECT_EQ(owner.group, group) << name;
    }
};

// The one file there is the user's, with permissions of the user's choosing; the other one
// follows it, whichever of the two is missing.
TEST_F(SeedFileOwners, NewSeedFileTakesTheOwnerAndPermissionsOfTheOther)
{
    for (const auto& [present, missing] : {std::pair{"firsturls.txt", "firstindex.idx"},
                                           std::pair{"firstindex.idx", "firsturls.txt"}}) {
        SCOPED_TRACE(missing);
        std::filesystem::remove(missing);
        writeFile(present, "");
        ASSERT_EQ(::chown(present, User, Group), 0);
        ASSERT_EQ(::chmod(present, 0660), 0);

        SaveSeedList(VectorLineList({"new"}));

        for (const char* name : {present, missing}) {
            expectOwner(name, User, Group);
            EXPECT_EQ(ownerOf(name).permissions, 0660u) << name;
        }
    }
}

TEST_F(SeedFileOwners, NewPairTakesTheOwnerOfTheFolder)
{
    ASSERT_EQ(::chown(".", User, Group), 0);

    SaveSeedList(VectorLineList({"new"}));

    for (const char* name : {"firsturls.txt", "firstindex.idx"}) {
        expectOwner(name, User, Group);
        EXPECT_NE(ownerOf(name).permissions & S_IWUSR, 0u) << name;
    }
}

} // namespace
