/*
 * Issues a payment receipt for one supplier: the user types a header (supplier, currency, payment
 * date) and a list of expense documents, and Imprimir saves the receipt on the server and prints
 * two copies. Agregar checks each document locally and then on the server before AgregarDocumento
 * appends it to lvData and locks the header frame; from then on the list rows, not the edit boxes,
 * carry the document data. Imprimir sends the header, takes the receipt number the server returns,
 * and sends one call per list row with that number; if any row is refused, it annuls the receipt.
 * m_number holds the saved number for the print calls, and LimpiarForma returns the window to its
 * empty, unlocked state.
 */
#include "frmMov_Contrasenas.h"
#include "calls/ServerCalls.h"
#include "shell/shared/WindowNames.h"
#include "platform/ui/FormLook.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/DatePicker.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/MaskEdit.h"
#include "shell/shared/ControlText.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/KeyFilters.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/LookupOpener.h"
#include "shell/shared/TextHelpers.h"
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kelo {

namespace {

// List columns.
enum Col { ColIdDocGasto, ColDocumento, ColSerie, ColNumero, ColFecha, ColValor };

} // namespace

frmMov_Contrasenas::frmMov_Contrasenas(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmMov_Contrasenas);
    setWindowTitle(QStringLiteral("Emision de Contraseñas de Pago"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    paintBackground(this, 0xC0FFC0);
    // Key preview lets the window see key events before the focused control does.
    setKeyPreview(true);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(12, 10, 12, 10);
    main->setSpacing(8);

    buildHeader(main);
    buildDocumentRow(main);

    Label9 = new QLabel(
        QStringLiteral("** Para eliminar un documento ya ingresado, seleccionarlo en la lista y presionar [Del] o [Supr]"),
        this);
    Label9->setObjectName(QStringLiteral("Label9"));
    paintBackground(Label9, 0xC0FFFF);
    main->addWidget(Label9);

    lvData = new ListView(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->addColumn(QStringLiteral("IdDocGasto"), 1000);
    lvData->addColumn(QStringLiteral("Documento"), 2700);
    lvData->addColumn(QStringLiteral("Serie"), 1300);
    lvData->addColumn(QStringLiteral("Numero"), 1900);
    lvData->addColumn(QStringLiteral("Fecha"), 1400);
    lvData->addColumn(QStringLiteral("Valor"), 1600);
    lvData->setMinimumHeight(180);
    main->addWidget(lvData);

    main->addWidget(new QLabel(QStringLiteral("Observaciones:"), this));
    Observaciones = new QPlainTextEdit(this);
    Observaciones->setObjectName(QStringLiteral("Observaciones"));
    Observaciones->setFixedHeight(70);
    Observaciones->setTabChangesFocus(true);
    main->addWidget(Observaciones);

    auto* buttons = new QHBoxLayout;
    cImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    cImprimir->setObjectName(QStringLiteral("cImprimir"));
    cSalida = new QPushButton(QStringLiteral("Salida"), this);
    cSalida->setObjectName(QStringLiteral("cSalida"));
    cIniciar = new QPushButton(QStringLiteral("Iniciar"), this);
    cIniciar->setObjectName(QStringLiteral("cIniciar"));
    buttons->addStretch();
    buttons->addWidget(cImprimir);
    buttons->addWidget(cSalida);
    buttons->addWidget(cIniciar);
    main->addLayout(buttons);

    QWidget* order[] = {IdProveedor, IdMoneda, fPago,  IdDocGasto, Serie,     Numero,   Fecha,
                        Valor,       cAgregar, lvData, Observaciones, cImprimir, cSalida, cIniciar};
    // Each control is chained to the next, so Tab runs through the header, the document row, the
    // list, the notes and the buttons in that order.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    useUpperCase(Serie);
    useUpperCase(Numero);
    selectAllOnFocus(Serie);
    selectAllOnFocus(Numero);
    selectAllOnFocus(Valor);
    useAmountKeys(Valor);
    // Installed after the key filters, so they see the events first.
    for (QWidget* w : {static_cast<QWidget*>(lvData), static_cast<QWidget*>(Serie),
                       static_cast<QWidget*>(Numero), static_cast<QWidget*>(Valor)})
        w->installEventFilter(this);
    lvData->viewport()->installEventFilter(this);

    // A chosen row copies its column 1 value into the tag that headerCommand sends; the index -1
    // that comes from clearing the choice leaves the tag as it was.
    connect(IdMoneda, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int r) {
        if (r >= 0) IdMoneda->setTag(IdMoneda->columnText(r, 1));
    });
    connect(cAgregar, &QPushButton::clicked, this, &frmMov_Contrasenas::Agregar);
    // Printing goes through GuardedSlot, unlike the other buttons.
    connect(cImprimir, &QPushButton::clicked, this, GuardedSlot(this, &frmMov_Contrasenas::Imprimir));
    connect(cIniciar, &QPushButton::clicked, this, &frmMov_Contrasenas::Iniciar);
    connect(cSalida, &QPushButton::clicked, this, &QWidget::close);

    adjustSize();
    setFixedSize(sizeHint());
}

void frmMov_Contrasenas::buildHeader(QVBoxLayout* main)
{
    // Header: supplier, currency and payment date, locked from the first line on.
    fDatos = new QFrame(this);
    fDatos->setObjectName(QStringLiteral("fDatos"));
    fDatos->setFrameShape(QFrame::StyledPanel);
    auto* head = new QGridLayout(fDatos);
    IdProveedor = new MaskEdit(fDatos);
    IdProveedor->setObjectName(QStringLiteral("IdProveedor"));
    // Whether the lookup opens is decided in openSupplierLookup, which refuses while the header is
    // locked.
    onLookupKeys(IdProveedor, this, [this] { openSupplierLookup(); });
    IdProveedor->setReadOnly(true);
    IdProveedor->setMinimumWidth(420);
    paintBoxBackground(IdProveedor, 0xC0E0FF);
    IdMoneda = new ComboList(fDatos);
    IdMoneda->setObjectName(QStringLiteral("IdMoneda"));
    fPago = new DatePicker(QStringLiteral("fPago"), fDatos);
    head->addWidget(caption(fDatos, QStringLiteral("Proveedor:")), 0, 0);
    head->addWidget(IdProveedor, 0, 1, 1, 3);
    head->addWidget(caption(fDatos, QStringLiteral("Moneda:")), 1, 0);
    head->addWidget(IdMoneda, 1, 1);
    head->addWidget(caption(fDatos, QStringLiteral("Fecha Pago:")), 1, 2);
    head->addWidget(fPago, 1, 3);
    main->addWidget(fDatos);
}

void frmMov_Contrasenas::buildDocumentRow(QVBoxLayout* main)
{
    // One document.
    auto* doc = new QGridLayout;
    IdDocGasto = new ComboList(this);
    IdDocGasto->setObjectName(QStringLiteral("IdDocGasto"));
    IdDocGasto->setMinimumWidth(220);
    Serie = new QLineEdit(this);
    Serie->setObjectName(QStringLiteral("Serie"));
    Serie->setMaxLength(20);
    Numero = new QLineEdit(this);
    Numero->setObjectName(QStringLiteral("Numero"));
    Numero->setMaxLength(50);
    // The invoice date is a typed box, and AgregarDocumento clears it to an empty date between
    // documents.
    Fecha = DatePicker::typedBox(QStringLiteral("Fecha"), this);
    Valor = new AmountInput(QStringLiteral("Valor"), this);
    cAgregar = new QPushButton(QStringLiteral("Agregar"), this);
    cAgregar->setObjectName(QStringLiteral("cAgregar"));
    doc->addWidget(caption(this, QStringLiteral("Documento:")), 0, 0);
    doc->addWidget(IdDocGasto, 0, 1);
    doc->addWidget(caption(this, QStringLiteral("Serie:")), 0, 2);
    doc->addWidget(Serie, 0, 3);
    doc->addWidget(caption(this, QStringLiteral("Numero:")), 0, 4);
    doc->addWidget(Numero, 0, 5);
    doc->addWidget(caption(this, QStringLiteral("Fecha:")), 1, 0);
    doc->addWidget(Fecha, 1, 1);
    doc->addWidget(caption(this, QStringLiteral("Valor:")), 1, 2);
    doc->addWidget(Valor, 1, 3);
    doc->addWidget(cAgregar, 1, 5, Qt::AlignRight);
    main->addLayout(doc);
}

frmMov_Contrasenas::~frmMov_Contrasenas() = default;

void frmMov_Contrasenas::onLoad()
{
    // Each list is filled in its own Guarded call, so a failure on one still lets the other fill.
    Guarded([this] {
        FillCombo(IdMoneda, QStringLiteral("Descripcion"), QStringLiteral("IdMoneda"),
                  ExecText::sql(QStringLiteral("Select IdMoneda, Descripcion From Monedas")));
    });
    Guarded([this] {
        FillCombo(IdDocGasto, QStringLiteral("Descripcion"), QStringLiteral("IdDocGasto"),
                  ExecText::call(calls::GetDocumentosGastos::InvoiceTypes));
    });
    setDefaultCurrency();
    fPago->setDate(QDate::currentDate());
}

void frmMov_Contrasenas::setDefaultCurrency()
{
    // The tag is set explicitly after the text, so the currency sent is "Q" even when no list row
    // is chosen.
    setControlText(IdMoneda, QStringLiteral("QUETZALES"));
    IdMoneda->setTag(QStringLiteral("Q"));
}

bool frmMov_Contrasenas::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lvData) {
        // Delete is acted on when the key is released, and the event is consumed so the list does
        // not handle it as well.
        if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            removeSelectedLine();
            return true;
        }
    } else if (watched == Serie || watched == Numero) {
        // Pasted text goes in as it is; only typed letters become capitals.
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste)) {
            auto* box = static_cast<QLineEdit*>(watched);
            QString t = QApplication::clipboard()->text();
            // Only the first line of the clipboard is kept: "A1\r\nB2" gives "A1"; with no line
            // break, indexOf returns -1 and left(-1) keeps the whole text.
            t = t.left(int(t.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")))));
            box->insert(t);
            return true;
        }
    } else if (watched == Valor) {
        // When the amount commits on leaving the box, its text is rewritten in the standard amount
        // format; the event is not consumed, so the base filter still sees it.
        if (e->type() == QEvent::FocusOut && Valor->commit() && !Valor->text().isEmpty())
            Valor->setText(FormatAmount(ValNoCommas(Valor->text())));
    }
    return KeloWindow::eventFilter(watched, e);
}

