/*
 * A fixed-size search window for issued bank documents. The user picks an account and a document
 * kind, types a name or a number, and gets the matches in a grid; from there a voucher can be
 * printed or the list copied to a new workbook. onLoad fills both combos from the server, with the
 * kinds limited to the current user. Buscar checks that a search term was typed and calls
 * GetDocumentos, which builds its query through searchCommand and binds the rows into the grid.
 * When no kind is chosen, it drops rows whose kind is not in the user's list. Imprimir and Generar
 * then work from the grid's selected row and its columns.
 */
#include "frmCon_BancosCheques.h"
#include "shell/shared/WindowNames.h"
#include "arMovBanco.h"
#include "calls/ServerCalls.h"
#include "platform/excel/Workbook.h"
#include "platform/ui/UserDialogs.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/DataAccess.h"
#include "shell/shared/LoginState.h"
#include "shell/shared/TextHelpers.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Makes a bold Tahoma 9.75-point label for the form's left column.
QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

frmCon_BancosCheques::frmCon_BancosCheques(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(WindowNames::frmCon_BancosCheques);
    setWindowTitle(QStringLiteral("Consulta de Documentos"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* main = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    IdBancoCuenta = new ComboList(this);
    IdBancoCuenta->setObjectName(QStringLiteral("IdBancoCuenta"));
    IdTipoTransaccion = new ComboList(this);
    IdTipoTransaccion->setObjectName(QStringLiteral("IdTipoTransaccion"));
    Nombre = new QLineEdit(this);
    Nombre->setObjectName(QStringLiteral("Nombre"));
    Nombre->setMaxLength(150);
    Numero = new QLineEdit(this);
    Numero->setObjectName(QStringLiteral("Numero"));
    Numero->setMaxLength(20);
    // This filter lets Enter start a search and keeps the field to digits.
    Numero->installEventFilter(this);
    form->addWidget(caption(QStringLiteral("Cuenta:"), this), 0, 0);
    form->addWidget(IdBancoCuenta, 0, 1);
    form->addWidget(caption(QStringLiteral("Documento:"), this), 1, 0);
    form->addWidget(IdTipoTransaccion, 1, 1);
    form->addWidget(caption(QStringLiteral("A Nombre de:"), this), 2, 0);
    form->addWidget(Nombre, 2, 1);
    form->addWidget(caption(QStringLiteral("Numero:"), this), 3, 0);
    form->addWidget(Numero, 3, 1);
    form->setColumnStretch(1, 1);
    main->addLayout(form);

    auto* buttons = new QHBoxLayout;
    btBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    btBuscar->setObjectName(QStringLiteral("btBuscar"));
    cImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    cImprimir->setObjectName(QStringLiteral("cImprimir"));
    cGenerar = new QPushButton(QStringLiteral("Generar"), this);
    cGenerar->setObjectName(QStringLiteral("cGenerar"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));
    for (QPushButton* b : {btBuscar, cImprimir, cGenerar, btRegresar}) buttons->addWidget(b);
    buttons->addStretch();
    main->addLayout(buttons);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
    // Column 1 holds IdTabla, the movement id that Imprimir reads; it is hidden below. Column 0
    // has no heading and a width of 135.
    vsData->setKeyCol(1);   // IdTabla
    vsData->setCols(12);
    vsData->setSelectionMode(FlexGrid::SelectionMode::ByRow);
    const QStringList headers{QString(),
                              QStringLiteral("IdTabla"),
                              QStringLiteral("Banco"),
                              QStringLiteral("Cuenta"),
                              QStringLiteral("Moneda"),
                              QStringLiteral("Transaccion"),
                              QStringLiteral("Numero"),
                              QStringLiteral("Fecha"),
                              QStringLiteral("A Nombre de:"),
                              QStringLiteral("Valor"),
                              QStringLiteral("Estado"),
                              QStringLiteral("Observaciones")};
    for (int c = 0; c < headers.size(); ++c) vsData->setTextMatrix(0, c, headers[c]);
    vsData->setColWidth(0, 135);
    vsData->setColHidden(1, true);
    vsData->setColAlignment(7, FlexGrid::Align::Center);
    vsData->setColAlignment(9, FlexGrid::Align::Right);
    vsData->setMinimumSize(960, 360);
    main->addWidget(vsData, 1);

    connect(btBuscar, &QPushButton::clicked, this, &frmCon_BancosCheques::Buscar);
    connect(cImprimir, &QPushButton::clicked, this, GuardedSlot(this, &frmCon_BancosCheques::Imprimir));
    connect(cGenerar, &QPushButton::clicked, this, &frmCon_BancosCheques::Generar);
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);

    adjustSize();
    // Fixes the window at the size the layout asked for, which includes the grid's 960 by 360
    // minimum.
    setFixedSize(size());
}

void frmCon_BancosCheques::onLoad()
{
    // vsData is reset to its heading row whether or not the two lists loaded.
    Guarded([&] {
        FillCombo(IdBancoCuenta, QStringLiteral("BancoCuenta"), QStringLiteral("IdBancoCuenta"),
                  ExecText::call(calls::GetBancosCatalogo::ActiveAccounts));
        FillCombo(IdTipoTransaccion, QStringLiteral("Descripcion"), QStringLiteral("IdTipoTransaccion"),
                  ExecText::call(calls::GetBancosTransacciones::LookupKinds)
                      .text(QStringLiteral("IdUsuario"), ls().CurrentUser));
    });
    vsData->setRows(1);
}

bool frmCon_BancosCheques::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Numero && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter in Numero starts a search at once and is consumed, so it never reaches the field.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Buscar();
            return true;
        }
        // Backspace passes through to the field so that typed digits can still be erased.
        if (k->key() == Qt::Key_Backspace) return false;
        // Only digits go in; every other typed key is dropped.
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint()) {
            int ascii = t.at(0).unicode();
            FilterDigitKey(ascii);
            // A zero code after FilterDigitKey means the key is swallowed. Keys with no printable
            // text, such as the arrow keys, reach the base filter untouched.
            if (ascii == 0) return true;
        }
    }
    return KeloWindow::eventFilter(watched, e);
}

