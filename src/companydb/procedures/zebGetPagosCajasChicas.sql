-- @option 03
-- The users with access to one fund.
SELECT u.IdUsuario AS IDUSUARIO, u.Nombre AS NOMBRE
FROM CajasChicasUsuarios cu
JOIN Usuarios u ON u.IdUsuario = cu.IdUsuario
WHERE cu.IdCajaChica = @IdCajaChica
ORDER BY u.Nombre, u.IdUsuario;
