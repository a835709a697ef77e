-- Special invoices on the older certification path (GFACE).

-- @option 03
-- Registration state: Retorna 1 once the GFACE has registered the invoice.
SELECT CASE
           WHEN EXISTS (SELECT 1 FROM FacturaGface
                        WHERE Serie = @Serie AND Numero = @Numero AND Resultado = 'true'
                          AND coalesce(Cae, '') <> '') THEN 1
           ELSE 0
       END AS Retorna;

-- @option 08
-- The invoice as the GFACE registers it and as its layout prints it: one
-- row per line, the document's columns repeated, with its currency's sign
-- and name. The account with the GFACE
-- (InFClave, InFUsuario) is the company's setting in Parametros.
SELECT f.IdMoneda AS eMoneda, f.Fecha, coalesce(nullif(p.Nit, ''), 'CF') AS tNit,
       coalesce(p.Direccion, '') AS tDireccion, p.Nombre AS tNombre,
       (SELECT Valor FROM Parametros WHERE Parametro = 'GfaceClave') AS InFClave,
       (SELECT Valor FROM Parametros WHERE Parametro = 'GfaceUsuario') AS InFUsuario,
       coalesce(e.Establecimiento, '1') AS IdSucursal,
       f.IVA, round(f.Total - f.IVA, 2) AS VALOR, f.Total AS TOTAL,
       e.Municipio, e.Nit, e.RazonSocial, e.NombreComercial,
       s.Resolucion, s.FechaResolucion, s.TipoERes, s.TipoE, s.eRes1, s.eRes2,
       f.Cantidad, round(f.Total / CASE WHEN f.Cantidad = 0 THEN 1 ELSE f.Cantidad END, 2) AS Precio,
       f.IVA AS Impuesto, f.Total AS TLinea, CAST(f.IdGasto AS TEXT) AS IdArticulo, f.Descripcion AS dArticulo,
       f.FechaCrea, f.IdUsuarioCrea, p.Nombre, p.Direccion, f.Identidad, f.IdProveedor,
       s.TipoERes AS SerieFace, g.IdSat AS DTE, g.Cae AS CAE, f.Cantidad AS CANTIDAD, f.Descripcion, f.Estado,
       f.IdMoneda AS Moneda,
       coalesce(m.Signo, CASE WHEN f.IdMoneda = 'GTQ' THEN 'Q' ELSE f.IdMoneda END) AS Signo,
       coalesce(m.Descripcion, CASE WHEN f.IdMoneda = 'GTQ' THEN 'QUETZALES' ELSE f.IdMoneda END) AS NombreMoneda
FROM FacturaEspecial f
JOIN Series_FEspecial s ON s.Serie = f.Serie
JOIN Proveedores p ON p.IdProveedor = f.IdProveedor
LEFT JOIN EmisorFEL e ON e.Id = 1
LEFT JOIN Monedas m ON m.IdMoneda = coalesce((SELECT x.IdMoneda FROM Monedas x WHERE x.CodigoISO = f.IdMoneda LIMIT 1), f.IdMoneda)
LEFT JOIN FacturaGface g ON g.Id = (SELECT x.Id FROM FacturaGface x
                                    WHERE x.Serie = f.Serie AND x.Numero = f.Numero AND x.Resultado = 'true'
                                      AND coalesce(x.Cae, '') <> ''
                                    ORDER BY x.Id LIMIT 1)
WHERE f.Serie = @Serie AND f.Numero = @Numero;
