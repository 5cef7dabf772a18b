#include "runtime/AnsiText.h"
#include "tests/support/RowName.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

#include <string>

namespace {

using runtime::fromQString;
using runtime::toQString;

TEST(AnsiText, EveryByteValueSurvivesTheRoundTrip)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const QString text = toQString(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(fromQString(text), all);
}

TEST(AnsiText, MatchesTheSystemsWindows1252Decoder)
{
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        GTEST_SKIP() << "Qt has no Windows-1252 decoder here";
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        EXPECT_EQ(toQString(std::string(1, byte)), decoder.decode(QByteArrayView(&byte, 1)))
            << "byte " << value;
    }
}

struct Mapping {
    const char* name;
    unsigned char byte;
    char16_t character;
};

const Mapping mappings[] = {
    {"Nul", 0x00, 0x0000},
    {"Letter", 0x41, u'A'},
    {"Euro", 0x80, 0x20AC},
    {"Undefined81", 0x81, 0x0081},
    {"LowQuote", 0x82, 0x201A},
    {"Undefined8D", 0x8D, 0x008D},
    {"CapitalZCaron", 0x8E, 0x017D},
    {"Undefined8F", 0x8F, 0x008F},
    {"Undefined90", 0x90, 0x0090},
    {"TradeMark", 0x99, 0x2122},
    {"Undefined9D", 0x9D, 0x009D},
    {"CapitalYDiaeresis", 0x9F, 0x0178},
    {"NoBreakSpace", 0xA0, 0x00A0},
    {"SmallEAcute", 0xE9, 0x00E9},
    {"SmallYDiaeresis", 0xFF, 0x00FF},
};

class AnsiMapping : public testing::TestWithParam<Mapping> {};

TEST_P(AnsiMapping, GoesBothWays)
{
    const Mapping& row = GetParam();
    const std::string byte(1, static_cast<char>(row.byte));
    EXPECT_EQ(toQString(byte), QString(QChar(row.character)));
    EXPECT_EQ(fromQString(QString(QChar(row.character))), byte);
}

INSTANTIATE_TEST_SUITE_P(CodePage, AnsiMapping, testing::ValuesIn(mappings), RowName());

struct Unmapped {
    const char* name;
    QString text;
    std::string ansi;
};

class AnsiUnmapped : public testing::TestWithParam<Unmapped> {};

TEST_P(AnsiUnmapped, BecomesAQuestionMark)
{
    EXPECT_EQ(fromQString(GetParam().text), GetParam().ansi);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, AnsiUnmapped,
    testing::Values(Unmapped{"CjkIdeograph", QString(QChar(0x4E2D)), "?"},
                    Unmapped{"C1ControlTakenByEuro", QString(QChar(0x0080)), "?"},
                    Unmapped{"LatinExtended", QString(QChar(0x0100)), "?"},
                    Unmapped{"SurrogatePairIsOneCharacter", QString::fromUtf8("a\xF0\x9F\x98\x80z"),
                             "a?z"},
                    Unmapped{"LoneHighSurrogate", QString(QChar(0xD83D)) + u'z', "?z"}),
    RowName());

} // namespace
