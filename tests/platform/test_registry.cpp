/*
 * Checks that values written with WriteRegistryValue under the current-user root come back from
 * ReadRegistryValue with the expected type and content. init points KELO_REGISTRY_FILE at a fresh
 * temporary folder before every test function and every data row, and cleanup clears the variable
 * and deletes the folder, so no case sees values left by another. The cases cover missing keys and
 * values, trimming, the text and double-word kinds, the 32-bit limits, rounding of fractions,
 * separate keys, and entries of kinds the reader turns into empty text.
 */
#include "support/TestMain.h"
#include "platform/os/Registry.h"
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace kelo;

namespace {
// The key most cases use, written with backslashes between its parts.
const QString kIntl = QStringLiteral("Control Panel\\International");
}

// The values live in a file of the test's own (KELO_REGISTRY_FILE), never in the user's.
class TestRegistry : public QObject {
    Q_OBJECT
    QTemporaryDir* m_dir = nullptr;
    // Path of the file inside m_dir. The functions under test find it only through the environment
    // variable; the test itself only checks that it exists or opens it with QSettings.
    QString m_file;

private slots:
    // Runs before every test function and every data row, so each starts with a file that does not
    // exist yet.
    void init()
    {
        m_dir = new QTemporaryDir;
        m_file = m_dir->filePath("registry.ini");
        // Set before any read or write, so the registry functions use this file and not the
        // user's.
        qputenv("KELO_REGISTRY_FILE", m_file.toLocal8Bit());
    }
    void cleanup()
    {
        // The variable is cleared before the folder goes, so nothing resolves a path inside a
        // folder that is being removed; deleting the QTemporaryDir removes the folder and the file
        // in it.
        qunsetenv("KELO_REGISTRY_FILE");
        delete m_dir;
        m_dir = nullptr;
    }

