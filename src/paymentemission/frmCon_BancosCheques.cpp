#include "frmCon_BancosCheques.h"
#include "ChequePrint.h"
#include "arMovBanco.h"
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
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>

namespace kelo {

namespace {

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    l->setFont(f);
    return l;
}

void centre(QWidget* w)
{
    if (QScreen* s = w->screen()) w->move(s->availableGeometry().center() - w->rect().center());
}

} // namespace

frmCon_BancosCheques::frmCon_BancosCheques(QWidget* parent) : KeloWindow(parent)
{
    setObjectName(QStringLiteral("frmCon_BancosCheques"));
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
    cImprimirCheque = new QPushButton(QStringLiteral("Imprimir Cheque"), this);
    cImprimirCheque->setObjectName(QStringLiteral("cImprimirCheque"));
    cGenerar = new QPushButton(QStringLiteral("Generar"), this);
    cGenerar->setObjectName(QStringLiteral("cGenerar"));
    btRegresar = new QPushButton(QStringLiteral("Salir"), this);
    btRegresar->setObjectName(QStringLiteral("btRegresar"));
    for (QPushButton* b : {btBuscar, cImprimir, cImprimirCheque, cGenerar, btRegresar}) buttons->addWidget(b);
    buttons->addStretch();
    main->addLayout(buttons);

    vsData = new FlexGrid(this);
    vsData->setObjectName(QStringLiteral("vsData"));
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
    connect(cImprimir, &QPushButton::clicked, this, &frmCon_BancosCheques::Imprimir);
    connect(cImprimirCheque, &QPushButton::clicked, this, &frmCon_BancosCheques::ImprimirCheque);
    connect(cGenerar, &QPushButton::clicked, this, &frmCon_BancosCheques::Generar);
    connect(btRegresar, &QPushButton::clicked, this, &QWidget::close);

    adjustSize();
    setFixedSize(size());
    centre(this);
}

void frmCon_BancosCheques::onLoad()
{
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
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Buscar();
            return true;
        }
        if (k->key() == Qt::Key_Backspace) return false;
        // Only digits go in; every other typed key is dropped.
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint()) {
            int ascii = t.at(0).unicode();
            FilterDigitKey(ascii);
            if (ascii == 0) return true;
        }
    }
    return KeloWindow::eventFilter(watched, e);
}

ExecText frmCon_BancosCheques::searchCommand() const
{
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
    if (Numero->text().trimmed().isEmpty() && Nombre->text().trimmed().isEmpty()) {
        showMessage(QStringLiteral("Debe escribir un termino de busqueda"), QStringLiteral("Error"),
                    UserDialogs::Icon::Information);
        return;
    }
    GetDocumentos();
}

void frmCon_BancosCheques::GetDocumentos()
{
    vsData->setRows(1);
    RowSet rs;
    if (!Guarded([&] { rs = RunCommand(searchCommand()); })) return;
    // Without a kind chosen, the list keeps to the kinds this user may see.
    QSet<QString> visible;
    const bool anyKind = ValNoCommas(IdTipoTransaccion->tag()) == 0;
    for (int i = 0; i < IdTipoTransaccion->rowCount(); ++i) visible.insert(IdTipoTransaccion->columnText(i, 0));
    vsData->setRedraw(false);
    for (int r = 0; r < rs.size(); ++r) {
        const QString kind = rs.at(r, QStringLiteral("Transaccion")).toString();
        if (anyKind && !visible.contains(kind)) continue;
        const int row = vsData->rows();
        vsData->setRows(row + 1);
        vsData->setTextMatrix(row, 1, rs.at(r, QStringLiteral("IdTabla")).toString());
        vsData->setTextMatrix(row, 2, rs.at(r, QStringLiteral("Banco")).toString());
        vsData->setTextMatrix(row, 3, rs.at(r, QStringLiteral("Cuenta")).toString());
        vsData->setTextMatrix(row, 4, rs.at(r, QStringLiteral("Moneda")).toString());
        vsData->setTextMatrix(row, 5, kind);
        vsData->setTextMatrix(row, 6, rs.at(r, QStringLiteral("Numero")).toString());
        const QDateTime d = rs.at(r, QStringLiteral("Fecha")).toDateTime();
        vsData->setTextMatrix(row, 7, d.isValid() ? FormatDate(d.date()) : QString());
        vsData->setTextMatrix(row, 8, rs.at(r, QStringLiteral("NombreChequeCuenta")).toString());
        vsData->setTextMatrix(row, 9, FormatAmount(rs.at(r, QStringLiteral("Valor")).toDouble()));
        vsData->setTextMatrix(row, 10, rs.at(r, QStringLiteral("Estado")).toString());
        vsData->setTextMatrix(row, 11, rs.at(r, QStringLiteral("Observaciones")).toString());
    }
    vsData->setRedraw(true);
    vsData->autoSize(1, vsData->cols() - 1);
}

bool frmCon_BancosCheques::rowSelected() const { return vsData->row() > 0 && vsData->rows() >= 2; }

void frmCon_BancosCheques::Imprimir()
{
    if (!rowSelected()) return;
    PrintBankVoucher(qint64(ValNoCommas(vsData->textMatrix(vsData->row(), 1))));
}

void frmCon_BancosCheques::ImprimirCheque()
{
    if (!rowSelected()) return;
    ChequePrint::print(qint64(ValNoCommas(vsData->textMatrix(vsData->row(), 1))), ChequePrint::chequePrinter());
}

void frmCon_BancosCheques::Generar() { copyGridToNewWorkbook(*vsData, 2, vsData->cols() - 1); }

} // namespace kelo
