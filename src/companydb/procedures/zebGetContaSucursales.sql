-- @option 03
-- Branches for the drop-down list.
SELECT Sucursal, IdSucursal
FROM ContaSucursales
WHERE Activo = 1
ORDER BY IdSucursal;
