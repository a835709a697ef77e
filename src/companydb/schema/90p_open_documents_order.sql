-- Open payable documents as the scheduling screen sees them. The supplier's
-- code comes from the supplier (the same text as the document's, by the
-- join) and its row number follows: a supplier's code may be null for the
-- planner, so only the row number tells it that the suppliers walked in the
-- order of their names come once each, and that each one's documents, read
-- through their index by due date, need no sort after.
DROP VIEW IF EXISTS vPagosCxPAbiertos;
CREATE VIEW vPagosCxPAbiertos AS
SELECT x.IdCxP, p.IdProveedor, p.Nombre, x.IdMoneda,
       CASE WHEN coalesce(p.IdPais, '') IN ('', 'GT') THEN 'L' ELSE 'E' END AS Tipo,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Factura,
       x.Fecha, x.Vence, x.Saldo, x.Observaciones AS Descripcion,
       CAST((SELECT julianday(date(GETDATE()))) - julianday(x.Vence, 'start of day') AS INTEGER) AS Dias,
       coalesce(s.Cantidad, 0) AS Programado,
       p.rowid AS FilaProveedor
FROM Proveedores p
CROSS JOIN PagosCxPEnc x ON x.IdProveedor = p.IdProveedor
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto AND t.NotaCredito = 0
LEFT JOIN PagosCxPProgramacion s ON s.IdCxP = x.IdCxP
WHERE x.Estado = 'V' AND x.Saldo > 0;
