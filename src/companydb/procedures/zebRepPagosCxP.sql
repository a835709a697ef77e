-- @option 01
-- Payments applied: one row per document a bank payment paid, for the
-- payments dated within the range (dates 'yyyy-MM-dd'), of one supplier or
-- of all (''), ordered by supplier and payment. IdCxP is the payment's key;
-- Total is the amount applied in local currency at the payment's rate.
SELECT m.IdProveedor, coalesce(p.Nombre, m.NombreChequeCuenta) AS Proveedor, m.IdMovBanco AS IdCxP,
       bt.Descripcion AS Transaccion, m.Fecha, '' AS Serie, m.Numero, m.IdMoneda, m.Valor,
       b.Banco, c.Cuenta, m.IdUsuarioAplica AS IdUsuarioCrea, m.FechaAplica AS FechaCrea,
       t.Descripcion AS Documento, x.Serie AS SerieAbo, x.Numero AS NumeroAbo, d.Valor AS ValorAbo,
       m.Tasa, round(d.Valor * m.Tasa, 2) AS Total
FROM BancosMovimientos m
JOIN BancosMovimientosDet d ON d.IdMovBanco = m.IdMovBanco
JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
JOIN BancosTransacciones bt ON bt.IdTipoTransaccion = m.IdTipoTransaccion
JOIN BancosCuentas c ON c.IdBancoCuenta = m.IdBancoCuenta
JOIN Bancos b ON b.IdBanco = c.IdBanco
LEFT JOIN Proveedores p ON p.IdProveedor = m.IdProveedor
WHERE m.Estado = 'E'
  AND m.Fecha >= date(kelo_date(@fInicial)) AND m.Fecha < date(kelo_date(@fFinal), '+1 day')
  AND (coalesce(@IdProveedor, '') = '' OR upper(rtrim(m.IdProveedor)) = upper(rtrim(@IdProveedor)))
ORDER BY Proveedor, m.IdProveedor, m.Fecha, m.IdMovBanco, d.IdTabla;

-- @option 07
-- Ageing, one row per open item on the date: the item's balance then (its
-- balance today plus the payments, credit notes and liquidations applied
-- after that day; for an advance, its value less what its liquidations posted) placed in the bucket of the days
-- past its due date: not yet due, 1-30, 31-60, 61-90, more than 90. Items of
-- the currency, of local ('L') or foreign ('E') suppliers, documents ('C')
-- or unapplied advances ('A'); a document moved to another supplier after
-- the date still counts for the first one.
WITH r AS (SELECT date(kelo_date(@Fecha)) AS Dia, date(kelo_date(@Fecha), '+1 day') AS Hasta),
-- what paid the documents after the day: their balance then is today's plus that
despues AS MATERIALIZED (
    SELECT Clave, sum(Valor) AS Valor FROM (
        SELECT d.IdCxP AS Clave, d.Valor FROM BancosMovimientos m JOIN BancosMovimientosDet d ON d.IdMovBanco = m.IdMovBanco, r
        WHERE m.Estado = 'E' AND m.Fecha >= r.Hasta AND d.IdCxP IS NOT NULL
        UNION ALL
        SELECT a.IdCxPAbona, a.Total FROM PagosCxPAbonos a, r WHERE a.FechaCrea >= r.Hasta
        UNION ALL
        SELECT l.IdCxP, l.Monto FROM PagosCxL l JOIN ContaDiario c ON c.IdDiario = l.IdDiario, r
        WHERE c.Fecha >= r.Hasta)
    GROUP BY Clave
),
items AS MATERIALIZED (
    SELECT CASE WHEN v.FechaTraslado IS NOT NULL AND date(v.FechaTraslado) > r.Dia THEN v.IdProveedorO
                ELSE v.IdProveedor END AS IdProveedor,
           v.Factura, v.Fecha, v.Vence, v.Descripcion, v.Clave,
           CASE v.TipoTran
               WHEN 'C' THEN round(v.SaldoActual + coalesce(l.Valor, 0), 2)
               ELSE round(v.Valor - (SELECT total(l.MontoL) FROM PagosCxL l JOIN ContaDiario c ON c.IdDiario = l.IdDiario
                                     WHERE l.IdPago = v.Clave AND c.Fecha < r.Hasta), 2)
           END AS Saldo,
           CAST(julianday(r.Dia) - julianday(date(v.Vence)) AS INTEGER) AS Dias
    FROM vAntiguedadPartidas v CROSS JOIN r LEFT JOIN despues l ON v.TipoTran = 'C' AND l.Clave = v.Clave
    WHERE v.TipoTran = @TipoTran AND v.IdMoneda = @IdMoneda AND v.Fecha < r.Hasta
      AND (v.TipoTran <> 'C' OR v.SaldoActual > 0 OR l.Clave IS NOT NULL)
)
SELECT i.IdProveedor, s.Nombre, i.Factura, i.Fecha, i.Vence, i.Saldo,
       CASE WHEN i.Dias <= 0 THEN i.Saldo ELSE 0 END AS D0,
       CASE WHEN i.Dias BETWEEN 1 AND 30 THEN i.Saldo ELSE 0 END AS D30,
       CASE WHEN i.Dias BETWEEN 31 AND 60 THEN i.Saldo ELSE 0 END AS D60,
       CASE WHEN i.Dias BETWEEN 61 AND 90 THEN i.Saldo ELSE 0 END AS D90,
       CASE WHEN i.Dias > 90 THEN i.Saldo ELSE 0 END AS DMas,
       i.Descripcion
