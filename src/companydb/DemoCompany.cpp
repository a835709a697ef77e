#include "DemoCompany.h"
#include "CompanyDb.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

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
    const QString db = QDir(folder).filePath(QStringLiteral("demo.db"));
    CompanyDb::create(db, true);
    auto h = CompanyDb::open(db);
    h->execSql(QStringLiteral("UPDATE SYSDATA SET LOGO=?"), {Value::blob(demoLogo())});

    const QString ini = QDir(folder).filePath(QStringLiteral("Kelo.ini"));
    QFile f(ini);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write("[GENERAL]\r\nCONEXIONES=1\r\n"
                "[CONEXION1]\r\nNOMBRE=Comercial Demo, S.A.\r\nSERVER=file:demo.db\r\nDATABASE=CorvanaCore\r\n"
                "WS1=\r\nWS2=\r\nWEBSERVICE=0\r\n"
                "[FEL]\r\nDEBUG=0\r\n"
                "[PAGOS]\r\nPrnC=\r\n");
    }
}

} // namespace kelo::companydb
