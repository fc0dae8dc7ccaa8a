/*
 * Checks the text helpers the settings code builds on: conversion between Windows-1252 bytes and
 * UTF-8, Mid, LenientNumber, splitLines, padding, trimming, ASCII case comparison and the date and
 * time texts of LocalDateTime. Each data-driven slot gives an input and an expected output per
 * row. QByteArray columns carry raw bytes, and bytes() turns them into std::string for the
 * functions under test.
 */
#include "settings/Cp1252.h"
#include "settings/DateTime.h"
#include "settings/Text.h"

#include <QTest>
#include <climits>

using namespace rufana;

namespace {

std::string bytes(const QByteArray& b)
{
    // Copies by explicit size, so bytes are taken as they are without stopping at a zero byte.
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QStringList toList(const std::vector<std::string>& lines)
{
    QStringList out;
    for (const std::string& line : lines)
        out << QString::fromStdString(line);
    return out;
}

} // namespace

class TestText : public QObject
{
    Q_OBJECT
private slots:
    void cp1252ToUtf8_data();
    void cp1252ToUtf8();
    void utf8ToCp1252_data();
    void utf8ToCp1252();
    void everyByteSurvivesRoundTrip();
    void mid_data();
    void mid();
    void lenientNumber_data();
    void lenientNumber();
    void splitLines_data();
    void splitLines();
    void fieldHelpers();
    void dateTimeTexts_data();
    void dateTimeTexts();
};

void TestText::cp1252ToUtf8_data()
{
    QTest::addColumn<QByteArray>("cp1252");
    QTest::addColumn<QString>("text");
    QTest::addRow("ascii") << QByteArray("F-Nord") << "F-Nord";
    QTest::addRow("umlaut") << QByteArray("Pf\xF6rtner") << QString("Pförtner");
    QTest::addRow("sharp s") << QByteArray("Au\xDF"
                                           "er Dienst")
                             << QString("Außer Dienst");
    // Unlike Latin-1, Windows-1252 puts printable characters such as the euro sign in 0x80–0x9F.
    QTest::addRow("euro in 0x80 block") << QByteArray("\x80") << QString("€");
    QTest::addRow("last of 0x80 block") << QByteArray("\x9F") << QString("Ÿ");
    // The five bytes Windows-1252 leaves undefined map to the C1 code point of the same value, so
    // no byte is lost; the round-trip test depends on this.
    QTest::addRow("undefined byte keeps its C1 code") << QByteArray("\x81") << QString(QChar(0x81));
}

void TestText::cp1252ToUtf8()
{
    QFETCH(QByteArray, cp1252);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(rufana::cp1252ToUtf8(bytes(cp1252))), text);
}

void TestText::utf8ToCp1252_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("cp1252");
    QTest::addColumn<int>("replaced");
    QTest::addRow("umlauts") << QByteArray("Einrücken ÄÖÜäöüß")
                             << QByteArray("Einr\xFC"
                                           "cken \xC4\xD6\xDC\xE4\xF6\xFC\xDF")
                             << 0;
    QTest::addRow("euro and quotes") << QByteArray("€„“") << QByteArray("\x80\x84\x93") << 0;
    // '日' has no Windows-1252 byte, so it becomes one '?' and the count is 1.
    QTest::addRow("no 1252 byte") << QByteArray("a日b") << QByteArray("a?b") << 1;
    QTest::addRow("emoji") << QByteArray("\U0001F600") << QByteArray("?") << 1;
    QTest::addRow("truncated sequence") << QByteArray("x\xC3") << QByteArray("x?") << 1;
    // Only the lead byte 0xC3 is invalid here; it becomes '?' and the following '(' is kept as
    // ASCII.
    QTest::addRow("bad continuation") << QByteArray("\xC3(") << QByteArray("?(") << 1;
    QTest::addRow("overlong slash") << QByteArray("\xC0\xAF") << QByteArray("??") << 2;
    QTest::addRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("???") << 3;
}

void TestText::utf8ToCp1252()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, cp1252);
    QFETCH(int, replaced);
    // Preset to 99 so the test proves the function stores the count, including 0.
    std::size_t count = 99;
    QCOMPARE(QByteArray::fromStdString(rufana::utf8ToCp1252(bytes(utf8), &count)), cp1252);
    QCOMPARE(static_cast<int>(count), replaced);
}

void TestText::everyByteSurvivesRoundTrip()
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    std::size_t replaced = 99;
    // All 256 bytes go to UTF-8 and back unchanged with no replacement; that only works because
    // undefined bytes keep their C1 code points.
    QCOMPARE(rufana::utf8ToCp1252(rufana::cp1252ToUtf8(all), &replaced), all);
    QCOMPARE(replaced, std::size_t{0});
}

void TestText::mid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("len");
    QTest::addColumn<QString>("expected");
    // Columns count from 1: column 4 of "03 11025" starts at "1", and 5 characters give "11025".
    QTest::addRow("inside") << "03 11025" << 4 << 5 << "11025";
    QTest::addRow("past the end") << "03 8000" << 4 << 5 << "8000";
    QTest::addRow("start beyond end") << "03" << 4 << 5 << "";
    QTest::addRow("empty text") << "" << 1 << 1 << "";
    // A length of -1 takes the rest of the text from the column on.
    QTest::addRow("rest of line") << "11XY" << 3 << -1 << "XY";
    // A column below 1 is treated as 1.
    QTest::addRow("start below 1") << "abc" << 0 << 2 << "ab";
    QTest::addRow("zero length") << "abc" << 1 << 0 << "";
}