void frmMov_Contrasenas::openSupplierLookup()
{
    // No lookup opens once the first document has locked the header, or while the window itself is
    // disabled.
    if (!fDatos->isEnabled() || !isEnabled()) return;
    OpenLookup(this, IdProveedor, ListLookup::Suppliers, LookupMode::Tag);
}

void frmMov_Contrasenas::removeSelectedLine()
{
    if (lvData->rowCount() < 1) return;
    // A negative selected row removes nothing.
    const int r = lvData->selectedRow();
    if (r >= 0) lvData->removeRow(r);
}

ExecText frmMov_Contrasenas::duplicateCheckCommand() const
{
    // Asks the server whether this supplier's document, given by type, serie and number, may be
    // received; a refusal comes back as error text.
    return ExecText::call(calls::GetPagosCxP::MayReceive)
        .text(QStringLiteral("IdProveedor"), controlTag(IdProveedor))
        .text(QStringLiteral("Serie"), Serie->text())
        .text(QStringLiteral("Numero"), Numero->text())
        .numText(QStringLiteral("IdDocGasto"), IdDocGasto->tag());
}

ExecText frmMov_Contrasenas::headerCommand() const
{
    const QString comma = QStringLiteral(",");
    // The header parameters come from the locked header fields, the current user and the notes
    // typed so far.
    return ExecText::call(calls::SetPagosContrasenas::Issue)
        .date(QStringLiteral("FPago"), fPago->date())
        .lead(comma)
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser)
        .lead(comma)
        .text(QStringLiteral("IdProveedor"), controlTag(IdProveedor))
        .lead(comma)
        .text(QStringLiteral("IdMoneda"), IdMoneda->tag())
        .lead(comma)
        .text(QStringLiteral("Observaciones"), Observaciones->toPlainText())
        .lead(comma);
}

