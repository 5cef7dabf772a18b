#include "tests/norvale/ScratchFolder.h"

#include <QProcess>
#include <QStringList>

#include <csignal>
#include <string>
#include <vector>

namespace {

class StopRequestTest : public ScratchFolder {
protected:
    // Starts Norvale with `lines` typed into its list, waits until they are, and stops it
    // with `signal`.
    static void stopTypedNorvale(QProcess& norvale, const QStringList& lines, int signal)
    {
        norvale.setWorkingDirectory(QString::fromStdString(std::filesystem::current_path()));
        norvale.start(QStringLiteral(TYPED_LIST_NORVALE), lines);
        ASSERT_TRUE(norvale.waitForStarted());
        while (!norvale.readAllStandardOutput().contains("ready"))
            ASSERT_TRUE(norvale.waitForReadyRead(30000)) << "Norvale did not get ready";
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

} // namespace
