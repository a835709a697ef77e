-- Stores the outcome of an exchange with the certifier. Every outcome is
-- kept as history; a document keeps its first successful certification
-- (uuid, series and number), and an annulment is accepted only for a
-- certified document that is not annulled yet. Answers an Error row.

-- @option 04
-- Certification outcome of a special invoice.
INSERT INTO FelResultado (TipoResultado, TipoDocumento, Serie, Numero, Resultado, Descripcion,
                          IdSat, IdSerieSat, Cae, RespuestaB64, IdUsuario, Fecha)
SELECT 'CER', 'FESP', @Serie, @Numero, @Resultado, @Descripcion, @IdSat, @IdSerieSat, @cae, @RespuestaB64,
       @IdUsuario, GETDATE()
WHERE EXISTS (SELECT 1 FROM FacturaEspecial WHERE Serie = @Serie AND Numero = @Numero)
  AND NOT (@Resultado = 'true'
           AND EXISTS (SELECT 1 FROM FelResultado
                       WHERE TipoResultado = 'CER' AND Resultado = 'true' AND TipoDocumento = 'FESP'
                         AND Serie = @Serie AND Numero = @Numero));
SELECT CASE
           WHEN NOT EXISTS (SELECT 1 FROM FacturaEspecial WHERE Serie = @Serie AND Numero = @Numero)
               THEN 'La factura especial ' || @Serie || '-' || CAST(@Numero AS INTEGER) || ' no existe'
           WHEN changes() = 0
               THEN 'La factura especial ' || @Serie || '-' || CAST(@Numero AS INTEGER)
                    || ' ya esta certificada; se conserva su certificacion'
           ELSE ''
       END AS Error;

-- @option 02
-- Annulment outcome of a special invoice, of a sales invoice, or of a note
-- (then @Numero is the note's record id, as its certification stored it).
WITH k AS (
    SELECT CASE
               WHEN EXISTS (SELECT 1 FROM FacturaEspecial WHERE Serie = @Serie AND Numero = @Numero) THEN 'FESP'
               WHEN EXISTS (SELECT 1 FROM FelResultado
                            WHERE TipoResultado = 'CER' AND TipoDocumento = 'NCDA' AND IdNCR = @Numero) THEN 'NCDA'
               ELSE 'FAC'
           END AS Tipo
), d AS (
    SELECT r.TipoResultado, r.Resultado
    FROM FelResultado r, k
    WHERE r.TipoDocumento = k.Tipo
      AND ((k.Tipo = 'NCDA' AND r.IdNCR = @Numero)
           OR (k.Tipo <> 'NCDA' AND r.Serie = @Serie AND r.Numero = @Numero))
)
INSERT INTO FelResultado (TipoResultado, TipoDocumento, Serie, Numero, IdNCR, Resultado, Descripcion,
                          IdSat, IdSerieSat, Cae, RespuestaB64, IdUsuario, Fecha)
SELECT 'ANU', k.Tipo, @Serie, @Numero, CASE WHEN k.Tipo = 'NCDA' THEN @Numero END,
       @Resultado, @Descripcion, @IdSat, @IdSerieSat, @cae, @RespuestaB64, @IdUsuario, GETDATE()
FROM k
WHERE @Resultado <> 'true'
   OR (EXISTS (SELECT 1 FROM d WHERE TipoResultado = 'CER' AND Resultado = 'true')
       AND NOT EXISTS (SELECT 1 FROM d WHERE TipoResultado = 'ANU' AND Resultado = 'true'));
SELECT CASE
           WHEN changes() = 0
               THEN 'El documento ' || @Serie || '-' || CAST(@Numero AS INTEGER)
                    || ' no esta certificado o ya fue anulado'
           ELSE ''
       END AS Error;

-- @option 01
-- Certification outcome of a sales invoice.
INSERT INTO FelResultado (TipoResultado, TipoDocumento, Serie, Numero, Resultado, Descripcion,
                          IdSat, IdSerieSat, Cae, RespuestaB64, IdUsuario, Fecha)
SELECT 'CER', 'FAC', @Serie, @Numero, @Resultado, @Descripcion, @IdSat, @IdSerieSat, @cae, @RespuestaB64,
       @IdUsuario, GETDATE()
WHERE NOT (@Resultado = 'true'
           AND EXISTS (SELECT 1 FROM FelResultado
                       WHERE TipoResultado = 'CER' AND Resultado = 'true' AND TipoDocumento = 'FAC'
                         AND Serie = @Serie AND Numero = @Numero));
SELECT CASE WHEN changes() = 0 THEN 'El documento ya esta certificado; se conserva su certificacion' ELSE '' END
       AS Error;

-- @option 03
-- Certification outcome of a credit or debit note.
INSERT INTO FelResultado (TipoResultado, TipoDocumento, Serie, Numero, IdNCR, Resultado, Descripcion,
                          IdSat, IdSerieSat, Cae, RespuestaB64, IdUsuario, Fecha)
SELECT 'CER', 'NCDA', @Serie, @Numero, @IdNCR, @Resultado, @Descripcion, @IdSat, @IdSerieSat, @cae, @RespuestaB64,
       @IdUsuario, GETDATE()
WHERE NOT (@Resultado = 'true'
           AND EXISTS (SELECT 1 FROM FelResultado
                       WHERE TipoResultado = 'CER' AND Resultado = 'true' AND TipoDocumento = 'NCDA'
                         AND IdNCR = @IdNCR));
SELECT CASE WHEN changes() = 0 THEN 'La nota ya esta certificada; se conserva su certificacion' ELSE '' END
       AS Error;