ExecText frmCon_BancosCheques::searchCommand() const
{
    // A tag of 0 means no account is chosen. With an account, the account query is used and both
    // IdBancoCuenta and IdTipoTransaccion are sent; without one, the general query gets only the
    // number, the name and the kind.
    const double account = ValNoCommas(IdBancoCuenta->tag());
    const double type = ValNoCommas(IdTipoTransaccion->tag());
    ExecText c = ExecText::call(account != 0 ? calls::GetBancosMovimientos::SearchIssuedInAccount
                                             : calls::GetBancosMovimientos::SearchIssued);
    if (account != 0) {
        c.digits(QStringLiteral("Numero"), Numero->text())
            .text(QStringLiteral("Nombre"), Nombre->text())
            .num(QStringLiteral("IdBancoCuenta"), account)
            .num(QStringLiteral("IdTipoTransaccion"), type)
            .lead(QStringLiteral(","));
    } else {
        c.digits(QStringLiteral("Numero"), Numero->text())
            .text(QStringLiteral("Nombre"), Nombre->text())
            .num(QStringLiteral("IdTipoTransaccion"), type);
    }
    return c;
}

void frmCon_BancosCheques::Buscar()
{
    // At least one of the number and the name must hold non-blank text: a number of "  " with an
    // empty name only shows the message.
    if (Numero->text().trimmed().isEmpty() && Nombre->text().trimmed().isEmpty()) {
        showMessage(QStringLiteral("Debe escribir un termino de busqueda"), QStringLiteral("Error"),
                    UserDialogs::Icon::Information);
        return;
    }
    GetDocumentos();
}

void frmCon_BancosCheques::GetDocumentos()
{
    // The grid is cleared to its heading row first, so a failed read leaves an empty list rather
    // than the previous results.
    vsData->setRows(1);
    RowSet rs;
    if (!Guarded([&] { rs = RunCommand(searchCommand()); })) return;
    // Without a kind chosen, the list keeps to the kinds this user may see.
    QSet<QString> visible;
    // Kind 0 means none is chosen. In that case the combo's column-0 texts, loaded for this user,
    // form the set that each row's Transaccion text must match exactly.
    const bool anyKind = ValNoCommas(IdTipoTransaccion->tag()) == 0;
    for (int i = 0; i < IdTipoTransaccion->rowCount(); ++i) visible.insert(IdTipoTransaccion->columnText(i, 0));
    vsData->bindRowSet(rs,
                       {{1, QStringLiteral("IdTabla")},
                        {2, QStringLiteral("Banco")},
                        {3, QStringLiteral("Cuenta")},
                        {4, QStringLiteral("Moneda")},
                        {5, QStringLiteral("Transaccion")},
                        {6, QStringLiteral("Numero")},
                        {7, QStringLiteral("Fecha"),
                         [](const Value& v) {
                             // An invalid or missing date shows as a blank cell.
                             const QDateTime d = v.toDateTime();
                             return d.isValid() ? FormatDate(d.date()) : QString();
                         }},
                        {8, QStringLiteral("NombreChequeCuenta")},
                        FlexGrid::Field::amount(9, QStringLiteral("Valor")),
                        {10, QStringLiteral("Estado")},
                        {11, QStringLiteral("Observaciones")}},
                       [&](int record) {
                           // With a kind chosen every row is kept; the set check only applies when
                           // anyKind is true.
                           return !anyKind || visible.contains(rs.at(record, QStringLiteral("Transaccion")).toString());
                       });
    // Sizes columns 1 through the last to fit their contents.
    vsData->autoSize(1, vsData->cols() - 1);
}

// Row 0 is the heading, so a row counts as selected only when it is past 0 and at least one data
// row exists.
bool frmCon_BancosCheques::rowSelected() const { return vsData->row() > 0 && vsData->rows() >= 2; }

void frmCon_BancosCheques::Imprimir()
{
    if (!rowSelected()) return;
    // Reads the hidden IdTabla of the selected row and opens its voucher; the returned preview
    // pointer is not kept.
    PrintBankVoucher(qint64(ValNoCommas(vsData->textMatrix(vsData->row(), 1))));
}

// Copies columns 2 through the last, leaving out the blank column 0 and the hidden IdTabla column.
void frmCon_BancosCheques::Generar() { copyGridToNewWorkbook(*vsData, 2, vsData->cols() - 1); }

} // namespace kelo
