/*
 * A small filter window tied to one column of a FlexGrid. openFor stores the grid, column and
 * opener, and onLoad hides the tabs that do not fit the column's type. Filtrar hides the data rows
 * that fail the chosen test, tags the column header with "[F]" and closes. clearFilterMarks strips
 * those tags again, and release hands the opener back once, from closeEvent or the destructor.
 */
#include "zFiltro.h"
#include "shell/shared/WindowNames.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/ControlText.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kelo {

namespace {

// This tag goes in front of a filtered column's header; both Filtrar and clearFilterMarks test for
// it.
const QString kMark = QStringLiteral("[F]");

// The date of a cell text as the lists write them ("dd-MMM-yyyy", ISO,
// "dd/MM/yyyy"), a time after it allowed; invalid when it is not a date.
QDate cellDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // The whole text is tried first, then its first word, so "05-MAR-2021 10:30" is read from
    // "05-MAR-2021" when the whole text fails.
    for (const QString& s : {t, t.section(QLatin1Char(' '), 0, 0)}) {
        const QDateTime d = parseDateText(s);
        if (d.isValid()) return d.date();
        // Slash forms are tried only after parseDateText fails; "5/3/2021" needs the second
        // format.
        for (const char* f : {"dd/MM/yyyy", "d/M/yyyy"}) {
            const QDate q = QDate::fromString(s, QString::fromLatin1(f));
            if (q.isValid()) return q;
        }
    }
    return {};
}

} // namespace

zFiltro::zFiltro(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::zFiltro);
    setWindowTitle(QStringLiteral("Filtros"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    paintBackground(this, QColor(0xC0, 0xC0, 0xFF));   // &HFFC0C0

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    auto* dates = new QWidget;
    fInicial = new DatePicker(QStringLiteral("fInicial"), dates);
    fFinal = new DatePicker(QStringLiteral("fFinal"), dates);
    auto* dl = new QGridLayout(dates);
    dl->addWidget(new QLabel(QStringLiteral("Fecha Inicial:"), dates), 0, 0);
    dl->addWidget(fInicial, 0, 1);
    dl->addWidget(new QLabel(QStringLiteral("Fecha Final:"), dates), 1, 0);
    dl->addWidget(fFinal, 1, 1);
    dl->setRowStretch(2, 1);

    auto* text = new QWidget;
    Texto = new QLineEdit(text);
    Texto->setObjectName(QStringLiteral("Texto"));
    auto* tl = new QVBoxLayout(text);
    tl->addWidget(new QLabel(QStringLiteral("Texto a Filtrar:"), text));
    tl->addWidget(Texto);
    tl->addStretch(1);

    auto* flags = new QWidget;
    opT = new QRadioButton(QStringLiteral("Posee (Verdadero)"), flags);
    opT->setObjectName(QStringLiteral("opT"));
    opF = new QRadioButton(QStringLiteral("No Posee (Falso)"), flags);
    opF->setObjectName(QStringLiteral("opF"));
    // The legend: how a ticked and an empty cell look in the grid.
    auto* ticked = new QCheckBox(flags);
    ticked->setChecked(true);
    ticked->setEnabled(false);
    auto* empty = new QCheckBox(flags);
    empty->setEnabled(false);
    auto* fl = new QGridLayout(flags);
    fl->addWidget(ticked, 0, 0);
    fl->addWidget(opT, 0, 1);
    fl->addWidget(empty, 1, 0);
    fl->addWidget(opF, 1, 1);
    fl->setColumnStretch(1, 1);
    fl->setRowStretch(2, 1);

    // All three tabs share one caption. onLoad hides the two that do not fit the column, and for
    // any other type all three stay visible.
    SSTab1->addTab(dates, QStringLiteral("Filtros"));
    SSTab1->addTab(text, QStringLiteral("Filtros"));
    SSTab1->addTab(flags, QStringLiteral("Filtros"));

    btActualizar = new QPushButton(QStringLiteral("Filtrar"), this);
    btActualizar->setObjectName(QStringLiteral("btActualizar"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));
    for (QPushButton* b : {btActualizar, btRegresar}) b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btActualizar);
    buttons->addWidget(btRegresar);
    auto* main = new QVBoxLayout(this);
    main->addWidget(SSTab1, 1);
    main->addLayout(buttons);

    connect(btActualizar, &QPushButton::clicked, this, &zFiltro::Filtrar);
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);

    setFixedSize(312, 233);   // 4680 x 3495 twips
}

// Releasing here as well covers a window deleted without being closed, and m_released keeps it to
// one release.
zFiltro::~zFiltro() { release(); }

