#pragma once
#include "liquidations/frmMov_CajaChicaCon.h"
#include "liquidations/frmMov_Liquidaciones20.h"
#include "liquidations/frmMov_LiquidacionesFiltros.h"
#include "liquidations/frmMov_LiquidacionesCon.h"
#include "liquidations/frmMov_LiquidacionesDoc.h"
#include "payables/frmMov_MovimientoData.h"
#include "platform/widgets/AmountInput.h"
#include "platform/widgets/ComboList.h"
#include "platform/widgets/DatePicker.h"
#include "shell/shared/ControlText.h"
#include <QPlainTextEdit>
#include "platform/widgets/FlexGrid.h"
#include "shell/shared/LoginState.h"
#include "support/Screen.h"
#include "support/TestCompany.h"
#include <QCoreApplication>
#include <QPointer>
#include <QTest>

namespace kelo::test {

// A small company with issued advances to liquidate:
//  - advance 5: DISTRIBUIDORA EL SOL (P0001), Q 1,000.00, paid by transfer
//    4455 of account 1 (BANCO UNO); nothing set against it;
//  - advance 6: P0001 in dollars, US$ 200.00, transfer 4456 of account 2 at
//    7.75; nothing set against it;
//  - advance 7: FERRETERIA CENTRAL (P0002), Q 300.00, wholly set against
//    document 23 and not posted (bold in the lists);
//  - advance 8: P0002, Q 500.00, its payment annulled (not issued).
// Pending documents: 20 (P0001, Q, balance 400), 21 (P0001, US$, balance
// 50), 22 (P0002, Q, balance 120), 23 (P0002, Q 300, taken by advance 7),
// 24 (P0001, Q, not validated), 25 (P0001, Q, balance 0).
// User ana holds the right AE01; user leo does not.
inline void liquidationFixture(TestCompany& co)
{
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES ('COMERCIAL KELO, S.A.', 12, '', '#-#-##-##-###');
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES
            ('Q', 'QUETZALES', 'Q', 1, 1), ('US$', 'DOLARES', 'US$', 7.75, 0);
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, RequiereSucursal, RequiereCentroCosto,
                                  RequiereSeccion, UsoDocumentos) VALUES
            ('110102001', 'BANCO UNO', 5, 1, 0, 0, 0, 0), ('110201001', 'ANTICIPOS A PROVEEDORES', 5, 1, 0, 0, 0, 1),
            ('210101001', 'PROVEEDORES LOCALES', 5, 1, 0, 0, 0, 1), ('610101001', 'PAPELERIA Y UTILES', 5, 1, 0, 0, 0, 1);
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos, CuentaAnticipos, Activo) VALUES
            ('P0001', 'DISTRIBUIDORA EL SOL', 'Q', '210101001', '110201001', 'S'),
            ('P0002', 'FERRETERIA CENTRAL', 'Q', '210101001', '', 'S');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, Impuesto, NotaCredito) VALUES
            (1, 'FACTURA', 'S', 0), (2, 'RECIBO', 'N', 0);
        INSERT INTO SEGUIMIENTOS_TP (IdTipoPagoSG, TipoPagoSG, TipoManejo, TpConta) VALUES (1, 'TRANSFERENCIA', 'Tf', 'T');
        INSERT INTO PagosSolicitudes (IdPago, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO,
                                      IdUsuario, FechaCrea, IdUsuarioSolicita, IdUsuarioAutoriza) VALUES
            (5, '2021-03-01', 'P0001', 'Q', 1, 1000, 'Compra de papeleria', 'A', 'ana', '2021-03-01', 'ana', 'luis'),
            (6, '2021-03-02', 'P0001', 'US$', 1, 200, 'Repuestos', 'A', 'ana', '2021-03-02', 'ana', 'luis'),
            (7, '2021-03-03', 'P0002', 'Q', 1, 300, 'Herramientas', 'A', 'ana', '2021-03-03', 'ana', 'luis'),
            (8, '2021-03-04', 'P0002', 'Q', 1, 500, 'Anulado', 'A', 'ana', '2021-03-04', 'ana', 'luis');
        INSERT INTO Bancos (IdBanco, Banco) VALUES (1, 'BANCO UNO');
        INSERT INTO BancosCuentas (IdBancoCuenta, IdBanco, Cuenta, IdMoneda, IdCuenta) VALUES
            (1, 1, '111', 'Q', '110102001'), (2, 1, '222', 'US$', '110102001');
        INSERT INTO BancosTransacciones (IdTipoTransaccion, Descripcion, Parametro) VALUES
            (2, 'TRANSFERENCIA ELECTRONICA', 'TransferenciaE');
        INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Firma, Fecha,
                                       IdProveedor, IdMoneda, Valor, Tasa, Estado, IdOrigen, IdTipo, IdTablaOrigen,
                                       IdUsuarioAplica, FechaAplica) VALUES
            (31, 1, 2, '4455', 1, 'EVA', '2021-03-05', 'P0001', 'Q', 1000, 1, 'E', 'S', 'A', 5, 'eva', '2021-03-05'),
            (32, 2, 2, '4456', 1, 'EVA', '2021-03-06', 'P0001', 'US$', 200, 7.75, 'E', 'S', 'A', 6, 'eva', '2021-03-06'),
            (33, 1, 2, '4457', 2, 'EVA', '2021-03-07', 'P0002', 'Q', 300, 1, 'E', 'S', 'A', 7, 'eva', '2021-03-07'),
            (34, 1, 2, '4458', 3, 'EVA', '2021-03-08', 'P0002', 'Q', 500, 1, 'A', 'S', 'A', 8, 'eva', '2021-03-08');
        INSERT INTO BancosMovimientosDet (IdMovBanco, IdPago, Valor) VALUES (31, 5, 1000), (32, 6, 200), (33, 7, 300),
            (34, 8, 500);
        INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo,
                                 Tasa, Observaciones, IdOrigen, NumeroOrigen, Estado) VALUES
            (20, 'P0001', 1, 'Q', 'A', '100', '2021-03-10', '2021-04-10', 400, 400, 1, 'Papel', '', 0, 'V'),
            (21, 'P0001', 1, 'US$', 'B', '200', '2021-03-11', '2021-04-11', 50, 50, 7.75, 'Toner', '', 0, 'V'),
            (22, 'P0002', 2, 'Q', '', '300', '2021-03-12', '2021-04-12', 120, 120, 1, 'Clavos', '', 0, 'V'),
            (23, 'P0002', 1, 'Q', 'C', '400', '2021-03-13', '2021-04-13', 300, 300, 1, 'Taladro', '', 0, 'V'),
            (24, 'P0001', 1, 'Q', 'A', '101', '2021-03-14', '2021-04-14', 80, 0, 1, 'Sin validar', '', 0, 'P'),
            (25, 'P0001', 1, 'Q', 'A', '102', '2021-03-15', '2021-04-15', 90, 0, 1, 'Pagada', '', 0, 'V');
        INSERT INTO PagosCxL (IdPago, IdCxP, Monto, MontoL, Tasa, Factor) VALUES (7, 23, 300, 300, 1, 1);
    )"));
    co.addUser(QStringLiteral("ana"), QStringLiteral("ANA LOPEZ"), QStringLiteral("x"), {QStringLiteral("AE01")});
    co.addUser(QStringLiteral("leo"), QStringLiteral("LEO RUIZ"), QStringLiteral("x"));
    co.loginAs(QStringLiteral("ana"));
    ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
    ls().ContaFormatoCuentas = QStringLiteral("#-#-##-##-###");
}

