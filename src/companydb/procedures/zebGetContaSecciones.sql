-- @option 03
-- Sections of one cost centre of one branch. An empty cost centre is a
-- valid question: it has no sections.
SELECT Seccion, IdSeccion
FROM ContaSecciones
WHERE IdSucursal = coalesce(@IdSucursal, '')
  AND IdCentroCosto = coalesce(@IdCentroCosto, '')
  AND Activo = 1
ORDER BY IdSeccion;
