-- @option 02
-- Password change: only with the right current password; the new one gets a
-- fresh salt and clears the demand for a change. An empty new password would
-- lock the user out (the login refuses an empty box), so it is refused too.
-- ERROR: 1 stored, 0 refused.
WITH s AS MATERIALIZED (SELECT kelo_newsalt() AS Sal)
UPDATE Usuarios
SET Salt = (SELECT Sal FROM s),
    Clave = kelo_pwhash(@NUEVA, (SELECT Sal FROM s)),
    ResetPassword = 0
WHERE IdUsuario = @IDUSUARIO
  AND Activo = 1
  AND coalesce(@NUEVA, '') <> ''
  AND kelo_pwcheck(@CLAVE, Salt, Clave) = 1;
SELECT CASE WHEN changes() > 0 THEN 1 ELSE 0 END AS ERROR;