// Fund 1 "CAJA GERENCIA" of ana, in quetzales, with no documents yet.
inline void pettyCashFixture(TestCompany& co)
{
    co.sql(QStringLiteral(R"(
        INSERT INTO CajasChicas (IdCajaChica, Descripcion, IdMoneda, Monto, Activo) VALUES (1, 'CAJA GERENCIA', 'Q', 1000, 1);
        INSERT INTO CajasChicasUsuarios (IdCajaChica, IdUsuario) VALUES (1, 'ana');
    )"));
}

// Enter on the row of an advance in a list of advances: its documents window.
inline QPointer<frmMov_LiquidacionesDoc> openDocumentsOfRow(FlexGrid* advances, const QString& idPago)
{
    const int row = rowOf(advances, idPago);
    if (row < 1) return nullptr;
    advances->setFocus();
    advances->setRow(row);
    QTest::keyClick(advances, Qt::Key_Return);
    QCoreApplication::processEvents();
    QPointer<frmMov_LiquidacionesDoc> docs = shownWindow<frmMov_LiquidacionesDoc>();
    if (!docs || !showActive(docs)) return nullptr;
    return docs;
}

// The documents of an advance as the user reaches them: Enter on its row of
// the advances list (which stays open, disabled, behind it).
inline QPointer<frmMov_LiquidacionesDoc> openAdvanceDocuments(const QString& idPago)
{
    QPointer<frmMov_LiquidacionesCon> list = openWindow<frmMov_LiquidacionesCon>(QStringLiteral("frmMov_LiquidacionesCon"));
    return list ? openDocumentsOfRow(list->vsData, idPago) : nullptr;
}

// The documents of an advance as the second list reaches them: the supplier
// chosen in its filter, then Enter on the advance's row (the list stays
// open, disabled, behind it).
inline QPointer<frmMov_LiquidacionesDoc> openAdvanceDocumentsOfSupplier(const QString& idPago, const QString& supplier)
{
    QPointer<frmMov_Liquidaciones20> list = openWindow<frmMov_Liquidaciones20>(QStringLiteral("frmMov_Liquidaciones20"));
    if (!list) return nullptr;
    list->tool(QStringLiteral("F"))->trigger();
    QPointer<frmMov_LiquidacionesFiltros> filters = shownWindow<frmMov_LiquidacionesFiltros>();
    if (!filters) return nullptr;
    chooseId(filters->IdProveedor, supplier);
    QTest::mouseClick(filters->cFiltrar, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (filters && filters->isVisible()) return nullptr;
    return openDocumentsOfRow(list->vsData, idPago);
}

// A fund's documents as the fund picker opens them.
inline QPointer<frmMov_CajaChicaCon> openFundDocuments(const QString& idCajaChica, const QString& name)
{
    auto* w = new frmMov_CajaChicaCon;
    w->setWindowTitle(QStringLiteral("Ingreso de Documentos - ") + name);
    w->setTag(idCajaChica);
    if (!showActive(w)) return nullptr;
    return w;
}

// Fills a new document of DISTRIBUIDORA EL SOL (P0001) as the user does (the
// supplier as the look-up writes it): FACTURA B-4410 of Q 1,250.50.
inline void fillNewDocument(frmMov_MovimientoData* w)
{
    w->IdProveedor->setText(QStringLiteral("DISTRIBUIDORA EL SOL"));
    setControlTag(w->IdProveedor, QStringLiteral("P0001"));
    chooseText(w->IdDocGasto, QStringLiteral("FACTURA"));
    typeInto(w->Serie, QStringLiteral("B"));
    typeInto(w->Numero, QStringLiteral("4410"));
    typeInto(w->Fecha, QStringLiteral("05032021"));
    typeInto(w->Vence, QStringLiteral("04042021"));
    chooseText(w->IdMoneda, QStringLiteral("QUETZALES"));
    typeInto(w->Valor, QStringLiteral("1,250.50"));
    w->Observaciones->setPlainText(QStringLiteral("Compra de papelería"));
}

} // namespace kelo::test
