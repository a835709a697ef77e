-- Certification state of electronic documents, from the stored outcomes
-- (FelResultado). Existe: 0 not certified, 1 certified, 2 annulled.

-- @option 02
-- State of a special invoice or sales invoice by series and number.
SELECT CASE
           WHEN EXISTS (SELECT 1 FROM FelResultado
                        WHERE TipoResultado = 'ANU' AND Resultado = 'true' AND TipoDocumento IN ('FESP', 'FAC')
                          AND Serie = @Serie AND Numero = @Numero) THEN 2
           WHEN EXISTS (SELECT 1 FROM FelResultado
                        WHERE TipoResultado = 'CER' AND Resultado = 'true' AND TipoDocumento IN ('FESP', 'FAC')
                          AND Serie = @Serie AND Numero = @Numero) THEN 1
           ELSE 0
       END AS Existe;

-- @option 07
-- State of a credit or debit note by its record id.
SELECT CASE
           WHEN EXISTS (SELECT 1 FROM FelResultado
                        WHERE TipoResultado = 'ANU' AND Resultado = 'true' AND TipoDocumento = 'NCDA'
                          AND IdNCR = @IdNCR) THEN 2
           WHEN EXISTS (SELECT 1 FROM FelResultado
                        WHERE TipoResultado = 'CER' AND Resultado = 'true' AND TipoDocumento = 'NCDA'
                          AND IdNCR = @IdNCR) THEN 1
           ELSE 0
       END AS Existe;

-- @option 12
-- 1 when a sales invoice was never certified (nothing to annul at the certifier).
SELECT CASE
           WHEN EXISTS (SELECT 1 FROM FelResultado
                        WHERE TipoResultado = 'CER' AND Resultado = 'true' AND TipoDocumento = 'FAC'
                          AND Serie = @Serie AND Numero = @Numero) THEN 0
           ELSE 1
       END AS noFirmada;
