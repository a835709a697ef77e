/*
 * Checks AmountInWords, which turns a double into upper-case Spanish words for the whole part
 * followed by "CON nn/100" for the cents. A data table feeds words() one amount and its exact
 * expected text per row, and the texts are compared in full, so every space matters. The other two
 * slots sweep a run of cents and probe non-finite and very large inputs, where only the shape of
 * the answer is checked.
 */
#include "support/TestMain.h"
#include "shell/shared/AmountInWords.h"
#include <limits>

using namespace kelo;

class TestAmountInWords : public QObject {
    Q_OBJECT
private slots:
    // Rows are grouped by the forms the words take: one is UN rather than UNO (also in VEINTIUN
    // and TREINTA Y UN), 100 alone is CIEN but CIENTO before a remainder, 1000 reads UN MIL, and
    // 1e9 reads UN MIL MILLONES. The texts are plain ASCII with the accents left off, as in
    // DIECISEIS and MILLON.
    void words_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        // Each row's name, amount and expected words go into the two columns above; the expected
        // text is read as Latin-1, which is enough because every expected text is ASCII.
        auto row = [](const char* name, double a, const char* words) {
            QTest::newRow(name) << a << QString::fromLatin1(words);
        };
        // Units, the special forms and the teens.
        row("0", 0, "CERO CON 00/100");
        row("0.5", 0.5, "CERO CON 50/100");
        // 0.999 is 99.9 cents, which rounds to 100 cents and carries one unit into the whole part,
        // so the expected words are UN with 00 cents rather than CERO with 99.
        row("0.999 rounds up", 0.999, "UN CON 00/100");
        row("1", 1, "UN CON 00/100");
        row("2", 2, "DOS CON 00/100");
        row("5", 5, "CINCO CON 00/100");
        row("9", 9, "NUEVE CON 00/100");
        row("10", 10, "DIEZ CON 00/100");
        row("11", 11, "ONCE CON 00/100");
        row("12", 12, "DOCE CON 00/100");
        row("13", 13, "TRECE CON 00/100");
        row("14", 14, "CATORCE CON 00/100");
        row("15", 15, "QUINCE CON 00/100");
        row("16", 16, "DIECISEIS CON 00/100");
        row("17", 17, "DIECISIETE CON 00/100");
        row("19", 19, "DIECINUEVE CON 00/100");
        // Twenties and tens.
        row("20", 20, "VEINTE CON 00/100");
        row("21", 21, "VEINTIUN CON 00/100");
        row("22", 22, "VEINTIDOS CON 00/100");
        row("29", 29, "VEINTINUEVE CON 00/100");
        row("30", 30, "TREINTA CON 00/100");
        row("31", 31, "TREINTA Y UN CON 00/100");
        row("45", 45, "CUARENTA Y CINCO CON 00/100");
        row("50", 50, "CINCUENTA CON 00/100");
        row("66", 66, "SESENTA Y SEIS CON 00/100");
        row("77", 77, "SETENTA Y SIETE CON 00/100");
        row("88", 88, "OCHENTA Y OCHO CON 00/100");
        row("99", 99, "NOVENTA Y NUEVE CON 00/100");
        // Hundreds.
        row("100", 100, "CIEN CON 00/100");
        row("101", 101, "CIENTO UN CON 00/100");
        row("110", 110, "CIENTO DIEZ CON 00/100");
        row("115", 115, "CIENTO QUINCE CON 00/100");
        row("116", 116, "CIENTO DIECISEIS CON 00/100");
        row("120", 120, "CIENTO VEINTE CON 00/100");
        row("200", 200, "DOSCIENTOS CON 00/100");
        row("250", 250, "DOSCIENTOS CINCUENTA CON 00/100");
        row("300", 300, "TRESCIENTOS CON 00/100");
        row("400", 400, "CUATROCIENTOS CON 00/100");
        row("500", 500, "QUINIENTOS CON 00/100");
        row("515", 515, "QUINIENTOS QUINCE CON 00/100");
        row("600", 600, "SEISCIENTOS CON 00/100");
        row("700", 700, "SETECIENTOS CON 00/100");
        row("721", 721, "SETECIENTOS VEINTIUN CON 00/100");
        row("800", 800, "OCHOCIENTOS CON 00/100");
        row("900", 900, "NOVECIENTOS CON 00/100");
        row("999", 999, "NOVECIENTOS NOVENTA Y NUEVE CON 00/100");
        // Thousands.
        row("1,000", 1000, "UN MIL CON 00/100");
        row("1,001.05", 1001.05, "UN MIL UN CON 05/100");
        row("1,100", 1100, "UN MIL CIEN CON 00/100");
        row("2,015", 2015, "DOS MIL QUINCE CON 00/100");
        row("21,000", 21000, "VEINTIUN MIL CON 00/100");
        row("31,031", 31031, "TREINTA Y UN MIL TREINTA Y UN CON 00/100");
        row("100,000", 100000, "CIEN MIL CON 00/100");
        row("101,000", 101000, "CIENTO UN MIL CON 00/100");
        row("500,500", 500500, "QUINIENTOS MIL QUINIENTOS CON 00/100");
        row("999,999.99", 999999.99, "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE CON 99/100");
        // Millions.
        row("1,000,000", 1000000, "UN MILLON  CON 00/100");
        row("1,000,001", 1000001, "UN MILLON UN CON 00/100");
        row("1,250,000.75", 1250000.75, "UN MILLON DOSCIENTOS CINCUENTA MIL CON 75/100");
        row("1,234,567.89", 1234567.89,
            "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y SIETE CON 89/100");
        row("2,000,000", 2000000, "DOS MILLONES  CON 00/100");
        row("21,000,000", 21000000, "VEINTIUN MILLONES  CON 00/100");
        row("700,000,700", 700000700, "SETECIENTOS MILLONES SETECIENTOS CON 00/100");
        row("999,999,999.99", 999999999.99,
            "NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE "
            "CON 99/100");
        row("1,000,000,000", 1000000000, "UN MIL MILLONES  CON 00/100");
        row("1,001,000,000", 1001000000, "UN MIL UN MILLONES  CON 00/100");
        row("2,147,483,647", 2147483647,
            "DOS MIL CIENTO CUARENTA Y SIETE MILLONES CUATROCIENTOS OCHENTA Y TRES MIL SEISCIENTOS CUARENTA Y "
            "SIETE CON 00/100");
        // Cents: computed in whole cents, a half cent to the even cent.
        row("0.125", 0.125, "CERO CON 12/100");
        // 0.375 is 37.5 cents and goes to the even 38; the 0.125 row above is 12.5 cents and goes
        // to the even 12.
        row("0.375", 0.375, "CERO CON 38/100");
        row("0.01", 0.01, "CERO CON 01/100");
        row("0.1", 0.1, "CERO CON 10/100");
        row("1.10", 1.10, "UN CON 10/100");
        row("4.35", 4.35, "CUATRO CON 35/100");
        row("8.07", 8.07, "OCHO CON 07/100");
        row("100.29", 100.29, "CIEN CON 29/100");
        row("1,005.15", 1005.15, "UN MIL CINCO CON 15/100");
        // The cents of 99.995 are expected to round up to a full unit, so the whole part becomes
        // CIEN with 00 cents; 19.999 below carries into VEINTE the same way.
        row("99.995", 99.995, "CIEN CON 00/100");
        row("19.999", 19.999, "VEINTE CON 00/100");
        row("123,456.57", 123456.57, "CIENTO VEINTITRES MIL CUATROCIENTOS CINCUENTA Y SEIS CON 57/100");
        // Negative amounts.
        row("-5.25", -5.25, "CERO CON 25/100");
        // For a negative amount the whole part reads CERO and only the cents of its magnitude are
        // kept, so -5.25 gives 25/100 and -1000 gives 00/100.
        row("-1000", -1000, "CERO CON 00/100");
    }
    void words()
    {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        // QCOMPARE prints both strings on a mismatch, so a wrong word or a missing space shows in
        // the failure.
        QCOMPARE(AmountInWords(amount), expected);
    }

    // Every cent of a range comes back with its own two digits.
    void everyCentKeepsItsDigits()
    {
        // c runs over 0 to 99999, so amounts go from 0.00 to 999.99. c / 100.0 is often not exact
        // in binary (0.29 is stored slightly off), yet the expected cents come from c itself and
        // are padded to two digits (c = 7 gives "07"). The first mismatch stops the test and
        // prints the amount and its words.
        for (int c = 0; c < 100000; ++c) {
            const double amount = c / 100.0;
            const QString w = AmountInWords(amount);
            const QString cents = QString::number(c % 100).rightJustified(2, QLatin1Char('0'));
            if (!w.endsWith(QLatin1String(" CON ") + cents + QLatin1String("/100")))
                QFAIL(qPrintable(QString::number(amount, 'f', 2) + " -> " + w));
        }
    }

    void outOfRangeDoesNotFail()
    {
        // 1e15 is far beyond the largest amount in the table, so only the cents suffix is checked.
        // NaN and infinity must read as zero, and 3e9, which is above 2147483647, must at least
        // give some text.
        QVERIFY(AmountInWords(1e15).endsWith(" CON 00/100"));
        QCOMPARE(AmountInWords(std::numeric_limits<double>::quiet_NaN()), QString("CERO CON 00/100"));
        QCOMPARE(AmountInWords(std::numeric_limits<double>::infinity()), QString("CERO CON 00/100"));
        QVERIFY(!AmountInWords(3e9).isEmpty());
    }
};

KELO_TEST_MAIN(TestAmountInWords)
#include "test_amountinwords.moc"
