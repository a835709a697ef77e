#pragma once
#include "BankFixture.h"

namespace kelo::test {

// The bank fixture and payments waiting for emission on account 1 (Q):
// documents 11 and 12 by printed cheque (form 3), 13 by electronic transfer
// (form 1), the group 5 of documents 14 and 15 by regular transfer (form 2),
// 16 by electronic cashier's cheque (form 4) with a commission of 15;
// document 17 in dollars (booked at 7.75) by electronic transfer on account 2; document 18 is
// scheduled without payment data (not waiting). Advance requests 1 (P0001)
// and 2 (P0002) are authorised, 3 is not. Series 1 of account 1 runs
// 1001-1010 in layout 1; series 2 is used up.
inline void emissionFixture(TestCompany& co)
{
    bankFixture(co);
    co.sql(QStringLiteral(R"(
        INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaComisionBanco', '610101004');
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda, CuentaPagos, CuentaAnticipos) VALUES
            ('P0002', 'SERVICIOS GENERALES', 'Q', '210101001', '110201001');
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES ('110201001', 'ANTICIPOS', 5, 1);
        INSERT INTO DocumentosGastos (IdDocGasto, Descripcion, IdCuenta, Impuesto) VALUES (1, 'FACTURA', '210101001', 'S');
        INSERT INTO SEGUIMIENTOS_TP (IdTipoPagoSG, TipoPagoSG, TipoManejo, TpConta) VALUES
            (1, 'TRANSFERENCIA ELECTRONICA', 'Tf', 'T'), (2, 'TRANSFERENCIA REGULAR', 'Tf', 'R'),
            (3, 'CHEQUE AL PROVEEDOR', 'Ch', 'B'), (4, 'CHEQUE DE CAJA ELECTRONICO', 'Cx', 'M');
        INSERT INTO BancosTransacciones (IdTipoTransaccion, Descripcion, Parametro) VALUES
            (3, 'TRANSFERENCIA REGULAR', 'TransferenciaR'), (4, 'CHEQUE DE CAJA ELECTRONICO', 'ChequeE');
        INSERT INTO BancosCorrelativos (IdTabla, IdBancoCuenta, Descripcion, Inicial, Final, Siguiente, IdFormato, Largo) VALUES
            (1, 1, 'SERIE 1001', 1001, 1010, 1001, 1, 11), (2, 1, 'SERIE AGOTADA', 1, 2, 3, 3, 11);
        INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Estado) VALUES
            (11, 'P0001', 1, 'Q', 'A', '11', '2024-05-01', '2024-06-01', 1000, 1000, 'V'),
            (12, 'P0001', 1, 'Q', 'A', '12', '2024-05-01', '2024-06-01', 500, 500, 'V'),
            (13, 'P0002', 1, 'Q', 'B', '13', '2024-05-01', '2024-06-01', 250.75, 250.75, 'V'),
            (14, 'P0002', 1, 'Q', 'B', '14', '2024-05-01', '2024-06-01', 100, 100, 'V'),
            (15, 'P0002', 1, 'Q', 'B', '15', '2024-05-01', '2024-06-01', 300, 300, 'V'),
            (16, 'P0002', 1, 'Q', 'B', '16', '2024-05-01', '2024-06-01', 2000, 2000, 'V'),
            (17, 'P0001', 1, 'US$', 'C', '17', '2024-05-01', '2024-06-01', 100, 100, 'V'),
            (18, 'P0001', 1, 'Q', 'C', '18', '2024-05-01', '2024-06-01', 90, 90, 'V');
        UPDATE PagosCxPEnc SET Tasa = 7.75 WHERE IdCxP = 17;
        INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad, IdTipoPago, IdCuentaPago, NombreChequeCuenta, NoNegociable,
                                          IdBancoCuenta, Comision, IdGrupo) VALUES
            (11, 600, 3, 0, 'DISTRIBUIDORA EL SOL, S.A.', 'S', 1, 0, 0),
            (12, 500, 3, 0, 'DISTRIBUIDORA EL SOL, S.A.', 'N', 1, 0, 0),
            (13, 250.75, 1, 0, 'CTA 9-99 BANCO DOS', 'N', 1, 0, 0),
            (14, 100, 2, 0, 'CTA 9-99 BANCO DOS', 'N', 1, 0, 5),
            (15, 200, 2, 0, 'CTA 9-99 BANCO DOS', 'N', 1, 0, 5),
            (16, 2000, 4, 0, 'BANCO UNO', 'N', 1, 15, 0),
            (17, 100, 1, 0, 'CTA USD 1', 'N', 2, 0, 0),
            (18, 90, 0, 0, '', 'N', 0, 0, 0);
        INSERT INTO PagosSolicitudes (IdPago, Tipo, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO,
                                      IdUsuario, FechaCrea, IdUsuarioSolicita) VALUES
            (1, 'A', '2024-05-02', 'P0001', 'Q', 3, 1500, 'Anticipo uno', 'A', 'ana', '2024-05-02', 'luis'),
            (2, 'A', '2024-05-03', 'P0002', 'Q', 1, 700, 'Anticipo dos', 'A', 'ana', '2024-05-03', 'ana'),
            (3, 'A', '2024-05-04', 'P0002', 'Q', 1, 900, 'Sin autorizar', 'S', 'ana', '2024-05-04', 'ana');
    )"));
}

} // namespace kelo::test
