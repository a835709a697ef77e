/*
 * Lists one supplier's payable documents in a date range in a grid and acts on the selected row:
 * annulling it on the server, printing its journal entry through ImprimirPartida, or opening a
 * frmMov_Vencimientos window to overwrite its due date. Every action reads the document id from
 * grid column 1 of the current row. Annulling, or saving a due date, reloads the grid through
 * CargarDocumentos with whatever supplier and dates the header holds at that moment. The list
 * keeps a QPointer to the due-date window it opened and that window keeps one back, so either can
 * be destroyed first. A tag equal to lookupOnlyTag hides the two actions that change data.
 */
#include "frmMov_AnulacionDocumentos.h"
#include "calls/ServerCalls.h"
#include "shell/shared/WindowNames.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/DatePicker.h"
#include "arPartida.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include "shell/shared/TextHelpers.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

frmMov_AnulacionDocumentos::frmMov_AnulacionDocumentos(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_AnulacionDocumentos);
    setWindowTitle(QStringLiteral("Anulación y/o Cambio de Vencimientos"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);

    auto* main = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    IdProveedor = new MaskEdit(this);
    IdProveedor->setObjectName(QStringLiteral("IdProveedor"));
    // The supplier box is read-only, so it is filled only through the lookup keys; the lookup
    // stores the chosen supplier in the box's tag, and the tag is what listCommand sends.
    onLookupKeys(IdProveedor, this, [this] { openSupplierLookup(); });
    IdProveedor->setReadOnly(true);
    IdProveedor->setMinimumWidth(380);
    paintBoxBackground(IdProveedor, 0xC0E0FF);
    fInicial = new DatePicker(QStringLiteral("fInicial"), this);
    fFinal = new DatePicker(QStringLiteral("fFinal"), this);
    head->addWidget(new QLabel(QStringLiteral("Proveedor:"), this), 0, 0);
    head->addWidget(IdProveedor, 0, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Fecha Inicial:"), this), 1, 0);
    head->addWidget(fInicial, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Fecha Final:"), this), 1, 2);
    head->addWidget(fFinal, 1, 3);
    main->addLayout(head);

    auto* buttons = new QHBoxLayout;
    cBuscar = new QPushButton(QStringLiteral("Buscar Documentos"), this);
    cBuscar->setObjectName(QStringLiteral("cBuscar"));
    btEliminar = new QPushButton(QStringLiteral("Eliminar Documento"), this);
    btEliminar->setObjectName(QStringLiteral("btEliminar"));
    btCambiar = new QPushButton(QStringLiteral("Cambiar Vencimiento"), this);
    btCambiar->setObjectName(QStringLiteral("btCambiar"));
    cPartida = new QPushButton(QStringLiteral("Imprimir Poliza Cont."), this);
    cPartida->setObjectName(QStringLiteral("cPartida"));
    for (QPushButton* b : {cBuscar, btEliminar, btCambiar, cPartida}) buttons->addWidget(b);
    buttons->addStretch();
    main->addLayout(buttons);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    vsData->setKeyCols({1, 2});   // IdCxP, IdMovBanco
    // Column 0 is an unnamed narrow column and row 0 holds the titles, so the data starts at row
    // 1, column 1.
    vsData->setCols(13);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    const QStringList headers{QString(), QStringLiteral("IdCxP"), QStringLiteral("IdMovBanco"),
                              QStringLiteral("Transaccion"), QStringLiteral("Serie"), QStringLiteral("Numero"),
                              QStringLiteral("Fecha"), QStringLiteral("Vence"), QStringLiteral("Moneda"),
                              QStringLiteral("Valor"), QStringLiteral("Saldo"), QStringLiteral("Usuario Crea"),
                              QStringLiteral("Fecha Crea")};
    for (int c = 0; c < headers.size(); ++c) vsData->setTextMatrix(0, c, headers[c]);
    vsData->setColWidth(0, 135);
    // IdMovBanco stays in the grid as a key column but is not shown.
    vsData->setColHidden(2, true);
    vsData->setColAlignment(3, FlexGrid::Align::Left);
    vsData->setColAlignment(6, FlexGrid::Align::Center);
    vsData->setColAlignment(7, FlexGrid::Align::Center);
    vsData->setColAlignment(9, FlexGrid::Align::Right);
    vsData->setColAlignment(10, FlexGrid::Align::Right);
    vsData->setMinimumSize(900, 320);
    main->addWidget(vsData, 1);

    connect(cBuscar, &QPushButton::clicked, this, &frmMov_AnulacionDocumentos::Buscar);
    connect(btEliminar, &QPushButton::clicked, this, &frmMov_AnulacionDocumentos::Eliminar);
    connect(btCambiar, &QPushButton::clicked, this, &frmMov_AnulacionDocumentos::CambiarVencimiento);
    connect(cPartida, &QPushButton::clicked, this, GuardedSlot(this, &frmMov_AnulacionDocumentos::ImprimirPoliza));

    adjustSize();
}

frmMov_AnulacionDocumentos::~frmMov_AnulacionDocumentos()
{
    // The due-date window belongs to this list; it goes with it, without
    // handing the focus back to a window being destroyed.
    if (m_dueDate) {
        m_dueDate->hide();
        m_dueDate->deleteLater();
    }
}

void frmMov_AnulacionDocumentos::onLoad()
{
    // Both dates start on today, so the first search covers a single day.
    fInicial->setDate(QDate::currentDate());
    fFinal->setDate(QDate::currentDate());
}

const QString& frmMov_AnulacionDocumentos::lookupOnlyTag()
{
    // A function-local static gives every caller the same string instance.
    static const QString t = QStringLiteral("C");
    return t;
}

void frmMov_AnulacionDocumentos::onTag()
{
    // Only an exact "C" hides the buttons; an empty tag, or any other tag, shows both.
    const bool full = tag() != lookupOnlyTag();
    btEliminar->setVisible(full);
    btCambiar->setVisible(full);
}

void frmMov_AnulacionDocumentos::openSupplierLookup()
{
    OpenLookup(this, IdProveedor, ListLookup::Suppliers, LookupMode::Tag);
}

ExecText frmMov_AnulacionDocumentos::listCommand() const
{
    return ExecText::call(calls::GetPagosCxP::ForCancellation)
        .text(QStringLiteral("IdProveedor"), controlTag(IdProveedor))
        .date(QStringLiteral("fInicial"), fInicial->date())
        .date(QStringLiteral("fFinal"), fFinal->date());
}

void frmMov_AnulacionDocumentos::Buscar()
{
    // The range is checked before the supplier; equal dates pass, so a single day is a valid
    // range.
    if (fFinal->date() < fInicial->date()) {
        showMessage(QStringLiteral("Seleccione un rango valido de fecha"), QStringLiteral("Error"));
        return;
    }
    if (controlTag(IdProveedor).isEmpty()) {
        showMessage(QStringLiteral("Seleccione un Proveedor"), QStringLiteral("Error"));
        return;
    }
    CargarDocumentos();
}

void frmMov_AnulacionDocumentos::CargarDocumentos()
{
    const ExecText command = listCommand();
    // The old rows are removed before the query runs, so a failed query leaves only the title row
    // and no stale documents that could still be annulled.
    vsData->setRows(1);
    Guarded([&] {
        const RowSet rs = RunCommand(command);
        // Each grid column is mapped to a result column; the date and amount fields get the grid's
        // date and amount formatting, and column 0 stays empty.
        vsData->bindRowSet(rs, {{1, QStringLiteral("IdCxP")},
                                {2, QStringLiteral("IdMovBanco")},
                                {3, QStringLiteral("Transaccion")},
                                {4, QStringLiteral("Serie")},
                                {5, QStringLiteral("Numero")},
                                FlexGrid::Field::date(6, QStringLiteral("Fecha")),
                                FlexGrid::Field::date(7, QStringLiteral("Vence")),
                                {8, QStringLiteral("Moneda")},
                                FlexGrid::Field::amount(9, QStringLiteral("Valor")),
                                FlexGrid::Field::amount(10, QStringLiteral("Saldo")),
                                {11, QStringLiteral("IdUsuarioCrea")},
                                FlexGrid::Field::date(12, QStringLiteral("FechaCrea"))});
    });
    // Sizing starts at column 1, so column 0 keeps the width of 135 set in the constructor.
    vsData->autoSize(1, vsData->cols() - 1);
}

// Row 0 is the title row, so a selection needs a current row above 0 and at least one data row.
bool frmMov_AnulacionDocumentos::rowSelected() const { return vsData->row() > 0 && vsData->rows() >= 2; }

void frmMov_AnulacionDocumentos::Eliminar()
{
    if (!rowSelected()) return;
    if (!askYesNo(QStringLiteral("Dese eliminar el documento seleccionado?"), QStringLiteral("Eliminar?"))) return;
    // The server call receives the current user and the document id taken as text from column 1 of
    // the current row.
    const ExecText command = ExecText::call(calls::GetPagosCxP::Cancel)
                                 .text(QStringLiteral("IdUsuario"), ls().CurrentUser)
                                 .numText(QStringLiteral("IdCxP"), vsData->textMatrix(vsData->row(), 1));
    QString error;
    // A thrown error has already been reported by Guarded, so only a refusal returned in the
    // result reaches the message below; the grid reloads only when neither happened.
    if (!Guarded([&] { error = ErrorText(RunCommand(command)); })) return;
    if (!error.isEmpty()) {
        showMessage(error, QStringLiteral("Error"));
        return;
    }
    CargarDocumentos();
}

void frmMov_AnulacionDocumentos::ImprimirPoliza()
{
    if (!rowSelected()) return;
    const ExecText command = ExecText::call(calls::GetPagosCxP::JournalEntry, {.number = true})
                                 .numText(QStringLiteral("IdCxP"), vsData->textMatrix(vsData->row(), 1));
    // It stays 0 when the call returns no rows, and the check below treats that the same as an
    // entry that is not posted.
    qint64 diario = 0;
    if (!Guarded([&] {
            const RowSet rs = RunCommand(command);
            if (rs.size() > 0) diario = rs.at(0, QStringLiteral("IdDiario")).toInt();
        }))
        return;
    // A document whose entry is not posted yet has nothing to print.
    if (diario <= 0) {
        showMessage(QStringLiteral("El documento no tiene partida contable"), QStringLiteral("Error"));
        return;
    }
    ImprimirPartida(diario);
}

void frmMov_AnulacionDocumentos::CambiarVencimiento()
{
    if (!rowSelected()) return;
    // Only one due-date window is kept: opening another closes the one that is already open.
    if (m_dueDate) m_dueDate->close();
    // The window gets this list but no Qt parent, so it is a separate top-level window; the
    // destructor deletes it when the list goes.
    auto* w = new frmMov_Vencimientos(this);
    m_dueDate = w;
    // The document id travels in the window's tag, and updateCommand reads it back from there.
    w->setTag(vsData->textMatrix(vsData->row(), 1));
    // Column 7 holds the due date as grid text; when that text cannot be parsed, the picker keeps
    // its own starting date.
    const QDateTime due = parseDateText(vsData->textMatrix(vsData->row(), 7));
    if (due.isValid()) w->setDueDate(due.date());
    // The search stays enabled, and does not close under the date being typed.
    openChild(this, w, OpenerWaits::No);
}

// --- frmMov_Vencimientos ---------------------------------------------------------

frmMov_Vencimientos::frmMov_Vencimientos(frmMov_AnulacionDocumentos* list, QWidget* parent)
    : KeloWindow(parent), m_list(list)
{
    setObjectName(QStringLiteral("frmMov_Vencimientos"));
    setWindowTitle(QStringLiteral("Cambiar Vencimiento"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    auto* main = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Fecha de Vencimiento:"), this));
    Fecha = new DatePicker(QStringLiteral("Fecha"), this);
    row->addWidget(Fecha);
    main->addLayout(row);
    auto* buttons = new QHBoxLayout;
    btGrabar = new QPushButton(QStringLiteral("Grabar"), this);
    btGrabar->setObjectName(QStringLiteral("btGrabar"));
    btSalir = new QPushButton(QStringLiteral("Salir"), this);
    btSalir->setObjectName(QStringLiteral("btSalir"));
    buttons->addStretch();
    buttons->addWidget(btGrabar);
    buttons->addWidget(btSalir);
    main->addLayout(buttons);
    connect(btGrabar, &QPushButton::clicked, this, &frmMov_Vencimientos::Grabar);
    connect(btSalir, &QPushButton::clicked, this, &QWidget::close);
    adjustSize();
    // The window is fixed to its laid-out size, matching the fixed-size window hint.
    setFixedSize(sizeHint());
}

void frmMov_Vencimientos::setDueDate(const QDate& date) { Fecha->setDate(date); }

ExecText frmMov_Vencimientos::updateCommand() const
{
    // Parameters are bound in order: first the new due date at midnight, then the id from the tag
    // with its commas removed, so "1,234" becomes 1234.
    return ExecText::sql(QStringLiteral("Update PagosCxPEnc Set Vence=? Where IdCxP=?"),
                         {Value::dateTime(QDateTime(Fecha->date(), QTime(0, 0))), Value::number(ValNoCommas(tag()))});
}

void frmMov_Vencimientos::Grabar()
{
    // If the update throws, Guarded has already reported it, and the window stays open with the
    // typed date so the user can save again.
    if (!Guarded([this] { RunCommand(updateCommand()); })) return;
    // m_list is a QPointer, so it is null once the list has been destroyed, and the reload is then
    // skipped.
    if (m_list) m_list->CargarDocumentos();
    close();
}

void frmMov_Vencimientos::closeEvent(QCloseEvent* e)
{
    KeloWindow::closeEvent(e);
    // Focus goes back only on an accepted close, and only to a list that still exists and is
    // shown.
    if (e->isAccepted() && m_list && m_list->isVisible()) {
        m_list->raise();
        m_list->activateWindow();
    }
}

} // namespace kelo
