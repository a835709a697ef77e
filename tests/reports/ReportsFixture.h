#pragma once
#include "shell/shared/LoginState.h"
#include "support/TestCompany.h"

namespace kelo::test {

// A half year of a small company, for the reports (amounts in quetzales
// unless said):
//   P0001 ALFA, S.A. (local, Q): invoices A-1 1,120 of 10-Jan due 09-Feb and
//     A-9 300 of 01-Feb, both paid by cheque 1234 of 05-Feb (500 and 300);
//     A-2 560 of 20-May due 19-Jun; A-3 336 of 25-Jun due 25-Jul; A-0 annulled.
//   P0002 BETA Y CIA (local, Q, no NIT): receipt R-9 1,000 of 15-Mar due
//     14-Apr, paid by transfer 998877 on 05-Jul; invoice B-5 2,240 of 20-Apr
//     due 20-May, lowered by the credit note NC-1 of 224 applied 25-May.
//   P0003 GAMMA INC (foreign, US$ at 7.80): INV-7 1,500 of 01-Jun due
//     31-Jul, 100 paid by transfer 777 on 15-Jun.
// The documents carry their accounting lines with the purchase-book split.
inline void reportsFixture(TestCompany& co)
{
    co.sql(QStringLiteral(R"(
        INSERT INTO SYSDATA (NOMCORP, IVA, IdAgencia, ContaFormatoCuentas) VALUES ('COMERCIAL KELO, S.A.', 12, 'GT', '#-#-##-##-###');
        INSERT INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES
            ('Q', 'QUETZALES', 'Q', 1, 1), ('US$', 'DOLARES', 'US$', 7.8, 0);
        INSERT INTO Paises (IdPais, Nombre) VALUES ('GT', 'GUATEMALA'), ('US', 'ESTADOS UNIDOS');
        INSERT INTO Proveedores (IdProveedor, Nombre, IdPais, Nit, IdMoneda, CuentaPagos) VALUES
            ('P0001', 'ALFA, S.A.', 'GT', '1234-5', 'Q', '210101001'),
            ('P0002', 'BETA Y CIA', 'GT', NULL, 'Q', '210101001'),
            ('P0003', 'GAMMA INC', 'US', '', 'US$', '210101002');
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, Impuesto, NotaCredito, TD) VALUES
            (1, 'FACTURA', 'S', 0, NULL), (3, 'RECIBO', 'N', 0, NULL), (5, 'FACTURA DEL EXTERIOR', 'N', 0, 'FA'),
            (6, 'NOTA DE CREDITO', 'S', 1, NULL);
        INSERT INTO Gastos (IdGasto, Descripcion, TipoLC) VALUES (1, 'MERCADERIA', 'B'), (2, 'SERVICIOS', 'S'),
            (3, 'IMPORTACIONES', 'I');
        INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa,
                                 Observaciones, Estado) VALUES
            (101, 'P0001', 1, 'Q', 'A', '1', '2024-01-10 00:00:00', '2024-02-09 00:00:00', 1120, 620, 1, 'Mercaderia enero', 'V'),
            (109, 'P0001', 1, 'Q', 'A', '9', '2024-02-01 00:00:00', '2024-03-02 00:00:00', 300, 0, 1, 'Mercaderia febrero', 'V'),
            (102, 'P0001', 1, 'Q', 'A', '2', '2024-05-20 00:00:00', '2024-06-19 00:00:00', 560, 560, 1, 'Servicio mayo', 'V'),
            (103, 'P0001', 1, 'Q', 'A', '3', '2024-06-25 00:00:00', '2024-07-25 00:00:00', 336, 336, 1, 'Varios junio', 'V'),
            (108, 'P0001', 1, 'Q', 'A', '0', '2024-03-01 00:00:00', '2024-03-31 00:00:00', 999, 0, 1, 'Anulado', 'A'),
            (104, 'P0002', 3, 'Q', 'R', '9', '2024-03-15 00:00:00', '2024-04-14 00:00:00', 1000, 0, 1, 'Honorarios marzo', 'V'),
            (105, 'P0002', 1, 'Q', 'B', '5', '2024-04-20 00:00:00', '2024-05-20 00:00:00', 2240, 2016, 1, 'Equipo abril', 'V'),
            (107, 'P0002', 6, 'Q', 'NC', '1', '2024-05-25 00:00:00', '2024-05-25 00:00:00', 224, 0, 1, 'Descuento', 'V'),
            (106, 'P0003', 5, 'US$', 'INV', '7', '2024-06-01 00:00:00', '2024-07-31 00:00:00', 1500, 1400, 7.8, 'Repuestos', 'V');
        INSERT INTO PagosCxPAbonos (IdTabla, IdCxP, IdCxPAbona, Abono, Tasa, Total, IdUsuarioCrea, FechaCrea) VALUES
            (1, 107, 105, 224, 0, 224, 'ana', '2024-05-25 10:00:00');
        INSERT INTO PagosCxPDet (IdTabla, IdCxP, IdGrupo, Tipo, IdGasto, IdCuenta, Debe, Haber, Tasa, ValorE, ValorG,
                                 vBienes, vServicios, vCombustible) VALUES
            (1, 101, 1, 'G', 1, '510101001', 1000, 0, 1, 0, 1120, 1120, 0, 0),
            (2, 101, 1, 'I', 0, '110202001', 120, 0, 1, 0, 0, 0, 0, 0),
            (3, 101, 1, 'P', 0, '210101001', 0, 1120, 1, 0, 0, 0, 0, 0),
            (4, 109, 4, 'G', 1, '510101001', 267.86, 0, 1, 0, 300, 300, 0, 0),
            (5, 109, 4, 'I', 0, '110202001', 32.14, 0, 1, 0, 0, 0, 0, 0),
            (6, 102, 6, 'G', 2, '610101001', 500, 0, 1, 0, 560, 0, 560, 0),
            (7, 102, 6, 'I', 0, '110202001', 60, 0, 1, 0, 0, 0, 0, 0),
            (8, 103, 8, 'G', 1, '510101001', 200, 0, 1, 0, 224, 224, 0, 0),
            (9, 103, 8, 'I', 0, '110202001', 24, 0, 1, 0, 0, 0, 0, 0),
            (10, 103, 10, 'G', 2, '610101001', 112, 0, 1, 112, 0, 0, 0, 0),
            (11, 105, 11, 'G', 1, '510101001', 2000, 0, 1, 0, 2240, 1120, 1120, 0),
            (12, 105, 11, 'I', 0, '110202001', 240, 0, 1, 0, 0, 0, 0, 0),
            (13, 104, 13, 'G', 2, '610101003', 1000, 0, 1, 1000, 0, 0, 0, 0),
            (14, 106, 14, 'G', 3, '510101002', 11700, 0, 7.8, 1500, 0, 0, 0, 0);
        INSERT INTO Bancos (IdBanco, Banco) VALUES (1, 'BANCO UNO');
        INSERT INTO BancosCuentas (IdBancoCuenta, IdBanco, Cuenta, IdMoneda, IdCuenta) VALUES
            (1, 1, '111', 'Q', '110102001'), (2, 1, '222', 'US$', '110102002');
        INSERT INTO BancosTransacciones (IdTipoTransaccion, Descripcion, Parametro) VALUES
            (1, 'CHEQUE', 'Cheque'), (2, 'TRANSFERENCIA ELECTRONICA', 'TransferenciaE');
        INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Fecha, IdProveedor,
                                       NombreChequeCuenta, IdMoneda, Valor, Tasa, IdUsuarioAplica, FechaAplica) VALUES
            (1, 1, 1, '1234', 1, '2024-02-05 00:00:00', 'P0001', 'ALFA, S.A.', 'Q', 800, 1, 'ana', '2024-02-05 09:30:00'),
            (2, 1, 2, '998877', 2, '2024-07-05 00:00:00', 'P0002', 'BETA Y CIA', 'Q', 1000, 1, 'ana', '2024-07-05 10:00:00'),
            (4, 2, 2, '777', 1, '2024-06-15 00:00:00', 'P0003', 'GAMMA INC', 'US$', 100, 7.8, 'ana', '2024-06-15 11:00:00');
        INSERT INTO BancosMovimientosDet (IdMovBanco, IdCxP, Valor) VALUES
            (1, 101, 500), (1, 109, 300), (2, 104, 1000), (4, 106, 100);
    )"));
    co.loginAs(QStringLiteral("ana"));
    ls().CompanyName = QStringLiteral("COMERCIAL KELO, S.A.");
}

} // namespace kelo::test
