-- @option 07
-- Cheque and voucher of one movement: one row per line of its entry, the
-- movement's columns on every row. NoNegociable is the mark as printed.
SELECT m.Numero, m.Fecha, m.Valor, m.NombreChequeCuenta,
       CASE m.NoNegociable WHEN 'S' THEN 'NO NEGOCIABLE' ELSE '' END AS NoNegociable,
       m.Firma, m.Observaciones,
       l.IdCuenta AS Idcuenta, coalesce(c.Cuenta, '') AS Cuenta, coalesce(l.Haber, 0) AS Haber,
       CASE WHEN coalesce(l.Haber, 0) <> 0 THEN l.Haber ELSE coalesce(l.Debe, 0) END AS ValorDetalle
FROM vBancosMovimientos m
LEFT JOIN ContaDiarioDet l ON l.IdDiario = m.IdDiario
LEFT JOIN ContaCuentas c ON c.IdCuenta = l.IdCuenta
WHERE m.IdMovBanco = @IdTabla
ORDER BY l.Linea;

-- @option 08
-- Printed layout and paper length of a cheque series.
SELECT IdFormato, Largo
FROM BancosCorrelativos
WHERE IdTabla = @IdTabla;

-- @option 09
-- Issued bank documents by number, name and kind, in any account. A number
-- 0, an empty name or a kind 0 does not narrow the search.
SELECT m.IdMovBanco AS IdTabla, m.Banco, m.Cuenta, m.Moneda, m.Transaccion, m.Numero, m.Fecha,
       m.NombreChequeCuenta, m.Valor, m.EstadoTexto AS Estado, m.Observaciones
FROM vBancosMovimientos m
WHERE (trim(coalesce(CAST(@Numero AS TEXT), '')) IN ('', '0') OR m.Numero = trim(CAST(@Numero AS TEXT)))
  AND (trim(coalesce(@Nombre, '')) = ''
       OR kelo_fold(m.NombreChequeCuenta) LIKE '%' || kelo_fold(trim(@Nombre)) || '%'
       OR kelo_fold(m.Proveedor) LIKE '%' || kelo_fold(trim(@Nombre)) || '%')
  AND (coalesce(@IdTipoTransaccion, 0) = 0 OR m.IdTipoTransaccion = @IdTipoTransaccion)
ORDER BY m.Fecha DESC, m.IdMovBanco DESC;

-- @option 10
-- The same within one account.
SELECT m.IdMovBanco AS IdTabla, m.Banco, m.Cuenta, m.Moneda, m.Transaccion, m.Numero, m.Fecha,
       m.NombreChequeCuenta, m.Valor, m.EstadoTexto AS Estado, m.Observaciones
FROM vBancosMovimientos m
WHERE m.IdBancoCuenta = @IdBancoCuenta
  AND (trim(coalesce(CAST(@Numero AS TEXT), '')) IN ('', '0') OR m.Numero = trim(CAST(@Numero AS TEXT)))
  AND (trim(coalesce(@Nombre, '')) = ''
       OR kelo_fold(m.NombreChequeCuenta) LIKE '%' || kelo_fold(trim(@Nombre)) || '%'
       OR kelo_fold(m.Proveedor) LIKE '%' || kelo_fold(trim(@Nombre)) || '%')
  AND (coalesce(@IdTipoTransaccion, 0) = 0 OR m.IdTipoTransaccion = @IdTipoTransaccion)
ORDER BY m.Fecha DESC, m.IdMovBanco DESC;

-- @option 11
-- Debit note of one movement: one row per line of its entry.
SELECT m.Fecha, m.Numero, m.IdInterno, m.Firma, m.Proveedor, m.BancoCuenta AS Cuenta, m.NombreChequeCuenta,
       m.Moneda, m.Valor, m.Observaciones, l.IdCuenta, coalesce(c.Cuenta, '') AS CuentaConta,
       coalesce(l.Debe, 0) AS Debe, coalesce(l.Haber, 0) AS Haber, GETDATE() AS REPORTDATE
FROM vBancosMovimientos m
LEFT JOIN ContaDiarioDet l ON l.IdDiario = m.IdDiario
LEFT JOIN ContaCuentas c ON c.IdCuenta = l.IdCuenta
WHERE m.IdMovBanco = @IdTabla
ORDER BY l.Linea;

-- @option 14
-- Voucher of one movement: the account of each line in the column of its side.
-- Numero is the number of the document as it was first printed: a cheque's
-- own number; for a debit (transfers, cashier's cheques, customs duties),
-- whose note shows the movement's internal number in its NUMERO box, that one.
SELECT m.Transaccion, m.Banco, m.Cuenta,
       CASE WHEN m.Parametro = 'Cheque' THEN m.Numero ELSE CAST(m.IdInterno AS TEXT) END AS Numero, m.Firma, m.Fecha, m.NombreChequeCuenta, m.Moneda, m.Valor,
       m.Observaciones, m.IdUsuarioAplica, m.FechaAplica,
       CASE WHEN coalesce(l.Haber, 0) = 0 THEN l.IdCuenta ELSE '' END AS IdCuentaDebe,
       CASE WHEN coalesce(l.Haber, 0) <> 0 THEN l.IdCuenta ELSE '' END AS IdCuentaHaber,
       coalesce(c.Cuenta, '') AS CuentaConta, coalesce(l.Debe, 0) AS Debe, coalesce(l.Haber, 0) AS Haber,
       GETDATE() AS REPORTDATE
FROM vBancosMovimientos m
LEFT JOIN ContaDiarioDet l ON l.IdDiario = m.IdDiario
LEFT JOIN ContaCuentas c ON c.IdCuenta = l.IdCuenta
WHERE m.IdMovBanco = @IdTabla
ORDER BY l.Linea;
