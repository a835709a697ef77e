-- @option 01
-- Document types of supplier invoices (credit-note types are kept out), for
-- the drop-down lists of receipts and payable documents.
SELECT IdDocGasto, Descripcion
FROM DocumentosGastos
WHERE Activo = 1
  AND NotaCredito = 0
ORDER BY IdDocGasto;

-- @option 02
-- Whether a document type carries tax ('S'). An unknown type carries none,
-- so the answer always has its one row.
SELECT coalesce((SELECT Impuesto FROM DocumentosGastos WHERE IdDocGasto = @IdDocGasto), 'N') AS Impuesto;
