#include "tests/support/FileTesting.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Whatever style the tools choose for their windows, a program a tool starts gets the
// QT_STYLE_OVERRIDE the user gave the tool: none, a style, or an empty one.
TEST(ToolEnvironment, ProgramsItStartsGetTheStyleVariableTheUserGaveIt)
{
    const std::optional<QString> styles[] = {std::nullopt, QStringLiteral("fusion"), QString()};
    for (const std::optional<QString>& style : styles) {
        const std::string expected = style ? (QLatin1Char('=') + *style).toStdString() : "unset";
        SCOPED_TRACE(expected);
        TestFolder folder;
        const std::string crawler = folder.path("Crawler.exe");
        std::filesystem::copy_file(FAKE_CRAWLER, systemtesting::pathOf(crawler));
        const std::string styleLog = folder.path("style.log");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("CRAWLER_LOG"),
                           QString::fromStdString(folder.path("starts.log")));
        environment.insert(QStringLiteral("CRAWLER_STYLE_LOG"), QString::fromStdString(styleLog));
        environment.remove(QStringLiteral("QT_STYLE_OVERRIDE"));
        if (style)
            environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), *style);
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(STARTING_TOOL), {QString::fromStdString(crawler)});
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

        QDeadlineTimer deadline(60000);
        while (TestFolder::read(styleLog).empty() && !deadline.hasExpired())
            QTest::qWait(10);
        EXPECT_EQ(TestFolder::read(styleLog), expected);
    }
}

} // namespace
