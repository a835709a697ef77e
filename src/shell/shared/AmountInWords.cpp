/*
 * Turns an amount into Spanish words for its whole part, followed by " CON " and the cents as two
 * digits over /100. toCents rounds the amount to whole cents using its decimal text. The whole
 * part is split into millions and a remainder, and belowMillion spells each one as thousands plus
 * hundreds through hundredsInWords. Non-finite amounts count as zero, negative ones are spelled
 * CERO, and amounts beyond 999,999,999,999.99 come back as digits instead of words.
 */
#include "AmountInWords.h"
#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

const char* const kUnits[] = {"", "UN", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};
const char* const kTenToFifteen[] = {"DIEZ", "ONCE", "DOCE", "TRECE", "CATORCE", "QUINCE"};
const char* const kTens[] = {"",        "DIEZ",    "VEINTE",  "TREINTA", "CUARENTA",
                             "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
const char* const kHundreds[] = {"",           "CIEN",        "DOSCIENTOS",  "TRESCIENTOS", "CUATROCIENTOS",
                                 "QUINIENTOS", "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};

// Words for 0..999 (0 gives the empty text).
QString hundredsInWords(int n)
{
    n %= 1000;
    const int h = n / 100;
    const int r = n % 100;
    QString w = QLatin1String(kHundreds[h]);
    // CIEN becomes CIENTO only when a remainder follows: 100 gives CIEN, while 115 gives CIENTO
    // QUINCE.
    if (h == 1 && r > 0) w += QLatin1String("TO");
    if (h > 0 && r > 0) w += QLatin1Char(' ');
    if (r >= 10 && r <= 15) {
        w += QLatin1String(kTenToFifteen[r - 10]);
    } else if (r > 0) {
        const int t = r / 10;
        const int u = r % 10;
        // Sixteen to nineteen and the twenties join the unit without a space: 16 gives DIECISEIS
        // and 21 gives VEINTIUN, while 45 gives CUARENTA Y CINCO.
        if (t == 1)
            w += QLatin1String(u > 0 ? "DIECI" : "DIEZ");
        else if (t == 2)
            w += QLatin1String(u > 0 ? "VEINTI" : "VEINTE");
        else if (t >= 3) {
            w += QLatin1String(kTens[t]);
            if (u > 0) w += QLatin1String(" Y ");
        }
        w += QLatin1String(kUnits[u]);
    }
    return w;
}

// Words for 1..999,999: thousands and the rest.
QString belowMillion(qint64 k)
{
    QString w;
    const int a = int(k / 1000);
    const int b = int(k % 1000);
    if (a > 0) w += hundredsInWords(a) + QLatin1String(" MIL");
    if (a > 0 && b > 0) w += QLatin1Char(' ');
    if (b > 0) w += hundredsInWords(b);
    return w;
}

// The amount in whole cents, rounded on its decimal reading (15 significant
// digits) with an exact half cent going to the even cent.
qint64 toCents(double amount, bool* negative)
{
    *negative = amount < 0;
    const double a = std::fabs(amount);
    // The number of decimals keeps about 15 significant digits and never drops below three:
    // 1234.565 has 4 integer digits and is printed with 11 decimals.
    const int intDigits = a < 1 ? 1 : int(std::floor(std::log10(a))) + 1;
    const QString s = QString::number(a, 'f', std::max(3, 15 - intDigits));
    const int dot = int(s.indexOf(QLatin1Char('.')));
    const QString whole = dot < 0 ? s : s.left(dot);
    QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    frac = frac.leftJustified(3, QLatin1Char('0'));
    qint64 cents = whole.toLongLong() * 100 + frac.left(2).toInt();
    const QString rest = frac.mid(2);
    const int first = rest.at(0).digitValue();
    bool beyondHalf = false;
    for (int i = 1; i < rest.size(); ++i)
        if (rest.at(i) != QLatin1Char('0')) beyondHalf = true;
    // Digits past the cents decide the rounding, and an exact half goes to the even cent. 1234.565
    // reads as 123456 cents with rest 500000000, an exact half on an even cent, so it stays
    // 123456. 0.135 reads as 13 cents, which is odd, so it becomes 14.
    if (first > 5 || (first == 5 && beyondHalf) || (first == 5 && !beyondHalf && (cents % 2) == 1)) ++cents;
    return cents;
}

} // namespace

QString AmountInWords(double amount)
{
    if (!std::isfinite(amount)) amount = 0.0;
    // Beyond what a cheque can hold the digits stand in for the words.
    const double maxWords = 999999999999.99;
    bool negative = false;
    // -1 marks an amount too large to be spelled in words.
    const qint64 cents = std::fabs(amount) <= maxWords ? toCents(amount, &negative) : -1;
    if (cents < 0) {
        const double a = std::fabs(amount);
        const QString digits = QString::number(a, 'f', 2);
        return QString::number(std::floor(a), 'f', 0) + QLatin1String(" CON ") + digits.right(2)
               + QLatin1String("/100");
    }
    const QString centsText = QString::number(cents % 100).rightJustified(2, QLatin1Char('0'));
    // A negative amount keeps its cents but spells its whole part as CERO.
    const qint64 n = negative ? 0 : cents / 100;

    QString words;
    if (n <= 0) {
        words = QStringLiteral("CERO");
    } else {
        const qint64 m = n / 1000000;
        const qint64 k = n % 1000000;
        if (m > 0) {
            words += belowMillion(m);
            words += QLatin1String(m == 1 ? " MILLON" : " MILLONES");
            words += QLatin1Char(' ');
        }
        if (k > 0) words += belowMillion(k);
    }
    return words + QLatin1String(" CON ") + centsText + QLatin1String("/100");
}

} // namespace kelo
