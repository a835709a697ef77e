-- @option 03
-- The kinds of bank document the user may look up.
SELECT t.Descripcion, t.IdTipoTransaccion
FROM BancosTransacciones t
JOIN BancosTransaccionesUsuarios u ON u.IdTipoTransaccion = t.IdTipoTransaccion
WHERE u.IdUsuario = @IdUsuario
ORDER BY t.Descripcion;
