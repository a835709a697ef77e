#include "frmMov_TrasladoSaldos.h"
#include "calls/ServerCalls.h"
#include "shell/shared/WindowNames.h"
#include "platform/ui/FormLook.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include "shell/shared/TextHelpers.h"
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Supplier code box: at most 5 characters, 90 wide, with a painted background.
MaskEdit* codeBox(QWidget* parent, const QString& name)
{
    auto* b = new MaskEdit(parent);
    b->setObjectName(name);
    b->setMaxLength(5);
    b->setFixedWidth(90);
    paintBoxBackground(b, 0xC0E0FF);
    return b;
}

// Read-only; only CargarProveedor or the supplier lookup fill it, so a filled name means the code
// was found.
QLineEdit* nameBox(QWidget* parent, const QString& name)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(true);
    b->setMinimumWidth(360);
    return b;
}

// Codes compare as the server's collation compares them: blind to letter case
// and to trailing blanks.
QString comparableCode(QString code)
{
    while (!code.isEmpty() && code.back().isSpace()) code.chop(1);
    // Example: "ab12  " becomes "AB12". Leading blanks are kept, so " AB12" and "AB12" still
    // differ.
    return code.toUpper();
}

} // namespace

frmMov_TrasladoSaldos::frmMov_TrasladoSaldos(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_TrasladoSaldos);
    setWindowTitle(QStringLiteral("Traslado de Saldos"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    paintBackground(this, 0xC0FFC0);
    setFont(QFont(QStringLiteral("Tahoma"), 10));

    auto* main = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    IdProveedorO = codeBox(this, QStringLiteral("IdProveedorO"));
    ProveedorO = nameBox(this, QStringLiteral("ProveedorO"));
    IdProveedorD = codeBox(this, QStringLiteral("IdProveedorD"));
    ProveedorD = nameBox(this, QStringLiteral("ProveedorD"));
    // Each code box's lookup keys open the supplier list, which writes the chosen code and its
    // name into that side's pair of boxes.
    onLookupKeys(IdProveedorO, this, [this] { openSupplierLookup(IdProveedorO, ProveedorO); });
    onLookupKeys(IdProveedorD, this, [this] { openSupplierLookup(IdProveedorD, ProveedorD); });
    head->addWidget(bandCaption(this, QStringLiteral("Proveedor Origen:"), vbColor(0xC0FFFF)), 0, 0);
    head->addWidget(IdProveedorO, 0, 1);
    head->addWidget(ProveedorO, 0, 2);
    head->addWidget(bandCaption(this, QStringLiteral("Proveedor Destino:"), vbColor(0xC0FFFF)), 1, 0);
    head->addWidget(IdProveedorD, 1, 1);
    head->addWidget(ProveedorD, 1, 2);
    main->addLayout(head);

    auto* top = new QHBoxLayout;
    cSeleccionar = new QPushButton(QStringLiteral("Marcar Todos"), this);
    cSeleccionar->setObjectName(QStringLiteral("cSeleccionar"));
    // Tag "M" means the next press ticks every row; Seleccionar flips it to "D" and back.
    cSeleccionar->setProperty("Tag", QStringLiteral("M"));
    top->addStretch();
    top->addWidget(cSeleccionar);
    main->addLayout(top);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    // Column 1 holds the IdCxP that moveCommand sends; it is hidden below but stays the row key.
    vsData->setKeyCol(1);   // IdCxP
    vsData->setCols(8);
    {
        const QStringList h{QString(), QStringLiteral("IdCxP"), QStringLiteral("Numero"), QStringLiteral("Descripcion"),
                            QStringLiteral("Fecha"), QStringLiteral("Moneda"), QStringLiteral("Saldo"),
                            QStringLiteral("Trasladar")};
        // One width per header, eight of each, in the grid's own units.
        const int w[] = {135, 585, 750, 960, 645, 765, 705, 825};
        for (int c = 0; c < h.size(); ++c) {
            vsData->setTextMatrix(0, c, h[c]);
            vsData->setColWidth(c, w[c]);
        }
    }
    vsData->setColHidden(1, true);
    vsData->setColAlignment(6, FlexGrid::Align::Right);
    vsData->setColDataType(7, FlexGrid::ColType::Boolean);
    // Only the "Trasladar" tick column can be edited; the beforeEdit handler below cancels an edit
    // in any other column as well.
    vsData->setEditableColumns({7});
    vsData->setMinimumSize(640, 300);
    main->addWidget(vsData, 1);

    cTrasladar = new QPushButton(QStringLiteral("Trasladar"), this);
    cTrasladar->setObjectName(QStringLiteral("cTrasladar"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cTrasladar);
    bottom->addStretch();
    main->addLayout(bottom);

    connect(vsData, &FlexGrid::beforeEdit, this, [](int, int col, bool& cancel) {
        if (col != 7) cancel = true;
    });
    connect(cSeleccionar, &QPushButton::clicked, this, &frmMov_TrasladoSaldos::Seleccionar);
    connect(cTrasladar, &QPushButton::clicked, this, &frmMov_TrasladoSaldos::Trasladar);

    adjustSize();
    // The window keeps the size its layout asks for and cannot be resized.
    setFixedSize(sizeHint());
}

// When a focus-out of either code box reaches this filter, that side's supplier is reloaded. The
// reload is skipped when focus left only because the window lost activation or a popup opened.
// Every event is then passed on to the base filter.
bool frmMov_TrasladoSaldos::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == IdProveedorO || watched == IdProveedorD) {
        auto* code = static_cast<QLineEdit*>(watched);
        if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                CargarProveedor(code->text(), watched == IdProveedorO ? QStringLiteral("O") : QStringLiteral("D"));
        }
    }
    return KeloWindow::eventFilter(watched, e);
}

