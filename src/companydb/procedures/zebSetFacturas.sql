-- Answers of the GFACE's listener for special invoices.

-- @option 01
-- Keeps one answer of the listener (every answer is history); refused for
-- an invoice that does not exist. Answers an Error row.
INSERT INTO FacturaGface (Serie, Numero, Resultado, Descripcion, IdSat, IdSerieSat, pSerie, pNoDocumento, Cae,
                          Usuario, Fecha)
SELECT @Serie, @Numero, @Resultado, @Descripcion, @IdSat, @IdSerieSat, @pSerie, @pNoDocumento, @Cae, @Usuario,
       GETDATE()
WHERE EXISTS (SELECT 1 FROM FacturaEspecial WHERE Serie = @Serie AND Numero = @Numero);
SELECT CASE
           WHEN changes() = 0
               THEN 'La factura especial ' || @Serie || '-' || CAST(@Numero AS INTEGER) || ' no existe'
           ELSE ''
       END AS Error;
