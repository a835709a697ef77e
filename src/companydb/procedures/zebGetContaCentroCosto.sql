-- @option 03
-- Cost centres of one branch; none for an unknown or empty branch.
SELECT CentroCosto, IdCentroCosto
FROM ContaCentroCosto
WHERE IdSucursal = coalesce(@IdSucursal, '')
  AND Activo = 1
ORDER BY IdCentroCosto;