void TestText::mid()
{
    QFETCH(QString, text);
    QFETCH(int, col);
    QFETCH(int, len);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(Mid(text.toStdString(), col, len)), expected);
}

void TestText::lenientNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addRow("empty") << "" << 0;
    QTest::addRow("blanks only") << "     " << 0;
    QTest::addRow("leading blanks") << "   15" << 15;
    QTest::addRow("trailing blanks") << "15     " << 15;
    QTest::addRow("tab") << "\t8" << 8;
    QTest::addRow("negative") << "-1200" << -1200;
    QTest::addRow("plus") << "+7" << 7;
    QTest::addRow("zeros") << "00000" << 0;
    // Leading blanks and tabs and one sign are skipped, and digits are read until the first other
    // character.
    QTest::addRow("stops at blank") << "1 2" << 1;
    QTest::addRow("stops at slash") << "15/30" << 15;
    QTest::addRow("decimal point ends it") << "12.5" << 12;
    QTest::addRow("decimal comma ends it") << "1,5" << 1;
    QTest::addRow("letters") << "RTS" << 0;
    QTest::addRow("sign alone") << "  -" << 0;
    QTest::addRow("letter after digits") << "34567890A" << 34567890;
    // Out-of-range values are clamped to the int limits rather than wrapping.
    QTest::addRow("too large") << "99999999999" << INT_MAX;
    QTest::addRow("too small") << "-99999999999" << INT_MIN;
}

void TestText::lenientNumber()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(LenientNumber(text.toStdString()), value);
}

void TestText::splitLines_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QStringList>("lines");
    QTest::addRow("CR LF") << QByteArray("a\r\nb\r\n") << 10 << QStringList{"a", "b"};
    QTest::addRow("bare LF") << QByteArray("a\nb\n") << 10 << QStringList{"a", "b"};
    // A lone CR also ends a line, and a last line without a line end is still returned.
    QTest::addRow("bare CR") << QByteArray("a\rb") << 10 << QStringList{"a", "b"};
    QTest::addRow("no final line end") << QByteArray("a\r\nb") << 10 << QStringList{"a", "b"};
    // Empty lines inside the file are kept, but a final line end doesn't add an empty line after
    // it.
    QTest::addRow("empty line kept")
        << QByteArray("\r\na\r\n\r\nb\r\n") << 10 << QStringList{"", "a", "", "b"};
    QTest::addRow("blanks kept") << QByteArray(" (0) - Statusabfrage \r\n") << 10
                                 << QStringList{" (0) - Statusabfrage "};
    // A leading UTF-8 byte-order mark is removed before splitting.
    QTest::addRow("byte-order mark dropped") << QByteArray("\xEF\xBB\xBF"
                                                           "a\r\n")
                                             << 10 << QStringList{"a"};
    QTest::addRow("empty file") << QByteArray() << 10 << QStringList{};
    // At most maxLines lines are returned; the rest of the file is ignored.
    QTest::addRow("bounded") << QByteArray("1\r\n2\r\n3\r\n4\r\n") << 2 << QStringList{"1", "2"};
}

void TestText::splitLines()
{
    QFETCH(QByteArray, file);
    QFETCH(int, maxLines);
    QFETCH(QStringList, lines);
    QCOMPARE(toList(rufana::splitLines(bytes(file), static_cast<std::size_t>(maxLines))), lines);
}

void TestText::fieldHelpers()
{
    // rightAlign and padRight pad to the width but never cut: 12345678 stays 8 characters at width
    // 6. trim removes blanks only, so the tab in "\tx " stays. Case folding covers ASCII only, so
    // the bytes 0xC4 and 0xE4 differ.
    QCOMPARE(rightAlign(15, 6), std::string("    15"));
    QCOMPARE(rightAlign(-1200, 6), std::string(" -1200"));
    QCOMPARE(rightAlign(12345678, 6), std::string("12345678"));
    QCOMPARE(padRight("Wache", 11), std::string("Wache      "));
    QCOMPARE(padRight("Langer Name!", 11), std::string("Langer Name!"));
    QCOMPARE(trim("  SK0  "), std::string("SK0"));
    QCOMPARE(trim("\tx "), std::string("\tx"));
    QCOMPARE(trim("   "), std::string());
    QVERIFY(equalsIgnoringAsciiCase("INIsound", "inisound"));
    QVERIFY(!equalsIgnoringAsciiCase("INIsound", "inisound2"));
    QVERIFY(!equalsIgnoringAsciiCase("\xC4", "\xE4"));
}

void TestText::dateTimeTexts_data()
{
    QTest::addColumn<QList<int>>("fields");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("yymmdd");
    QTest::addRow("padded") << QList<int>{2026, 3, 5, 7, 8, 9} << "05.03.2026"
                            << "07:08:09"
                            << "260305";
    QTest::addRow("two digits") << QList<int>{2026, 12, 24, 18, 30, 5} << "24.12.2026"
                                << "18:30:05"
                                << "261224";
    // yymmdd keeps the last two digits of the year, so 2100 gives "00".
    QTest::addRow("century turn") << QList<int>{2100, 1, 1, 0, 0, 0} << "01.01.2100"
                                  << "00:00:00"
                                  << "000101";
}

void TestText::dateTimeTexts()
{
    QFETCH(QList<int>, fields);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, yymmdd);
    // The fields run year, month, day, hour, minute, second.
    const LocalDateTime t{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    QCOMPARE(QString::fromStdString(t.formatDate()), date);
    QCOMPARE(QString::fromStdString(t.formatTime()), time);
    QCOMPARE(QString::fromStdString(t.yymmdd()), yymmdd);
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
