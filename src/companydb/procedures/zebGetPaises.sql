-- @option C
-- Country look-up: a code or a name holding the text, blind to case and
-- accents; quotes and % are plain characters. An empty text lists them all.
WITH q AS MATERIALIZED (SELECT kelo_fold(trim(coalesce(@Consulta, ''))) AS t)
SELECT p.IdPais, p.Nombre
FROM q
CROSS JOIN Paises p
WHERE q.t = ''
   OR instr(kelo_fold(p.Nombre), q.t) > 0
   OR instr(kelo_fold(p.IdPais), q.t) > 0
ORDER BY p.Nombre, p.IdPais;
