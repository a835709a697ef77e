#include "support/TestCompany.h"
#include "support/TestMain.h"
#include "companydb/CompanyDb.h"
#include "platform/data/DbError.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

using namespace kelo;
using companydb::CompanyDb;

namespace {

QString scalar(const QString& path, const QString& sql)
{
    auto db = CompanyDb::open(path);
    RowSet rs = db->execSql(sql, {});
    return rs.size() ? rs.at(0, 0).toString() : QString();
}

// A supplier and a payable document: what an upgrade must keep.
void someData(test::TestCompany& co)
{
    co.sql("INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('Q', 'QUETZALES', 'Q', 1, 1);"
           "INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos, Activo) VALUES "
           "  ('P1', 'LIBRERIA EL ANGEL', 'Q', '210101001', 'S');"
           "INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto, NotaCredito, Activo) VALUES "
           "  (1, 'FACTURA', '210101001', 'S', 0, 1);"
           "INSERT INTO PagosCxPEnc (IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa, "
           "  Observaciones, Estado) VALUES ('P1', 1, 'Q', 'A', '77', '2024-04-01', '2024-04-30', 112.5, 112.5, 1, 'x', 'V');");
}

void dataIsKept(const QString& path)
{
    QCOMPARE(scalar(path, "SELECT Nombre FROM Proveedores WHERE IdProveedor = 'P1'"), QStringLiteral("LIBRERIA EL ANGEL"));
    QCOMPARE(scalar(path, "SELECT Saldo FROM PagosCxPEnc WHERE Numero = '77'"), QStringLiteral("112.5"));
}

} // namespace

class TestSchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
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
        const int before = co.scalar("PRAGMA user_version").toInt();
        auto scripts = CompanyDb::schemaScripts();
        scripts.append({QStringLiteral("61_prueba_pagos.sql"),
                        QStringLiteral("CREATE TABLE PruebaPagos (IdPago INTEGER PRIMARY KEY, IdCxP INTEGER);\n"
                                       "ALTER TABLE PagosCxPEnc ADD COLUMN PruebaMarca TEXT NOT NULL DEFAULT 'N';")});
        scripts.append({QStringLiteral("76_prueba_fel.sql"),
                        QStringLiteral("ALTER TABLE Proveedores ADD COLUMN PruebaCorreo TEXT;")});
        QCOMPARE(CompanyDb::upgrade(co.dbPath(), scripts),
                 QStringList({"61_prueba_pagos.sql", "76_prueba_fel.sql"}));
        dataIsKept(co.dbPath());
        QCOMPARE(co.scalar("SELECT PruebaMarca FROM PagosCxPEnc"), QStringLiteral("N"));
        QCOMPARE(co.scalar("SELECT count(*) FROM PruebaPagos"), QStringLiteral("0"));
        QCOMPARE(co.scalar("PRAGMA user_version").toInt(), before + 2);
        QCOMPARE(co.scalar("SELECT count(*) FROM kelo_schema WHERE Archivo IN ('61_prueba_pagos.sql', '76_prueba_fel.sql')"),
                 QStringLiteral("2"));
        // Once only.
        QCOMPARE(CompanyDb::upgrade(co.dbPath(), scripts), QStringList());
        // A file added later with a number below the last one applied still applies.
        scripts.append({QStringLiteral("65_prueba_bancos.sql"), QStringLiteral("CREATE TABLE PruebaBancos (Id INTEGER);")});
        QCOMPARE(CompanyDb::upgrade(co.dbPath(), scripts), QStringList({"65_prueba_bancos.sql"}));
        QCOMPARE(co.scalar("PRAGMA user_version").toInt(), before + 3);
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
        co.sql("DROP TABLE kelo_schema; DROP TABLE PagosCxPAbonos; DROP TABLE PagosCxPTraslados; PRAGMA user_version = 0;");
        auto scripts = CompanyDb::schemaScripts();
        const QStringList applied = CompanyDb::upgrade(co.dbPath(), scripts);
        QCOMPARE(applied, QStringList({"52_adjustments.sql"}));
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
        scripts.append({QStringLiteral("90_roto.sql"),
                        QStringLiteral("CREATE TABLE Medio (Id INTEGER);\nINSERT INTO NoExiste VALUES (1);")});
        try {
            CompanyDb::upgrade(co.dbPath(), scripts);
            QFAIL("a broken schema file was taken");
        } catch (const DbError& e) {
            QVERIFY2(e.text().startsWith("No se pudo actualizar la base de datos de la empresa"), qPrintable(e.text()));
            QVERIFY2(e.text().contains("90_roto.sql"), qPrintable(e.text()));
            QVERIFY2(e.text().contains("NoExiste"), qPrintable(e.text()));
        }
        QCOMPARE(co.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'Medio'"), QStringLiteral("0"));
        QCOMPARE(co.scalar("SELECT count(*) FROM kelo_schema WHERE Archivo = '90_roto.sql'"), QStringLiteral("0"));
        QCOMPARE(co.scalar("PRAGMA user_version").toInt(), before);
        dataIsKept(co.dbPath());
    }

    // Another database is not made into a company file by opening it.
    void otherFilesAreNotCompanyFiles()
    {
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
        for (const QString& path : {text, other}) {
            try {
                CompanyDb::open(path);
                QFAIL("opened a file that is no company database");
            } catch (const DbError& e) {
                QVERIFY2(e.text().contains("no es una base de datos de empresa"), qPrintable(e.text()));
                QVERIFY2(e.text().contains(path), qPrintable(e.text()));
            }
        }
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
