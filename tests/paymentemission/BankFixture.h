/*
 * Seeds a test company's tables with the banks, bank accounts, transaction kinds, journal entries
 * and bank movements that the payment tests read, then signs in and fills the login state. The
 * customs and emission fixtures call it first and add their own rows on top, so its rows and its
 * login come before theirs.
 */
#pragma once
#include "shell/shared/LoginState.h"
#include "support/TestCompany.h"

namespace kelo::test {

// A small company with bank accounts 1 (Q, bank BANCO UNO) and 2 (US$),
// transaction kinds 1 cheque, 2 electronic transfer, 5 debit note (user ana
// sees 1 and 2), and movement 7: cheque 1234 of account 1, dated 5 October
// 2020, 1,500.25 to "JUAN PEREZ" marked non-negotiable, with a three-line
// entry; movement 8: transfer 998877 of account 2.
inline void bankFixture(TestCompany& co)
{
    // The journal entries balance, and the movements point to them through IdDiario. Entry 1
    // debits 1,500.25 and 10 of commission and credits 1,510.25 to the bank. Entry 2 books the US$
    // 100 transfer at the dollar rate of 7.75, so 100 × 7.75 = 775 on each side.
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES ('COMERCIAL KELO, S.A.', 12, 'GT', '#-#-##-##-###');
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES
            ('Q', 'QUETZALES', 'Q', 1, 1), ('US$', 'DOLARES', 'US$', 7.75, 0);
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES
            ('110102001', 'BANCO UNO', 5, 1), ('110102002', 'BANCO UNO DOLARES', 5, 1),
            ('210101001', 'PROVEEDORES LOCALES', 5, 1), ('610101004', 'COMISIONES BANCARIAS', 5, 1);
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos) VALUES
            ('P0001', 'DISTRIBUIDORA EL SOL', 'Q', '210101001');
        INSERT INTO Bancos (IdBanco, Banco) VALUES (1, 'BANCO UNO');
        INSERT INTO BancosCuentas (IdBancoCuenta, IdBanco, Cuenta, IdMoneda, IdCuenta) VALUES
            (1, 1, '111', 'Q', '110102001'), (2, 1, '222', 'US$', '110102002');
        INSERT INTO BancosTransacciones (IdTipoTransaccion, Descripcion, Parametro) VALUES
            (1, 'CHEQUE', 'Cheque'), (2, 'TRANSFERENCIA ELECTRONICA', 'TransferenciaE'), (5, 'NOTA DE DEBITO', 'NotaDebito');
        INSERT INTO BancosTransaccionesUsuarios (IdTipoTransaccion, IdUsuario) VALUES (1, 'ana'), (2, 'ana');
        INSERT INTO ContaDiario (IdDiario, IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea) VALUES
            (1, 'PG', 1, '2020-10-05 00:00:00', 'CHEQUE 1234', 'BAN', 7, 'ana', '2020-10-05 09:00:00'),
            (2, 'PG', 2, '2020-10-06 00:00:00', 'TRANSFERENCIA 998877', 'BAN', 8, 'ana', '2020-10-06 09:00:00');
        INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber) VALUES
            (1, 1, '210101001', 1500.25, 0), (1, 2, '610101004', 10, 0), (1, 3, '110102001', 0, 1510.25),
            (2, 1, '210101001', 775, 0), (2, 2, '110102002', 0, 775);
        INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Firma, Fecha,
                                       IdProveedor, NombreChequeCuenta, NoNegociable, IdMoneda, Valor, Comision,
                                       Observaciones, IdDiario, IdUsuarioAplica, FechaAplica) VALUES
            (7, 1, 1, '1234', 3, 'ANA', '2020-10-05 00:00:00', 'P0001', 'JUAN PEREZ', 'S', 'Q', 1500.25, 10,
             'Pago de la factura A-100', 1, 'ana', '2020-10-05 09:00:00'),
            (8, 2, 2, '998877', 1, 'ANA', '2020-10-06 00:00:00', 'P0001', 'CTA 55-1 BANCO DOS', 'N', 'US$', 100, 0,
             'Pago en dolares', 2, 'ana', '2020-10-06 09:00:00');
    )"));
    // Signs in as ana, the user these rows name as creator and applier and the one granted
    // transaction kinds 1 and 2.
    co.loginAs(QStringLiteral("ana"));
    // Sets the login state's company name and account format to the same values as the SYSDATA
    // row, so the state and the table agree.
    ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
    ls().ContaFormatoCuentas = QStringLiteral("#-#-##-##-###");
}

} // namespace kelo::test
