-- Issued advances to liquidate: 71 in quetzales, partly liquidated (one
-- document posted, one set against it and not yet posted); 72 in dollars,
-- nothing liquidated yet; 73 in quetzales, wholly set against one document
-- and waiting for its posting. Each was paid by a transfer with its entry.

INSERT INTO PagosSolicitudes (IdPago, Tipo, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO, IdOc,
                              IdUsuario, FechaCrea, IdUsuarioSolicita, FechaSolicita, IdUsuarioAutoriza, FechaAutoriza)
VALUES
    (71, 'A', '2024-05-20 00:00:00', '00003', 'Q', 1, 3000, 'Anticipo de papelería y útiles del tercer trimestre', 'A',
     '0', 'demo', '2024-05-20 08:00:00', 'demo', '2024-05-20 08:05:00', 'demo', '2024-05-20 10:00:00'),
    (72, 'A', '2024-05-21 00:00:00', '00009', 'US$', 1, 2500, 'Anticipo de repuestos importados, segundo pedido', 'A',
     '0', 'demo', '2024-05-21 08:00:00', 'demo', '2024-05-21 08:05:00', 'consulta', '2024-05-21 11:00:00'),
    (73, 'A', '2024-05-22 00:00:00', '00012', 'Q', 1, 1800, 'Anticipo de fletes a la bodega de Escuintla', 'A',
     '0', 'demo', '2024-05-22 08:00:00', 'demo', '2024-05-22 08:05:00', 'demo', '2024-05-22 09:30:00');

INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Firma, Fecha,
                               IdProveedor, NombreChequeCuenta, NoNegociable, IdMoneda, Valor, Comision, Tasa,
                               Observaciones, Estado, IdOrigen, IdTipo, IdTablaOrigen, IdUsuarioAplica, FechaAplica)
SELECT v.Mov, v.Cuenta, 2, v.Numero,
       (SELECT coalesce(max(IdInterno), 0) + v.Orden FROM BancosMovimientos WHERE IdBancoCuenta = v.Cuenta), 'DEMO',
       v.Fecha, v.Prov, v.Nombre, 'N', v.Mon, v.Valor, 0, v.Tasa, 'Pago de anticipo ' || v.Pago, 'E', 'S', 'A', v.Pago,
       'demo', v.Fecha
FROM (SELECT 71 AS Mov, 1 AS Cuenta, 1 AS Orden, '770101' AS Numero, '2024-05-20 00:00:00' AS Fecha, '00003' AS Prov,
             'INVERSIONES EL ANGEL, S.A.' AS Nombre, 'Q' AS Mon, 3000 AS Valor, 1 AS Tasa, 71 AS Pago
      UNION ALL SELECT 72, 2, 1, '770102', '2024-05-21 00:00:00', '00009', 'GLOBAL IMPORT SUPPLIES, INC.', 'US$', 2500,
                       7.75, 72
      UNION ALL SELECT 73, 1, 2, '770103', '2024-05-22 00:00:00', '00012', 'TRANSPORTES SAN JOSE, S.A.', 'Q', 1800, 1,
                       73) v;

INSERT INTO BancosMovimientosDet (IdMovBanco, IdPago, Valor) VALUES (71, 71, 3000), (72, 72, 2500), (73, 73, 1800);

-- The transfers' entries: the supplier's advances account against the bank.
INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'PG', (SELECT coalesce(max(Numero), 0) FROM ContaDiario WHERE IdTipoPartida = 'PG') + v.Orden, v.Fecha,
       'TRANSFERENCIA ELECTRONICA ' || v.Numero, 'BAN', v.Mov, 'demo', v.Fecha
FROM (SELECT 1 AS Orden, 71 AS Mov, '770101' AS Numero, '2024-05-20 00:00:00' AS Fecha
      UNION ALL SELECT 2, 72, '770102', '2024-05-21 00:00:00'
      UNION ALL SELECT 3, 73, '770103', '2024-05-22 00:00:00') v;
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber)
SELECT d.IdDiario, v.Linea, v.Cuenta, v.Debe, v.Haber
FROM ContaDiario d
JOIN (SELECT 71 AS Mov, 1 AS Linea, '110201001' AS Cuenta, 3000 AS Debe, 0 AS Haber
      UNION ALL SELECT 71, 2, '110102001', 0, 3000
      UNION ALL SELECT 72, 1, '110201002', 19375, 0
      UNION ALL SELECT 72, 2, '110102002', 0, 19375
      UNION ALL SELECT 73, 1, '110201001', 1800, 0
      UNION ALL SELECT 73, 2, '110102001', 0, 1800) v ON v.Mov = d.IdOrigen
WHERE d.Origen = 'BAN' AND d.IdOrigen IN (71, 72, 73);
UPDATE BancosMovimientos SET IdDiario = (SELECT IdDiario FROM ContaDiario WHERE Origen = 'BAN'
                                                                          AND IdOrigen = BancosMovimientos.IdMovBanco)
WHERE IdMovBanco IN (71, 72, 73);

