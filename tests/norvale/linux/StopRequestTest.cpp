#include "tests/norvale/ScratchFolder.h"

#include <QProcess>

#include <csignal>
#include <string>
#include <vector>

namespace {

using StopRequestTest = ScratchFolder;

// A logout or a closed terminal stops Norvale as its close box would: the typed list is
// saved, made unique, and the program ends normally.
TEST_F(StopRequestTest, SignalledNorvaleSavesTheTypedListAndEnds)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        writeFile("firsturls.txt", "");
        QProcess norvale;
        norvale.setWorkingDirectory(QString::fromStdString(std::filesystem::current_path()));
        norvale.start(QStringLiteral(TYPED_LIST_NORVALE),
                      {"b.org", "a.org", "a.org", "c.org", "b.org"});
        ASSERT_TRUE(norvale.waitForStarted());
        while (!norvale.readAllStandardOutput().contains("ready"))
            ASSERT_TRUE(norvale.waitForReadyRead(30000)) << "Norvale did not get ready";

        ::kill(static_cast<pid_t>(norvale.processId()), signal);

        ASSERT_TRUE(norvale.waitForFinished(30000));
        EXPECT_EQ(norvale.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(norvale.exitCode(), 0);
        EXPECT_EQ(readFile("firsturls.txt"), seedRecords({"b.org", "a.org", "c.org", "b.org"}));
        EXPECT_EQ(readFile("firstindex.idx"), seedIndex(4));
    }
}

} // namespace
