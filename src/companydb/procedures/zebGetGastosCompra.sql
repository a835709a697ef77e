-- @option 01
-- Default account of one expense (empty when it has none).
SELECT IdCuenta
FROM Gastos
WHERE IdGasto = @IdGasto;

-- @option 02
-- Default account of one expense with the account's name.
SELECT g.IdCuenta, coalesce(c.Cuenta, '') AS Cuenta
FROM Gastos g
LEFT JOIN ContaCuentas c ON c.IdCuenta = g.IdCuenta
WHERE g.IdGasto = @IdGasto;

-- @option 03
-- Purchase-book types for the drop-down list.
SELECT Descripcion, TipoLC
FROM LibroComprasTipos
ORDER BY Orden, TipoLC;

-- @option 04
-- Expense catalog list. The text is a plain value (instr, not LIKE): quotes
-- and % match themselves; case and accents do not matter. It is looked for
-- in the description, the initials and the account's name; digits (with or
-- without the mask's separators) also find the account codes that start
-- with them, and a number finds the expense of that key. An empty text
-- lists every expense.
WITH q AS MATERIALIZED (
    SELECT kelo_fold(trim(coalesce(@Consulta, ''))) AS t,
           replace(replace(replace(trim(coalesce(@Consulta, '')), '-', ''), '.', ''), ' ', '') AS code
)
SELECT g.IdGasto, g.Descripcion, g.IdCuenta, coalesce(c.Cuenta, '') AS Cuenta
FROM q
CROSS JOIN Gastos g
LEFT JOIN ContaCuentas c ON c.IdCuenta = g.IdCuenta
WHERE q.t = ''
   OR instr(kelo_fold(g.Descripcion), q.t) > 0
   OR instr(kelo_fold(g.Iniciales), q.t) > 0
   OR instr(coalesce(kelo_fold(c.Cuenta), ''), q.t) > 0
   OR (q.code <> '' AND q.code NOT GLOB '*[^0-9]*'
       AND (substr(g.IdCuenta, 1, length(q.code)) = q.code OR CAST(g.IdGasto AS TEXT) = q.code))
ORDER BY g.Descripcion, g.IdGasto;

-- @option B
-- Expense look-up: description or initials holding the text, blind to case
-- and accents; quotes and % are plain characters. An empty text lists all.
WITH q AS MATERIALIZED (SELECT kelo_fold(trim(coalesce(@Consulta, ''))) AS t)
SELECT g.IdGasto, g.Descripcion
FROM q
CROSS JOIN Gastos g
WHERE q.t = ''
   OR instr(kelo_fold(g.Descripcion), q.t) > 0
   OR instr(kelo_fold(g.Iniciales), q.t) > 0
ORDER BY g.Descripcion, g.IdGasto;

-- @option C
-- One expense with the names of its group, account and purchase-book type.
SELECT g.Descripcion, g.Iniciales, g.Tipo,
       g.IdGrupoGastos, coalesce(gr.Descripcion, '') AS GrupoGastos,
       g.IdCuenta, coalesce(c.Cuenta, '') AS cCuenta,
       g.TipoLC, coalesce(t.Descripcion, '') AS TipoLibroCompras,
       g.IdUsuarioCrea, g.FechaCrea, g.IdUsuarioModifica, g.FechaModifica
FROM Gastos g
LEFT JOIN GruposGastos gr ON gr.IdGrupoGastos = g.IdGrupoGastos
LEFT JOIN ContaCuentas c ON c.IdCuenta = g.IdCuenta
LEFT JOIN LibroComprasTipos t ON t.TipoLC = g.TipoLC
WHERE g.IdGasto = @IdGasto;
