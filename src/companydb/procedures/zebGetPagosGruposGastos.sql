-- @option 01
-- Expense groups for the drop-down list of the expense catalog.
SELECT Descripcion, IdGrupoGastos
FROM GruposGastos
ORDER BY Descripcion, IdGrupoGastos;

-- @option 02
-- Expense-group catalog list: the groups whose description holds the text
-- (blind to case and accents; quotes and % are plain characters), or the
-- group of that key. An empty text lists every group.
WITH q AS MATERIALIZED (
    SELECT kelo_fold(trim(coalesce(@Consulta, ''))) AS t, trim(coalesce(@Consulta, '')) AS k
)
SELECT g.IdGrupoGastos, g.Descripcion
FROM q
CROSS JOIN GruposGastos g
WHERE q.t = ''
   OR instr(kelo_fold(g.Descripcion), q.t) > 0
   OR CAST(g.IdGrupoGastos AS TEXT) = q.k
ORDER BY g.IdGrupoGastos;

-- @option 03
-- One expense group with its audit columns.
SELECT Descripcion, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica
FROM GruposGastos
WHERE IdGrupoGastos = @IdGrupoGastos;
