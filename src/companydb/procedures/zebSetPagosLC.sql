-- @option 01
-- Purchase book of a range that starts before 1 February 2014, in its older
-- form: imports were not a column of their own and count with the goods.
-- One line per validated document of a type in the book dated within the
-- range, then per special invoice of the range (type 'FE'), each day in that
-- order, in local currency; the book is read, never stored, so the same
-- range gives the same book every time.
-- the expense lines of the documents of the range, with the VAT of their group;
-- the range is given as constants, not as a joined row, so that the documents
-- come in the order of their index by date and group without a sort
WITH partidas AS (
    SELECT x.IdCxP, x.Fecha, x.Serie, x.Numero, x.IdProveedor,
           coalesce(t.TD, CASE WHEN t.Impuesto = 'S' THEN 'FC' ELSE '' END) AS TD,
           -- most lines exempt nothing: their zero needs no rounding (the
           -- same 0.0 that rounding gives), and a line's figures are read
           -- several times below
           CASE WHEN l.ValorE = 0 AND l.Tasa IS NOT NULL THEN 0.0 ELSE round(l.ValorE * l.Tasa, 2) END AS Exento,
           CASE WHEN l.ValorE = 0 AND l.Tasa IS NOT NULL THEN round(l.Debe, 2)
                ELSE round(l.Debe - round(l.ValorE * l.Tasa, 2), 2) END AS Base,
           coalesce(g.TipoLC, '') AS TipoLC,
           l.ValorG, l.vBienes + l.vCombustible AS vBienes, l.vServicios,
           CASE WHEN l.IdTabla IS NOT NULL THEN
               (SELECT total(i.Debe) FROM PagosCxPDet i WHERE i.IdCxP = l.IdCxP AND i.IdGrupo = l.IdGrupo AND i.Tipo = 'I')
           END AS Iva
    FROM PagosCxPEnc x
    JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto AND t.NotaCredito = 0
    LEFT JOIN PagosCxPDet l ON l.IdCxP = x.IdCxP AND l.Tipo = 'G'
    LEFT JOIN Gastos g ON g.IdGasto = l.IdGasto
    WHERE x.Estado = 'V' AND x.Fecha >= date(kelo_date(@FechaDel)) AND x.Fecha < date(kelo_date(@FechaAl), '+1 day')
),
lineas AS (
    SELECT p.IdCxP, p.Fecha, p.Serie, p.Numero, p.IdProveedor, p.TD, p.Exento, p.Iva,
           CASE WHEN p.vBienes + p.vServicios > 0 THEN round(p.Base * p.vServicios / p.ValorG, 2)
                WHEN p.TipoLC = 'S' THEN p.Base ELSE 0 END AS Servicios,
           p.Base
    FROM partidas p
)
SELECT Fecha, TD, Numero, Nit, Nombre, Bienes, Servicios, Importaciones, Excentos, Iva FROM (
-- a document's totals, each rounded once; a zero total needs no rounding
-- (most documents import and exempt nothing) and the goods are the bases
-- less the services: every line's figures are worked out again for each
-- total they are part of
SELECT l.Fecha, l.TD,
       CASE WHEN trim(l.Serie) <> '' THEN trim(l.Serie) || '-' || trim(l.Numero) ELSE trim(l.Numero) END AS Numero,
       nullif(trim(p.Nit), '') AS Nit, p.Nombre,
       coalesce(round(nullif(sum(l.Base) - sum(l.Servicios), 0), 2), 0.0) AS Bienes,
       coalesce(round(nullif(sum(l.Servicios), 0), 2), 0.0) AS Servicios,
       0 AS Importaciones,
       coalesce(round(nullif(sum(l.Exento), 0), 2), 0.0) AS Excentos,
       coalesce(round(nullif(sum(l.Iva), 0), 2), 0.0) AS Iva,
       0 AS Orden, l.IdCxP AS Clave
FROM lineas l
JOIN Proveedores p ON p.IdProveedor = l.IdProveedor
WHERE l.TD <> ''
GROUP BY l.Fecha, l.IdCxP
UNION ALL
-- the special invoices of the range: goods or services as bought; the seller's
-- tax id, or his identity document when he has none
SELECT e.Fecha, 'FE', e.Serie || '-' || e.Numero, coalesce(nullif(trim(p.Nit), ''), nullif(trim(e.Identidad), '')),
       p.Nombre, CASE WHEN e.TipoCompra = 'S' THEN 0 ELSE e.Base END, CASE WHEN e.TipoCompra = 'S' THEN e.Base ELSE 0 END,
       0, 0, e.Iva, 1, e.Fecha || e.Serie || printf('%010d', e.Numero)
FROM vLibroComprasEspeciales e JOIN Proveedores p ON p.IdProveedor = e.IdProveedor
WHERE e.Fecha >= date(kelo_date(@FechaDel)) AND e.Fecha < date(kelo_date(@FechaAl), '+1 day')
)
ORDER BY date(Fecha), Orden, Clave;

