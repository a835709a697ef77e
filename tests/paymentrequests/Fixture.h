/*
 * Seeds the shared company for the payment-request tests and logs in as ana. The single inline
 * function runs one SQL script into a fresh TestCompany, then sets the current login and the
 * company name in the login state. test_advance_requests calls it at the start of every test, and
 * seedPaymentValidation calls it before adding banks and more schedules. Open documents take their
 * dates from date('now', 'localtime', offset), so how far past due each one is stays the same on
 * any run day, while the requests carry fixed 2024 dates.
 */
#pragma once
#include "shell/shared/LoginState.h"
#include "support/TestCompany.h"

namespace kelo::test {

// A small company for payment requests and scheduling: currencies Q (local)
// and US$; suppliers P1 and P2 in Guatemala, P3 abroad; payment forms of
// every handling code; requests 1 entered, 2 sent, 3 authorised, 4 rejected,
// 5 from imports entered, 6 from imports sent, 7 and 8 sent and similar
// (P2, Q); open documents 11..16 due at set distances from today (11 not
// yet due, 12 one to 30 days past due, 13 31..60, 14 61..90, 15 over 90, 16
// in dollars abroad), 17 paid in full, 18 not validated. 12 is scheduled
// in full and 13 in part.
inline void seedPaymentRequests(TestCompany& co)
{
    // ESTADO is P for entered, S for sent, A for authorised and R for rejected, as the tests'
    // actions confirm. Only 5 and 6 carry an IdOc other than '0', and they are the requests from
    // imports. 7 and 8 share supplier P2 and currency Q, so grouping them gives 600 + 350.5 =
    // 950.50. Requests stop at 8, so the next request or group created takes number 9. Only Cc and
    // Cr have a NULL TpConta. Document 12 is scheduled for 500, its whole Saldo; 13 for 200 of its
    // 800; 14 has Saldo 250.5 of 300.
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES ('COMERCIAL KELO, S.A.', 12, '', '#-#-##-##-###');
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES
            ('Q', 'QUETZALES', 'Q', 1, 1), ('US$', 'DOLARES', 'US$', 7.75, 0);
        INSERT INTO Paises (IdPais, Nombre) VALUES ('GT', 'GUATEMALA'), ('US', 'ESTADOS UNIDOS');
        INSERT INTO Proveedores (IdProveedor, Nombre, RazonSocial, IdPais, IdMoneda, CuentaPagos) VALUES
            ('P1', 'DISTRIBUIDORA EL SOL', 'DISTRIBUIDORA EL SOL, S.A.', 'GT', 'Q', '210101001'),
            ('P2', 'SERVICIOS GENERALES', '', 'GT', 'Q', '210101001'),
            ('P3', 'GLOBAL IMPORT', 'GLOBAL IMPORT SUPPLIES INC.', 'US', 'US$', '210101002');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto) VALUES (1, 'FACTURA', '210101001', 'S');
        INSERT INTO SEGUIMIENTOS_TP (IdTipoPagoSG, TipoPagoSG, TipoManejo, TpConta) VALUES
            (1, 'TRANSFERENCIA', 'Tf', 'T'), (2, 'CHEQUE', 'Ch', 'B'), (3, 'CHEQUE DE CAJA', 'Cx', 'M'),
            (4, 'CHEQUE EMPRESA', 'Ck', 'B'), (5, 'TARJETA', 'Cc', NULL), (6, 'CREDITO', 'Cr', NULL);
        INSERT INTO PagosSolicitudes (IdPago, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO, IdOc,
                                      IdUsuario, FechaCrea, IdUsuarioSolicita, IdUsuarioAutoriza) VALUES
            (1, '2024-05-02 00:00:00', 'P1', 'Q', 2, 1500, 'Anticipo uno', 'P', '0', 'ana', '2024-05-02 09:00:00', NULL, NULL),
            (2, '2024-05-03 00:00:00', 'P1', 'Q', 1, 2000, 'Anticipo dos', 'S', '0', 'ana', '2024-05-03 09:00:00', 'ana', NULL),
            (3, '2024-05-04 00:00:00', 'P2', 'Q', 2, 3000, 'Anticipo tres', 'A', '0', 'ana', '2024-05-04 09:00:00', 'ana', 'luis'),
            (4, '2024-05-05 00:00:00', 'P2', 'Q', 2, 400, 'Anticipo cuatro', 'R', '0', 'ana', '2024-05-05 09:00:00', 'ana', NULL),
            (5, '2024-05-06 00:00:00', 'P3', 'US$', 1, 12500, 'Importacion cinco', 'P', 'OC-7', 'ana', '2024-05-06 09:00:00', NULL, NULL),
            (6, '2024-05-06 00:00:00', 'P3', 'US$', 1, 3100, 'Importacion seis', 'S', 'OC-7', 'ana', '2024-05-06 09:00:00', 'ana', NULL),
            (7, '2024-05-07 00:00:00', 'P2', 'Q', 1, 600, 'Agua oficinas', 'S', '0', 'ana', '2024-05-07 09:00:00', 'ana', NULL),
            (8, '2024-05-07 00:00:00', 'P2', 'Q', 1, 350.5, 'Agua bodega', 'S', '0', 'ana', '2024-05-07 09:00:00', 'ana', NULL);
        INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Estado,
                                 Observaciones) VALUES
            (11, 'P1', 1, 'Q', 'A', '11', date('now', 'localtime', '-5 days'), date('now', 'localtime', '+10 days'), 1000, 1000, 'V', 'Once'),
            (12, 'P1', 1, 'Q', 'A', '12', date('now', 'localtime', '-40 days'), date('now', 'localtime', '-10 days'), 500, 500, 'V', 'Doce'),
            (13, 'P2', 1, 'Q', '', '13', date('now', 'localtime', '-70 days'), date('now', 'localtime', '-45 days'), 800, 800, 'V', 'Trece'),
            (14, 'P2', 1, 'Q', '', '14', date('now', 'localtime', '-99 days'), date('now', 'localtime', '-75 days'), 300, 250.5, 'V', 'Catorce'),
            (15, 'P2', 1, 'Q', '', '15', date('now', 'localtime', '-200 days'), date('now', 'localtime', '-120 days'), 90, 90, 'V', 'Quince'),
            (16, 'P3', 1, 'US$', 'X', '16', date('now', 'localtime', '-20 days'), date('now', 'localtime', '-1 days'), 4500, 4500, 'V', 'Dieciseis'),
            (17, 'P1', 1, 'Q', 'A', '17', date('now', 'localtime', '-20 days'), date('now', 'localtime', '-1 days'), 700, 0, 'V', 'Pagado'),
            (18, 'P1', 1, 'Q', 'A', '18', date('now', 'localtime', '-20 days'), date('now', 'localtime', '-1 days'), 900, 0, 'P', 'Sin validar');
        INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad, IdUsuarioAutoriza, FechaAutoriza) VALUES
            (12, 500, 'ana', '2024-05-01 10:00:00'), (13, 200, 'ana', '2024-05-01 10:00:00');
    )"));
    // The requests name ana as their author, and the save calls send the logged-in user as
    // IdUsuario; a test needing another user overwrites ls().CurrentUser after this.
    co.loginAs(QStringLiteral("ana"));
    // The same name is stored in SYSDATA.NOMCORP, so the NomCorp check in printAuthorised holds
    // whichever of the two the report reads.
    ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
}

} // namespace kelo::test
