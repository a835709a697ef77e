/*
 * Shows a report one page at a time in a scrolling window, with a toolbar to print, save as PDF,
 * export to Excel, move between pages and zoom. A window opened over a ReportLayout may start it
 * running and then lay out the rest of the pages from the event loop, one step per timer shot. A
 * window opened over a finished document just shows it. m_doc, the 1-based page m_page (0 when
 * there are no pages) and the zoom percentage m_zoom drive showPage, which repaints only the
 * current page and updates the pager. Printing and exports stay disabled until the document has
 * pages and layout has ended.
 */
#include "ReportPreview.h"
#include "PrinterService.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "platform/data/CompanyFiles.h"
#include "platform/ui/UserDialogs.h"
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Zoom steps, in percent, offered by the combo and stepped through by zoomIn and zoomOut.
const double kZooms[] = {25, 50, 75, 100, 125, 150, 200, 300};

// The chosen name, with the writer's suffix when it has none. A name that is
// a folder gets none: it is no file to write, and the writer refuses it.
QString withSuffix(const QString& chosen, const QString& suffix)
{
    // "informe" becomes "informe.pdf"; "informe.v2" already has the suffix "v2" and is kept as it
    // is.
    const QString path = chosen.trimmed();
    return NamesFolder(path) || !QFileInfo(path).suffix().isEmpty() ? path : path + suffix;
}

} // namespace

