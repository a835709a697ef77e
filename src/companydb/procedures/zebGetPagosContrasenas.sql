-- @option 08
-- Gate before the receipts screen: the parameter BloqueoContrasenas holds the
-- reason why no receipts may be issued now; empty or missing lets them through.
SELECT coalesce(trim((SELECT Valor FROM Parametros WHERE Parametro = 'BloqueoContrasenas')), '') AS Error;

-- @option 02
-- Receipts pending validation, with their number of documents and total.
SELECT c.IdContrasena, c.FechaO AS Fecha, p.Nombre AS Proveedor, m.Descripcion AS Moneda,
       count(d.IdTabla) AS Documentos, round(coalesce(sum(d.Valor), 0), 2) AS Valor
FROM PagosContrasenas c
JOIN Proveedores p ON p.IdProveedor = c.IdProveedor
JOIN Monedas m ON m.IdMoneda = c.IdMoneda
LEFT JOIN PagosContrasenasDet d ON d.IdContrasena = c.IdContrasena
WHERE c.Estado = 'P'
GROUP BY c.IdContrasena
ORDER BY c.IdContrasena;

-- @option 03
-- Documents of one receipt with their accounting-validation mark.
SELECT d.IdTabla, d.IdDocGasto, coalesce(t.Descripcion, '') AS Documento, d.Serie, d.Numero, d.Fecha,
       d.Valor, d.Validada, d.FechaPol, d.Observaciones
FROM PagosContrasenasDet d
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = d.IdDocGasto
WHERE d.IdContrasena = @IdContrasena
ORDER BY d.IdTabla;

-- @option 04
-- Payable account of the supplier of one receipt document, and the
-- document's entry date (null until one is set). Always one row: an unknown
-- document has no account.
SELECT coalesce(p.CuentaPagos, '') AS IdCuentaPagos, d.FechaPol
FROM (SELECT 1) AS one
LEFT JOIN PagosContrasenasDet d ON d.IdTabla = @IdTabla
LEFT JOIN PagosContrasenas c ON c.IdContrasena = d.IdContrasena
LEFT JOIN Proveedores p ON p.IdProveedor = c.IdProveedor;

-- @option 05
-- Accounting lines of one receipt document, as the server built them.
SELECT IdTabla, IdSucursal, Sucursal, IdCentroCosto, CentroCosto, IdSeccion, Seccion,
       IdCuenta, Cuenta, CentroDeCosto, Debe, Haber, ValorG
FROM vPagosCxPDet
WHERE IdContrasenaDet = @IdOrigen
ORDER BY IdGrupo, Orden, IdTabla;

-- @option 06
-- One receipt for its reprint: the header on every row, one row per document.
SELECT c.IdContrasena, c.FechaO, c.IdUsuarioCrea, c.FPago, c.Observaciones,
       p.Nombre AS Proveedor, m.Descripcion AS Moneda,
       d.Serie, d.Numero, d.Fecha, d.Valor
FROM PagosContrasenas c
JOIN Proveedores p ON p.IdProveedor = c.IdProveedor
JOIN Monedas m ON m.IdMoneda = c.IdMoneda
JOIN PagosContrasenasDet d ON d.IdContrasena = c.IdContrasena
WHERE c.IdContrasena = @IdContrasena
ORDER BY d.IdTabla;

-- @option 07
-- Journal entries posted by the validation of one receipt (one per
-- document), line by line.
SELECT v.IdDiario, v.Numero, v.TipoPartida, v.Fecha, v.Detalle,
       v.IdUsuarioCrea, v.FechaCrea, v.IdUsuarioActualiza, v.FechaActualiza,
       v.IdCuenta, v.Cuenta, v.CentroDeCosto, v.Debe, v.Haber, GETDATE() AS REPORTDATE
FROM PagosCxPEnc x
JOIN vContaDiario v ON v.IdDiario = x.IdDiario
WHERE x.IdContrasena = @IdContrasena
ORDER BY v.IdDiario, v.Linea;
