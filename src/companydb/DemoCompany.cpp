/*
 * Builds a folder of three demo company files and the Kelo.ini that lists them. Each file is made
 * by CompanyDb::create, then opened, and its single SYSDATA row gets the same painted logo plus
 * its own names and central link. Only demo.db then gets the payable adjustments, made through the
 * server's procedures, and the optional generated year. Kelo.ini is written last, once every
 * database is ready, so a failure on the way leaves no settings file pointing at a half-built set.
 * Any refusal or SQL error surfaces as a DbError, with its Spanish text shown to the user.
 */
#include "DemoCompany.h"
#include "CompanyDb.h"
#include "Statement.h"
#include "platform/data/DbError.h"
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <sqlite3.h>
#include <iterator>

namespace kelo::companydb {

namespace {
// Paints a 208x200 image with a filled circle and the letters "KD" centred in it, and returns it
// PNG-encoded in memory; the same bytes go into the LOGO of every demo file.
QByteArray demoLogo()
{
    QImage img(208, 200, QImage::Format_ARGB32);
    img.fill(QColor(0xF0, 0xF4, 0xFA));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1F, 0x4E, 0x79));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(24, 16, 160, 160));
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    p.setFont(f);
    p.drawText(QRectF(24, 16, 160, 160), Qt::AlignCenter, QStringLiteral("KD"));
    // The painter is ended before the image is encoded, so everything drawn is in the bytes saved.
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// One call as the client screens send it; a refusal stops the demo loudly.
RowSet demoCall(CompanyDb& db, const QString& procedure, std::initializer_list<std::pair<const char*, Value>> values)
{
    // Parameters are set by name in the order given; the procedure's own "Opcion" value is read
    // back from them for the error text.
    Params p;
    for (const auto& [name, v] : values) p.set(QString::fromLatin1(name), v);
    RowSet rs = db.call(procedure, p);
    // A refusal is a non-blank "Error" column in the first row; an empty result, or an Error of
    // only spaces, counts as success.
    const QString error = rs.size() ? rs.at(0, QStringLiteral("Error")).toString().trimmed() : QString();
    if (!error.isEmpty())
        throw DbError(QStringLiteral("No se pudo preparar la empresa de demostración (%1 %2): %3")
                          .arg(procedure, p.text(QStringLiteral("Opcion")), error));
    return rs;
}

// The adjustments the payable screens show, made through the server's own
// operations so balances, applications and transfers agree as in real use:
// a credit note of 00001 applied to its open document 2, and document 3
// moved from 00006 to 00003.
void demoAdjustments(CompanyDb& db)
{
    const QString set = QStringLiteral("zebSetPagosCxP");
    const Value user = Value::text(QStringLiteral("demo"));
    // The note's new IdCxP is taken from the first row it returns, so this call must run before
    // the one that applies it.
    RowSet note = demoCall(db, set,
                           {{"Opcion", Value::text(QStringLiteral("16"))},
                            {"IdProveedor", Value::text(QStringLiteral("00001"))},
                            {"IdMoneda", Value::text(QStringLiteral("Q"))},
                            {"Serie", Value::text(QStringLiteral("A"))},
                            {"Numero", Value::text(QStringLiteral("81"))},
                            {"Fecha", Value::dateTime(QDateTime(QDate(2024, 3, 22), QTime(0, 0)))},
                            {"Valor", Value::number(112)},
                            {"IdDocGasto", Value::number(6)},
                            {"CreditoFiscal", Value::text(QStringLiteral("S"))},
                            {"Observaciones", Value::text(QStringLiteral("Descuento sobre el cargo por reconexión"))},
                            {"IdUsuario", user}});
    demoCall(db, set,
             {{"Opcion", Value::text(QStringLiteral("17"))},
              {"IdCxP", note.at(0, QStringLiteral("IdCxP"))},
              {"IdCxPAbona", Value::number(2)},
              {"Valor", Value::number(112)},
              {"Tasa", Value::number(1)},
              {"IdUsuario", user}});
    demoCall(db, set,
             {{"Opcion", Value::text(QStringLiteral("12"))},
              {"IdCxP", Value::number(3)},
              {"IdProveedor", Value::text(QStringLiteral("00003"))},
              {"IdUsuario", user}});
}
}

QStringList demoCompanyFiles()
{
    return {QStringLiteral("demo.db"), QStringLiteral("sucursal.db"), QStringLiteral("central.db")};
}

