-- @option 01
-- Expense groups for the drop-down list of the expense catalog.
SELECT Descripcion, IdGrupoGastos
FROM GruposGastos
ORDER BY Descripcion, IdGrupoGastos;
