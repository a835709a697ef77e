-- Customs-duty payments: the list, one payment, the debit note of an applied
-- one and the purchase orders it covers.

-- @option 01
-- Every payment, those still to apply first, then by date. Estado 'P'
-- recorded, 'A' applied.
SELECT p.IdPagoImpuesto, p.NumeroPoliza, p.Fecha, r.Descripcion AS Regimen, p.FOB, p.Flete, p.Seguro, p.Tasa,
       p.Base, p.Dai, p.Iva, c.Banco, c.Cuenta, p.Estado
FROM PagosImpuestos p
JOIN PagosImpuestosRegimenes r ON r.IdRegimen = p.IdRegimen
JOIN vBancosCuentas c ON c.IdBancoCuenta = p.IdBancoCuenta
ORDER BY p.Estado DESC, p.Fecha, p.IdPagoImpuesto;

-- @option 02
-- One payment as its editor shows it.
SELECT p.Numero, p.NumeroPoliza, p.Fecha, p.IdRegimen, r.Descripcion AS Regimen, p.FOB AS Fob, p.Flete, p.Seguro,
       p.Tasa, p.FechaDebito, p.Base, p.Dai, p.Iva, p.IdBancoCuenta, c.BancoCuenta, p.Observaciones, p.Estado
FROM PagosImpuestos p
JOIN PagosImpuestosRegimenes r ON r.IdRegimen = p.IdRegimen
JOIN vBancosCuentas c ON c.IdBancoCuenta = p.IdBancoCuenta
WHERE p.IdPagoImpuesto = @IdPagoImpuesto;

-- @option 03
-- Debit note of the bank movement of an applied payment: one row per line of
-- its entry. The supplier is the movement's, else the suppliers of the
-- purchase orders the payment covers.
WITH s AS MATERIALIZED (
    SELECT group_concat(Nombre, ', ') AS Nombres
    FROM (SELECT DISTINCT pr.Nombre
          FROM PagosImpuestos p
          JOIN PagosImpuestosOrdenes po ON po.IdPagoImpuesto = p.IdPagoImpuesto
          JOIN OrdenesCompra o ON o.NUMERO = po.NUMERO
          JOIN Proveedores pr ON pr.IdProveedor = o.IdProveedor
          WHERE p.IdMovBanco = @IdTabla
          ORDER BY pr.Nombre))
SELECT m.Fecha, m.Numero, m.IdInterno, m.Firma,
       coalesce(nullif(m.Proveedor, ''), s.Nombres, '') AS Proveedor, m.BancoCuenta AS Cuenta, m.NombreChequeCuenta,
       m.Moneda, m.Valor, m.Observaciones, l.IdCuenta, coalesce(c.Cuenta, '') AS CuentaConta,
       coalesce(l.Debe, 0) AS Debe, coalesce(l.Haber, 0) AS Haber, GETDATE() AS REPORTDATE
FROM vBancosMovimientos m
CROSS JOIN s
LEFT JOIN ContaDiarioDet l ON l.IdDiario = m.IdDiario
LEFT JOIN ContaCuentas c ON c.IdCuenta = l.IdCuenta
WHERE m.IdMovBanco = @IdTabla AND m.IdOrigen = 'I'
ORDER BY l.Linea;

-- @option 04
-- The purchase orders a payment covers.
SELECT o.NUMERO, o.OC, pr.Nombre AS Proveedor
FROM PagosImpuestosOrdenes po
JOIN OrdenesCompra o ON o.NUMERO = po.NUMERO
JOIN Proveedores pr ON pr.IdProveedor = o.IdProveedor
WHERE po.IdPagoImpuesto = @IdPagoImpuesto
ORDER BY o.NUMERO;

-- @option 05
-- The purchase orders a payment covers as one text; "N/A" when none.
SELECT coalesce(group_concat(OC, ', '), 'N/A') AS Ordenes
FROM (SELECT o.OC
      FROM PagosImpuestosOrdenes po
      JOIN OrdenesCompra o ON o.NUMERO = po.NUMERO
      WHERE po.IdPagoImpuesto = @IdPagoImpuesto
      ORDER BY o.NUMERO);