void addYearOfBusiness(CompanyDb& db, int documents)
{
    // Zero or negative means no year: no transaction is opened and the script is not loaded.
    if (documents <= 0) return;
    // Loaded once per run and cached; a resource that cannot be read leaves it empty for good, and
    // every call then throws just below.
    static const QString script = [] {
        QFile f(QStringLiteral(":/companydb/volume/89_year.sql"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }();
    if (script.isEmpty()) throw DbError(QStringLiteral("Falta el guion del año de la empresa de demostración."));
    sqlite3* h = db.handle();
    // Runs a batch of SQL; SQLite's message is copied before it is freed, and a missing message
    // gives an empty detail.
    auto exec = [h](const QByteArray& sql) {
        char* err = nullptr;
        if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : "");
            sqlite3_free(err);
            throw DbError(QStringLiteral("No se pudo preparar el año de la empresa de demostración: %1").arg(msg));
        }
    };
    // Whatever fails on the way leaves no half year and no transaction open.
    Transaction year(db);
    // The script reads its inputs from this temporary table: the document count and a start date
    // 364 days before today, so start and today together span 365 days.
    exec("CREATE TEMP TABLE kelo_volumen (Docs INTEGER, Desde TEXT)");
    db.execSql(QStringLiteral("INSERT INTO temp.kelo_volumen (Docs, Desde) VALUES (?, ?)"),
               {Value::number(documents), Value::text(QDate::currentDate().addDays(-364).toString(Qt::ISODate))});
    exec(script.toUtf8());
    // Dropped before the commit, so the connection keeps no leftover temp table for a later call.
    exec("DROP TABLE temp.kelo_volumen");
    year.commit();
}

void createDemoCompany(const QString& folder, int yearDocuments)
{
    QDir().mkpath(folder);
    const QByteArray logo = demoLogo();

    // The demo company stands alone (its own central company). The branch keeps
    // its suppliers in step with the group's central company in central.db.
    struct Entry {
        const char* file;
        const char* name;
        const char* company;   // SYSDATA.NOMCORP
        const char* agency;    // IdAgencia
        const char* central;   // IdCentral
        const char* centralServer;
    };
    // The demo names itself as central (GT for both) and points at its own file; the branch (SU)
    // names CE and points at central.db, which names itself.
    const Entry entries[] = {
        {"demo.db", "Comercial Demo, S.A.", "COMERCIAL DEMO, S.A.", "GT", "GT", "file:demo.db"},
        {"sucursal.db", "Comercial Demo - Sucursal Xela", "COMERCIAL DEMO, S.A. - SUCURSAL XELA", "SU", "CE",
         "file:central.db"},
        {"central.db", "Corporacion Demo (Central)", "CORPORACION DEMO, S.A.", "CE", "CE", "file:central.db"},
    };

    // The connection count comes from the table's size, 3 here, so adding an entry needs no other
    // change; lines end in CRLF.
    QByteArray ini = "[GENERAL]\r\nCONEXIONES=" + QByteArray::number(int(std::size(entries))) + "\r\n";
    int n = 0;
    for (const Entry& e : entries) {
        const QString db = QDir(folder).filePath(QString::fromLatin1(e.file));
        CompanyDb::create(db, true);
        auto h = CompanyDb::open(db);
        h->execSql(QStringLiteral("UPDATE SYSDATA SET LOGO=?, NOMCORP=?, IdAgencia=?, IdCentral=?, ConCentral=?"),
                   {Value::blob(logo), Value::text(QString::fromUtf8(e.company)), Value::text(QString::fromLatin1(e.agency)),
                    Value::text(QString::fromLatin1(e.central)), Value::text(QString::fromLatin1(e.centralServer))});
        // The adjustments and the generated year touch demo.db alone; the other two keep only what
        // create and the SYSDATA update give them.
        if (qstrcmp(e.file, "demo.db") == 0) {
            demoAdjustments(*h);
            addYearOfBusiness(*h, yearDocuments);
        }
        // The branch registers its special invoices through the older path (GFACE).
        if (qstrcmp(e.file, "sucursal.db") == 0)
            h->execSql(QStringLiteral("UPDATE Parametros SET Valor = 'N' WHERE Parametro = 'FEL'"), {});
        // Sections are numbered from 1 in table order, and SERVER names the file by its bare name,
        // not its path.
        ini += "[CONEXION" + QByteArray::number(++n) + "]\r\nNOMBRE=" + e.name + "\r\nSERVER=file:" + e.file +
               "\r\nDATABASE=CorvanaCore\r\nWS1=\r\nWS2=\r\nWEBSERVICE=0\r\n";
    }
    // The closing sections are added once, after every connection.
    ini += "[FEL]\r\nDEBUG=0\r\n[PAGOS]\r\nPrnC=\r\n";

    // The settings may hold the database password: the owner's alone.
    QFile f(QDir(folder).filePath(QStringLiteral("Kelo.ini")));
    // Truncate replaces any earlier file; the permissions are narrowed before anything is written,
    // and a short write or failed flush counts as failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(ini) != ini.size() || !f.flush())
        throw DbError(QStringLiteral("No se puede escribir el archivo de configuración: %1").arg(f.fileName()));
}

} // namespace kelo::companydb
