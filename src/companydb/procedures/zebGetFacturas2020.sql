-- Print data of the certified special invoices on the two-copy layouts.

-- @option 05
-- The invoice's header: issuer, certification (first successful one) and
-- supplier; the supplier is named by tax id, or by identity document when
-- he has none.
SELECT e.RazonSocial, e.NombreComercial, e.Direccion, e.Nit AS corpNIT,
       r.IdSerieSat AS eSerie, r.IdSat AS eNumero, f.Serie || '-' || f.Numero AS Referencia, r.Cae,
       p.Nombre AS tNombre, coalesce(nullif(p.Nit, ''), f.Identidad) AS tNit, f.Fecha AS tFecha,
       p.Direccion AS tDireccion, p.Telefonos AS tTelefono, f.IdProveedor, f.Descripcion,
       f.Total, f.IVA, f.ISR, f.Valor, f.IdUsuarioCrea AS IdUsuario, r.Fecha AS fCertificacion
FROM FacturaEspecial f
JOIN Proveedores p ON p.IdProveedor = f.IdProveedor
LEFT JOIN EmisorFEL e ON e.Id = 1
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
