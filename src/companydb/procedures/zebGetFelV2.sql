-- Data of the electronic documents, chosen by @Query: the procedure has no
-- options, its handler runs the block named by the number. Special invoices
-- (8, 9) come from FacturaEspecial with the supplier and the company's FEL
-- issuer data. This company's books hold no sales invoices or sales notes,
-- so their queries (1 to 7) answer their columns without rows.

-- @option 8
-- Header and lines of a special invoice (one line: the purchase); only an active invoice.
-- The receiver is the supplier's legal name, or his name when that is blank.
SELECT 'FESP' AS Tipo, 'NO' AS Exportacion, COALESCE(e.TipoPrecio, 'S') AS TipoPrecio,
       f.IdMoneda AS Moneda, f.Fecha,
       e.Establecimiento, e.EMail, e.Nit, e.NombreComercial, e.RazonSocial,
       e.Direccion, e.CodigoPostal, e.Municipio, e.Departamento,
       f.Identidad, COALESCE(NULLIF(TRIM(p.RazonSocial, ' ' || char(9) || char(10) || char(13)), ''), p.Nombre) AS tNombre, p.Direccion AS tDireccion,
       f.ISR AS montoISR, f.IVA AS montoImpuesto, f.Total AS Precio_Final,
       f.Cantidad, f.Descripcion, f.Total AS Total, ROUND(f.Total - f.IVA, 2) AS montoGravable,
       f.IdProveedor AS CodigoProveedor, p.Telefonos AS TelefonoProveedor,
       f.Serie || '-' || f.Numero AS Referencia, f.IdUsuarioCrea AS HechoPor
FROM FacturaEspecial f
JOIN Proveedores p ON p.IdProveedor = f.IdProveedor
LEFT JOIN EmisorFEL e ON e.Id = 1
WHERE f.Serie = @Serie AND f.Numero = @Numero AND f.Estado = 'A';

-- @option 9
-- Annulment data of a special invoice: its date, now, the receiver's id and
-- the uuid of its certification.
SELECT f.Fecha AS FechaFactura, GETDATE() AS FechaAnula, f.Identidad AS tNit,
       (SELECT r.Cae FROM FelResultado r
        WHERE r.TipoResultado = 'CER' AND r.Resultado = 'true' AND r.TipoDocumento = 'FESP'
          AND r.Serie = f.Serie AND r.Numero = f.Numero
        ORDER BY r.Id LIMIT 1) AS Cae
FROM FacturaEspecial f
WHERE f.Serie = @Serie AND f.Numero = @Numero;

-- @option 1
SELECT '' AS Tipo, '' AS Exportacion, '' AS TipoPrecio, '' AS FelE, NULL AS Vence, '' AS Moneda, NULL AS Fecha,
       '' AS Establecimiento, '' AS EMail, '' AS Nit, '' AS NombreComercial, '' AS RazonSocial, '' AS Direccion,
       '' AS CodigoPostal, '' AS Municipio, '' AS Departamento, '' AS tNit, '' AS tNombre, '' AS tDireccion,
       '' AS Intcoterm, '' AS CodigoE, '' AS Referencia, '' AS NumeroPedido, '' AS tTipoPago, '' AS tVendedor,
       '' AS CodigoCliente, '' AS TelefonoCliente, '' AS Instrucciones, '' AS Usuario, '' AS OCCliente
WHERE 0;

-- @option 2
SELECT 0 AS Cantidad, '' AS Codigo, '' AS Descripcion, '' AS DescripcionP, 0 AS Precio_Final, 0 AS Total,
       0 AS montoGravable, 0 AS montoImpuesto
WHERE 0;

-- @option 3
SELECT Valor FROM Parametros WHERE Parametro LIKE 'FelFrase%' ORDER BY Parametro;

-- @option 4
SELECT NULL AS FechaFactura, NULL AS FechaAnula, '' AS tNit, '' AS Cae WHERE 0;

-- @option 5
SELECT '' AS Tipo, '' AS Exportacion, '' AS TipoPrecio, '' AS Moneda, NULL AS Fecha,
       '' AS Establecimiento, '' AS EMail, '' AS Nit, '' AS NombreComercial, '' AS RazonSocial, '' AS Direccion,
       '' AS CodigoPostal, '' AS Municipio, '' AS Departamento, '' AS tNit, '' AS tNombre, '' AS tDireccion,
       NULL AS FechaFac, '' AS Cae, '' AS FelNumero, '' AS FelSerie,
       '' AS CodigoCliente, '' AS TelefonoCliente, '' AS Referencia, '' AS HechoPor
WHERE 0;

-- @option 6
SELECT 0 AS Cantidad, '' AS Descripcion, '' AS DescripcionP, 0 AS Precio_Final, 0 AS Total,
       0 AS montoGravable, 0 AS montoImpuesto
WHERE 0;

-- @option 7
SELECT NULL AS FechaFactura, NULL AS FechaAnula, '' AS tNit, '' AS Cae WHERE 0;
