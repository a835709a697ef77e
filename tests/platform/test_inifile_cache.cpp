#include "support/TestMain.h"
#include "platform/os/IniFile.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kelo;

namespace {

// A Kelo.ini with many companies (about 10 MB).
QByteArray bigIni(int companies, const QByteArray& firstName)
{
    QByteArray out = "[GENERAL]\r\nCONEXIONES=" + QByteArray::number(companies) + "\r\n";
    out.reserve(companies * 520);
    const QByteArray filler(400, 'x');
    for (int n = 1; n <= companies; ++n) {
        out += "[CONEXION" + QByteArray::number(n) + "]\r\nNOMBRE=" + (n == 1 ? firstName : "Empresa " + QByteArray::number(n))
            + "\r\nSERVER=file:empresa" + QByteArray::number(n) + ".db\r\nDATABASE=CorvanaCore\r\nNOTAS=" + filler + "\r\n";
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestIniFileCache : public QObject {
    Q_OBJECT
private slots:
    // The values of a large file are read right from the one reading kept,
    // and a change of the file, in place or by a replacement, is seen.
    void aLargeFileIsReadOnceAndChangesAreSeen()
    {
        QTemporaryDir dir;
        const QString ini = QDir(dir.path()).filePath("Kelo.ini");
        const int companies = 20000;
        writeFile(ini, bigIni(companies, "Primera"));
        QVERIFY(QFileInfo(ini).size() > 9 * 1024 * 1024);

        QCOMPARE(ReadIni(ini, "general", "conexiones", "0"), QString::number(companies));
        for (int n = 1; n <= companies; n += 97) {
            const QString section = QStringLiteral("CONEXION%1").arg(n);
            QCOMPARE(ReadIni(ini, section, "SERVER", ""), QStringLiteral("file:empresa%1.db").arg(n));
        }
        QCOMPARE(ReadIni(ini, "CONEXION1", "NOMBRE", ""), QStringLiteral("Primera"));
        QCOMPARE(ReadIni(ini, "CONEXION1", "FALTA", "defecto"), QStringLiteral("defecto"));
        QCOMPARE(ReadIni(ini, "NOHAY", "NOMBRE", "defecto"), QStringLiteral("defecto"));

        // Written by the program.
        WriteIni(ini, "CONEXION1", "NOMBRE", "Segunda");
        QCOMPARE(ReadIni(ini, "CONEXION1", "NOMBRE", ""), QStringLiteral("Segunda"));
        QCOMPARE(ReadIni(ini, "CONEXION20000", "SERVER", ""), QStringLiteral("file:empresa20000.db"));

        // Rewritten in place by another program, the same size.
        writeFile(ini, bigIni(companies, "Tercera"));
        QCOMPARE(ReadIni(ini, "CONEXION1", "NOMBRE", ""), QStringLiteral("Tercera"));

        // Replaced by another file.
        const QString other = QDir(dir.path()).filePath("otro.ini");
        writeFile(other, "[CONEXION1]\r\nNOMBRE=Cuarta\r\n");
        QVERIFY(QFile::remove(ini));
        QVERIFY(QFile::rename(other, ini));
        QCOMPARE(ReadIni(ini, "CONEXION1", "NOMBRE", ""), QStringLiteral("Cuarta"));
        QCOMPARE(ReadIni(ini, "CONEXION2", "NOMBRE", "nada"), QStringLiteral("nada"));

        // Removed.
        QVERIFY(QFile::remove(ini));
        QCOMPARE(ReadIni(ini, "CONEXION1", "NOMBRE", "nada"), QStringLiteral("nada"));
    }

    // The first of two equal keys, and the first section of two equal names, give the value.
    void firstValueWins()
    {
        QTemporaryDir dir;
        const QString ini = QDir(dir.path()).filePath("Kelo.ini");
        writeFile(ini, "clave=fuera\r\n[A]\r\nK=1\r\nk=2\r\n[B]\r\nK=3\r\n[a]\r\nK=4\r\nJ=\"5\"\r\n");
        QCOMPARE(ReadIni(ini, "A", "K", ""), QStringLiteral("1"));
        QCOMPARE(ReadIni(ini, "a", "J", ""), QStringLiteral("5"));
        QCOMPARE(ReadIni(ini, "B", "k", ""), QStringLiteral("3"));
        QCOMPARE(ReadIni(ini, "", "clave", "no"), QStringLiteral("no"));
    }
};

KELO_TEST_MAIN(TestIniFileCache)
#include "test_inifile_cache.moc"
