-- @option 01
-- Petty-cash fund catalog list: the funds whose description or account name
-- holds the text (blind to case and accents; quotes and % are plain
-- characters), or the fund of that key. An empty text lists every fund.
WITH q AS MATERIALIZED (
    SELECT kelo_fold(trim(coalesce(@Consulta, ''))) AS t, trim(coalesce(@Consulta, '')) AS k
)
SELECT f.IdCajaChica, f.Descripcion
FROM q
CROSS JOIN CajasChicas f
LEFT JOIN ContaCuentas c ON c.IdCuenta = f.IdCuenta
WHERE q.t = ''
   OR instr(kelo_fold(f.Descripcion), q.t) > 0
   OR instr(coalesce(kelo_fold(c.Cuenta), ''), q.t) > 0
   OR CAST(f.IdCajaChica AS TEXT) = q.k
ORDER BY f.IdCajaChica;

-- @option 02
-- One fund with the name of its account and the audit columns.
SELECT f.Descripcion, f.IdCuenta, coalesce(c.Cuenta, '') AS cCuenta,
       f.IdUsuarioCrea, f.FechaCrea, f.IdUsuarioModifica, f.FechaModifica
FROM CajasChicas f
LEFT JOIN ContaCuentas c ON c.IdCuenta = f.IdCuenta
WHERE f.IdCajaChica = @IdCajaChica;

-- @option 03
-- The users with access to one fund.
SELECT u.IdUsuario AS IDUSUARIO, u.Nombre AS NOMBRE
FROM CajasChicasUsuarios cu
JOIN Usuarios u ON u.IdUsuario = cu.IdUsuario
WHERE cu.IdCajaChica = @IdCajaChica
ORDER BY u.Nombre, u.IdUsuario;

-- @option 04
-- The active funds the user may operate.
SELECT f.IdCajaChica, f.Descripcion
FROM CajasChicas f
JOIN CajasChicasUsuarios cu ON cu.IdCajaChica = f.IdCajaChica
WHERE cu.IdUsuario = coalesce(@IdUsuario, '') AND f.Activo = 1
ORDER BY f.IdCajaChica;