// m_doc starts as an empty document, so it is never null.
ReportPreview::ReportPreview(QWidget* parent) : KeloWindow(parent), m_doc(std::make_shared<ReportDocument>())
{
    setObjectName(QStringLiteral("ReportPreview"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    tbPreview = new QToolBar(this);
    tbPreview->setObjectName(QStringLiteral("tbPreview"));
    tbPreview->setToolButtonStyle(Qt::ToolButtonTextOnly);
    box->addWidget(tbPreview);

    // Creates a toolbar action owned by the window; an empty key sequence means no shortcut.
    const auto action = [this](const QString& name, const QString& text, const QKeySequence& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        tbPreview->addAction(a);
        return a;
    };
    acImprimir = action(QStringLiteral("acImprimir"), QStringLiteral("Imprimir"), QKeySequence::Print);
    acPdf = action(QStringLiteral("acPdf"), QStringLiteral("Guardar PDF"), QKeySequence());
    acExcel = action(QStringLiteral("acExcel"), QStringLiteral("Exportar a Excel"), QKeySequence());
    tbPreview->addSeparator();
    acPrimera = action(QStringLiteral("acPrimera"), QStringLiteral("|<"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    acAnterior = action(QStringLiteral("acAnterior"), QStringLiteral("<"), QKeySequence(Qt::Key_PageUp));
    lPagina = new QLabel(this);
    lPagina->setObjectName(QStringLiteral("lPagina"));
    lPagina->setContentsMargins(8, 0, 8, 0);
    tbPreview->addWidget(lPagina);
    acSiguiente = action(QStringLiteral("acSiguiente"), QStringLiteral(">"), QKeySequence(Qt::Key_PageDown));
    acUltima = action(QStringLiteral("acUltima"), QStringLiteral(">|"), QKeySequence(Qt::CTRL | Qt::Key_End));
    acPrimera->setToolTip(QStringLiteral("Primera página"));
    acAnterior->setToolTip(QStringLiteral("Página anterior"));
    acSiguiente->setToolTip(QStringLiteral("Página siguiente"));
    acUltima->setToolTip(QStringLiteral("Última página"));
    tbPreview->addSeparator();
    acAlejar = action(QStringLiteral("acAlejar"), QStringLiteral("-"), QKeySequence::ZoomOut);
    acAlejar->setToolTip(QStringLiteral("Alejar"));
    cZoom = new QComboBox(this);
    cZoom->setObjectName(QStringLiteral("cZoom"));
    // Each entry carries its percentage as data, which setZoom looks up with findData.
    for (double z : kZooms) cZoom->addItem(QStringLiteral("%1%").arg(z), z);
    tbPreview->addWidget(cZoom);
    acAcercar = action(QStringLiteral("acAcercar"), QStringLiteral("+"), QKeySequence::ZoomIn);
    acAcercar->setToolTip(QStringLiteral("Acercar"));
    tbPreview->addSeparator();

    scPagina = new QScrollArea(this);
    scPagina->setObjectName(QStringLiteral("scPagina"));
    scPagina->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scPagina->setBackgroundRole(QPalette::Dark);
    lImagen = new QLabel;
    lImagen->setObjectName(QStringLiteral("lImagen"));
    scPagina->setWidget(lImagen);
    box->addWidget(scPagina, 1);

    connect(acPrimera, &QAction::triggered, this, [this] { firstPage(); });
    connect(acAnterior, &QAction::triggered, this, [this] { previousPage(); });
    connect(acSiguiente, &QAction::triggered, this, [this] { nextPage(); });
    connect(acUltima, &QAction::triggered, this, [this] { lastPage(); });
    connect(acAcercar, &QAction::triggered, this, [this] { zoomIn(); });
    connect(acAlejar, &QAction::triggered, this, [this] { zoomOut(); });
    connect(acImprimir, &QAction::triggered, this, [this] { print(); });
    connect(acPdf, &QAction::triggered, this, [this] { saveAsPdf(); });
    connect(acExcel, &QAction::triggered, this, [this] { exportToExcel(); });
    // activated fires only on the user's choice, so setZoom's own setCurrentIndex does not call
    // back into it.
    connect(cZoom, &QComboBox::activated, this, [this](int i) { setZoom(cZoom->itemData(i).toDouble()); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    setZoom(100);
    showPage();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect avail = s->availableGeometry();
        // 90% of the available height, and 90% of the width capped at 900 pixels.
        resize(qMin(avail.width() * 9 / 10, 900), avail.height() * 9 / 10);
    } else {
        resize(900, 700);
    }
}

ReportPreview::~ReportPreview()
{
    // A layout still attached has its run abandoned when the window goes.
    if (m_layout) m_layout->abandonRun();
}

ReportPreview* ReportPreview::open(std::shared_ptr<ReportLayout> layout)
{
    if (!layout) return nullptr;
    bool streaming = false;
    // A layout that has not run is started here; streaming is true when pages remain to lay out
    // later. A close requested during the start abandons the run and opens no window.
    if (!layout->hasRun()) {
        streaming = layout->startRun();
        if (layout->closeRequested()) {
            layout->abandonRun();
            return nullptr;
        }
    }
    // Clears any earlier close request and links the layout and the window both ways.
    layout->m_closeRequested = false;
    auto* w = new ReportPreview;
    w->m_layout = layout;
    layout->m_preview = w;
    w->setWindowTitle(layout->caption);
    if (layout->previewZoom > 0) w->setZoom(layout->previewZoom);
    w->setDocument(layout->m_document);
    w->syncLayoutTools();
    w->show();
    // The first layout step runs once the event loop regains control, after the window has shown.
    if (streaming) QTimer::singleShot(0, w, [w] { w->layOutMore(); });
    return w;
}

bool ReportPreview::layingOut() const { return m_layout && m_layout->layingOut(); }

// The pages after the first are laid out from the event loop, a step at a
// time, so that the first page shows and the window answers meanwhile.
void ReportPreview::layOutMore()
{
    // keep holds the layout alive through continueRun, even if the window drops m_layout
    // meanwhile.
    std::shared_ptr<ReportLayout> keep = m_layout;
    if (!keep || !keep->layingOut()) return;
    bool done = true;
    try {
        done = keep->continueRun();
    } catch (const std::exception& e) {
        showPager();
        showMessage(QString::fromLocal8Bit(e.what()), QStringLiteral("Error"), UserDialogs::Icon::Critical);
        return;
    }
    if (done) return;
    showPager();
    // Each step schedules the next, so events are handled between steps.
    QTimer::singleShot(0, this, [this] { layOutMore(); });
}

ReportPreview* ReportPreview::open(const ReportDocument& doc, const QString& title)
{
    auto* w = new ReportPreview;
    w->setWindowTitle(title.isEmpty() ? doc.title : title);
    w->setDocument(doc);
    w->show();
    return w;
}

ReportPreview* ReportPreview::open(ReportDocument&& doc, const QString& title)
{
    auto* w = new ReportPreview;
    w->setWindowTitle(title.isEmpty() ? doc.title : title);
    w->setDocument(std::move(doc));
    w->show();
    return w;
}

void ReportPreview::setDocument(const ReportDocument& doc) { setDocument(std::make_shared<ReportDocument>(doc)); }

void ReportPreview::setDocument(ReportDocument&& doc)
{
    setDocument(std::make_shared<ReportDocument>(std::move(doc)));
}

void ReportPreview::setDocument(std::shared_ptr<const ReportDocument> doc)
{
    // A null document is replaced by an empty one.
    m_doc = doc ? std::move(doc) : std::make_shared<ReportDocument>();
    // The page is kept if it still exists, otherwise clamped: page 7 with a new 5-page document
    // becomes 5, and an empty document gives 0.
    m_page = pageCount() > 0 ? qBound(1, m_page, pageCount()) : 0;
    showPage();
}

void ReportPreview::setPage(int page)
{
    if (pageCount() == 0) return;
    // An out-of-range request is clamped; asking for the current page repaints nothing and emits
    // nothing.
    page = qBound(1, page, pageCount());
    if (page == m_page) return;
    m_page = page;
    showPage();
    emit pageChanged(m_page);
}

void ReportPreview::setZoom(double percent)
{
    // Clamped to 10–400%; a value not yet in the combo, such as 110, is added to it as "110%".
    m_zoom = qBound(10.0, percent, 400.0);
    int idx = cZoom->findData(m_zoom);
    if (idx < 0) {
        cZoom->addItem(QStringLiteral("%1%").arg(qRound(m_zoom)), m_zoom);
        idx = cZoom->count() - 1;
    }
    cZoom->setCurrentIndex(idx);
    showPage();
}

void ReportPreview::zoomIn()
{
    for (double z : kZooms)
        if (z > m_zoom + 0.01) {
            setZoom(z);
            return;
        }
}

void ReportPreview::zoomOut()
{
    for (auto it = std::rbegin(kZooms); it != std::rend(kZooms); ++it)
        if (*it < m_zoom - 0.01) {
            setZoom(*it);
            return;
        }
}

void ReportPreview::showPager()
{
    const int n = pageCount();
    // An empty document reads "Página 0 de 0" with every navigation action disabled.
    lPagina->setText(QStringLiteral("Página %1 de %2").arg(m_page).arg(n));
    acPrimera->setEnabled(m_page > 1);
    acAnterior->setEnabled(m_page > 1);
    acSiguiente->setEnabled(m_page < n);
    acUltima->setEnabled(m_page < n);
    // Printed or saved, a report is whole.
    const bool whole = n > 0 && !layingOut();
    acImprimir->setEnabled(whole);
    acPdf->setEnabled(whole);
    acExcel->setEnabled(whole);
}

void ReportPreview::showPage()
{
    showPager();
    // m_page below 1 means there are no pages: the image is cleared and shrunk to nothing.
    if (m_page < 1) {
        lImagen->clear();
        lImagen->resize(0, 0);
        return;
    }
    // Only the page shown is painted.
    const QImage img = ReportOutput::renderPage(m_doc->page(m_page - 1), m_zoom / 100.0);
    lImagen->setPixmap(QPixmap::fromImage(img));
    lImagen->resize(img.size());
}

QAction* ReportPreview::addTool(const QString& caption)
{
    // A caption already added returns its existing action, so syncLayoutTools can run again
    // without duplicating buttons.
    if (QAction* a = m_tools.value(caption)) return a;
    auto* a = new QAction(caption, this);
    QString name = caption;
    // The object name keeps only ASCII letters, digits and underscores: "Ver detalle" gives
    // "acToolVerdetalle".
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")));
    a->setObjectName(QStringLiteral("acTool") + name);
    tbPreview->addAction(a);
    m_tools.insert(caption, a);
    connect(a, &QAction::triggered, this, [this, caption] {
        // The layout may close this window; keep it alive until the handler ends.
        std::shared_ptr<ReportLayout> keep = m_layout;
        // The signal goes out first, then the layout's own handler.
        emit toolClicked(caption);
        if (keep) keep->toolClick(caption);
    });
    return a;
}

void ReportPreview::syncLayoutTools()
{
    if (!m_layout) return;
    for (const QString& t : m_layout->tools()) addTool(t);
}

QString ReportPreview::baseFileName() const
{
    QString name = windowTitle().isEmpty() ? m_doc->title : windowTitle();
    name.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")));
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Reporte") : name;
}

bool ReportPreview::print()
{
    // Refused while empty or still laying out, as showPager disables the action in those same
    // cases.
    if (pageCount() == 0 || layingOut()) return false;
    return PrinterService::current().printWithDialog(*m_doc, this);
}

bool ReportPreview::saveAsPdf()
{
    if (pageCount() == 0 || layingOut()) return false;
    UserDialogs::SaveRequest r;
    r.title = QStringLiteral("Guardar como PDF");
    r.filter = QStringLiteral("Documento PDF (*.pdf)");
    r.fileName = baseFileName() + QStringLiteral(".pdf");
    const std::optional<QString> chosen = UserDialogs::current().saveFile(r);
    // A cancelled or blank choice returns false with no message.
    if (!chosen || chosen->trimmed().isEmpty()) return false;
    const QString path = withSuffix(*chosen, QStringLiteral(".pdf"));
    QString error;
    // The writer's error text is shown to the user as it is.
    if (!ReportOutput::writePdf(*m_doc, path, &error)) {
        showMessage(error, QStringLiteral("Error"), UserDialogs::Icon::Critical);
        return false;
    }
    return true;
}

bool ReportPreview::exportToExcel()
{
    if (pageCount() == 0 || layingOut()) return false;
    UserDialogs::SaveRequest r;
    r.title = QStringLiteral("Exportar a Excel");
    r.filter = QStringLiteral("Libro de Excel (*.xlsx)");
    r.fileName = baseFileName() + QStringLiteral(".xlsx");
    const std::optional<QString> chosen = UserDialogs::current().saveFile(r);
    if (!chosen || chosen->trimmed().isEmpty()) return false;
    const QString path = withSuffix(*chosen, QStringLiteral(".xlsx"));
    QString error;
    // Export errors come back as the writer's text and are shown in a critical message.
    if (!ReportOutput::writeExcel(*m_doc, path, &error)) {
        showMessage(error, QStringLiteral("Error"), UserDialogs::Icon::Critical);
        return false;
    }
    return true;
}

} // namespace kelo
