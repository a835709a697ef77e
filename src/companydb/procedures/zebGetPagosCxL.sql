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
-- document without lines still gives its row.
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
