/*
 * Keeps a single viewer window for one exchange with the certifier. showExchange fills its hidden
 * reference label and its three text tabs through instance(), which builds a new window whenever
 * the earlier one has been closed and deleted. The window lays its tabs out by hand on each resize
 * and selects the whole XML box on a double click. saveFiles writes the three texts through
 * WriteTextFile into a folder the user picks, each file named after the reference label.
 */
#include "zJSON.h"
#include "platform/data/CompanyFiles.h"
#include "platform/ui/FormLook.h"
#include "platform/ui/UserDialogs.h"
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTabWidget>

namespace kelo {

namespace {

QPointer<zJSON>& openViewer()
{
    // Held through QPointer, which turns null when the window is deleted. With WA_DeleteOnClose
    // that happens on closing, so instance() then builds a fresh window instead of returning a
    // dangling one.
    static QPointer<zJSON> v;
    return v;
}

} // namespace

zJSON* zJSON::instance()
{
    if (!openViewer()) openViewer() = new zJSON;
    return openViewer();
}

void zJSON::showExchange(const QString& reference, const QString& document, const QString& request,
                         const QString& response)
{
    zJSON* v = instance();
    v->Referencia->setText(reference);
    v->txtXML->setPlainText(document);
    v->jsonE->setPlainText(request);
    v->jsonR->setPlainText(response);
    // Index 2 is the third tab added, JSONRecibido, so the certifier's answer shows first.
    v->SSTab1->setCurrentIndex(2);
    v->show();
    v->raise();
}

zJSON::zJSON(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("zJSON"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("FEL GT"));
    resize(twipsToPixels(10695), twipsToPixels(10965));
    setMinimumSize(twipsToPixels(3000), twipsToPixels(3000));

    cGrabar = new QPushButton(QStringLiteral("Grabar Archivos"), this);
    cGrabar->setObjectName(QStringLiteral("cGrabar"));
    cGrabar->setGeometry(twipsToPixels(240), twipsToPixels(120), twipsToPixels(2655), twipsToPixels(255) + 6);

    Referencia = new QLabel(this);
    Referencia->setObjectName(QStringLiteral("Referencia"));
    Referencia->setGeometry(twipsToPixels(4440), twipsToPixels(120), twipsToPixels(1095), twipsToPixels(255));
    Referencia->hide();

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->move(twipsToPixels(120), twipsToPixels(600));
    // Each page is a plain holder widget with the text box placed inside it by hand; nothing sizes
    // the boxes until resizeEvent runs.
    auto page = [this](const QString& title, const QString& name) {
        auto* holder = new QWidget;
        auto* edit = new QPlainTextEdit(holder);
        edit->setObjectName(name);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->move(twipsToPixels(240), twipsToPixels(540) - twipsToPixels(360));
        SSTab1->addTab(holder, title);
        return edit;
    };
    txtXML = page(QStringLiteral("XML"), QStringLiteral("txtXML"));
    jsonE = page(QStringLiteral("JSONEnviado"), QStringLiteral("jsonE"));
    jsonR = page(QStringLiteral("JSONRecibido"), QStringLiteral("jsonR"));
    SSTab1->setCurrentIndex(2);
    // The filter goes on the viewport, because that widget, not the text box itself, receives the
    // mouse events.
    txtXML->viewport()->installEventFilter(this);

    connect(cGrabar, &QPushButton::clicked, this, &zJSON::saveFiles);
}

void zJSON::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Nothing is laid out while minimized. Otherwise the qMax floors keep the tab control at least
    // 100 pixels and each box at least 50 pixels on each side, however small the window.
    if (isMinimized()) return;
    // The tab control follows the window; the text boxes follow the tab control.
    SSTab1->resize(qMax(100, width() - twipsToPixels(480)), qMax(100, height() - twipsToPixels(1320)));
    for (QPlainTextEdit* t : {txtXML, jsonE, jsonR})
        t->resize(qMax(50, SSTab1->width() - twipsToPixels(480)), qMax(50, SSTab1->height() - twipsToPixels(720)));
}

bool zJSON::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtXML->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        txtXML->selectAll();
        // Returning true swallows the double click, so the box's own word selection does not
        // replace the select-all.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void zJSON::saveFiles()
{
    UserDialogs::SaveRequest req;
    req.title = QStringLiteral("Select a directory");
    req.initDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    req.fileName = QStringLiteral("archivo");
    req.filter = QStringLiteral("*.xml");
    const std::optional<QString> chosen = UserDialogs::current().saveFile(req);
    // Only the folder of the chosen name is used; the name typed in the dialog is dropped.
    if (!chosen || chosen->isEmpty()) return;
    // The folder the system takes the name to (a ".." after a link goes up
    // from where the link leads).
    const QString folder = QFileInfo(SystemPath(*chosen)).absolutePath();
    const QString ref = Referencia->text();
    // The boxes hold lines ended by LF; the files get CR LF, as the texts came.
    auto text = [](const QPlainTextEdit* t) { return t->toPlainText().replace(u'\n', QStringLiteral("\r\n")); };
    // With a reference of ABC the files are ABC.xml, ABC-JsonE.json and ABC-JsonR.json, whatever
    // name the user typed.
    const QList<QPair<QString, QString>> files{
        {ref + QStringLiteral(".xml"), text(txtXML)},
        {ref + QStringLiteral("-JsonE.json"), text(jsonE)},
        {ref + QStringLiteral("-JsonR.json"), text(jsonR)},
    };
    for (const auto& [name, text] : files) {
        // A file that MayWriteFile turns down is passed over without a message, and the other
        // files are still tried.
        if (!MayWriteFile(QDir(folder).filePath(name))) continue;
        QString why;
        if (WriteTextFile(folder, name, text, &why)) continue;
        // A folder that is not there refuses every file alike: said once.
        if (!QFileInfo(folder).isDir()) {
            showMessage(QStringLiteral("No se pudieron grabar los archivos: %1").arg(why), QStringLiteral("Error"));
            return;
        }
        showMessage(QStringLiteral("No se pudo grabar el archivo %1: %2").arg(name, why), QStringLiteral("Error"));
    }
}

bool WriteTextFile(const QString& folder, const QString& fileName, const QString& text, QString* error)
{
    const QString typed = QDir(folder).filePath(fileName);
    // A refusal text, when there is one, becomes the error and nothing is written.
    if (const QString refused = CompanyFileRefusal(typed); !refused.isEmpty()) {
        if (error) *error = refused;
        return false;
    }
    // Checked, named and written where the system takes the name. A folder
    // is made only when the user asks for it, in the file dialog.
    const QString path = SystemPath(typed);
    const QString into = QFileInfo(path).absolutePath();
    if (!QFileInfo(into).isDir()) {
        if (error) *error = QStringLiteral("No existe la carpeta %1.").arg(into);
        return false;
    }
    QSaveFile f(path);
    QByteArray bytes;
    bytes.reserve(text.size() + 2);
    // One byte per character: codes up to 0xFF keep their value, so ñ is written as the single
    // byte 0xF1, while a character such as € becomes '?'.
    for (QChar c : text) bytes.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    bytes.append("\r\n");
    // QSaveFile writes to a temporary file and only commit() puts it in place, so a failed write
    // leaves any earlier file of that name untouched.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace kelo