-- @option 02
-- Purchase book of a range that starts on or after 1 February 2014: as
-- option 01, with the imports (expenses of purchase-book type 'I', base and
-- exempt value) in their own column.
-- the expense lines of the documents of the range, with the VAT of their group;
-- the range is given as constants, not as a joined row, so that the documents
-- come in the order of their index by date and group without a sort
WITH partidas AS (
    SELECT x.IdCxP, x.Fecha, x.Serie, x.Numero, x.IdProveedor,
           coalesce(t.TD, CASE WHEN t.Impuesto = 'S' THEN 'FC' ELSE '' END) AS TD,
           -- most lines exempt nothing: their zero needs no rounding (the
           -- same 0.0 that rounding gives), and a line's figures are read
           -- several times below
           CASE WHEN l.ValorE = 0 AND l.Tasa IS NOT NULL THEN 0.0 ELSE round(l.ValorE * l.Tasa, 2) END AS Exento,
           CASE WHEN l.ValorE = 0 AND l.Tasa IS NOT NULL THEN round(l.Debe, 2)
                ELSE round(l.Debe - round(l.ValorE * l.Tasa, 2), 2) END AS Base,
           coalesce(g.TipoLC, '') AS TipoLC,
           l.ValorG, l.vBienes + l.vCombustible AS vBienes, l.vServicios,
           CASE WHEN l.IdTabla IS NOT NULL THEN
               (SELECT total(i.Debe) FROM PagosCxPDet i WHERE i.IdCxP = l.IdCxP AND i.IdGrupo = l.IdGrupo AND i.Tipo = 'I')
           END AS Iva
    FROM PagosCxPEnc x
    JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto AND t.NotaCredito = 0
    LEFT JOIN PagosCxPDet l ON l.IdCxP = x.IdCxP AND l.Tipo = 'G'
    LEFT JOIN Gastos g ON g.IdGasto = l.IdGasto
    WHERE x.Estado = 'V' AND x.Fecha >= date(kelo_date(@FechaDel)) AND x.Fecha < date(kelo_date(@FechaAl), '+1 day')
),
lineas AS (
    SELECT p.IdCxP, p.Fecha, p.Serie, p.Numero, p.IdProveedor, p.TD, p.Iva,
           CASE WHEN p.TipoLC = 'I' THEN p.Base + p.Exento ELSE 0 END AS Importaciones,
           CASE WHEN p.TipoLC = 'I' THEN 0 ELSE p.Exento END AS Exento,
           CASE WHEN p.TipoLC = 'I' THEN 0
                WHEN p.vBienes + p.vServicios > 0 THEN round(p.Base * p.vServicios / p.ValorG, 2)
                WHEN p.TipoLC = 'S' THEN p.Base ELSE 0 END AS Servicios,
           CASE WHEN p.TipoLC = 'I' THEN 0 ELSE p.Base END AS Base
    FROM partidas p
)
SELECT Fecha, TD, Numero, Nit, Nombre, Bienes, Servicios, Importaciones, Excentos, Iva FROM (
-- a document's totals, each rounded once; a zero total needs no rounding
-- (most documents import and exempt nothing) and the goods are the bases
-- less the services: every line's figures are worked out again for each
-- total they are part of
SELECT l.Fecha, l.TD,
       CASE WHEN trim(l.Serie) <> '' THEN trim(l.Serie) || '-' || trim(l.Numero) ELSE trim(l.Numero) END AS Numero,
       nullif(trim(p.Nit), '') AS Nit, p.Nombre,
       coalesce(round(nullif(sum(l.Base) - sum(l.Servicios), 0), 2), 0.0) AS Bienes,
       coalesce(round(nullif(sum(l.Servicios), 0), 2), 0.0) AS Servicios,
       coalesce(round(nullif(sum(l.Importaciones), 0), 2), 0.0) AS Importaciones,
       coalesce(round(nullif(sum(l.Exento), 0), 2), 0.0) AS Excentos,
       coalesce(round(nullif(sum(l.Iva), 0), 2), 0.0) AS Iva,
       0 AS Orden, l.IdCxP AS Clave
FROM lineas l
JOIN Proveedores p ON p.IdProveedor = l.IdProveedor
WHERE l.TD <> ''
GROUP BY l.Fecha, l.IdCxP
UNION ALL
-- the special invoices of the range: goods or services as bought; the seller's
-- tax id, or his identity document when he has none
SELECT e.Fecha, 'FE', e.Serie || '-' || e.Numero, coalesce(nullif(trim(p.Nit), ''), nullif(trim(e.Identidad), '')),
       p.Nombre, CASE WHEN e.TipoCompra = 'S' THEN 0 ELSE e.Base END, CASE WHEN e.TipoCompra = 'S' THEN e.Base ELSE 0 END,
       0, 0, e.Iva, 1, e.Fecha || e.Serie || printf('%010d', e.Numero)
FROM vLibroComprasEspeciales e JOIN Proveedores p ON p.IdProveedor = e.IdProveedor
WHERE e.Fecha >= date(kelo_date(@FechaDel)) AND e.Fecha < date(kelo_date(@FechaAl), '+1 day')
)
ORDER BY date(Fecha), Orden, Clave;
