-- Customs-duty payments of the demo company: purchase orders of foreign and
-- local suppliers, one payment already applied with its bank debit and
-- entry, and payments still to apply (one of a regime that needs no orders,
-- one whose regime needs orders and has none yet).

-- The duty is a cost of the imported goods; the VAT paid at customs is a
-- tax credit.
INSERT OR REPLACE INTO Parametros (Parametro, Valor) VALUES ('CuentaDAI', '510101002');

INSERT INTO OrdenesCompra (NUMERO, OC, IdProveedor, FECHA, IDMONEDA, Total, Tipo, Observaciones, Estado) VALUES
    (1001, 'OC-2024-0101', '00009', '2024-02-12 00:00:00', 'US$', 7800.00, 7.80, 'Repuestos para montacargas', 'A'),
    (1002, 'OC-2024-0102', '00009', '2024-02-19 00:00:00', 'US$', 4700.00, 7.80, 'Baterias industriales', 'A'),
    (1003, 'OC-2024-0131', '00009', '2024-04-03 00:00:00', 'US$', 2350.00, 7.79, 'Filtros y lubricantes', 'A'),
    (2001, 'OC-2024-0115', '00010', '2024-03-04 00:00:00', 'US$', 8200.00, 7.79, 'Compresor de tornillo 30 HP', 'A'),
    (2002, 'OC-2024-0140', '00010', '2024-04-22 00:00:00', 'US$', 3150.00, 7.81, 'Refacciones de compresor', 'A'),
    (3001, 'OC-2024-0120', '00011', '2024-03-11 00:00:00', 'US$', 5600.00, 7.79, 'Lectores de codigo de barras', 'A'),
    (3002, 'OC-2024-0121', '00011', '2024-03-11 00:00:00', 'US$', 2900.00, 7.79, 'Impresoras de etiquetas', 'A'),
    (3003, 'OC-2024-0138', '00011', '2024-04-15 00:00:00', 'US$', 1275.50, 7.81, 'Cables y adaptadores', 'A'),
    (3004, 'OC-2024-0139', '00011', '2024-04-15 00:00:00', 'US$', 980.00, 7.81, 'Pedido duplicado', 'N'),
    (4001, 'OC-2024-0125', '00008', '2024-03-20 00:00:00', 'Q', 12450.00, 1.00, 'Herramienta para bodega', 'A');

INSERT INTO PagosImpuestos (IdPagoImpuesto, NumeroPoliza, Fecha, IdRegimen, FOB, Flete, Seguro, Tasa, Base, Dai, Iva,
                            IdBancoCuenta, Numero, FechaDebito, Observaciones, Estado, IdUsuarioCrea, FechaCrea) VALUES
    (1, '4-2024-017893', '2024-04-15 00:00:00', 1, 12500, 850, 125, 7.8, 105105, 10510.5, 13873.86,
     1, '20240416771', '2024-04-16 00:00:00', 'Repuestos y baterias de Global Import Supplies', 'P',
     'demo', '2024-04-15 16:20:00'),
    (2, '4-2024-021544', '2024-05-06 00:00:00', 1, 8200, 640, 82, 7.79, 69502.38, 10425.36, 9591.33,
     3, '88001245', '2024-05-07 00:00:00', 'Compresor de tornillo de Maquinaria Industrial de Mexico', 'P',
     'demo', '2024-05-06 10:05:00'),
    (3, '4-2024-023310', '2024-05-13 00:00:00', 2, 3000, 210, 30, 7.81, 25304.4, 0, 3036.53,
     1, '20240514102', '2024-05-14 00:00:00', 'Equipo de demostracion en importacion temporal', 'P',
     'demo', '2024-05-13 09:40:00'),
    (4, '4-2024-024087', '2024-05-20 00:00:00', 4, 1500, 120, 15, 7.8, 12753, 1275.3, 1683.40,
     3, '88001302', '2024-05-21 00:00:00', 'Mercaderia en deposito aduanero pendiente de ordenes', 'P',
     'demo', '2024-05-20 11:15:00');

INSERT INTO PagosImpuestosOrdenes (IdPagoImpuesto, NUMERO) VALUES (1, 1001), (1, 1002), (2, 2001);

-- Payment 1 applied: its debit on account 1 with the entry it posted.
INSERT INTO BancosMovimientos (IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Firma, Fecha, IdProveedor,
                               NombreChequeCuenta, NoNegociable, IdMoneda, Valor, Comision, Tasa, Observaciones, Estado,
                               IdOrigen, IdTipo, IdTablaOrigen, IdUsuarioAplica, FechaAplica)
SELECT 1, 5, '20240416771', (SELECT coalesce(max(IdInterno), 0) + 1 FROM BancosMovimientos WHERE IdBancoCuenta = 1),
       'DEMO', '2024-04-16 00:00:00', '00009', 'POLIZA 4-2024-017893', 'N', 'Q', 24384.36, 0, 1,
       'Repuestos y baterias de Global Import Supplies', 'E', 'I', 'I', 1, 'demo', '2024-04-16 08:45:00';

INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'PG', (SELECT coalesce(max(Numero), 0) + 1 FROM ContaDiario WHERE IdTipoPartida = 'PG'),
       '2024-04-16 00:00:00', 'NOTA DE DEBITO 20240416771 POLIZA 4-2024-017893', 'BAN', m.IdMovBanco, 'demo',
       '2024-04-16 08:45:00'
FROM BancosMovimientos m WHERE m.IdOrigen = 'I' AND m.IdTablaOrigen = 1;

INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber, Detalle)
SELECT d.IdDiario, v.Linea, v.Cuenta, v.Debe, v.Haber, v.Detalle
FROM BancosMovimientos m
JOIN ContaDiario d ON d.Origen = 'BAN' AND d.IdOrigen = m.IdMovBanco
CROSS JOIN (SELECT 1 AS Linea, '510101002' AS Cuenta, 10510.5 AS Debe, 0 AS Haber, 'DAI POLIZA 4-2024-017893' AS Detalle
            UNION ALL SELECT 2, '110202001', 13873.86, 0, 'IVA POLIZA 4-2024-017893'
            UNION ALL SELECT 3, '110102001', 0, 24384.36, 'POLIZA 4-2024-017893') v
WHERE m.IdOrigen = 'I' AND m.IdTablaOrigen = 1;

UPDATE BancosMovimientos SET IdDiario = (SELECT IdDiario FROM ContaDiario WHERE Origen = 'BAN'
                                                                          AND IdOrigen = BancosMovimientos.IdMovBanco)
WHERE IdOrigen = 'I' AND IdTablaOrigen = 1;

UPDATE PagosImpuestos
SET Estado = 'A',
    IdMovBanco = (SELECT IdMovBanco FROM BancosMovimientos WHERE IdOrigen = 'I' AND IdTablaOrigen = 1),
    IdUsuarioAplica = 'demo',
    FechaAplica = '2024-04-16 08:45:00'
WHERE IdPagoImpuesto = 1;
