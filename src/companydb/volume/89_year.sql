-- A year of business added to the demo company, set-based: suppliers,
-- payable documents with their accounting lines and journal entries, the
-- bank payments that paid most of them, payment requests and the scheduled
-- amounts of open documents. The temporary table kelo_volumen holds the
-- size (Docs) and the year's first day (Desde, 'yyyy-MM-dd'); keys follow
-- whatever the demo already holds.
INSERT OR IGNORE INTO Monedas (IdMoneda, Descripcion, Signo, Tasa, Local) VALUES ('EUR', 'EUROS', '€', 8.4, 0);

CREATE TEMP TABLE kelo_base AS
SELECT v.Docs, v.Desde,
       max(20, min(400, v.Docs / 250)) AS Prov,
       (SELECT coalesce(max(IdCxP), 0) FROM PagosCxPEnc) AS BaseCxP,
       (SELECT coalesce(max(IdTabla), 0) FROM PagosCxPDet) AS BaseLinea,
       (SELECT coalesce(max(IdDiario), 0) FROM ContaDiario) AS BaseDiario,
       (SELECT coalesce(max(Numero), 0) FROM ContaDiario WHERE IdTipoPartida = 'CP') AS BaseNumCP,
       (SELECT coalesce(max(Numero), 0) FROM ContaDiario WHERE IdTipoPartida = 'PG') AS BaseNumPG,
       (SELECT coalesce(max(IdMovBanco), 0) FROM BancosMovimientos) AS BaseMov,
       (SELECT coalesce(max(IdPago), 0) FROM PagosSolicitudes) AS BasePago,
       (SELECT coalesce(max(Valor), '110202001') FROM Parametros WHERE Parametro = 'CuentaIVA') AS CuentaIVA
FROM kelo_volumen v;

-- Suppliers: one in seven abroad (billing in dollars or euros), a few
-- local ones billing in dollars.
WITH RECURSIVE s(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM s WHERE k < (SELECT Prov FROM kelo_base))
INSERT INTO Proveedores (IdProveedor, Nombre, RazonSocial, Direccion, CIUDAD, IdPais, Telefonos, EMAIL, Nit,
                         IdMoneda, Activo, IdUsuarioCrea, FechaCrea)
SELECT printf('V%04d', k),
       CASE k % 8 WHEN 0 THEN 'DISTRIBUIDORA' WHEN 1 THEN 'COMERCIAL' WHEN 2 THEN 'SERVICIOS' WHEN 3 THEN 'INDUSTRIAS'
                  WHEN 4 THEN 'TRANSPORTES' WHEN 5 THEN 'FERRETERÍA' WHEN 6 THEN 'IMPORTADORA' ELSE 'CONSTRUCTORA' END
       || ' ' || CASE (k / 8) % 6 WHEN 0 THEN 'LA UNIÓN' WHEN 1 THEN 'EL PROGRESO' WHEN 2 THEN 'SAN JOSÉ'
                  WHEN 3 THEN 'DEL VALLE' WHEN 4 THEN 'CENTROAMERICANA' ELSE 'LOS ALTOS' END || ' ' || k,
       'RAZÓN SOCIAL ' || k || ', S.A.', (k % 20 + 1) || 'a. Avenida ' || (k % 15 + 1) || '-' || (k % 90 + 10),
       CASE WHEN k % 7 = 0 THEN 'MIAMI' ELSE 'GUATEMALA' END,
       CASE WHEN k % 7 = 0 THEN CASE WHEN k % 2 = 0 THEN 'US' ELSE 'MX' END ELSE 'GT' END,
       printf('2%03d-%04d', k % 1000, (k * 37) % 10000), printf('ventas%d@proveedor.com.gt', k),
       CASE WHEN k % 7 = 0 THEN NULL ELSE printf('%d-%d', 1000000 + k * 131, k % 10) END,
       CASE WHEN k % 7 = 0 THEN CASE WHEN (k / 7) % 3 = 2 THEN 'EUR' ELSE 'US$' END
            WHEN k % 11 = 0 THEN 'US$' ELSE 'Q' END,
       'S', 'demo', v.Desde || ' 08:00:00'
