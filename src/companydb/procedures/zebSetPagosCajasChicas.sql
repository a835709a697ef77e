-- @option 04
-- Grants a user access to a fund. Granting again changes nothing; an unknown
-- fund or user is refused in Error.
INSERT OR IGNORE INTO CajasChicasUsuarios (IdCajaChica, IdUsuario, FechaCrea)
SELECT c.IdCajaChica, u.IdUsuario, GETDATE()
FROM CajasChicas c
JOIN Usuarios u ON u.IdUsuario = @IDUSUARIO
WHERE c.IdCajaChica = @IdCajaChica;
SELECT CASE
           WHEN NOT EXISTS (SELECT 1 FROM CajasChicas WHERE IdCajaChica = @IdCajaChica)
               THEN 'LA CAJA CHICA NO EXISTE'
           WHEN NOT EXISTS (SELECT 1 FROM Usuarios WHERE IdUsuario = @IDUSUARIO)
               THEN 'EL USUARIO NO EXISTE'
           ELSE ''
       END AS Error;

-- @option 05
-- Revokes a user's access to a fund.
DELETE FROM CajasChicasUsuarios
WHERE IdCajaChica = @IdCajaChica AND IdUsuario = @IDUSUARIO;
SELECT '' AS Error;