ExecText frmMov_Contrasenas::lineCommand(int row, qint64 receiptNumber) const
{
    const QString comma = QStringLiteral(",");
    // The list stores the date as display text, so it is parsed back to a date here, and the
    // amount is likewise read back without its thousands commas.
    const QDateTime date = parseDateText(lvData->text(row, ColFecha));
    return ExecText::call(calls::SetPagosContrasenas::AddDocument)
        .numText(QStringLiteral("IdDocGasto"), lvData->text(row, ColIdDocGasto))
        .lead(comma)
        .text(QStringLiteral("Serie"), lvData->text(row, ColSerie))
        .lead(comma)
        .text(QStringLiteral("Numero"), lvData->text(row, ColNumero))
        .lead(comma)
        .date(QStringLiteral("Fecha"), date.date())
        .lead(comma)
        .num(QStringLiteral("Valor"), ValNoCommas(lvData->text(row, ColValor)))
        .lead(comma)
        .num(QStringLiteral("IdContrasena"), double(receiptNumber))
        .lead(comma);
}

ExecText frmMov_Contrasenas::cancelCommand(qint64 receiptNumber) const
{
    // Annuls a receipt whose lines were refused, with the current user and a fixed reason.
    return ExecText::call(calls::SetPagosContrasenas::Cancel)
        .num(QStringLiteral("IdContrasena"), double(receiptNumber))
        .text(QStringLiteral("IdUsuario"), ls().CurrentUser)
        .lead(QStringLiteral(","))
        .text(QStringLiteral("MotivoAnula"), QStringLiteral("Documentos rechazados por el servidor al emitirla"));
}

