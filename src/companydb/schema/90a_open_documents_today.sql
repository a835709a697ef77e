-- Open payable documents as the scheduling screen sees them, with the
-- server's date read once per statement: an uncorrelated scalar subquery
-- runs once, where the bare function ran once per row. The suppliers lead
-- in the order of their names and each one's open documents follow through
-- the index below by currency and due date, so the list comes out sorted
-- supplier by supplier instead of through one sort of every row.
DROP VIEW IF EXISTS vPagosCxPAbiertos;
CREATE VIEW vPagosCxPAbiertos AS
SELECT x.IdCxP, x.IdProveedor, p.Nombre, x.IdMoneda,
       CASE WHEN coalesce(p.IdPais, '') IN ('', 'GT') THEN 'L' ELSE 'E' END AS Tipo,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Factura,
       x.Fecha, x.Vence, x.Saldo, x.Observaciones AS Descripcion,
       CAST((SELECT julianday(date(GETDATE()))) - julianday(x.Vence, 'start of day') AS INTEGER) AS Dias,
       coalesce(s.Cantidad, 0) AS Programado
FROM Proveedores p
CROSS JOIN PagosCxPEnc x ON x.IdProveedor = p.IdProveedor
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto AND t.NotaCredito = 0
LEFT JOIN PagosCxPProgramacion s ON s.IdCxP = x.IdCxP
WHERE x.Estado = 'V' AND x.Saldo > 0;

CREATE INDEX IF NOT EXISTS Proveedores_Nombre ON Proveedores (Nombre, IdProveedor);
-- Only the documents with a balance: the open ones are few beside a year's paid ones.
CREATE INDEX IF NOT EXISTS PagosCxPEnc_Abiertos ON PagosCxPEnc (Estado, IdMoneda, IdProveedor, Vence) WHERE Saldo > 0;
