#pragma once
#include "Fixture.h"

namespace kelo::test {

// The payment-requests company with what paying needs: bank accounts 1
// (BANCO UNO 111, Q), 2 (BANCO DOS 222, Q) and 3 (BANCO UNO 333, US$), an
// inactive Q account 4; destination accounts 1 and 2 of supplier P1 and 3 of
// P3; supplier P4 without names and its document 19 (scheduled); documents
// 11 (P1, 400), 14 (P2, 250.50) and 15 (P2, 90) scheduled besides 12 (P1,
// 500) and 13 (P2, 200); 16 (P3, US$) scheduled.
inline void seedPaymentValidation(TestCompany& co)
{
    seedPaymentRequests(co);
    co.sql(QStringLiteral(R"(
        INSERT INTO Bancos (IdBanco, Banco) VALUES (1, 'BANCO UNO'), (2, 'BANCO DOS');
        INSERT INTO BancosCuentas (IdBancoCuenta, IdBanco, Cuenta, IdMoneda, IdCuenta, Activa) VALUES
            (1, 1, '111', 'Q', '110102001', 1), (2, 2, '222', 'Q', '110102002', 1),
            (3, 1, '333', 'US$', '110102003', 1), (4, 2, '444', 'Q', '110102004', 0);
        INSERT INTO ProveedoresCuentasBancarias (IdTabla, IdProveedor, Banco, Cuenta, Nombre, Detalle) VALUES
            (1, 'P1', 'BANCO INDUSTRIAL', '001-22', 'DISTRIBUIDORA EL SOL', ''),
            (2, 'P1', 'BANRURAL', '3-999', NULL, ''),
            (3, 'P3', 'CITIBANK', '77-1', 'GLOBAL IMPORT', 'ABA 021000089');
        INSERT INTO Proveedores (IdProveedor, Nombre, RazonSocial, IdPais, IdMoneda, CuentaPagos) VALUES
            ('P4', '', NULL, 'GT', 'Q', '210101001');
        INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Estado)
            VALUES (19, 'P4', 1, 'Q', '', '19', date('now', 'localtime', '-5 days'), date('now', 'localtime', '+5 days'),
                    60, 60, 'V');
        INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad, IdUsuarioAutoriza, FechaAutoriza) VALUES
            (11, 400, 'luis', '2024-05-02 10:00:00'), (14, 250.5, 'luis', '2024-05-02 10:00:00'),
            (15, 90, 'luis', '2024-05-02 10:00:00'), (16, 4500, 'luis', '2024-05-02 10:00:00'),
            (19, 60, 'luis', '2024-05-02 10:00:00');
    )"));
}

} // namespace kelo::test