void frmMov_TrasladoSaldos::openSupplierLookup(QLineEdit* code, QLineEdit* name)
{
    OpenLookup(this, code, ListLookup::Suppliers, LookupMode::Text, name);
}

// side "O" is the origin; any other value is treated as the destination. If the name lookup fails
// inside Guarded, the boxes and grid are left untouched. If no supplier row comes back, both the
// code and name are cleared, so Trasladar will refuse to run. Only the origin goes on to load
// documents.
void frmMov_TrasladoSaldos::CargarProveedor(const QString& code, const QString& side)
{
    const bool origin = side == QLatin1String("O");
    QLineEdit* codeBox = origin ? IdProveedorO : IdProveedorD;
    QLineEdit* name = origin ? ProveedorO : ProveedorD;
    RowSet rs;
    if (!Guarded([&] {
            rs = RunCommand(ExecText::call(calls::GetProveedores::Name)
                                .text(QStringLiteral("IdProveedor"), code));
        }))
        return;
    if (rs.size() > 0) {
        name->setText(rs.at(0, QStringLiteral("Nombre")).toString());
    } else {
        name->clear();
        codeBox->clear();
    }
    if (!origin) return;

    // Dropping to the header row first means a failed load shows an empty list, not the previous
    // supplier's documents.
    vsData->setRows(1);
    Guarded([&] {
        const RowSet docs = RunCommand(ExecText::call(calls::GetPagosCxP::Transferable)
                                           .text(QStringLiteral("IdProveedor"), code));
        vsData->bindRowSet(docs,
                           {{1, QStringLiteral("IdCxP")},
                            {2, QStringLiteral("Numero")},
                            {3, QStringLiteral("Documento")},
                            FlexGrid::Field::date(4, QStringLiteral("Fecha")),
                            {5, QStringLiteral("IdMoneda")},
                            FlexGrid::Field::amount(6, QStringLiteral("Saldo"))},
                           [](int record) { return record < 32767; });
        // Every loaded row starts unticked, so nothing moves unless the user chooses it.
        for (int r = 1; r < vsData->rows(); ++r) vsData->setCellChecked(r, 7, FlexGrid::Unchecked);
    });
    // Sizes columns 1 through 7 to their contents.
    vsData->autoSize(1, vsData->cols() - 1);
}

void frmMov_TrasladoSaldos::Seleccionar()
{
    const bool tick = cSeleccionar->property("Tag").toString() == QLatin1String("M");
    for (int r = 1; r < vsData->rows(); ++r)
        vsData->setCellChecked(r, 7, tick ? FlexGrid::Checked : FlexGrid::Unchecked);
    cSeleccionar->setProperty("Tag", tick ? QStringLiteral("D") : QStringLiteral("M"));
    cSeleccionar->setText(tick ? QStringLiteral("Desmarcar Todos") : QStringLiteral("Marcar Todos"));
}

ExecText frmMov_TrasladoSaldos::moveCommand(int row) const
{
    // The document comes from the hidden IdCxP column and the destination is the destination code
    // exactly as typed, followed by the current user.
    return ExecText::call(calls::SetPagosCxP::Transfer)
        .numText(QStringLiteral("IdCxP"), vsData->textMatrix(row, 1))
        .text(QStringLiteral("IdProveedor"), IdProveedorD->text())
        .lead(QStringLiteral(","))
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser);
}

void frmMov_TrasladoSaldos::Trasladar()
{
    // A second press while a run is going on must not send the same rows again.
    if (m_moving) return;
    QString problem;
    // The names, not the codes, are checked, because CargarProveedor fills a name only for a code
    // the server found.
    if (ProveedorO->text().trimmed().isEmpty())
        problem = QStringLiteral("Seleccione un proveedor origen");
    else if (ProveedorD->text().trimmed().isEmpty())
        problem = QStringLiteral("Seleccione un proveedor destino");
    else if (comparableCode(IdProveedorD->text()) == comparableCode(IdProveedorO->text()))
        problem = QStringLiteral("Para trasladar un saldo se necesita que ambos proveedores sean distintos.");
    if (!problem.isEmpty()) {
        showMessage(problem, QStringLiteral("Error"));
        return;
    }
    if (!askYesNo(QStringLiteral("Se procedera a efectuar el traslado de los documentos seleccionados, este proceso no "
                                 "tiene reversion, desea continuar?"),
                  QStringLiteral("Continuar?")))
        return;

    // The button stays enabled: disabling it would throw the focus onto a code
    // box, whose leaving reloads the list.
    m_moving = true;
    bool stopped = false;
    // Rows are sent in grid order. A call that fails inside Guarded, or a server error text, ends
    // the run at that row; rows already moved stay unticked and later rows keep their ticks.
    for (int r = 1; r < vsData->rows() && !stopped; ++r) {
        if (vsData->cellChecked(r, 7) != FlexGrid::Checked) continue;
        QString error;
        if (!Guarded([&] { error = ErrorText(RunCommand(moveCommand(r))); })) {
            stopped = true;
            break;
        }
        if (!error.isEmpty()) {
            showMessage(error, QStringLiteral("Error"));
            stopped = true;
            break;
        }
        // Moved: its tick goes, so pressing again never sends it a second time.
        vsData->setCellChecked(r, 7, FlexGrid::Unchecked);
    }
    // Cleared before any reload, so the next press is accepted again.
    m_moving = false;
    // After a complete run, the origin list is reloaded and the moved documents drop out of it.
    // After a stop, the grid is kept so the remaining ticks are still visible.
    if (!stopped) CargarProveedor(IdProveedorO->text(), QStringLiteral("O"));
}

} // namespace kelo