FROM s, kelo_base v;

-- The documents, one row each with what the inserts below need.
CREATE TEMP TABLE kelo_docs AS
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < (SELECT Docs FROM kelo_base)),
d AS (
    SELECT n.i, 1 + (n.i * 7919) % b.Prov AS k,
           date(b.Desde, '+' || (n.i * 365 / b.Docs) || ' days') AS Dia,
           round(50 + ((n.i * 104729) % 1500000) / 100.0, 2) AS Valor
    FROM n, kelo_base b
)
SELECT d.i, b.BaseCxP + d.i + 1 AS IdCxP, p.IdProveedor, p.Nombre, p.IdMoneda,
       CASE p.IdMoneda WHEN 'Q' THEN 1 WHEN 'US$' THEN 7.75 ELSE 8.4 END AS Tasa,
       CASE WHEN p.IdPais <> 'GT' THEN 5 WHEN d.i % 97 = 50 THEN 6
            ELSE CASE d.i % 20 WHEN 0 THEN 2 WHEN 1 THEN 3 WHEN 2 THEN 4 ELSE 1 END END AS IdDocGasto,
       CASE WHEN p.IdPais <> 'GT' THEN 2 ELSE (d.i % 11) + 1 END AS IdGasto,
       d.Dia, date(d.Dia, '+' || (15 + 15 * (d.i % 3)) || ' days') AS Vence, d.Valor,
       CASE d.i % 50 WHEN 7 THEN 'A' WHEN 13 THEN 'P' ELSE 'V' END AS Estado,
       b.BaseDiario + d.i + 1 AS IdDiario, b.BaseNumCP + d.i + 1 AS NumeroCP,
       b.BaseLinea + 3 * d.i + 1 AS Linea
FROM d JOIN kelo_base b JOIN Proveedores p ON p.IdProveedor = printf('V%04d', d.k);

-- What paid each document: in full for seven in ten validated documents due
-- a while ago, half for one in ten; credit notes and euros wait.
CREATE TEMP TABLE kelo_pagos AS
SELECT x.i, x.IdCxP, x.IdProveedor, x.Nombre, x.IdMoneda, x.Tasa,
       CASE WHEN x.i % 10 < 7 THEN x.Valor ELSE round(x.Valor / 2, 2) END AS Valor,
       min(date(x.Dia, '+' || (20 + x.i % 25) || ' days'), date('now')) AS Dia,
       b.BaseMov + x.i + 1 AS IdMovBanco, b.BaseDiario + b.Docs + x.i + 1 AS IdDiario,
       b.BaseNumPG + x.i + 1 AS NumeroPG,
       CASE x.IdMoneda WHEN 'Q' THEN 1 + 2 * (x.i % 2) ELSE 2 + 2 * (x.i % 2) END AS IdBancoCuenta,
       1 + x.i % 3 AS IdTipoTransaccion
FROM kelo_docs x, kelo_base b
WHERE x.Estado = 'V' AND x.IdDocGasto <> 6 AND x.IdMoneda IN ('Q', 'US$') AND x.i % 10 < 8
  AND date(x.Dia, '+30 days') < date('now');

INSERT INTO ContaDiario (IdDiario, IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT IdDiario, 'CP', NumeroCP, Dia || ' 00:00:00', 'Documento por pagar ' || IdCxP || ' ' || Nombre, 'CXP', IdCxP,
       'demo', Dia || ' 11:00:00'
FROM kelo_docs WHERE Estado = 'V';

INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa,
                         Observaciones, CreditoFiscal, Estado, FechaPol, IdDiario, IdUsuarioCrea, FechaCrea,
                         IdUsuarioValida, FechaValida, IdUsuarioAnula, FechaAnula, MotivoAnula)
