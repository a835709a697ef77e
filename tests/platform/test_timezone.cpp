#include "support/TestMain.h"
#include "platform/os/TimeZone.h"
#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>
#include <QtTest>
#include <cstdlib>
#include <ctime>

using namespace kelo;

// The process's zone is fixed once at start-up, so that local-time
// conversions stop looking at /etc/localtime each time.
class TestTimeZone : public QObject {
    Q_OBJECT
    QByteArray startTz;

    // The local wall-clock time the C library gives for an instant.
    static QString cLocal(time_t t)
    {
        tm out{};
        localtime_r(&t, &out);
        return QString::asprintf("%04d-%02d-%02d %02d:%02d", out.tm_year + 1900, out.tm_mon + 1, out.tm_mday,
                                 out.tm_hour, out.tm_min);
    }

private slots:
    void initTestCase() { startTz = qgetenv("TZ"); }

    void cleanup()
    {
        qputenv("TZ", startTz);
        tzset();
    }

    void theTestProgramStartedWithAZone()
    {
        // The tests' start-up called it before anything else (an empty TZ,
        // the user's choice of UTC, is kept as it is).
        QVERIFY(qEnvironmentVariableIsSet("TZ"));
    }

    void aZoneAlreadySetIsKept_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Guatemala") << QByteArray("America/Guatemala");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("POSIX rule") << QByteArray("CST6");
    }

    void aZoneAlreadySetIsKept()
    {
        QFETCH(QByteArray, zone);
        qputenv("TZ", zone);
        QCOMPARE(QByteArray(FixProcessTimeZone()), zone);
        QCOMPARE(qgetenv("TZ"), zone);
    }

    void anUnsetZoneBecomesTheSystemOne()
    {
        qunsetenv("TZ");
        tzset();
        const time_t instant = 1718900000;   // 20 June 2024, 16:13 UTC
        const QString before = cLocal(instant);
        const QByteArray set = FixProcessTimeZone();
        QVERIFY(!set.isEmpty());
        QCOMPARE(qgetenv("TZ"), set);
        // The same wall-clock time as the system's zone gave.
        QCOMPARE(cLocal(instant), before);
        if (set != ":/etc/localtime") {
            QVERIFY2(QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(set)), set.constData());
            const QDateTime utc = QDateTime::fromSecsSinceEpoch(instant, QTimeZone::utc());
            QCOMPARE(utc.toTimeZone(QTimeZone(set)).toString(QStringLiteral("yyyy-MM-dd HH:mm")), before);
        }
    }
};

KELO_TEST_MAIN(TestTimeZone)
#include "test_timezone.moc"
