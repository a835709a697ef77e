-- A year of business for the reports: every month since a year ago each
-- supplier below bills a few documents (quetzales for the local ones,
-- dollars for the foreign ones), validated with their accounting lines,
-- purchase-book split and journal entry; most are paid by cheque or transfer
-- around their due date, some only in part, some not yet. Everything is
-- generated here from the dates of the day the demo is made, with fixed
-- formulas in place of chance, so two demos made the same day agree.

UPDATE DocumentosGastos SET TD = CASE IdDocGasto WHEN 1 THEN 'FC' WHEN 2 THEN 'FPC' WHEN 4 THEN 'ND'
                                                 WHEN 5 THEN 'FA' WHEN 10 THEN 'FE' WHEN 11 THEN 'DA' ELSE '' END;

-- Who bills what: document type, expense, series, documents a month, usual
-- amount and days of credit.
CREATE TEMP TABLE rep_prov (IdProveedor TEXT, Orden INTEGER, IdDocGasto INTEGER, IdGasto INTEGER, Serie TEXT,
                            PorMes INTEGER, Monto REAL, Plazo INTEGER);
INSERT INTO temp.rep_prov VALUES
    ('00001', 1, 1, 3, 'A', 2, 1800, 30),
    ('00002', 2, 1, 4, 'B', 1, 2240, 30),
    ('00003', 3, 1, 6, 'F', 3, 950, 30),
    ('00004', 4, 1, 8, 'C', 4, 3200, 15),
    ('00005', 5, 2, 10, '', 2, 1450, 30),
    ('00006', 6, 3, 12, '', 1, 5600, 30),
    ('00007', 7, 1, 1, 'NAT', 4, 12500, 45),
    ('00012', 8, 1, 11, 'TSJ', 2, 2800, 30),
    ('00009', 9, 5, 2, 'INV', 2, 3400, 60),
    ('00010', 10, 5, 2, 'MX', 1, 18500, 60),
    ('00011', 11, 5, 2, 'SZ', 2, 5200, 60);

CREATE TEMP TABLE rep_docs AS
WITH RECURSIVE m(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM m WHERE n < 12),
k(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM k WHERE i < 3),
g AS (
    SELECT p.*, m.n, k.i,
           date('now', 'localtime', 'start of month', '-12 months', '+' || m.n || ' months',
                '+' || ((k.i * 7 + m.n * 3 + p.Orden * 5) % 27) || ' days') AS Dia
    FROM temp.rep_prov p, m, k
    WHERE k.i < p.PorMes
)
SELECT 80000 + row_number() OVER (ORDER BY g.Dia, g.Orden, g.i) AS IdCxP, g.*,
       round(g.Monto * (0.75 + ((g.n * 37 + g.i * 53 + g.Orden * 11) % 50) / 100.0), 2) AS Valor
FROM g WHERE g.Dia <= date('now', 'localtime');

INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa,
                         Observaciones, CreditoFiscal, IdOrigen, NumeroOrigen, Estado, FechaPol,
                         IdUsuarioCrea, FechaCrea, IdUsuarioValida, FechaValida)
SELECT d.IdCxP, d.IdProveedor, d.IdDocGasto, p.IdMoneda, d.Serie, CAST(5000 + (d.IdCxP - 80000) * 7 AS TEXT),
       d.Dia || ' 00:00:00', date(d.Dia, '+' || d.Plazo || ' days') || ' 00:00:00', d.Valor, d.Valor,
       CASE WHEN p.IdMoneda = 'Q' THEN 1 ELSE 7.70 + ((d.n * 7 + d.i) % 10) / 100.0 END,
       ga.Descripcion || ' ' || strftime('%m/%Y', d.Dia), CASE WHEN t.Impuesto = 'S' THEN 'S' ELSE 'N' END, '', 0, 'V',
       d.Dia || ' 00:00:00', 'demo', d.Dia || ' 09:00:00', 'demo', d.Dia || ' 11:00:00'
FROM temp.rep_docs d
JOIN Proveedores p ON p.IdProveedor = d.IdProveedor
JOIN DocumentosGastos t ON t.IdDocGasto = d.IdDocGasto
JOIN Gastos ga ON ga.IdGasto = d.IdGasto;

-- Accounting lines: the expense (with the exempt value and the base), its
-- VAT when the type is taxed, the supplier's payable account for the whole.
CREATE TEMP TABLE rep_lines AS
SELECT x.IdCxP, d.IdGasto, ga.IdCuenta AS CuentaGasto, ga.TipoLC, s.CuentaPagos, x.Tasa, x.Valor,
       CASE WHEN t.Impuesto = 'S' THEN x.Valor ELSE 0 END AS ValorG,
       CASE WHEN t.Impuesto = 'S' THEN 0 ELSE x.Valor END AS ValorE,
       round(x.Valor * x.Tasa, 2) AS TotalLocal,
       CASE WHEN t.Impuesto = 'S' THEN round(round(x.Valor * x.Tasa, 2) / 1.12, 2)
            ELSE round(x.Valor * x.Tasa, 2) END AS GastoLocal