void frmMov_Contrasenas::Agregar()
{
    QString problem;
    // The checks run in this order and only the first failure is shown: with no supplier and no
    // number, only "Seleccione un Proveedor" appears.
    if (controlTag(IdProveedor).trimmed().isEmpty())
        problem = QStringLiteral("Seleccione un Proveedor");
    else if (IdMoneda->tag().trimmed().isEmpty())
        problem = QStringLiteral("Seleccione una Moneda");
    else if (ValNoCommas(IdDocGasto->tag()) == 0)
        problem = QStringLiteral("Debe seleccionar un documento");
    else if (!Fecha->date().isValid())
        problem = QStringLiteral("Ingrese una fecha valida de factura");
    else if (Numero->text().trimmed().isEmpty())
        problem = QStringLiteral("El numero es obligatorio");
    else if (!(ValNoCommas(Valor->text()) > 0))
        problem = QStringLiteral("El valor debe ser mayor a cero");
    if (!problem.isEmpty()) {
        ShowError(problem);
        return;
    }

    QString refusal;
    // The server check runs only after every local check has passed; a thrown error stops here
    // without adding the document.
    if (!Guarded([&] { refusal = ErrorText(RunCommand(duplicateCheckCommand())); })) return;
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    AgregarDocumento();
}

bool frmMov_Contrasenas::AgregarDocumento()
{
    const QString type = IdDocGasto->tag();
    // A second entry with the same type, serie and number is refused, comparing the list's stored
    // texts exactly.
    for (int r = 0; r < lvData->rowCount(); ++r) {
        if (lvData->text(r, ColIdDocGasto) == type && lvData->text(r, ColNumero) == Numero->text() &&
            lvData->text(r, ColSerie) == Serie->text()) {
            ShowError(QStringLiteral("No puede ingresar el documento dos veces"));
            return false;
        }
    }
    // The row stores the type id, the shown type name, and the formatted date and amount;
    // lineCommand and receiptData later read these texts back.
    lvData->addRow({type, IdDocGasto->currentText(), Serie->text(), Numero->text(),
                    FormatDate(Fecha->date()), FormatAmount(ValNoCommas(Valor->text()))});
    // The first line locks the header, so every document of the receipt shares one supplier,
    // currency and payment date.
    fDatos->setEnabled(false);

    // Continuing clears the document fields but keeps the chosen type, and puts the focus back on
    // it.
    if (askYesNo(QStringLiteral("Desea ingresar otro documento?"), QStringLiteral("Continuar?"))) {
        Serie->clear();
        Numero->clear();
        Fecha->setDate(QDate());
        Valor->clear();
        IdDocGasto->setFocus(Qt::OtherFocusReason);
    } else {
        Observaciones->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void frmMov_Contrasenas::Imprimir()
{
    // The printer is chosen before the empty-list check, so the user is asked for it even when
    // nothing will be saved.
    chooseReceiptPrinter();
    if (lvData->rowCount() == 0) {
        ShowError(QStringLiteral("No se puede ingresar una contraseña sin facturas"));
        return;
    }

    // The header: its refusal, or an answer without a number, stops the save
    // before any line is sent; the window keeps everything typed.
    qint64 number = 0;
    QString refusal;
    if (!Guarded([&] {
            RowSet rs = RunCommand(headerCommand());
            refusal = ErrorText(rs);
            // The number is read only when there is no refusal and the first row has an
            // IdContrasena column; otherwise it stays 0 and the check below stops the save.
            if (refusal.isEmpty() && rs.size() > 0 && rs.hasColumn(QStringLiteral("IdContrasena")))
                number = rs.at(0, QStringLiteral("IdContrasena")).toInt();
        }))
        return;
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    if (number <= 0) {
        ShowError(QStringLiteral("El servidor no devolvió el número de la contraseña; no se grabó ningún documento "
                                 "ni se imprimió."));
        return;
    }

    // Every row is sent even after a refusal, so the message lists all the refused documents at
    // once.
    const QStringList refusals = sendLines(number);
    if (!refusals.isEmpty()) {
        refuseIncompleteReceipt(number, refusals);
        return;
    }

    // ImprimirContrasena reads the number from m_number, so it is set before either copy prints.
    m_number = number;
    bool printed = true;
    // Each copy is guarded on its own, so a failed original still lets the accounting copy print,
    // and a failure of either copy leads to the reprint message.
    for (const QString& copy : {QStringLiteral("Original - Proveedor"), QStringLiteral("Copia - Contabilidad")})
        if (!Guarded([&] { ImprimirContrasena(copy); })) printed = false;
    if (!printed)
        ShowError(QStringLiteral("La contraseña No. %1 quedó grabada; puede reimprimirla en Validación de "
                                 "Contraseñas.")
                      .arg(number));
    // The receipt is saved by this point, so the window is cleared whether or not printing worked.
    LimpiarForma();
}

QStringList frmMov_Contrasenas::sendLines(qint64 receiptNumber)
{
    QStringList refusals;
    for (int r = 0; r < lvData->rowCount(); ++r) {
        QString refusal;
        try {
            // A database error on one row closes the connection and its text counts as that row's
            // refusal; the loop goes on with the next row.
            refusal = ErrorText(RunCommand(lineCommand(r, receiptNumber)));
        } catch (const DbError& e) {
            CloseConnection();
            refusal = e.text();
        }
        if (refusal.isEmpty()) continue;
        const QString serie = lvData->text(r, ColSerie);
        // Describes the row as type, serie and number, for example "Factura A 123", leaving out
        // the serie when it is empty: "Factura 123".
        const QString doc = lvData->text(r, ColDocumento) + QLatin1Char(' ') +
                            (serie.isEmpty() ? QString() : serie + QLatin1Char(' ')) + lvData->text(r, ColNumero);
        refusals << doc + QStringLiteral(": ") + refusal;
    }
    return refusals;
}

void frmMov_Contrasenas::refuseIncompleteReceipt(qint64 receiptNumber, const QStringList& refusals)
{
    // A receipt without all its documents is not handed to the supplier: it
    // is annulled, and the window keeps every line so the user can correct
    // them and issue it again.
    QString cancelRefusal;
    try {
        cancelRefusal = ErrorText(RunCommand(cancelCommand(receiptNumber)));
    } catch (const DbError& e) {
        CloseConnection();
        // An error without text still gets "error", so a failed annulment is never reported as
        // done.
        cancelRefusal = e.text().isEmpty() ? QStringLiteral("error") : e.text();
    }
    QString text = QStringLiteral("El servidor no aceptó estos documentos de la contraseña No. %1:\n\n").arg(receiptNumber) +
                   refusals.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
    // The closing sentence the user sees depends on whether the annulment went through.
    if (cancelRefusal.isEmpty())
        text += QStringLiteral("La contraseña no se imprimió y quedó anulada. Corrija los documentos y presione "
                               "Imprimir de nuevo.");
    else
        text += QStringLiteral("La contraseña no se imprimió ni se pudo anular (%1); anúlela en Validación de "
                               "Contraseñas antes de ingresar de nuevo los documentos.")
                    .arg(cancelRefusal);
    ShowError(text);
}

ReceiptData frmMov_Contrasenas::receiptData(qint64 receiptNumber) const
{
    ReceiptData r;
    r.number = QString::number(receiptNumber);
    r.supplier = IdProveedor->text();
    r.user = ls().CurrentUser;
    // When no row of the currency list is chosen, the text shown in the box is printed instead.
    r.currency = IdMoneda->currentIndex() >= 0 ? IdMoneda->currentText() : controlText(IdMoneda);
    r.remarks = Observaciones->toPlainText();
    r.paymentDate = FormatDate(fPago->date());
    // Lines are printed from the list rows in list order, using their stored texts.
    for (int i = 0; i < lvData->rowCount(); ++i)
        r.lines.append({lvData->text(i, ColSerie), lvData->text(i, ColNumero), lvData->text(i, ColFecha),
                        lvData->text(i, ColValor)});
    return r;
}

void frmMov_Contrasenas::ImprimirContrasena(const QString& caption)
{
    ReceiptData r = receiptData(m_number);
    // Each copy is stamped with the server's date and time when it is built.
    r.dateTime = ServerDate();
    printReceipt(r, {caption});
}

void frmMov_Contrasenas::Iniciar()
{
    if (askYesNo(QStringLiteral("Desea limpiar la forma y comenzar de nuevo?"), QStringLiteral("Limpiar?")))
        LimpiarForma();
}

void frmMov_Contrasenas::LimpiarForma()
{
    // Unlocks the header that the first document locked.
    fDatos->setEnabled(true);
    // The supplier's tag is cleared along with its text, since the tag is what the commands send.
    setControlTag(IdProveedor, QString());
    IdProveedor->clear();
    // Clearing the choice here and calling setDefaultCurrency below puts the currency back to its
    // default text and tag.
    IdMoneda->clearChoice();
    fPago->setDate(QDate::currentDate());
    Serie->clear();
    Numero->clear();
    Fecha->setDate(QDate());
    Valor->clear();
    Observaciones->clear();
    setDefaultCurrency();
    lvData->clearRows();
    IdProveedor->setFocus(Qt::OtherFocusReason);
}

} // namespace kelo
