-- @option 03
-- Login check. The password is compared through its salted hash; user ids
-- compare without case. Every active user may work in the module.
WITH u AS MATERIALIZED (
    SELECT Nombre, Activo, ResetPassword,
           kelo_pwhash(@Contrasena, Salt) IS Clave AS ClaveOk
    FROM Usuarios
    WHERE IdUsuario = @IdUsuario
)
SELECT CASE
           WHEN u.ClaveOk IS NULL THEN 'USUARIO NO EXISTE'
           WHEN u.ClaveOk = 0 THEN 'CONTRASEÑA INCORRECTA'
           WHEN u.Activo <> 1 THEN 'USUARIO INACTIVO'
           ELSE ''
       END AS Error,
       CASE WHEN u.ClaveOk = 1 AND u.Activo = 1 THEN u.Nombre END AS Usuario,
       CASE WHEN u.ClaveOk = 1 AND u.Activo = 1 THEN u.ResetPassword ELSE 0 END AS ResetPassword
FROM (SELECT 1) AS one
LEFT JOIN u ON 1;

-- @option C
-- Users that can be chosen in the per-item user lists.
SELECT IdUsuario, Nombre
FROM Usuarios
WHERE Activo = 1
ORDER BY Nombre, IdUsuario;
