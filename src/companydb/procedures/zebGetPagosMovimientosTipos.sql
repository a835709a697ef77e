-- @option 01
-- Movement types (types of payable documents), for the catalog and the
-- drop-down lists of document types: the types whose description holds the
-- text (blind to case and accents; quotes and % are plain characters), or
-- the type of that key. An empty text lists every type.
WITH q AS MATERIALIZED (
    SELECT kelo_fold(trim(coalesce(@Consulta, ''))) AS t, trim(coalesce(@Consulta, '')) AS k
)
SELECT d.IdDocGasto, d.Descripcion
FROM q
CROSS JOIN DocumentosGastos d
WHERE q.t = ''
   OR instr(kelo_fold(d.Descripcion), q.t) > 0
   OR CAST(d.IdDocGasto AS TEXT) = q.k
ORDER BY d.IdDocGasto;

-- @option 02
-- One movement type with the name of its account and the audit columns.
SELECT d.Descripcion, d.IdCuenta, coalesce(c.Cuenta, '') AS Cuenta,
       d.IdUsuarioCrea, d.FechaCrea, d.IdUsuarioModifica, d.FechaModifica
FROM DocumentosGastos d
LEFT JOIN ContaCuentas c ON c.IdCuenta = d.IdCuenta
WHERE d.IdDocGasto = @IdDocGasto;
