-- The liquidations of advances pay documents too: a posted liquidation row
-- lowers its document's balance by its amount, on the day of its entry.
DROP VIEW vProveedoresMovimientos;
CREATE VIEW vProveedoresMovimientos AS
SELECT coalesce(tr.IdProveedorO, x.IdProveedor) AS IdProveedor, x.IdMoneda, x.Fecha, 1 AS Orden, x.IdCxP AS Clave,
       t.Descripcion AS Transaccion, x.Serie, x.Numero, x.Observaciones AS BancoCuenta,
       CASE WHEN t.NotaCredito = 0 THEN x.Valor ELSE 0 END AS Cargos,
       CASE WHEN t.NotaCredito = 0 THEN 0 ELSE x.Valor END AS Abonos
FROM PagosCxPEnc x
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
LEFT JOIN PagosCxPTraslados tr ON tr.IdCxP = x.IdCxP
WHERE x.Estado = 'V'
UNION ALL
SELECT CASE WHEN tr.IdCxP IS NOT NULL AND m.FechaAplica < tr.FechaCrea THEN tr.IdProveedorO ELSE x.IdProveedor END,
       x.IdMoneda, m.Fecha, 3, d.IdTabla, bt.Descripcion, x.Serie, x.Numero,
       c.BancoCuenta || ' No. ' || m.Numero, 0, d.Valor
FROM BancosMovimientosDet d
JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco
JOIN BancosTransacciones bt ON bt.IdTipoTransaccion = m.IdTipoTransaccion
JOIN vBancosCuentas c ON c.IdBancoCuenta = m.IdBancoCuenta
JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP
LEFT JOIN PagosCxPTraslados tr ON tr.IdCxP = x.IdCxP
WHERE m.Estado = 'E'
UNION ALL
SELECT tr.IdProveedorO, x.IdMoneda, date(tr.FechaCrea) || ' 00:00:00', 4, tr.IdTabla, 'TRASLADO DE SALDO', x.Serie,
       x.Numero, 'Trasladado a ' || coalesce(pd.Nombre, tr.IdProveedorD), 0, tr.Saldo
FROM PagosCxPTraslados tr
JOIN PagosCxPEnc x ON x.IdCxP = tr.IdCxP
LEFT JOIN Proveedores pd ON pd.IdProveedor = tr.IdProveedorD
UNION ALL
SELECT tr.IdProveedorD, x.IdMoneda, date(tr.FechaCrea) || ' 00:00:00', 2, tr.IdTabla, 'TRASLADO DE SALDO', x.Serie,
       x.Numero, 'Trasladado de ' || coalesce(po.Nombre, tr.IdProveedorO), tr.Saldo, 0
FROM PagosCxPTraslados tr
JOIN PagosCxPEnc x ON x.IdCxP = tr.IdCxP
LEFT JOIN Proveedores po ON po.IdProveedor = tr.IdProveedorO
UNION ALL
SELECT x.IdProveedor, x.IdMoneda, date(a.FechaCrea) || ' 00:00:00', 3, a.IdTabla, tn.Descripcion, n.Serie, n.Numero,
       'Aplicada al documento ' || trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END
                                        || trim(x.Numero)), 0, a.Total
FROM PagosCxPAbonos a
JOIN PagosCxPEnc n ON n.IdCxP = a.IdCxP
JOIN DocumentosGastos tn ON tn.IdDocGasto = n.IdDocGasto
JOIN PagosCxPEnc x ON x.IdCxP = a.IdCxPAbona
WHERE n.IdMoneda <> x.IdMoneda
UNION ALL
SELECT n.IdProveedor, n.IdMoneda, date(a.FechaCrea) || ' 00:00:00', 2, a.IdTabla, tn.Descripcion, n.Serie, n.Numero,
       'Aplicada al documento ' || trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END
                                        || trim(x.Numero)), a.Abono, 0
FROM PagosCxPAbonos a
JOIN PagosCxPEnc n ON n.IdCxP = a.IdCxP
JOIN DocumentosGastos tn ON tn.IdDocGasto = n.IdDocGasto
JOIN PagosCxPEnc x ON x.IdCxP = a.IdCxPAbona
WHERE n.IdMoneda <> x.IdMoneda
UNION ALL
SELECT x.IdProveedor, x.IdMoneda, d.Fecha, 3, l.IdCxL, 'LIQUIDACION DE ANTICIPO', x.Serie, x.Numero,
       'Anticipo No. ' || l.IdPago, 0, l.Monto
FROM PagosCxL l
JOIN PagosCxPEnc x ON x.IdCxP = l.IdCxP
JOIN ContaDiario d ON d.IdDiario = l.IdDiario
WHERE x.Estado = 'V' AND l.Monto > 0;
