#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "platform/data/DbError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace kelo;
using companydb::CompanyDb;

namespace {

// Goes through CompanyDb::open, so the call itself may upgrade the file or throw DbError. It runs
// sql without parameters and returns the first column of the first row as text; a query with no
// rows gives an empty string. Each call opens its own handle.
QString scalar(const QString& path, const QString& sql)
{
    auto db = CompanyDb::open(path);
    RowSet rs = db->execSql(sql, {});
    return rs.size() ? rs.at(0, 0).toString() : QString();
}

// Reads with a connection of another program, for files this one refuses.
QString rawScalar(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    QString out;
    // Read-only, so a check made here cannot change the file. A failed open, a failed prepare or a
    // query with no row all leave out empty.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // Finalizing a null statement does nothing in SQLite, so this also runs safely after a
        // failed prepare.
        sqlite3_finalize(st);
    }
    // SQLite can hand back a handle even when the open fails, and closing a null handle does
    // nothing, so the close runs on every path.
    sqlite3_close_v2(db);
    return out;
}

// A copy of the company file under another name, changed by another program.
QString copyChanged(test::TestCompany& co, const QString& name, const QString& change)
{
    // The copy sits in the company's folder. VACUUM INTO writes a complete copy through a separate
    // raw connection. No return code is checked, so a change that fails only shows up in later
    // assertions. With an empty change the copy stays as the vacuum wrote it, which
    // cutFilesAreDamaged relies on.
    const QString copy = QDir(co.dir()).filePath(name);
    sqlite3* raw = nullptr;
    sqlite3_open(co.dbPath().toUtf8().constData(), &raw);
    sqlite3_exec(raw, QStringLiteral("VACUUM INTO '%1'").arg(copy).toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    // The change runs on the copy only; after the vacuum the company file itself is not opened
    // again here.
    sqlite3_open(copy.toUtf8().constData(), &raw);
    sqlite3_exec(raw, change.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    return copy;
}

// Whole file contents, used to prove that a refused open wrote nothing. A missing or unreadable
// file gives an empty array.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A supplier and a payable document: what an upgrade must keep.
void someData(test::TestCompany& co)
{
    // Each row refers to rows inserted before it: the supplier uses currency Q, and the payable
    // uses supplier P1, document 1 and currency Q. The payable's Saldo of 112.5 is what dataIsKept
    // looks for.
    co.sql("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);"
           "INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos, Activo) VALUES "
           "  ('P1', 'LIBRERIA EL ANGEL', 'Q', '210101001', 'S');"
           "INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto, NotaCredito, Activo) VALUES "
           "  (1, 'FACTURA', '210101001', 'S', 0, 1);"
           "INSERT INTO PagosCxPEnc (IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa, "
           "  Observaciones, Estado) VALUES ('P1', 1, 'Q', 'A', '77', '2024-04-01', '2024-04-30', 112.5, 112.5, 1, 'x', 'V');");
}

// Both reads go through scalar and therefore through CompanyDb::open, so they also prove the file
// still opens after the change. The balance is compared as text: the stored 112.5 reads back as
// "112.5".
void dataIsKept(const QString& path)
{
    QCOMPARE(scalar(path, "SELECT Nombre FROM Proveedores WHERE IdProveedor = 'P1'"), QStringLiteral("LIBRERIA EL ANGEL"));
    QCOMPARE(scalar(path, "SELECT Saldo FROM PagosCxPEnc WHERE Numero = '77'"), QStringLiteral("112.5"));
}

} // namespace

class TestSchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
    // A freshly created file already has every script: one kelo_schema row and one step of
    // user_version for each. The alphabetically first recorded name must be the first entry of
    // schemaScripts(). A second upgrade therefore has nothing to apply and returns an empty list.
    void newFileRecordsEverySchemaFile()
    {
        test::TestCompany co;
        const auto scripts = CompanyDb::schemaScripts();
        QVERIFY(scripts.size() > 5);
        QCOMPARE(co.scalar("SELECT count(*) FROM kelo_schema").toInt(), scripts.size());
        QCOMPARE(co.scalar("PRAGMA user_version").toInt(), scripts.size());
        QCOMPARE(co.scalar("SELECT Archivo FROM kelo_schema ORDER BY Archivo LIMIT 1"), scripts.first().name);
        QCOMPARE(CompanyDb::upgrade(co.dbPath(), scripts), QStringList());
    }

    // A file made by today's program gets what a later program adds, whatever
    // number its file carries, and keeps its data.
    void laterSchemaFilesApplyToACurrentFile()
    {
        test::TestCompany co;
        someData(co);
        // user_version counts applied scripts, so each extra script raises it by one; it does not
        // take the number in a script's name.
        const int before = co.scalar("PRAGMA user_version").toInt();
        auto scripts = CompanyDb::schemaScripts();
        // The two added names carry numbers above the existing scripts'. upgrade reports the names
        // it applied in list order.
        scripts.append({QStringLiteral("61_prueba_pagos.sql"),
                        QStringLiteral("CREATE TABLE PruebaPagos (IdPago INTEGER PRIMARY KEY, IdCxP INTEGER);\n"
                                       "ALTER TABLE PagosCxPEnc ADD COLUMN PruebaMarca TEXT NOT NULL DEFAULT 'N';")});
        scripts.append({QStringLiteral("76_prueba_fel.sql"),
                        QStringLiteral("ALTER TABLE Proveedores ADD COLUMN PruebaCorreo TEXT;")});
        QCOMPARE(CompanyDb::upgrade(co.dbPath(), scripts),
                 QStringList({"61_prueba_pagos.sql", "76_prueba_fel.sql"}));
        // The file now carries schema files this program lacks: it is read as another program would.
        const QString path = co.dbPath();
        QCOMPARE(rawScalar(path, "SELECT Nombre FROM Proveedores WHERE IdProveedor = 'P1'"), QStringLiteral("LIBRERIA EL ANGEL"));
        QCOMPARE(rawScalar(path, "SELECT Saldo FROM PagosCxPEnc WHERE Numero = '77'"), QStringLiteral("112.5"));
        QCOMPARE(rawScalar(path, "SELECT PruebaMarca FROM PagosCxPEnc"), QStringLiteral("N"));
        QCOMPARE(rawScalar(path, "SELECT count(*) FROM PruebaPagos"), QStringLiteral("0"));
        QCOMPARE(rawScalar(path, "PRAGMA user_version").toInt(), before + 2);
        QCOMPARE(rawScalar(path, "SELECT count(*) FROM kelo_schema WHERE Archivo IN ('61_prueba_pagos.sql', '76_prueba_fel.sql')"),
                 QStringLiteral("2"));
        // Once only.
        QCOMPARE(CompanyDb::upgrade(co.dbPath(), scripts), QStringList());
        // A file added later with a number below the last one applied still applies.
        scripts.append({QStringLiteral("65_prueba_bancos.sql"), QStringLiteral("CREATE TABLE PruebaBancos (Id INTEGER);")});
        // 65 sorts below 76, which is already applied, yet 65 still runs. What decides is whether
        // the name is recorded, not whether it comes after the last applied number.
        QCOMPARE(CompanyDb::upgrade(co.dbPath(), scripts), QStringList({"65_prueba_bancos.sql"}));
        QCOMPARE(rawScalar(path, "PRAGMA user_version").toInt(), before + 3);
    }

    // Opening is what upgrades: a file that lacks a schema file of this program gets it.
    void openingAnOlderFileAppliesWhatItLacks()
    {
        test::TestCompany co;
        someData(co);
        // The file as a program without the adjustments made it.
        const QString older = QDir(co.dir()).filePath("anterior.db");
        co.sql("DROP TABLE PagosCxPAbonos; DROP TABLE PagosCxPTraslados;"
               "DELETE FROM kelo_schema WHERE Archivo = '52_adjustments.sql'; PRAGMA user_version = 10;");
        {
            sqlite3* raw = nullptr;
            QCOMPARE(sqlite3_open(co.dbPath().toUtf8().constData(), &raw), SQLITE_OK);
            // VACUUM INTO copies that state to anterior.db. The raw connection then confirms that
            // the copy really lacks PagosCxPAbonos before CompanyDb ever sees it.
            QCOMPARE(sqlite3_exec(raw, QStringLiteral("VACUUM INTO '%1'").arg(older).toUtf8().constData(), nullptr, nullptr,
                                  nullptr),
                     SQLITE_OK);
            sqlite3_close(raw);
            QCOMPARE(sqlite3_open(older.toUtf8().constData(), &raw), SQLITE_OK);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_master WHERE name = 'PagosCxPAbonos'", -1, &st, nullptr);
            QCOMPARE(sqlite3_step(st), SQLITE_ROW);
            QCOMPARE(sqlite3_column_int(st, 0), 0);
            sqlite3_finalize(st);
            sqlite3_close(raw);
        }
        // Opening and at once releasing the handle is the whole upgrade step. Afterwards
        // user_version equals the full script count, even though it had been lowered to 10.
        CompanyDb::open(older).reset();
        QCOMPARE(scalar(older, "SELECT count(*) FROM sqlite_master WHERE name IN ('PagosCxPAbonos', 'PagosCxPTraslados')"),
                 QStringLiteral("2"));
        QCOMPARE(scalar(older, "PRAGMA user_version").toInt(), CompanyDb::schemaScripts().size());
        dataIsKept(older);
    }

    // A file made before applied files were recorded: what it has is
    // recorded without running again, what it lacks is applied.
    void fileWithoutTheRecordIsAdopted()
    {
        test::TestCompany co;
        someData(co);
        // With no kelo_schema and user_version 0, the file records nothing. upgrade must still
        // tell the scripts whose work is present from those whose work is missing: only the one
        // whose tables were dropped runs again.
        co.sql("DROP TABLE kelo_schema; DROP TABLE PagosCxPAbonos; DROP TABLE PagosCxPTraslados; PRAGMA user_version = 0;");
        auto scripts = CompanyDb::schemaScripts();
        const QStringList applied = CompanyDb::upgrade(co.dbPath(), scripts);
        QCOMPARE(applied, QStringList({"52_adjustments.sql"}));
        // Every script ends up recorded, the adopted ones as well as the one that ran.
        QCOMPARE(co.scalar("SELECT count(*) FROM kelo_schema").toInt(), scripts.size());
        QCOMPARE(co.scalar("PRAGMA user_version").toInt(), scripts.size());
        dataIsKept(co.dbPath());
    }

    void aFailingSchemaFileLeavesTheFileAsItWas()
    {
        test::TestCompany co;
        someData(co);
        auto scripts = CompanyDb::schemaScripts();
        const int before = co.scalar("PRAGMA user_version").toInt();
        // The first statement of this script succeeds and the second fails on a missing table. The
        // checks below show that even the work already done is undone.
        scripts.append({QStringLiteral("90_roto.sql"),
                        QStringLiteral("CREATE TABLE Medio (Id INTEGER);\nINSERT INTO NoExiste VALUES (1);")});
        try {
            CompanyDb::upgrade(co.dbPath(), scripts);
            QFAIL("a broken schema file was taken");
        } catch (const DbError& e) {
            // The DbError text starts with the fixed failure message and names both the script and
            // the table it could not find.
            QVERIFY2(e.text().startsWith("No se pudo actualizar la base de datos de la empresa"), qPrintable(e.text()));
            QVERIFY2(e.text().contains("90_roto.sql"), qPrintable(e.text()));
            QVERIFY2(e.text().contains("NoExiste"), qPrintable(e.text()));
        }
        // Nothing of the failed script remains: no Medio table, no kelo_schema row, the old
        // user_version and the old data.
        QCOMPARE(co.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'Medio'"), QStringLiteral("0"));
        QCOMPARE(co.scalar("SELECT count(*) FROM kelo_schema WHERE Archivo = '90_roto.sql'"), QStringLiteral("0"));
        QCOMPARE(co.scalar("PRAGMA user_version").toInt(), before);
        dataIsKept(co.dbPath());
    }

    // A file made by a newer program is refused and left as it is.
    void newerFilesAreRefused_data()
    {
        // The test fills %1 with one more than the script count, so both rows yield a file that
        // claims more applied scripts than this program knows. The first row also records a script
        // name this program lacks.
        QTest::addColumn<QString>("change");
        QTest::newRow("schema file this program lacks")
            << QStringLiteral("INSERT INTO kelo_schema (Archivo, Aplicado) VALUES ('99_futuro.sql', '2030-01-01');"
                              "PRAGMA user_version = %1;");
        QTest::newRow("more schema files counted") << QStringLiteral("PRAGMA user_version = %1;");
    }

    void newerFilesAreRefused()
    {
        QFETCH(QString, change);
        test::TestCompany co;
        someData(co);
        // The change goes through a raw connection onto a copy, and bytes are taken right
        // afterwards for comparison.
        const QString newer = copyChanged(co, QStringLiteral("nueva.db"), change.arg(CompanyDb::schemaScripts().size() + 1));
        const QByteArray before = bytesOf(newer);
        try {
            CompanyDb::open(newer);
            QFAIL("opened a file of a newer program");
        } catch (const DbError& e) {
            QVERIFY2(e.text().startsWith(QStringLiteral(
                         "La base de datos de la empresa fue creada por una version mas reciente del programa")),
                     qPrintable(e.text()));
            QVERIFY2(e.text().contains(newer), qPrintable(e.text()));
        }
        // The refusal comes before any write: the bytes are identical, and no -wal file was left
        // next to the file.
        QCOMPARE(bytesOf(newer), before);
        QVERIFY(!QFile::exists(newer + QStringLiteral("-wal")));
    }

    // A cut file is told damaged, and left as it is.
    void cutFilesAreDamaged_data()
    {
        QTest::addColumn<int>("keep");   // bytes kept; negative: pages kept
        QTest::newRow("cut inside a page") << 10000;
        QTest::newRow("cut at a page boundary") << -3;
        QTest::newRow("cut inside the header") << 60;
        QTest::newRow("only the first bytes of the name") << 9;
    }

    void cutFilesAreDamaged()
    {
        QFETCH(int, keep);
        test::TestCompany co;
        someData(co);
        const QString cut = copyChanged(co, QStringLiteral("cortada.db"), QString());
        // page_size is read from the intact copy, before the cut.
        const qint64 page = rawScalar(cut, "PRAGMA page_size").toLongLong();
        // With more than four pages in the file, the three-page cut really shortens it.
        QVERIFY(QFileInfo(cut).size() > 4 * page);
        // A negative keep counts pages. With a page_size of 4096, for example, -3 resizes the file
        // to 12288 bytes, while 10000 bytes ends partway into the third page.
        QVERIFY(QFile::resize(cut, keep < 0 ? -keep * page : keep));
        const QByteArray before = bytesOf(cut);
        try {
            CompanyDb::open(cut);
            QFAIL("opened a cut file");
        } catch (const DbError& e) {
            // The text must call the file damaged and must not give the not-a-company-file
            // message. This holds even when only 9 or 60 bytes remain.
            QVERIFY2(e.text().contains(QStringLiteral("está dañada")), qPrintable(e.text()));
            QVERIFY2(!e.text().contains(QStringLiteral("no es una base de datos de empresa")), qPrintable(e.text()));
            QVERIFY2(e.text().contains(cut), qPrintable(e.text()));
        }
        QCOMPARE(bytesOf(cut), before);
    }

    // A new company file, with or without the demo, opens and takes writes.
    void newFilesOpen_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("empty") << false;
        QTest::newRow("demo") << true;
    }

    void newFilesOpen()
    {
        QFETCH(bool, demo);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("nueva.db");
        // create writes the file and open must then accept it. The insert followed by a count
        // shows that the opened connection takes writes.
        CompanyDb::create(path, demo);
        auto db = CompanyDb::open(path);
        db->execSql(QStringLiteral("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('ZZ', 'PRUEBA', 'Z', 1, 0)"), {});
        QCOMPARE(db->execSql(QStringLiteral("SELECT count(*) FROM Monedas WHERE IdMoneda = 'ZZ'"), {}).at(0, 0).toString(),
                 QStringLiteral("1"));
    }

    // Another database is not made into a company file by opening it.
    void otherFilesAreNotCompanyFiles()
    {
        // Three files that are not company databases: 4096 bytes of text, a SQLite database with
        // one unrelated table, and a zero-length file, which SQLite itself treats as an empty
        // database.
        QTemporaryDir dir;
        const QString text = QDir(dir.path()).filePath("texto.db");
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        const QString other = QDir(dir.path()).filePath("otra.db");
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(other.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE Notas (Texto TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        const QString empty = QDir(dir.path()).filePath("vacio.db");
        {
            QFile f(empty);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Each one is refused with the not-a-company-file message, and the message names its path.
        for (const QString& path : {text, other, empty}) {
            const QByteArray before = bytesOf(path);
            try {
                CompanyDb::open(path);
                QFAIL("opened a file that is no company database");
            } catch (const DbError& e) {
                QVERIFY2(e.text().contains("no es una base de datos de empresa"), qPrintable(e.text()));
                QVERIFY2(e.text().contains(path), qPrintable(e.text()));
            }
            // Checked before anything is written: not even its journal mode changes.
            QCOMPARE(bytesOf(path), before);
        }
        // The foreign database still has exactly one schema object, its own table, so the refused
        // open added no company tables.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(other.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(st, 0), 1);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
};

KELO_TEST_MAIN(TestSchemaUpgrade)
#include "test_schema_upgrade.moc"
