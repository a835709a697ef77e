-- @option 01
-- Issued advances still to liquidate (some of their value not yet posted),
-- of one supplier or of all for an empty code, oldest first.
SELECT IdPago, IdProveedor, Proveedor, IdMoneda, Banco, Cuenta, Moneda, FechaDocumento, NumeroBanco,
       Valor, Saldo, Liquidado, IdUsuarioSolicita, IdUsuarioAutoriza, IdUsuarioEmite, Observaciones
FROM vAnticiposEmitidos
WHERE (round(Contabilizado * 100) < round(Valor * 100) OR Pendientes > 0)
  AND (trim(coalesce(@IdProveedor, '')) = '' OR upper(rtrim(IdProveedor)) = upper(trim(@IdProveedor)))
ORDER BY FechaDocumento, IdPago;

-- @option 05
-- Printout of one advance's liquidation: the advance on every row, then per
-- liquidated document (IdCxL) its accounting lines in their order; a
-- document without lines still gives its row. ValorCxL is the amount of the
-- advance the document liquidates, in the advance's currency.
SELECT a.Proveedor AS ProveedorPago, coalesce(a.Banco, '') AS Banco, coalesce(a.Cuenta, '') AS Cuenta,
       coalesce(a.DocPago, '') AS DocPago, a.FechaDocumento, a.NumeroBanco, a.Moneda AS MonedaPago,
       a.Valor AS ValorPago,
       l.IdCxL, coalesce(t.Descripcion, '') AS Documento,
       p.Nombre AS Proveedor, x.Fecha,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Numero, x.IdMoneda, x.Valor, l.Tasa, l.MontoL AS ValorCxL,
       x.Observaciones,
       d.IdCuenta, coalesce(d.CentroDeCosto, '') AS CentroDeCosto, coalesce(g.Descripcion, '') AS Gasto,
       coalesce(d.Cuenta, '') AS ContaCuenta, coalesce(d.Debe, 0) AS Debe, coalesce(d.Haber, 0) AS Haber,
       GETDATE() AS REPORTDATE
FROM vAnticiposEmitidos a
JOIN PagosCxL l ON l.IdPago = a.IdPago
JOIN PagosCxPEnc x ON x.IdCxP = l.IdCxP
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
LEFT JOIN vPagosCxPDet d ON d.IdCxP = x.IdCxP
LEFT JOIN Gastos g ON g.IdGasto = d.IdGasto AND d.IdGasto <> 0
WHERE a.IdPago = @IdPago
ORDER BY l.IdCxL, d.IdGrupo, d.Orden, d.IdTabla;

-- @option 06
-- Suppliers with issued advances still to liquidate, by name.
SELECT DISTINCT Proveedor AS Nombre, IdProveedor
FROM vAnticiposEmitidos
WHERE round(Contabilizado * 100) < round(Valor * 100) OR Pendientes > 0
ORDER BY Proveedor, IdProveedor;

-- @option 03
-- One liquidation document with its names; Valor is its value in the
-- advance's currency.
SELECT d.IdProveedor, p.Nombre AS Proveedor, d.IdDocGasto, coalesce(t.Descripcion, '') AS DocGasto,
       d.IdMoneda, coalesce(m.Descripcion, d.IdMoneda) AS Moneda, d.Serie, d.Numero, d.Fecha, d.Vence,
       d.ValorDoc, d.Tasa, d.Factor, round(d.ValorDoc * d.Factor, 2) AS Valor, d.ValorCxL, d.Observaciones,
       d.FechaOperacion, d.IdCxP
FROM PagosCxLDocumentos d
JOIN Proveedores p ON p.IdProveedor = d.IdProveedor
LEFT JOIN DocumentosGastos t ON t.IdDocGasto = d.IdDocGasto
LEFT JOIN Monedas m ON m.IdMoneda = d.IdMoneda
WHERE d.IdCxL = @IdCxL;

-- @option 04
-- The accounting lines of a liquidation document, in the order added.
SELECT l.IdTabla, l.IdSucursal, coalesce(s.Sucursal, '') AS Sucursal, l.IdCentroCosto,
       coalesce(cc.CentroCosto, '') AS CentroCosto, l.IdSeccion, coalesce(se.Seccion, '') AS Seccion,
       l.IdCuenta, coalesce(c.Cuenta, '') AS Cuenta,
       trim(l.IdSucursal || CASE WHEN l.IdCentroCosto <> '' THEN '-' || l.IdCentroCosto ELSE '' END
            || CASE WHEN l.IdSeccion <> '' THEN '-' || l.IdSeccion ELSE '' END, '-') AS CentroDeCosto,
       l.DebeM, l.Debe, l.HaberM, l.Haber
FROM PagosCxLDocumentosDet l
LEFT JOIN ContaCuentas c ON c.IdCuenta = l.IdCuenta
LEFT JOIN ContaSucursales s ON s.IdSucursal = l.IdSucursal
LEFT JOIN ContaCentroCosto cc ON cc.IdSucursal = l.IdSucursal AND cc.IdCentroCosto = l.IdCentroCosto
LEFT JOIN ContaSecciones se ON se.IdSucursal = l.IdSucursal AND se.IdCentroCosto = l.IdCentroCosto
                           AND se.IdSeccion = l.IdSeccion
WHERE l.IdCxL = @IdCxL
ORDER BY l.IdTabla;