SELECT x.IdCxP, x.IdProveedor, x.IdDocGasto, x.IdMoneda, CASE WHEN x.i % 3 = 0 THEN '' ELSE 'FAC' || (x.i % 4) END,
       printf('%d', 10000 + x.i), x.Dia || ' 00:00:00', x.Vence || ' 00:00:00', x.Valor,
       CASE x.Estado WHEN 'V' THEN round(x.Valor - coalesce(g.Valor, 0), 2) ELSE 0 END, x.Tasa,
       CASE x.IdGasto % 4 WHEN 0 THEN 'Compra del mes' WHEN 1 THEN 'Servicio mensual' WHEN 2 THEN 'Pedido ' || x.i
                          ELSE '' END,
       CASE WHEN x.IdDocGasto IN (1, 4, 6) THEN 'S' ELSE 'N' END, x.Estado,
       CASE x.Estado WHEN 'V' THEN x.Dia || ' 00:00:00' END, CASE x.Estado WHEN 'V' THEN x.IdDiario END,
       'demo', x.Dia || ' 09:00:00',
       CASE x.Estado WHEN 'V' THEN 'demo' END, CASE x.Estado WHEN 'V' THEN x.Dia || ' 11:00:00' END,
       CASE x.Estado WHEN 'A' THEN 'demo' END, CASE x.Estado WHEN 'A' THEN x.Dia || ' 16:00:00' END,
       CASE x.Estado WHEN 'A' THEN 'Documento duplicado' END
FROM kelo_docs x LEFT JOIN kelo_pagos g ON g.i = x.i;

-- Accounting lines: the expense (exempt and taxed value less VAT), the VAT
-- of a taxed document, the supplier's payable account for the whole.
INSERT INTO PagosCxPDet (IdTabla, IdCxP, IdGrupo, Tipo, IdGasto, IdCuenta, IdSucursal, IdCentroCosto, Debe, Haber,
                         Tasa, ValorE, ValorG, vBienes, vServicios, vCombustible)
SELECT x.Linea, x.IdCxP, x.Linea, 'G', x.IdGasto, CASE WHEN g.IdCuenta <> '' THEN g.IdCuenta ELSE '610103002' END,
       '', '',
       CASE WHEN t.Impuesto = 'S' THEN round(round(x.Valor * x.Tasa, 2) / 1.12, 2) ELSE round(x.Valor * x.Tasa, 2) END,
       0, x.Tasa,
       CASE WHEN t.Impuesto = 'S' THEN 0 ELSE x.Valor END, CASE WHEN t.Impuesto = 'S' THEN x.Valor ELSE 0 END,
       CASE WHEN t.Impuesto = 'S' AND g.TipoLC = 'B' THEN x.Valor ELSE 0 END,
       CASE WHEN t.Impuesto = 'S' AND g.TipoLC = 'S' THEN x.Valor ELSE 0 END,
       CASE WHEN t.Impuesto = 'S' AND g.TipoLC = 'C' THEN x.Valor ELSE 0 END
FROM kelo_docs x JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto LEFT JOIN Gastos g ON g.IdGasto = x.IdGasto
UNION ALL
SELECT x.Linea + 1, x.IdCxP, x.Linea, 'I', x.IdGasto, b.CuentaIVA, '', '',
       round(x.Valor * x.Tasa, 2) - round(round(x.Valor * x.Tasa, 2) / 1.12, 2), 0, x.Tasa, 0, 0, 0, 0, 0
FROM kelo_docs x JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto, kelo_base b
WHERE t.Impuesto = 'S'
UNION ALL
SELECT x.Linea + 2, x.IdCxP, x.Linea, 'P', x.IdGasto, t.IdCuenta, '', '', 0, round(x.Valor * x.Tasa, 2), x.Tasa,
       0, 0, 0, 0, 0
FROM kelo_docs x JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto;

-- The journal entry of each validated document posts its lines.
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, IdSucursal, IdCentroCosto, IdSeccion, Debe, Haber, Detalle)
SELECT x.IdDiario, l.IdTabla - x.Linea + 1, l.IdCuenta, l.IdSucursal, l.IdCentroCosto, l.IdSeccion, l.Debe, l.Haber, ''
FROM kelo_docs x JOIN PagosCxPDet l ON l.IdCxP = x.IdCxP
WHERE x.Estado = 'V';

