#include "DemoCompany.h"
#include "CompanyDb.h"
#include "platform/data/DbError.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <iterator>

namespace kelo::companydb {

namespace {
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
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}
}

void createDemoCompany(const QString& folder)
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
    const Entry entries[] = {
        {"demo.db", "Comercial Demo, S.A.", "COMERCIAL DEMO, S.A.", "GT", "GT", "file:demo.db"},
        {"sucursal.db", "Comercial Demo - Sucursal Xela", "COMERCIAL DEMO, S.A. - SUCURSAL XELA", "SU", "CE",
         "file:central.db"},
        {"central.db", "Corporacion Demo (Central)", "CORPORACION DEMO, S.A.", "CE", "CE", "file:central.db"},
    };

    QByteArray ini = "[GENERAL]\r\nCONEXIONES=" + QByteArray::number(int(std::size(entries))) + "\r\n";
    int n = 0;
    for (const Entry& e : entries) {
        const QString db = QDir(folder).filePath(QString::fromLatin1(e.file));
        CompanyDb::create(db, true);
        auto h = CompanyDb::open(db);
        h->execSql(QStringLiteral("UPDATE SYSDATA SET LOGO=?, NOMCORP=?, IdAgencia=?, IdCentral=?, ConCentral=?"),
                   {Value::blob(logo), Value::text(QString::fromUtf8(e.company)), Value::text(QString::fromLatin1(e.agency)),
                    Value::text(QString::fromLatin1(e.central)), Value::text(QString::fromLatin1(e.centralServer))});
        ini += "[CONEXION" + QByteArray::number(++n) + "]\r\nNOMBRE=" + e.name + "\r\nSERVER=file:" + e.file +
               "\r\nDATABASE=CorvanaCore\r\nWS1=\r\nWS2=\r\nWEBSERVICE=0\r\n";
    }
    ini += "[FEL]\r\nDEBUG=0\r\n[PAGOS]\r\nPrnC=\r\n";

    QFile f(QDir(folder).filePath(QStringLiteral("Kelo.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DbError(QStringLiteral("No se puede escribir el archivo de configuración: %1").arg(f.fileName()));
    f.write(ini);
}

} // namespace kelo::companydb
