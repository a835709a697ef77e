-- @option 01
-- Purchase book of a range that starts before 1 February 2014, in its older
-- form: imports were not a column of their own and count with the goods.
-- One line per validated document of a type in the book dated within the
-- range, then per special invoice of the range (type 'FE'), each day in that
-- order, in local currency; the book is read, never stored, so the same
-- range gives the same book every time.
WITH r AS (SELECT date(kelo_date(@FechaDel)) AS Desde, date(kelo_date(@FechaAl)) AS Hasta),
docs AS (
    SELECT x.IdCxP, x.Fecha, x.Serie, x.Numero, x.IdProveedor,
           coalesce(t.TD, CASE WHEN t.Impuesto = 'S' THEN 'FC' ELSE '' END) AS TD
    FROM PagosCxPEnc x JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto, r
    WHERE x.Estado = 'V' AND t.NotaCredito = 0 AND date(x.Fecha) BETWEEN r.Desde AND r.Hasta
),
lineas AS (
    SELECT l.IdCxP, l.Exento, l.Iva,
           CASE WHEN l.vBienes + l.vServicios > 0 THEN round(l.Base * l.vServicios / l.ValorG, 2)
                WHEN l.TipoLC = 'S' THEN l.Base ELSE 0 END AS Servicios,
           l.Base
    FROM vLibroComprasLineas l
)
SELECT Fecha, TD, Numero, Nit, Nombre, Bienes, Servicios, Importaciones, Excentos, Iva FROM (
SELECT d.Fecha, d.TD,
       trim(CASE WHEN trim(d.Serie) <> '' THEN trim(d.Serie) || '-' ELSE '' END || trim(d.Numero)) AS Numero,
       nullif(trim(p.Nit), '') AS Nit, p.Nombre,
       round(coalesce(sum(l.Base - l.Servicios), 0), 2) AS Bienes,
       round(coalesce(sum(l.Servicios), 0), 2) AS Servicios,
       0 AS Importaciones,
       round(coalesce(sum(l.Exento), 0), 2) AS Excentos,
       round(coalesce(sum(l.Iva), 0), 2) AS Iva,
       0 AS Orden, d.IdCxP AS Clave
FROM docs d
JOIN Proveedores p ON p.IdProveedor = d.IdProveedor
LEFT JOIN lineas l ON l.IdCxP = d.IdCxP
WHERE d.TD <> ''
GROUP BY d.IdCxP
UNION ALL
-- the special invoices of the range: goods or services as bought; the seller's
-- tax id, or his identity document when he has none
SELECT e.Fecha, 'FE', e.Serie || '-' || e.Numero, coalesce(nullif(trim(p.Nit), ''), nullif(trim(e.Identidad), '')),
       p.Nombre, CASE WHEN e.TipoCompra = 'S' THEN 0 ELSE e.Base END, CASE WHEN e.TipoCompra = 'S' THEN e.Base ELSE 0 END,
       0, 0, e.Iva, 1, e.Fecha || e.Serie || printf('%010d', e.Numero)
FROM vLibroComprasEspeciales e JOIN Proveedores p ON p.IdProveedor = e.IdProveedor, r
WHERE date(e.Fecha) BETWEEN r.Desde AND r.Hasta
)
ORDER BY date(Fecha), Orden, Clave;

-- @option 02
-- Purchase book of a range that starts on or after 1 February 2014: as
-- option 01, with the imports (expenses of purchase-book type 'I', base and
-- exempt value) in their own column.
WITH r AS (SELECT date(kelo_date(@FechaDel)) AS Desde, date(kelo_date(@FechaAl)) AS Hasta),
docs AS (
    SELECT x.IdCxP, x.Fecha, x.Serie, x.Numero, x.IdProveedor,
           coalesce(t.TD, CASE WHEN t.Impuesto = 'S' THEN 'FC' ELSE '' END) AS TD
    FROM PagosCxPEnc x JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto, r
    WHERE x.Estado = 'V' AND t.NotaCredito = 0 AND date(x.Fecha) BETWEEN r.Desde AND r.Hasta
),
lineas AS (
    SELECT l.IdCxP, l.Iva,
           CASE WHEN l.TipoLC = 'I' THEN l.Base + l.Exento ELSE 0 END AS Importaciones,
           CASE WHEN l.TipoLC = 'I' THEN 0 ELSE l.Exento END AS Exento,
           CASE WHEN l.TipoLC = 'I' THEN 0
                WHEN l.vBienes + l.vServicios > 0 THEN round(l.Base * l.vServicios / l.ValorG, 2)
                WHEN l.TipoLC = 'S' THEN l.Base ELSE 0 END AS Servicios,
           CASE WHEN l.TipoLC = 'I' THEN 0 ELSE l.Base END AS Base
    FROM vLibroComprasLineas l
)
SELECT Fecha, TD, Numero, Nit, Nombre, Bienes, Servicios, Importaciones, Excentos, Iva FROM (
SELECT d.Fecha, d.TD,
       trim(CASE WHEN trim(d.Serie) <> '' THEN trim(d.Serie) || '-' ELSE '' END || trim(d.Numero)) AS Numero,
       nullif(trim(p.Nit), '') AS Nit, p.Nombre,
       round(coalesce(sum(l.Base - l.Servicios), 0), 2) AS Bienes,
       round(coalesce(sum(l.Servicios), 0), 2) AS Servicios,
       round(coalesce(sum(l.Importaciones), 0), 2) AS Importaciones,
       round(coalesce(sum(l.Exento), 0), 2) AS Excentos,
       round(coalesce(sum(l.Iva), 0), 2) AS Iva,
       0 AS Orden, d.IdCxP AS Clave
FROM docs d
JOIN Proveedores p ON p.IdProveedor = d.IdProveedor
LEFT JOIN lineas l ON l.IdCxP = d.IdCxP
WHERE d.TD <> ''
GROUP BY d.IdCxP
UNION ALL
-- the special invoices of the range: goods or services as bought; the seller's
-- tax id, or his identity document when he has none
SELECT e.Fecha, 'FE', e.Serie || '-' || e.Numero, coalesce(nullif(trim(p.Nit), ''), nullif(trim(e.Identidad), '')),
       p.Nombre, CASE WHEN e.TipoCompra = 'S' THEN 0 ELSE e.Base END, CASE WHEN e.TipoCompra = 'S' THEN e.Base ELSE 0 END,
       0, 0, e.Iva, 1, e.Fecha || e.Serie || printf('%010d', e.Numero)
FROM vLibroComprasEspeciales e JOIN Proveedores p ON p.IdProveedor = e.IdProveedor, r
WHERE date(e.Fecha) BETWEEN r.Desde AND r.Hasta
)
ORDER BY date(Fecha), Orden, Clave;
