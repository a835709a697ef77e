-- @option C
-- Users that can be chosen in the per-item user lists.
SELECT IdUsuario, Nombre
FROM Usuarios
WHERE Activo = 1
ORDER BY Nombre, IdUsuario;
