-- @option 07
-- Adds a default expense to a supplier. An expense already in its list is
-- left as it is; an unknown supplier or expense is refused in Error.
INSERT OR IGNORE INTO ProveedoresGastos (IdProveedor, IdGasto)
SELECT p.IdProveedor, g.IdGasto
FROM Proveedores p
JOIN Gastos g ON g.IdGasto = @IdGasto
WHERE p.IdProveedor = @IdProveedor;
SELECT CASE
           WHEN NOT EXISTS (SELECT 1 FROM Proveedores WHERE IdProveedor = @IdProveedor) THEN 'EL PROVEEDOR NO EXISTE'
           WHEN NOT EXISTS (SELECT 1 FROM Gastos WHERE IdGasto = @IdGasto) THEN 'EL GASTO NO EXISTE'
           ELSE ''
       END AS Error;