void zFiltro::onLoad()
{
    fInicial->setDate(QDate::currentDate());
    fFinal->setDate(QDate::currentDate());
    Texto->clear();

    // No grid counts as Empty, which leaves every tab shown.
    const auto type = m_grid ? m_grid->colDataType(m_col) : FlexGrid::ColType::Empty;
    switch (type) {
    case FlexGrid::ColType::Date:
        SSTab1->setTabVisible(1, false);
        SSTab1->setTabVisible(2, false);
        break;
    case FlexGrid::ColType::Text:
        SSTab1->setTabVisible(0, false);
        SSTab1->setTabVisible(2, false);
        // The current cell's text, when a data row is current; the header's
        // caption would hide every row.
        if (m_grid->row() >= 1) Texto->setText(m_grid->textMatrix(m_grid->row(), m_grid->col()));
        break;
    case FlexGrid::ColType::Boolean:
        SSTab1->setTabVisible(0, false);
        SSTab1->setTabVisible(1, false);
        break;
    default: break;
    }
}

void zFiltro::Filtrar()
{
    FlexGrid* g = m_grid;
    const int c = m_col;
    // A missing grid or a column out of range filters nothing, but the window still closes.
    if (g && c >= 0 && c < g->cols()) {
        const auto type = g->colDataType(c);
        const QDate from = fInicial->date();
        const QDate to = fFinal->date();
        const QString needle = Texto->text().trimmed();
        const bool keepTrue = opT->isChecked();
        const bool keepFalse = opF->isChecked();
        // Redrawing is paused for the loop and then restored to its previous state, not simply
        // turned on.
        const bool redraw = g->redraw();
        g->setRedraw(false);
        // Row 0 holds the headers and is never hidden.
        for (int r = 1; r < g->rows(); ++r) {
            bool keep = true;
            switch (type) {
            case FlexGrid::ColType::Date: {
                const QDate d = cellDate(g->textMatrix(r, c));
                // Both ends are inclusive. A cell that is not a date is hidden, and a start after
                // the end hides every row.
                keep = d.isValid() && from <= d && d <= to;
                break;
            }
            case FlexGrid::ColType::Text:
                // Matches a case-sensitive substring of the trimmed cell; an empty needle keeps
                // every row.
                keep = needle.isEmpty() || g->textMatrix(r, c).trimmed().contains(needle, Qt::CaseSensitive);
                break;
            case FlexGrid::ColType::Boolean:
                // opT keeps rows whose value is -1, and opF keeps rows whose value is 0; with
                // neither chosen, nothing is hidden.
                if (keepTrue) keep = g->valueMatrix(r, c) == -1.0;
                else if (keepFalse) keep = g->valueMatrix(r, c) == 0.0;
                break;
            default: break;
            }
            // Only hiding: rows hidden by an earlier filter stay hidden.
            if (!keep) g->setRowHidden(r, true);
        }
        const QString header = g->textMatrix(0, c);
        // The tag is added only once, so filtering the same column again leaves "[F]Name" as it
        // is.
        if (!header.startsWith(kMark)) g->setTextMatrix(0, c, kMark + header);
        g->setRedraw(redraw);
    }
    close();
}

zFiltro* zFiltro::openFor(QWidget* opener, FlexGrid* grid, int mouseRow, int mouseCol)
{
    auto* f = new zFiltro;
    f->m_grid = grid;
    f->m_col = mouseCol;
    f->m_caller = opener;
    f->ensureLoaded();
    // The mouse cell's text is used only for a Text column and a data row inside the grid; a
    // header click or an out-of-range row leaves Texto as loading left it.
    if (grid && grid->colDataType(mouseCol) == FlexGrid::ColType::Text && mouseRow >= 1 && mouseRow < grid->rows())
        f->Texto->setText(grid->textMatrix(mouseRow, mouseCol));
    openChild(opener, f);
    return f;
}

FlexGrid* zFiltro::grid() const { return m_grid; }

void zFiltro::clearFilterMarks(FlexGrid* grid)
{
    if (!grid) return;
    // Headers from column 1 onward lose a leading "[F]", but rows hidden by filtering are not
    // shown again here.
    for (int c = 1; c < grid->cols(); ++c) {
        const QString header = grid->textMatrix(0, c);
        if (header.startsWith(kMark)) grid->setTextMatrix(0, c, header.mid(kMark.size()));
    }
}

void zFiltro::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // Release happens only when the close is accepted; a refused close releases nothing.
    if (e->isAccepted()) release();
}

void zFiltro::release()
{
    // Nothing happens before loading or after a first release.
    if (m_released || !isLoaded()) return;
    m_released = true;
    releaseOpener(m_caller);
}

} // namespace kelo
