/*
 * Keeps a single viewer for a registration request and the GFACE listener's answer, reached
 * through instance(), which builds a new window once the previous one has been closed and deleted.
 * showExchange records the request's key in m_key and shows the request masked. reenviar takes
 * whatever is in the request box, puts m_key back in place of the mask, posts it, and then shows
 * the new answer.
 */
#include "zXML.h"
#include "eFactura.h"
#include "shell/shared/DataAccess.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kelo {

namespace {

QPointer<zXML>& openViewer()
{
    static QPointer<zXML> v;
    return v;
}

const QString kMasked = QStringLiteral("<clave>********</clave>");

QString keyOf(const QString& request)
{
    const QString v = ValorEtiqueta(QStringLiteral("clave"), request);
    // An N/A value is kept as an empty key, so reenviar would then send <clave></clave> in place
    // of the mask.
    return v == QLatin1String("N/A") ? QString() : v;
}

} // namespace

zXML* zXML::instance()
{
    if (!openViewer()) openViewer() = new zXML;
    return openViewer();
}

void zXML::showExchange(const QString& request, const QString& response)
{
    zXML* v = instance();
    // The key is read from the unmasked request before masking, because the box never holds it.
    v->m_key = keyOf(request);
    v->txtXML->setPlainText(MaskGfaceKey(request));
    v->rXML->setPlainText(response);
    v->SSTab1->setCurrentIndex(1);
    v->show();
    v->raise();
}

zXML::zXML(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("zXML"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("InCae"));
    resize(760, 620);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto page = [this](const QString& title, const QString& name) {
        auto* edit = new QPlainTextEdit;
        edit->setObjectName(name);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        SSTab1->addTab(edit, title);
        return edit;
    };
    txtXML = page(QStringLiteral("OutXML"), QStringLiteral("txtXML"));
    rXML = page(QStringLiteral("Response"), QStringLiteral("rXML"));
    SSTab1->setCurrentIndex(1);

    auto button = [this](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    cG4S = button(QStringLiteral("G4SProcess"), QStringLiteral("cG4S"));
    Decode = button(QStringLiteral("Base64Decode"), QStringLiteral("Decode"));
    cInfile = button(QStringLiteral("InCae"), QStringLiteral("cInfile"));
    cInNit = button(QStringLiteral("InNit"), QStringLiteral("cInNit"));
    txtTAg = new QLineEdit(this);
    txtTAg->setObjectName(QStringLiteral("txtTAg"));
    cBuscarXML = button(QStringLiteral("Buscar XML"), QStringLiteral("cBuscarXML"));

    auto* row = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(cG4S), static_cast<QWidget*>(Decode), static_cast<QWidget*>(cInfile),
                       static_cast<QWidget*>(cInNit), static_cast<QWidget*>(txtTAg), static_cast<QWidget*>(cBuscarXML)})
        row->addWidget(w);
    auto* root = new QVBoxLayout(this);
    root->addWidget(SSTab1, 1);
    root->addLayout(row);

    connect(cInfile, &QPushButton::clicked, this, &zXML::reenviar);
}

void zXML::reenviar()
{
    QString request = txtXML->toPlainText();
    // The key goes back in only as it is sent; the box keeps it masked.
    request.replace(kMasked, QStringLiteral("<clave>") + m_key + QStringLiteral("</clave>"));
    // The box holds LF line ends; the request goes out with CR LF.
    request.replace(u'\n', QStringLiteral("\r\n"));
    QString response, error;
    if (!PostToGface(request, &response, &error)) {
        // On failure the answer box keeps the previous answer. The transport error, when given,
        // follows the no-connection message on its own line.
        ShowError(GfaceNoConnectionMessage() + (error.isEmpty() ? QString() : u'\n' + error));
        return;
    }
    rXML->setPlainText(response);
    SSTab1->setCurrentIndex(1);
}

} // namespace kelo
