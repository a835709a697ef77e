-- Open payable documents as the scheduling screen and its ageing see them:
-- what the company owes, as the accounts-payable ageing counts it. A credit
-- note is a credit of the supplier's, not a debt: it is applied to documents,
-- never scheduled for payment, so it stays out of the balances, the buckets
-- and the totals here, as it does in the ageing report.
DROP VIEW IF EXISTS vPagosCxPAbiertos;
CREATE VIEW vPagosCxPAbiertos AS
SELECT x.IdCxP, x.IdProveedor, p.Nombre, x.IdMoneda,
       CASE WHEN coalesce(p.IdPais, '') IN ('', 'GT') THEN 'L' ELSE 'E' END AS Tipo,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Factura,
       x.Fecha, x.Vence, x.Saldo, x.Observaciones AS Descripcion,
       CAST(julianday(date(GETDATE())) - julianday(date(x.Vence)) AS INTEGER) AS Dias,
       coalesce(s.Cantidad, 0) AS Programado
FROM PagosCxPEnc x
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto AND t.NotaCredito = 0
LEFT JOIN PagosCxPProgramacion s ON s.IdCxP = x.IdCxP
WHERE x.Estado = 'V' AND x.Saldo > 0;