FROM items i JOIN vProveedoresTipo s ON s.IdProveedor = i.IdProveedor
WHERE i.Saldo > 0 AND s.Tipo = @Tipo
  AND (coalesce(@IdProveedor, '') = '' OR upper(rtrim(i.IdProveedor)) = upper(rtrim(@IdProveedor)))
ORDER BY s.Nombre, i.IdProveedor, date(i.Vence), date(i.Fecha), i.Clave;

-- @option 08
-- Ageing summary: the rows of option 07 added up per supplier, in cents.
WITH r AS (SELECT date(kelo_date(@Fecha)) AS Dia, date(kelo_date(@Fecha), '+1 day') AS Hasta),
-- what paid the documents after the day: their balance then is today's plus that
despues AS MATERIALIZED (
    SELECT Clave, sum(Valor) AS Valor FROM (
        SELECT d.IdCxP AS Clave, d.Valor FROM BancosMovimientos m JOIN BancosMovimientosDet d ON d.IdMovBanco = m.IdMovBanco, r
        WHERE m.Estado = 'E' AND m.Fecha >= r.Hasta AND d.IdCxP IS NOT NULL
        UNION ALL
        SELECT a.IdCxPAbona, a.Total FROM PagosCxPAbonos a, r WHERE a.FechaCrea >= r.Hasta
        UNION ALL
        SELECT l.IdCxP, l.Monto FROM PagosCxL l JOIN ContaDiario c ON c.IdDiario = l.IdDiario, r
        WHERE c.Fecha >= r.Hasta)
    GROUP BY Clave
),
items AS MATERIALIZED (
    SELECT CASE WHEN v.FechaTraslado IS NOT NULL AND date(v.FechaTraslado) > r.Dia THEN v.IdProveedorO
                ELSE v.IdProveedor END AS IdProveedor,
           CASE v.TipoTran
               WHEN 'C' THEN round(v.SaldoActual + coalesce(l.Valor, 0), 2)
               ELSE round(v.Valor - (SELECT total(l.MontoL) FROM PagosCxL l JOIN ContaDiario c ON c.IdDiario = l.IdDiario
                                     WHERE l.IdPago = v.Clave AND c.Fecha < r.Hasta), 2)
           END AS Saldo,
           CAST(julianday(r.Dia) - julianday(date(v.Vence)) AS INTEGER) AS Dias
    FROM vAntiguedadPartidas v CROSS JOIN r LEFT JOIN despues l ON v.TipoTran = 'C' AND l.Clave = v.Clave
    WHERE v.TipoTran = @TipoTran AND v.IdMoneda = @IdMoneda AND v.Fecha < r.Hasta
      AND (v.TipoTran <> 'C' OR v.SaldoActual > 0 OR l.Clave IS NOT NULL)
)
SELECT i.IdProveedor, s.Nombre AS Proveedor,
       round(sum(round(i.Saldo * 100)) / 100.0, 2) AS Saldo,
       round(sum(CASE WHEN i.Dias <= 0 THEN round(i.Saldo * 100) ELSE 0 END) / 100.0, 2) AS D0,
       round(sum(CASE WHEN i.Dias BETWEEN 1 AND 30 THEN round(i.Saldo * 100) ELSE 0 END) / 100.0, 2) AS D30,
       round(sum(CASE WHEN i.Dias BETWEEN 31 AND 60 THEN round(i.Saldo * 100) ELSE 0 END) / 100.0, 2) AS D60,
       round(sum(CASE WHEN i.Dias BETWEEN 61 AND 90 THEN round(i.Saldo * 100) ELSE 0 END) / 100.0, 2) AS D90,
       round(sum(CASE WHEN i.Dias > 90 THEN round(i.Saldo * 100) ELSE 0 END) / 100.0, 2) AS DMas
FROM items i JOIN vProveedoresTipo s ON s.IdProveedor = i.IdProveedor
WHERE i.Saldo > 0 AND s.Tipo = @Tipo
  AND (coalesce(@IdProveedor, '') = '' OR upper(rtrim(i.IdProveedor)) = upper(rtrim(@IdProveedor)))
GROUP BY i.IdProveedor, s.Nombre
ORDER BY s.Nombre, i.IdProveedor;