FROM PagosCxPEnc x
JOIN temp.rep_docs d ON d.IdCxP = x.IdCxP
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
JOIN Gastos ga ON ga.IdGasto = d.IdGasto
JOIN Proveedores s ON s.IdProveedor = x.IdProveedor;

INSERT INTO PagosCxPDet (IdTabla, IdCxP, IdGrupo, Tipo, IdGasto, IdCuenta, IdSucursal, IdCentroCosto, Debe, Haber, Tasa,
                         ValorE, ValorG, vBienes, vServicios, vCombustible)
SELECT 800000 + (l.IdCxP - 80000) * 3, l.IdCxP, 800000 + (l.IdCxP - 80000) * 3, 'G', l.IdGasto, l.CuentaGasto, '01', '01',
       l.GastoLocal, 0, l.Tasa, l.ValorE, l.ValorG,
       CASE WHEN l.TipoLC = 'B' THEN l.ValorG ELSE 0 END, CASE WHEN l.TipoLC = 'S' THEN l.ValorG ELSE 0 END,
       CASE WHEN l.TipoLC = 'C' THEN l.ValorG ELSE 0 END
FROM temp.rep_lines l
UNION ALL
SELECT 800001 + (l.IdCxP - 80000) * 3, l.IdCxP, 800000 + (l.IdCxP - 80000) * 3, 'I', 0, '110202001', '', '',
       round(l.TotalLocal - l.GastoLocal, 2), 0, l.Tasa, 0, 0, 0, 0, 0
FROM temp.rep_lines l WHERE l.ValorG > 0
UNION ALL
SELECT 800002 + (l.IdCxP - 80000) * 3, l.IdCxP, 800000 + (l.IdCxP - 80000) * 3, 'P', 0, l.CuentaPagos, '', '',
       0, l.TotalLocal, l.Tasa, 0, 0, 0, 0, 0
FROM temp.rep_lines l;

INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'CP', (SELECT coalesce(max(Numero), 0) FROM ContaDiario WHERE IdTipoPartida = 'CP')
             + row_number() OVER (ORDER BY x.IdCxP),
       x.Fecha, trim(x.Serie || '-' || x.Numero, '-') || ' ' || p.Nombre, 'CXP', x.IdCxP, 'demo', x.FechaValida
FROM PagosCxPEnc x JOIN temp.rep_docs d ON d.IdCxP = x.IdCxP JOIN Proveedores p ON p.IdProveedor = x.IdProveedor;
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, IdSucursal, IdCentroCosto, Debe, Haber)
SELECT c.IdDiario, CASE l.Tipo WHEN 'G' THEN 1 WHEN 'I' THEN 2 ELSE 3 END, l.IdCuenta, l.IdSucursal, l.IdCentroCosto,
       l.Debe, l.Haber
FROM ContaDiario c JOIN PagosCxPDet l ON l.IdCxP = c.IdOrigen
WHERE c.Origen = 'CXP' AND c.IdOrigen > 80000;
UPDATE PagosCxPEnc SET IdDiario = (SELECT IdDiario FROM ContaDiario WHERE Origen = 'CXP' AND IdOrigen = PagosCxPEnc.IdCxP)
WHERE IdCxP IN (SELECT IdCxP FROM temp.rep_docs);

-- Payments: most documents are paid whole around their due date, one in
-- eight in half, the rest are still open; local suppliers by cheque of the
-- Banrural account or by transfer from Banco Industrial, foreign ones by
-- transfer from the dollar account.
CREATE TEMP TABLE rep_pagos AS
WITH h AS (
    SELECT x.IdCxP, x.IdProveedor, x.IdMoneda, x.Valor, x.Tasa, x.Serie, x.Numero, (x.IdCxP * 7919) % 100 AS Suerte,
           max(date(x.Fecha), date(x.Vence, printf('%+d days', ((x.IdCxP * 31) % 20) - 10))) AS Dia
    FROM PagosCxPEnc x WHERE x.IdCxP IN (SELECT IdCxP FROM temp.rep_docs)
)
SELECT h.*, CASE WHEN h.Suerte < 72 THEN h.Valor ELSE round(h.Valor / 2, 2) END AS Pago,
       CASE WHEN h.IdMoneda <> 'Q' THEN 2 WHEN h.IdCxP % 2 = 0 THEN 3 ELSE 1 END AS IdBancoCuenta,
       CASE WHEN h.IdMoneda = 'Q' AND h.IdCxP % 2 = 0 THEN 1 ELSE 2 END AS IdTipoTransaccion
FROM h
WHERE h.Suerte < 80 AND h.Dia < date('now', 'localtime', '-3 days');

