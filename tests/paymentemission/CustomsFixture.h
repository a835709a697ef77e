#pragma once
#include "BankFixture.h"

namespace kelo::test {

// The bank fixture with customs duties: account 1 (Q) and account 2 (US$)
// pay duties; regimes 1 "DEFINITIVA" (needs orders), 2 "TEMPORAL" (does not)
// and 3 "DEPOSITO" (flag missing: needs orders); the duty posts to 510101002
// and the VAT to 110202001. Purchase orders 501 and 502 of DISTRIBUIDORA EL
// SOL, 601 of IMPORTADORA O'HARA and 602 annulled. Payment 1 (regime 1,
// account 1, DAI 500.00, IVA 1,260.00, debit 123) has order 501 linked;
// payment 2 (regime 2) has none. VAT 12 %.
inline void customsFixture(TestCompany& co)
{
    bankFixture(co);
    co.sql(QStringLiteral(R"(
        UPDATE BancosCuentas SET PagaImpuestos = 1;
        INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle) VALUES
            ('510101002', 'IMPORTACIONES', 5, 1), ('110202001', 'IVA CREDITO FISCAL', 5, 1);
        INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaDAI', '510101002'), ('CuentaIVA', '110202001');
        INSERT INTO Proveedores (IdProveedor, Nombre, IdMoneda) VALUES ('P0009', 'IMPORTADORA O''HARA', 'US$');
        INSERT INTO PagosImpuestosRegimenes (IdRegimen, Descripcion, OC) VALUES
            (1, 'DEFINITIVA', 'S'), (2, 'TEMPORAL', 'N'), (3, 'DEPOSITO', NULL);
        INSERT INTO OrdenesCompra (NUMERO, OC, IdProveedor, FECHA, IDMONEDA, Total, Tipo, Estado) VALUES
            (501, 'OC-501', 'P0001', '2024-03-01 00:00:00', 'Q', 1500.5, 1, 'A'),
            (502, 'OC-502', 'P0001', '2024-03-02 00:00:00', 'Q', 800, 1, 'A'),
            (601, 'OC-601', 'P0009', '2024-03-05 00:00:00', 'US$', 2000, 7.8, 'A'),
            (602, 'OC-602', 'P0009', '2024-03-06 00:00:00', 'US$', 90, 7.8, 'N');
        INSERT INTO PagosImpuestos (IdPagoImpuesto, NumeroPoliza, Fecha, IdRegimen, FOB, Flete, Seguro, Tasa, Base, Dai,
                                    Iva, IdBancoCuenta, Numero, FechaDebito, Observaciones, Estado) VALUES
            (1, '1234', '2024-03-10 00:00:00', 1, 1200, 50, 32.05, 7.8, 10000, 500, 1260, 1, '123',
             '2024-03-11 00:00:00', 'Repuestos importados', 'P'),
            (2, 'T-77', '2024-03-12 00:00:00', 2, 100, 0, 0, 7.75, 775, 0, 93, 1, '456',
             '2024-03-12 00:00:00', 'Equipo en importacion temporal', 'P');
        INSERT INTO PagosImpuestosOrdenes (IdPagoImpuesto, NUMERO) VALUES (1, 501);
    )"));
    ls().IvaRate = 0.12;
}

} // namespace kelo::test
