// Imports of what only Windows has: its device names.

#include "tests/norvale/logic/ImportListTest.h"

namespace {

TEST_F(ImportListTest, DeviceChangesNothing)
{
    expectImportChangesNothing({"NUL", "CON"});
}

} // namespace