    void missingGivesEmptyText()
    {
        // Read before anything was written: the result must still be a QString, not an invalid
        // QVariant, and it must be empty.
        const QVariant v = ReadRegistryValue(RegistryRoot::CurrentUser, kIntl, "Locale");
        QCOMPARE(v.typeId(), int(QMetaType::QString));
        QCOMPARE(v.toString(), QString(""));
        // After one write, another value name in the same key and the same name in another key
        // still read as empty.
        WriteRegistryValue(RegistryRoot::CurrentUser, kIntl, "sDate", "-", true);
        QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, kIntl, "Locale").toString(), QString(""));
        QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, "Control Panel\\Otra", "sDate").toString(), QString(""));
        // The write above is what created the file.
        QVERIFY(QFile::exists(m_file));
    }

    void writeAndReadBack_data()
    {
        // value goes to the writer, asText chooses text or double-word storage, and expected is
        // what must come back, checked for type as well as content.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("asText");
        QTest::addColumn<QVariant>("expected");
        // Spaces are trimmed on write, so "  en-US  " comes back as "en-US"; a string of digits
        // with leading zeros stays text of seven characters.
        QTest::newRow("text trimmed") << QVariant("  en-US  ") << true << QVariant(QString("en-US"));
        QTest::newRow("seven characters kept") << QVariant("0000409") << true << QVariant(QString("0000409"));
        QTest::newRow("number as double-word") << QVariant(5) << false << QVariant(5);
        QTest::newRow("number forced to text") << QVariant(5) << true << QVariant(QString("5"));
        // With asText false, a QString holding digits is still stored as text: the kind follows
        // the QVariant's type, not its content.
        QTest::newRow("text that looks numeric stays text") << QVariant("5") << false << QVariant(QString("5"));
        QTest::newRow("negative double-word") << QVariant(-1) << false << QVariant(-1);
        QTest::newRow("largest double-word") << QVariant(2147483647) << false << QVariant(2147483647);
        // The smallest 32-bit value, given as a qint64, comes back as an int like every other
        // double-word.
        QTest::newRow("smallest double-word") << QVariant(qint64(-2147483648LL)) << false << QVariant(int(-2147483647 - 1));
        // Fractions go to the nearest whole number, ties to the even one: 4.5 gives 4, 5.7 gives
        // 6.
        QTest::newRow("fraction rounds half to even") << QVariant(4.5) << false << QVariant(4);
        QTest::newRow("fraction rounds up") << QVariant(5.7) << false << QVariant(6);
        // Only spaces are trimmed: the leading tab stays and the trailing space goes.
        QTest::newRow("tabs are not blanks") << QVariant("\tx ") << true << QVariant(QString("\tx"));
        QTest::newRow("empty text") << QVariant("") << true << QVariant(QString(""));
        // The text ends at the first NUL character, so only "ab" is kept.
        QTest::newRow("cut at NUL") << QVariant(QString("ab") + QChar(0) + "cd") << true << QVariant(QString("ab"));
        // A text shaped like a tagged number reads back as that same text, not as a number.
        QTest::newRow("text that looks tagged") << QVariant("dword:00000005") << true
                                                << QVariant(QString("dword:00000005"));
    }
    void writeAndReadBack()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, asText);
        QFETCH(QVariant, expected);
        WriteRegistryValue(RegistryRoot::CurrentUser, kIntl, "Valor", value, asText);
        const QVariant got = ReadRegistryValue(RegistryRoot::CurrentUser, kIntl, "Valor");
        // The type is compared on its own, so a value with the right content but the wrong kind
        // fails.
        QCOMPARE(got.typeId(), expected.typeId());
        QCOMPARE(got, expected);
    }

    void numberBeyond32BitsIsNotWritten()
    {
        // 7 is stored first so there is something to keep. 3.0e9 is above 2147483647, the largest
        // double-word, so the second write must leave 7 in place.
        WriteRegistryValue(RegistryRoot::CurrentUser, kIntl, "N", 7, false);
        WriteRegistryValue(RegistryRoot::CurrentUser, kIntl, "N", 3.0e9, false);
        QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, kIntl, "N"), QVariant(7));
    }

    void kindChangesWithTheLastWrite()
    {
        // The same name, written as a number and then as text, reads back as trimmed text: the
        // later write decides the kind.
        WriteRegistryValue(RegistryRoot::CurrentUser, kIntl, "K", 12, false);
        QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, kIntl, "K"), QVariant(12));
        WriteRegistryValue(RegistryRoot::CurrentUser, kIntl, "K", " doce ", true);
        QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, kIntl, "K"), QVariant(QString("doce")));
    }

    void subKeysAreSeparate()
    {
        // One value name in two keys: each key keeps its own value, and the parent key "Software"
        // does not see its child's value.
        WriteRegistryValue(RegistryRoot::CurrentUser, kIntl, "sDate", "-", true);
        WriteRegistryValue(RegistryRoot::CurrentUser, "Software\\Kelo", "sDate", "/", true);
        QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, kIntl, "sDate").toString(), QString("-"));
        QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, "Software\\Kelo", "sDate").toString(), QString("/"));
        QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, "Software", "sDate").toString(), QString(""));
    }

    void valueOfAnotherKindReadsEmpty()
    {
        {
            // Entries that are neither text nor double-word (written by something else).
            QSettings raw(m_file, QSettings::IniFormat);
            // Written straight into the file with QSettings under a group whose path uses slashes.
            // The inner braces destroy raw before the reads, so what it wrote is in the file by
            // then.
            raw.beginGroup("Control Panel/International");
            // A byte array, a string with no kind tag, and a "dword:" entry with no valid digits:
            // each must read as empty text.
            raw.setValue("Binario", QByteArray("\x01\x02", 2));
            raw.setValue("Suelto", "sin marca");
            raw.setValue("Roto", "dword:zz");
        }
        QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, kIntl, "Binario"), QVariant(QString("")));
        QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, kIntl, "Suelto"), QVariant(QString("")));
        QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, kIntl, "Roto"), QVariant(QString("")));
    }

    // The regional-settings rule compares what it reads as text.
    void sixRegionalValuesReadBackAsWritten()
    {
        // Six international values, all written as text; "Locale" keeps its leading zeros and
        // "sDate" is a single character.
        const QList<QPair<QString, QString>> wanted = {{"Locale", "0000409"},      {"LocaleName", "en-US"},
                                                       {"sShortDate", "dd-MMM-yyyy"}, {"sDate", "-"},
                                                       {"sCountry", "United States"}, {"sLanguage", "ENU"}};
        // Every write comes before any read, so a later write that overwrote an earlier value
        // would show.
        for (const auto& w : wanted) WriteRegistryValue(RegistryRoot::CurrentUser, kIntl, w.first, w.second, true);
        for (const auto& w : wanted)
            QCOMPARE(ReadRegistryValue(RegistryRoot::CurrentUser, kIntl, w.first).toString(), w.second);
    }
};

KELO_TEST_MAIN(TestRegistry)
#include "test_registry.moc"
