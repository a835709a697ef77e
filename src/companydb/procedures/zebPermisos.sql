-- @option
-- Right of a user to a menu code or a special right code (AE01, AE02).
-- The password change (ZZZ) belongs to every active user. ERROR: 1 granted, 0 refused.
SELECT CASE
           WHEN EXISTS (SELECT 1
                        FROM Usuarios u
                        WHERE u.IdUsuario = @USUARIO
                          AND u.Activo = 1
                          AND (@IDMENU = 'ZZZ'
                               OR EXISTS (SELECT 1 FROM Permisos p
                                          WHERE p.IdUsuario = u.IdUsuario AND p.IdMenu = @IDMENU)))
           THEN 1 ELSE 0
       END AS ERROR;