-- Bank payments: a cheque or a transfer from an account of the document's
-- currency, with its journal entry.
INSERT INTO ContaDiario (IdDiario, IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT IdDiario, 'PG', NumeroPG, Dia || ' 00:00:00', 'Pago a ' || Nombre, 'BAN', IdMovBanco, 'demo', Dia || ' 10:00:00'
FROM kelo_pagos;

INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Fecha, IdProveedor,
                               NombreChequeCuenta, NoNegociable, IdMoneda, Valor, Tasa, Observaciones, Estado, IdDiario,
                               IdUsuarioAplica, FechaAplica)
SELECT IdMovBanco, IdBancoCuenta, IdTipoTransaccion, printf('%d', 200000 + i), 200000 + i, Dia || ' 00:00:00',
       IdProveedor, Nombre, CASE WHEN IdTipoTransaccion = 1 THEN 'S' ELSE 'N' END, IdMoneda, Valor, Tasa,
       'Pago de documento ' || IdCxP, 'E', IdDiario, 'demo', Dia || ' 10:00:00'
FROM kelo_pagos;

INSERT INTO BancosMovimientosDet (IdMovBanco, IdCxP, Valor) SELECT IdMovBanco, IdCxP, Valor FROM kelo_pagos;

INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber, Detalle)
SELECT g.IdDiario, 1, '210101001', round(g.Valor * g.Tasa, 2), 0, '' FROM kelo_pagos g
UNION ALL
SELECT g.IdDiario, 2, c.IdCuenta, 0, round(g.Valor * g.Tasa, 2), ''
FROM kelo_pagos g JOIN BancosCuentas c ON c.IdBancoCuenta = g.IdBancoCuenta;

-- Amounts scheduled for one in four open documents.
INSERT INTO PagosCxPProgramacion (IdCxP, Cantidad, IdUsuarioAutoriza, FechaAutoriza)
SELECT x.IdCxP, x.Saldo, 'demo', date('now') || ' 08:30:00'
FROM PagosCxPEnc x JOIN kelo_docs d ON d.IdCxP = x.IdCxP
WHERE x.Estado = 'V' AND x.Saldo > 0 AND d.i % 4 = 0;

-- Advance requests in every state, spread over the year.
WITH RECURSIVE n(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM n WHERE j + 1 < max(30, (SELECT Docs FROM kelo_base) * 3 / 80))
INSERT INTO PagosSolicitudes (IdPago, Tipo, Fecha, IdProveedor, IdMoneda, IdTipoPago, Valor, Observaciones, ESTADO,
                              IdOc, IdUsuario, FechaCrea, IdUsuarioSolicita, FechaSolicita, IdUsuarioAutoriza,
                              FechaAutoriza, IdUsuarioRechaza, FechaRechaza)
SELECT b.BasePago + n.j + 1, 'A', s.Dia || ' 00:00:00', p.IdProveedor, p.IdMoneda, 1 + n.j % 5,
       round(500 + ((n.j * 7727) % 2000000) / 100.0, 2), 'Anticipo para pedido ' || (5000 + n.j), s.Estado, '0', 'demo',
       s.Dia || ' 09:30:00',
       CASE WHEN s.Estado <> 'P' THEN 'demo' END, CASE WHEN s.Estado <> 'P' THEN s.Dia || ' 10:00:00' END,
       CASE WHEN s.Estado = 'A' THEN 'demo' END, CASE WHEN s.Estado = 'A' THEN s.Dia || ' 12:00:00' END,
       CASE WHEN s.Estado = 'R' THEN 'demo' END, CASE WHEN s.Estado = 'R' THEN s.Dia || ' 12:00:00' END
FROM n JOIN kelo_base b
JOIN (SELECT n.j AS j, date(b.Desde, '+' || (n.j * 365 / max(30, b.Docs * 3 / 80)) || ' days') AS Dia,
             CASE n.j % 10 WHEN 0 THEN 'P' WHEN 1 THEN 'S' WHEN 2 THEN 'R' ELSE 'A' END AS Estado
      FROM n, kelo_base b) s ON s.j = n.j
JOIN Proveedores p ON p.IdProveedor = printf('V%04d', 1 + (n.j * 31) % b.Prov);

DROP TABLE kelo_pagos;
DROP TABLE kelo_docs;
DROP TABLE kelo_base;