CREATE TEMP TABLE rep_movs AS
SELECT 80000 + row_number() OVER (ORDER BY p.Dia, p.IdCxP) AS IdMovBanco, p.*,
       row_number() OVER (PARTITION BY p.IdBancoCuenta, p.IdTipoTransaccion ORDER BY p.Dia, p.IdCxP) AS Turno,
       row_number() OVER (PARTITION BY p.IdBancoCuenta ORDER BY p.Dia, p.IdCxP) AS Interno
FROM temp.rep_pagos p;

INSERT INTO BancosMovimientos (IdMovBanco, IdBancoCuenta, IdTipoTransaccion, Numero, IdInterno, Firma, Fecha, IdProveedor,
                               NombreChequeCuenta, NoNegociable, IdMoneda, Valor, Comision, Tasa, Observaciones, Estado,
                               IdOrigen, IdTipo, IdTablaOrigen, IdCorrelativo, IdUsuarioAplica, FechaAplica)
SELECT v.IdMovBanco, v.IdBancoCuenta, v.IdTipoTransaccion,
       CASE WHEN v.IdTipoTransaccion = 1 THEN CAST(20000 + v.Turno AS TEXT) ELSE '7' || printf('%06d', v.IdMovBanco) END,
       (SELECT coalesce(max(b.IdInterno), 0) FROM BancosMovimientos b WHERE b.IdBancoCuenta = v.IdBancoCuenta) + v.Interno,
       'DEMO', v.Dia || ' 00:00:00', v.IdProveedor, coalesce(s.RazonSocial, s.Nombre),
       CASE WHEN v.IdTipoTransaccion = 1 THEN 'S' ELSE 'N' END, v.IdMoneda, v.Pago, 0, v.Tasa,
       'Pago de ' || trim(v.Serie || '-' || v.Numero, '-'), 'E', 'P', 'D', v.IdCxP,
       CASE WHEN v.IdTipoTransaccion = 1 THEN 3 END, 'demo', v.Dia || ' 10:30:00'
FROM temp.rep_movs v JOIN Proveedores s ON s.IdProveedor = v.IdProveedor;

INSERT INTO BancosMovimientosDet (IdMovBanco, IdCxP, IdPago, Valor)
SELECT IdMovBanco, IdCxP, NULL, Pago FROM temp.rep_movs;
UPDATE PagosCxPEnc SET Saldo = round(Valor - (SELECT v.Pago FROM temp.rep_movs v WHERE v.IdCxP = PagosCxPEnc.IdCxP), 2)
WHERE IdCxP IN (SELECT IdCxP FROM temp.rep_movs);
UPDATE BancosCorrelativos
SET Siguiente = max(Siguiente, (SELECT coalesce(max(CAST(Numero AS INTEGER)), 0) + 1 FROM BancosMovimientos
                                WHERE IdCorrelativo = 3))
WHERE IdTabla = 3;

-- Each payment's entry: the supplier's payable account against the bank's.
INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'PG', (SELECT coalesce(max(Numero), 0) FROM ContaDiario WHERE IdTipoPartida = 'PG')
             + row_number() OVER (ORDER BY v.IdMovBanco),
       v.Dia || ' 00:00:00', bt.Descripcion || ' ' || m.Numero || ' ' || s.Nombre, 'BAN', v.IdMovBanco, 'demo',
       v.Dia || ' 10:30:00'
FROM temp.rep_movs v
JOIN BancosMovimientos m ON m.IdMovBanco = v.IdMovBanco
JOIN BancosTransacciones bt ON bt.IdTipoTransaccion = m.IdTipoTransaccion
JOIN Proveedores s ON s.IdProveedor = v.IdProveedor;
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber)
SELECT c.IdDiario, 1, s.CuentaPagos, round(v.Pago * v.Tasa, 2), 0
FROM ContaDiario c JOIN temp.rep_movs v ON v.IdMovBanco = c.IdOrigen JOIN Proveedores s ON s.IdProveedor = v.IdProveedor
WHERE c.Origen = 'BAN' AND c.IdOrigen > 80000
UNION ALL
SELECT c.IdDiario, 2, b.IdCuenta, 0, round(v.Pago * v.Tasa, 2)
FROM ContaDiario c JOIN temp.rep_movs v ON v.IdMovBanco = c.IdOrigen JOIN BancosCuentas b ON b.IdBancoCuenta = v.IdBancoCuenta
WHERE c.Origen = 'BAN' AND c.IdOrigen > 80000;
UPDATE BancosMovimientos SET IdDiario = (SELECT IdDiario FROM ContaDiario WHERE Origen = 'BAN' AND IdOrigen = BancosMovimientos.IdMovBanco)
WHERE IdMovBanco > 80000;

DROP TABLE temp.rep_prov;
DROP TABLE temp.rep_docs;
DROP TABLE temp.rep_lines;
DROP TABLE temp.rep_pagos;
DROP TABLE temp.rep_movs;
