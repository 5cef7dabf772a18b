#pragma once

#include "norvale/logic/LineList.h"
#include "norvale/logic/ListOperations.h"
#include "runtime/Errors.h"
#include "tests/norvale/ScratchFolder.h"

#include <initializer_list>
#include <vector>

// An import into a folder that holds the seed files of the list "old".
class ImportListTest : public ScratchFolder {
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        writeFile("firsturls.txt", seedRecords({"old"}));
        writeFile("firstindex.idx", seedIndex(1));
    }

    // An import of each name keeps the list, runs none of its steps and saves nothing.
    static void expectImportChangesNothing(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            VectorLineList list({"kept"});
            bool ran = false;
            ImportList(list, name, [&ran] { ran = true; });
            EXPECT_EQ(list.lines(), std::vector<std::string>{"kept"}) << name;
            EXPECT_FALSE(ran) << name;
        }
        EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"old"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(1));
    }

    // An import of "list.txt" into the list that fails with the runtime's error, keeps the
    // list "kept" and the seed files, and runs none of its steps.
    static void expectImportFailsKeepingTheList(LineList& list)
    {
        bool ran = false;
        EXPECT_THROW(ImportList(list, "list.txt", [&ran] { ran = true; }), runtime::Error);
        EXPECT_EQ(list.lines(), std::vector<std::string>{"kept"});
        EXPECT_FALSE(ran);
        EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"old"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(1));
    }
};
