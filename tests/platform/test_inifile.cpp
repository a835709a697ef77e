/*
 * Tests the INI reading, writing, section-deletion and batched-edit helpers against real files in
 * a fresh QTemporaryDir for each test or data row. Files are written and read back as raw bytes,
 * so exact line endings, encodings and untouched lines can be compared byte for byte. One shared
 * sample with comments, blank lines, blanks around keys, a quoted value, an empty value and a
 * mixed-case section name is the starting file for several tests. The rows pin down case-blind
 * section and key lookup, defaults for anything missing, one-line values, a 254-character read
 * limit, and all-or-nothing writes when the disk is full.
 */
#include "support/NoRoomToGrow.h"
#include "support/TestMain.h"
#include "platform/os/IniFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kelo;

namespace {

// Writes the bytes exactly as given, so a test controls line endings and encoding; a failed open
// records a test failure and returns from this helper, while the caller keeps running.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array when the path cannot be opened as a file, for example when it is a folder.
QByteArray readRaw(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Uses CRLF endings throughout; the last section is spelled Conexion2 on purpose, and its final
// line looks like a key but starts with a semicolon.
const QByteArray kSample = "; lista de empresas\r\n"
                           "[GENERAL]\r\n"
                           "CONEXIONES=2\r\n"
                           "\r\n"
                           "[CONEXION1]\r\n"
                           "  NOMBRE =  Empresa Uno  \r\n"
                           "SERVER=srv1\r\n"
                           "WS1=\"entre comillas\"\r\n"
                           "VACIO=\r\n"
                           "\r\n"
                           "[Conexion2]\r\n"
                           "nombre=Empresa Dos\r\n"
                           "; nota=no es clave\r\n";

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "GENERAL" << "CONEXIONES" << "0" << "2";
        QTest::newRow("section any case") << "general" << "CONEXIONES" << "0" << "2";
        QTest::newRow("key any case") << "GENERAL" << "conexiones" << "0" << "2";
        QTest::newRow("section written in mixed case") << "CONEXION2" << "NOMBRE" << "" << "Empresa Dos";
        // NOMBRE is written with blanks on both sides of the key and of the value, and all of them
        // are trimmed on read.
        QTest::newRow("blanks around key and value") << "CONEXION1" << "NOMBRE" << "" << "Empresa Uno";
        QTest::newRow("quotes taken off") << "CONEXION1" << "WS1" << "" << "entre comillas";
        // VACIO= exists with nothing after the sign, so the read gives an empty string rather than
        // the default x.
        QTest::newRow("empty value is not the default") << "CONEXION1" << "VACIO" << "x" << "";
        QTest::newRow("missing key") << "CONEXION1" << "DATABASE" << "def" << "def";
        QTest::newRow("missing section") << "CONEXION9" << "NOMBRE" << "def" << "def";
        // SERVER is found only under CONEXION1, so a lookup under GENERAL does not fall through to
        // it and gives the empty default.
        QTest::newRow("key of another section") << "GENERAL" << "SERVER" << "" << "";
    }
    void read()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, defaultValue);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString ini = dir.filePath("Kelo.ini");
        writeRaw(ini, kSample);
        QCOMPARE(ReadIni(ini, section, key, defaultValue), expected);
    }

    void missingFileGivesTheDefaultAndIsNotCreated()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Kelo.ini");
        QCOMPARE(ReadIni(ini, "GENERAL", "CONEXIONES", "0"), QString("0"));
        // A read of a missing file must not leave an empty file behind.
        QVERIFY(!QFile::exists(ini));
    }

    void writeCreatesFileSectionAndKey()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Kelo.ini");
        WriteIni(ini, "GENERAL", "CONEXIONES", "1");
        QVERIFY(QFile::exists(ini));
        WriteIni(ini, "CONEXION1", "NOMBRE", QString::fromUtf8("Compañía"));
        // VERSION is written after CONEXION1 exists, yet the raw bytes show it placed after
        // CONEXIONES inside GENERAL; sections follow each other with no blank line, lines end in
        // CRLF and the non-ASCII name is stored as UTF-8.
        WriteIni(ini, "GENERAL", "VERSION", "3");
        QCOMPARE(ReadIni(ini, "GENERAL", "CONEXIONES", ""), QString("1"));
        QCOMPARE(ReadIni(ini, "GENERAL", "VERSION", ""), QString("3"));
        QCOMPARE(ReadIni(ini, "CONEXION1", "NOMBRE", ""), QString::fromUtf8("Compañía"));
        // The new key went into its own section, not at the end of the file.
        QCOMPARE(readRaw(ini), QByteArray("[GENERAL]\r\nCONEXIONES=1\r\nVERSION=3\r\n[CONEXION1]\r\nNOMBRE=Compa\xc3\xb1\xc3\xad"
                                          "a\r\n"));
    }

    void writeKeepsEveryOtherLine()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Kelo.ini");
        writeRaw(ini, kSample);
        // The existing key keeps its file spelling SERVER even though it is written as server;
        // only its value changes.
        WriteIni(ini, "conexion1", "server", "srv9");      // existing key, other case
        // The new key goes after VACIO=, the last key of CONEXION1, and before the blank line that
        // separates sections, while the comment, the spaced NOMBRE line and the quoted value stay
        // byte for byte.
        WriteIni(ini, "CONEXION1", "DATABASE", "CorvanaCore");   // new key in the middle section
        const QByteArray expected = "; lista de empresas\r\n"
                                    "[GENERAL]\r\n"
                                    "CONEXIONES=2\r\n"
                                    "\r\n"
                                    "[CONEXION1]\r\n"
                                    "  NOMBRE =  Empresa Uno  \r\n"
                                    "SERVER=srv9\r\n"
                                    "WS1=\"entre comillas\"\r\n"
                                    "VACIO=\r\n"
                                    "DATABASE=CorvanaCore\r\n"
                                    "\r\n"
                                    "[Conexion2]\r\n"
                                    "nombre=Empresa Dos\r\n"
                                    "; nota=no es clave\r\n";
        QCOMPARE(readRaw(ini), expected);
    }

    void valueStaysOnOneLine_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Each CR and each LF becomes one space, so CRLF gives two spaces, and a trailing break
        // becomes a trailing space that the read trims away.
        QTest::newRow("line feed") << "uno\ndos" << "uno dos";
        QTest::newRow("carriage return and line feed") << "uno\r\ndos" << "uno  dos";
        QTest::newRow("carriage return") << "uno\rdos" << "uno dos";
        QTest::newRow("break at the end") << "uno\n" << "uno";
        QTest::newRow("plain") << "uno dos" << "uno dos";
    }
    void valueStaysOnOneLine()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString ini = dir.filePath("Kelo.ini");
        WriteIni(ini, "S", "K", value);
        WriteIni(ini, "S", "OTRA", "x");
        QCOMPARE(ReadIni(ini, "S", "K", "def"), expected);
        QCOMPARE(ReadIni(ini, "S", "OTRA", "def"), QString("x"));
        // Exactly three LF bytes, one each for the section line and the two key lines, show that
        // the value added no extra lines.
        QCOMPARE(readRaw(ini).count('\n'), 3);
    }

    void readCutsAt254_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("expected");
        QTest::newRow("253") << 253 << 253;
        QTest::newRow("254") << 254 << 254;
        QTest::newRow("255") << 255 << 254;
        QTest::newRow("600") << 600 << 254;
    }
    void readCutsAt254()
    {
        QFETCH(int, length);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString ini = dir.filePath("Kelo.ini");
        QString v;
        // The letters cycle a to z, so a cut at the wrong place gives a different string.
        for (int i = 0; i < length; ++i) v += QChar('a' + i % 26);
        WriteIni(ini, "S", "K", v);
        QCOMPARE(ReadIni(ini, "S", "K", ""), v.left(expected));
        // The default is cut the same way: with a 600-character default and no NADA key, the read
        // gives the first 254 characters.
        QCOMPARE(ReadIni(ini, "S", "NADA", v), v.left(expected));
    }

    void readsOtherEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A single-byte file, a UTF-8 file with a byte-order mark and one with bare LF endings and
        // no final newline all read as the same text.
        QTest::newRow("ANSI") << QByteArray("[GENERAL]\r\nNOMBRE=Compa\xf1ia\r\n");
        QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbf[GENERAL]\r\nNOMBRE=Compa\xc3\xb1ia\r\n");
        QTest::newRow("Unix lines") << QByteArray("[GENERAL]\nNOMBRE=Compa\xc3\xb1ia");
    }
    void readsOtherEncodings()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString ini = dir.filePath("Kelo.ini");
        writeRaw(ini, bytes);
        QCOMPARE(ReadIni(ini, "GENERAL", "NOMBRE", ""), QString::fromUtf8("Compañia"));
        // Reading again after a write shows that rewriting the file keeps the old value readable
        // in whatever form it was stored.
        WriteIni(ini, "GENERAL", "OTRA", "1");
        QCOMPARE(ReadIni(ini, "GENERAL", "NOMBRE", ""), QString::fromUtf8("Compañia"));
        QCOMPARE(ReadIni(ini, "GENERAL", "OTRA", ""), QString("1"));
    }

    void deleteSectionKeepsTheRest()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Kelo.ini");
        writeRaw(ini, kSample);
        // The name is matched regardless of case, so the upper-case CONEXION1 section goes, while
        // the other sections and the leading comment line stay.
        DeleteIniSection(ini, "conexion1");
        QCOMPARE(ReadIni(ini, "CONEXION1", "SERVER", "no"), QString("no"));
        QCOMPARE(ReadIni(ini, "CONEXION2", "NOMBRE", ""), QString("Empresa Dos"));
        QCOMPARE(ReadIni(ini, "GENERAL", "CONEXIONES", ""), QString("2"));
        QVERIFY(readRaw(ini).startsWith("; lista de empresas\r\n"));
        // A missing section leaves the file as it is.
        const QByteArray before = readRaw(ini);
        DeleteIniSection(ini, "NADA");
        QCOMPARE(readRaw(ini), before);
    }

    // A write the disk has no room for leaves the file as it was, never cut
    // short; several values written together go in all or not at all.
    void aWriteWithoutRoomLeavesTheFileAsItWas()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Kelo.ini");
        writeRaw(ini, kSample);
        {
            // The guard is built from the sample's byte count and lives only to the end of this
            // block; WriteIni returns nothing, so the bytes are checked after the block.
            test::NoRoomToGrow full(kSample.size());
            WriteIni(ini, "CONEXION2", "SERVER", "un-servidor-con-un-nombre-largo");
            IniEdit edit(ini);
            edit.set("GENERAL", "CONEXIONES", "3");
            edit.set("CONEXION3", "NOMBRE", "Empresa Tres");
            // Both sets in the batch fail together, and commit reports it through its result and a
            // non-empty error text.
            QVERIFY(!edit.commit());
            QVERIFY(!edit.errorText().isEmpty());
        }
        QCOMPARE(readRaw(ini), kSample);
        // Only Kelo.ini is left in the folder, so a failed write leaves no extra file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Kelo.ini"});

        IniEdit edit(ini);
        edit.set("GENERAL", "CONEXIONES", "3");
        edit.set("CONEXION3", "NOMBRE", "Empresa Tres");
        // The same batch succeeds once the guard is gone, and a key it did not touch, SERVER in
        // CONEXION1, keeps its old value.
        QVERIFY(edit.commit());
        QCOMPARE(ReadIni(ini, "GENERAL", "CONEXIONES", ""), QString("3"));
        QCOMPARE(ReadIni(ini, "CONEXION3", "NOMBRE", ""), QString("Empresa Tres"));
        QCOMPARE(ReadIni(ini, "CONEXION1", "SERVER", ""), QString("srv1"));
    }

    void unreadablePathIsNotReplaced()
    {
        QTemporaryDir dir;
        // A folder where the file should be: nothing read, nothing written, nothing fails.
        const QString ini = dir.filePath("Kelo.ini");
        QVERIFY(QDir(dir.path()).mkdir("Kelo.ini"));
        QCOMPARE(ReadIni(ini, "GENERAL", "CONEXIONES", "0"), QString("0"));
        WriteIni(ini, "GENERAL", "CONEXIONES", "1");
        DeleteIniSection(ini, "GENERAL");
        // The path is still a folder, so neither the write nor the delete put a file in its place.
        QVERIFY(QFileInfo(ini).isDir());
    }
};

KELO_TEST_MAIN(TestIniFile)
#include "test_inifile.moc"
