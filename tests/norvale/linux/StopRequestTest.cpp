#include "norvale/logic/LineList.h"
#include "norvale/logic/SeedFiles.h"
#include "tests/norvale/ScratchFolder.h"

#include <QProcess>
#include <QStringList>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class StopRequestTest : public ScratchFolder {
protected:
    // Starts Norvale with `lines` typed into its list, waits until they are, and stops it
    // with `signal`.
    // Starts Norvale with `arguments` (typed lines, or an import and typed lines), waits
    // until it says `cue`, and stops it with `signal`.
    static void stopTypedNorvale(QProcess& norvale, const QStringList& arguments, int signal,
                                 const char* cue = "ready")
    {
        norvale.setWorkingDirectory(QString::fromStdString(std::filesystem::current_path()));
        norvale.start(QStringLiteral(TYPED_LIST_NORVALE), arguments);
        ASSERT_TRUE(norvale.waitForStarted());
        QByteArray said;
        while (!said.contains(cue)) {
            ASSERT_TRUE(norvale.waitForReadyRead(30000)) << "Norvale did not say " << cue;
            said += norvale.readAllStandardOutput();
        }
        ::kill(static_cast<pid_t>(norvale.processId()), signal);
        ASSERT_TRUE(norvale.waitForFinished(30000));
    }
};

// A logout or a closed terminal stops Norvale as its close box would: the typed list is
// saved, made unique, and the program ends normally.
TEST_F(StopRequestTest, SignalledNorvaleSavesTheTypedListAndEnds)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        writeFile("firsturls.txt", "");
        QProcess norvale;
        stopTypedNorvale(norvale, {"b.org", "a.org", "a.org", "c.org", "b.org"}, signal);
        EXPECT_EQ(norvale.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(norvale.exitCode(), 0);
        EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"b.org", "a.org", "c.org", "b.org"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(4));
    }
}

// Whatever stopped Norvale learns that the list was not saved: the error goes to standard
// error and the status is a failure.
TEST_F(StopRequestTest, SaveThatFailsAtAStopEndsWithAFailureStatus)
{
    writeFile("firsturls.txt", seedRecords({"old"}));
    writeFile("firstindex.idx", seedIndex(1));
    makeReadOnly("firstindex.idx");
    QProcess norvale;
    stopTypedNorvale(norvale, {"new.org"}, SIGTERM);
    EXPECT_EQ(norvale.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(norvale.exitCode(), 0);
    EXPECT_TRUE(norvale.readAllStandardError().contains("File access denied."));
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"old"}));
}

// The list a stop could not save waits in a recovery copy: the next start reads it instead of
// the seed files and says so, and the first save that succeeds puts it in their place.
TEST_F(StopRequestTest, ListAStopCouldNotSaveComesBackAtTheNextStart)
{
    writeFile("firsturls.txt", seedRecords({"old"}));
    writeFile("firstindex.idx", seedIndex(1));
    makeReadOnly("firstindex.idx");
    QProcess norvale;
    stopTypedNorvale(norvale, {"new.org", "newer.org"}, SIGTERM);
    EXPECT_NE(norvale.exitCode(), 0);
    const std::vector<std::string> shown = {"new.org", "newer.org", "old"};
    EXPECT_EQ(readFile("firsturls.txt.zebrik-recovery"), seedRecords(shown));

    std::filesystem::permissions("firstindex.idx", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    SeedPair pair;
    VectorLineList list;
    EXPECT_EQ(pair.load(list), SeedListRepair::RecoveryCopyRead);
    EXPECT_EQ(list.lines(), shown);
    pair.save(list.view());
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords(shown));
    EXPECT_EQ(filesBesideThePair(), std::vector<std::string>{});
}

// A logout while an import reads a large file stops the reading and ends Norvale with the
// list from before the import saved whole. Reading the file takes far longer than the
// signal takes to arrive after Norvale says it is importing.
TEST_F(StopRequestTest, StopWhileImportingSavesTheListFromBefore)
{
    {
        std::ofstream big("big.txt", std::ios::binary);
        for (int line = 0; line < 4000000; ++line)
            big << "www.example" << line << ".org/\r\n";
    }
    writeFile("firsturls.txt", "");
    QProcess norvale;
    stopTypedNorvale(norvale, {"--import", "big.txt", "typed.org"}, SIGTERM, "importing");
    EXPECT_EQ(norvale.exitCode(), 0);
    EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"typed.org"}));
    EXPECT_EQ(readFile("firstindex.idx"), seedIndex(1));
}

} // namespace
