-- @option 04
-- Supplier look-up: trade name, legal name, tax id or code holding the text,
-- blind to case and accents; quotes and % are plain characters. An empty
-- text lists every supplier.
WITH q AS MATERIALIZED (SELECT kelo_fold(trim(coalesce(@Consulta, ''))) AS t)
SELECT p.IdProveedor, p.Nombre
FROM q
CROSS JOIN Proveedores p
WHERE q.t = ''
   OR instr(kelo_fold(p.Nombre), q.t) > 0
   OR instr(coalesce(kelo_fold(p.RazonSocial), ''), q.t) > 0
   OR instr(coalesce(kelo_fold(p.Nit), ''), q.t) > 0
   OR instr(kelo_fold(p.IdProveedor), q.t) > 0
ORDER BY p.Nombre, p.IdProveedor;

-- @option 06
-- Default expenses of one supplier.
SELECT pg.IdGasto, g.Descripcion AS Gasto
FROM ProveedoresGastos pg
JOIN Gastos g ON g.IdGasto = pg.IdGasto
WHERE pg.IdProveedor = @IdProveedor
ORDER BY g.Descripcion, pg.IdGasto;
