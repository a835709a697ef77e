#pragma once
#include "ReportDocument.h"
#include "platform/ui/KeloWindow.h"
#include <QHash>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;

namespace kelo {

class ReportLayout;

// The preview window of a report: one page at a time, paging, zoom, print
// (through the printer dialog), save as PDF, export to Excel, and tools the
// caller or the layout adds. Not modal; it deletes itself when closed, and
// the layout it shows lives until then.
class ReportPreview : public KeloWindow {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Runs the layout unless it has run, and shows its pages in a new
    // preview titled with the layout's caption. nullptr when the layout
    // closed its preview while it ran.
    static ReportPreview* open(std::shared_ptr<ReportLayout> layout);
    static ReportPreview* open(const ReportDocument& doc, const QString& title);
    static ReportPreview* open(ReportDocument&& doc, const QString& title);

    // The preview keeps the document it is given; a shared document is not
    // copied (a year's report is hundreds of megabytes).
    void setDocument(const ReportDocument& doc);
    void setDocument(ReportDocument&& doc);
    void setDocument(std::shared_ptr<const ReportDocument> doc);
    const ReportDocument& document() const { return *m_doc; }
    ReportLayout* layout() const { return m_layout.get(); }

    int page() const { return m_page; }   // 1-based; 0 when there is no page
    // Pages laid out so far: while a long report still lays out, the pages
    // that are whole; the count grows until the layout ends.
    int pageCount() const { return m_doc->pageCount() - (layingOut() ? 1 : 0); }
    bool layingOut() const;
    void setPage(int page);
    void firstPage() { setPage(1); }
    void previousPage() { setPage(m_page - 1); }
    void nextPage() { setPage(m_page + 1); }
    void lastPage() { setPage(pageCount()); }

    double zoom() const { return m_zoom; }   // percent
    void setZoom(double percent);
    void zoomIn();
    void zoomOut();

    QToolBar* toolBar() const { return tbPreview; }
    // A tool after the engine's own; its click is reported by toolClicked
    // (and to the layout's toolClick).
    QAction* addTool(const QString& caption);

    bool print();
    bool saveAsPdf();
    bool exportToExcel();

signals:
    void toolClicked(const QString& caption);
    void pageChanged(int page);

private:
    friend class ReportLayout;
    void syncLayoutTools();
    void showPage();
    void showPager();
    void layOutMore();
    QString baseFileName() const;

    std::shared_ptr<const ReportDocument> m_doc;
    std::shared_ptr<ReportLayout> m_layout;
    int m_page = 0;
    double m_zoom = 100;
    QHash<QString, QAction*> m_tools;

    QToolBar* tbPreview;
    QAction* acPrimera;
    QAction* acAnterior;
    QAction* acSiguiente;
    QAction* acUltima;
    QLabel* lPagina;
    QAction* acAlejar;
    QAction* acAcercar;
    QComboBox* cZoom;
    QAction* acImprimir;
    QAction* acPdf;
    QAction* acExcel;
    QScrollArea* scPagina;
    QLabel* lImagen;
};

} // namespace kelo
