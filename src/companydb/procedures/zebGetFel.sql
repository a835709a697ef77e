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

-- @option 09
-- Print data of a special invoice: one row per line, each with the issuer,
-- the supplier, the invoice, its currency and its certification.
SELECT e.RazonSocial, e.NombreComercial, e.Direccion AS eDireccion,
       trim(coalesce(e.Municipio, '') || ', ' || coalesce(e.Departamento, '') || ', GUATEMALA', ', ') AS ePais,
       e.Tel, e.Nit AS ENit, f.Fecha, f.Total, f.FechaCrea, f.IdUsuarioCrea,
       coalesce(nullif(p.Nit, ''), 'CF') AS tNit, p.Nombre, p.Direccion, f.Identidad, f.IdProveedor,
       r.IdSerieSat AS Serie, r.IdSat AS DTE, r.Cae AS CAE, r.Fecha AS FECHACERT,
       f.Serie || '-' || f.Numero AS REFERENCIA,
       f.Cantidad AS CANTIDAD, f.Descripcion, f.Total AS TLinea,
       f.IdMoneda AS Moneda,
       coalesce(m.Signo, CASE WHEN f.IdMoneda = 'GTQ' THEN 'Q' ELSE f.IdMoneda END) AS Signo,
       coalesce(m.Descripcion, CASE WHEN f.IdMoneda = 'GTQ' THEN 'QUETZALES' ELSE f.IdMoneda END) AS NombreMoneda
FROM FacturaEspecial f
JOIN Proveedores p ON p.IdProveedor = f.IdProveedor
LEFT JOIN EmisorFEL e ON e.Id = 1
LEFT JOIN Monedas m ON m.IdMoneda = coalesce((SELECT x.IdMoneda FROM Monedas x WHERE x.CodigoISO = f.IdMoneda LIMIT 1), f.IdMoneda)
LEFT JOIN FelResultado r ON r.Id = (SELECT x.Id FROM FelResultado x
                                    WHERE x.TipoResultado = 'CER' AND x.Resultado = 'true' AND x.TipoDocumento = 'FESP'
                                      AND x.Serie = f.Serie AND x.Numero = f.Numero
                                    ORDER BY x.Id LIMIT 1)
WHERE f.Serie = @Serie AND f.Numero = @Numero;