-- Supplier documents: 701 liquidated and posted against advance 71, 702 set
-- against it for part of its balance, 703 against advance 73; 704 and 705
-- are pending documents to pick (705 in dollars).
INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa,
                         Observaciones, CreditoFiscal, IdOrigen, NumeroOrigen, Estado, FechaPol,
                         IdUsuarioCrea, FechaCrea, IdUsuarioValida, FechaValida) VALUES
    (701, '00003', 1, 'Q', 'A', '4101', '2024-05-24 00:00:00', '2024-06-23 00:00:00', 1200, 0, 1,
     'Resmas de papel bond y folders', 'S', '', 0, 'V', '2024-05-24 00:00:00', 'demo', '2024-05-24 10:00:00',
     'demo', '2024-05-24 11:00:00'),
    (702, '00003', 1, 'Q', 'A', '4150', '2024-05-27 00:00:00', '2024-06-26 00:00:00', 950, 950, 1,
     'Tóner para impresoras de contabilidad', 'S', '', 0, 'V', '2024-05-27 00:00:00', 'demo', '2024-05-27 10:00:00',
     'demo', '2024-05-27 11:00:00'),
    (703, '00012', 1, 'Q', 'T', '9921', '2024-05-28 00:00:00', '2024-06-27 00:00:00', 1800, 1800, 1,
     'Fletes de mayo a la bodega de Escuintla', 'S', '', 0, 'V', '2024-05-28 00:00:00', 'demo', '2024-05-28 10:00:00',
     'demo', '2024-05-28 11:00:00'),
    (704, '00003', 1, 'Q', 'A', '4188', '2024-05-29 00:00:00', '2024-06-28 00:00:00', 640.5, 640.5, 1,
     'Cartuchos y papel térmico', 'S', '', 0, 'V', '2024-05-29 00:00:00', 'demo', '2024-05-29 10:00:00',
     'demo', '2024-05-29 11:00:00'),
    (705, '00009', 1, 'US$', 'INV', '20931', '2024-05-29 00:00:00', '2024-06-28 00:00:00', 410, 410, 7.75,
     'Filtros y empaques importados', 'N', '', 0, 'V', '2024-05-29 00:00:00', 'demo', '2024-05-29 10:00:00',
     'demo', '2024-05-29 11:00:00');

-- The posted liquidation of document 701: its payable account against the
-- supplier's advances account.
INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'LQ', (SELECT coalesce(max(Numero), 0) + 1 FROM ContaDiario WHERE IdTipoPartida = 'LQ'), '2024-05-30 00:00:00',
       'Liquidacion del anticipo No. 71, LIBRERÍA Y PAPELERÍA EL ÁNGEL. Primera factura', 'LIQ', 71, 'demo',
       '2024-05-30 09:00:00';
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber, Detalle)
SELECT d.IdDiario, v.Linea, v.Cuenta, v.Debe, v.Haber, v.Detalle
FROM ContaDiario d
JOIN (SELECT 1 AS Linea, '210101001' AS Cuenta, 1200 AS Debe, 0 AS Haber, 'FACTURA A-4101' AS Detalle
      UNION ALL SELECT 2, '110201001', 0, 1200, 'Anticipo 71') v
WHERE d.Origen = 'LIQ' AND d.IdOrigen = 71;

INSERT INTO PagosCxL (IdPago, IdCxP, Monto, MontoL, Tasa, Factor, IdDiario, IdUsuarioCrea, FechaCrea)
VALUES (71, 701, 1200, 1200, 1, 1, (SELECT IdDiario FROM ContaDiario WHERE Origen = 'LIQ' AND IdOrigen = 71), 'demo',
        '2024-05-29 15:00:00'),
       (71, 702, 500, 500, 1, 1, NULL, 'demo', '2024-05-29 15:05:00'),
       (73, 703, 1800, 1800, 1, 1, NULL, 'demo', '2024-05-29 15:10:00');

-- The documents' own entries (expense against the supplier's payable
-- account, in local currency) and their accounting lines.
INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'CP', (SELECT coalesce(max(Numero), 0) FROM ContaDiario WHERE IdTipoPartida = 'CP') + x.IdCxP - 700, x.Fecha,
       'Documento No. ' || x.IdCxP || ', FACTURA ' || x.Serie || '-' || x.Numero, 'CXP', x.IdCxP, 'demo', x.FechaValida
FROM PagosCxPEnc x WHERE x.IdCxP BETWEEN 701 AND 705 ORDER BY x.IdCxP;
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber)
SELECT d.IdDiario, 1, '610102001', round(x.Valor * x.Tasa, 2), 0
FROM ContaDiario d JOIN PagosCxPEnc x ON x.IdCxP = d.IdOrigen
WHERE d.Origen = 'CXP' AND d.IdOrigen BETWEEN 701 AND 705;
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber)
SELECT d.IdDiario, 2, p.CuentaPagos, 0, round(x.Valor * x.Tasa, 2)
FROM ContaDiario d JOIN PagosCxPEnc x ON x.IdCxP = d.IdOrigen JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
WHERE d.Origen = 'CXP' AND d.IdOrigen BETWEEN 701 AND 705;
UPDATE PagosCxPEnc SET IdDiario = (SELECT IdDiario FROM ContaDiario WHERE Origen = 'CXP' AND IdOrigen = PagosCxPEnc.IdCxP)
WHERE IdCxP BETWEEN 701 AND 705;
INSERT INTO PagosCxPDet (IdCxP, IdGrupo, Tipo, IdGasto, IdCuenta, IdSucursal, IdCentroCosto, Debe, Haber, Tasa, ValorE)
SELECT x.IdCxP, x.IdCxP, 'G', 0, '610102001', '', '', round(x.Valor * x.Tasa, 2), 0, x.Tasa, x.Valor
FROM PagosCxPEnc x WHERE x.IdCxP BETWEEN 701 AND 705;
INSERT INTO PagosCxPDet (IdCxP, IdGrupo, Tipo, IdGasto, IdCuenta, Debe, Haber, Tasa)
SELECT x.IdCxP, x.IdCxP, 'P', 0, p.CuentaPagos, 0, round(x.Valor * x.Tasa, 2), x.Tasa
FROM PagosCxPEnc x JOIN Proveedores p ON p.IdProveedor = x.IdProveedor WHERE x.IdCxP BETWEEN 701 AND 705;
