-- Print data of the certified special invoices on the two-copy layouts.

-- @option 05
-- The invoice's header: issuer, certification (first successful one),
-- supplier and currency; the supplier is named by tax id, or by identity
-- document when he has none.
SELECT e.RazonSocial, e.NombreComercial, e.Direccion, e.Nit AS corpNIT,
       r.IdSerieSat AS eSerie, r.IdSat AS eNumero, f.Serie || '-' || f.Numero AS Referencia, r.Cae,
       p.Nombre AS tNombre, coalesce(nullif(p.Nit, ''), f.Identidad) AS tNit, f.Fecha AS tFecha,
       p.Direccion AS tDireccion, p.Telefonos AS tTelefono, f.IdProveedor, f.Descripcion,
       f.Total, f.IVA, f.ISR, f.Valor, f.IdUsuarioCrea AS IdUsuario, r.Fecha AS fCertificacion,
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

-- @option 06
-- The invoice's lines.
SELECT f.Descripcion, f.Total
FROM FacturaEspecial f
WHERE f.Serie = @Serie AND f.Numero = @Numero;
