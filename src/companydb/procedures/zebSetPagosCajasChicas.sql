-- @option 01
-- New petty-cash fund; the server gives the key. The account may be empty;
-- it is kept without the mask's separators. A refusal leaves everything as
-- it was and says why in Error; on success Error is empty and IdCajaChica is
-- the new key.
DROP TABLE IF EXISTS temp.CajaRevision;
CREATE TEMP TABLE CajaRevision AS
SELECT CASE
    WHEN trim(coalesce(@Descripcion, '')) = '' THEN 'DEBE INGRESAR UNA DESCRIPCION VALIDA'
    WHEN length(@Descripcion) > 100 THEN 'LA DESCRIPCION NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN k.Codigo <> '' AND NOT EXISTS (SELECT 1 FROM ContaCuentas c WHERE c.IdCuenta = k.Codigo)
        THEN 'LA CUENTA CONTABLE NO EXISTE'
    WHEN EXISTS (SELECT 1 FROM CajasChicas WHERE kelo_fold(trim(Descripcion)) = kelo_fold(trim(@Descripcion)))
        THEN 'YA EXISTE UNA CAJA CHICA CON ESA DESCRIPCION'
    END AS Error,
    k.Codigo AS Codigo
FROM (SELECT replace(replace(replace(coalesce(@IdCuenta, ''), '-', ''), '_', ''), ' ', '') AS Codigo) k;

INSERT INTO CajasChicas (Descripcion, IdCuenta, IdUsuarioCrea, FechaCrea)
SELECT @Descripcion, r.Codigo, @IdUsuario, GETDATE()
FROM temp.CajaRevision r
WHERE r.Error IS NULL;

SELECT coalesce(r.Error, '') AS Error,
       CASE WHEN r.Error IS NULL THEN last_insert_rowid() END AS IdCajaChica
FROM temp.CajaRevision r;

-- @option 02
-- Changes the description and the account of a fund; the same checks as 01,
-- the description compared with the other funds only.
DROP TABLE IF EXISTS temp.CajaRevision;
CREATE TEMP TABLE CajaRevision AS
SELECT CASE
    WHEN NOT EXISTS (SELECT 1 FROM CajasChicas WHERE IdCajaChica = @IdCajaChica) THEN 'LA CAJA CHICA NO EXISTE'
    WHEN trim(coalesce(@Descripcion, '')) = '' THEN 'DEBE INGRESAR UNA DESCRIPCION VALIDA'
    WHEN length(@Descripcion) > 100 THEN 'LA DESCRIPCION NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN k.Codigo <> '' AND NOT EXISTS (SELECT 1 FROM ContaCuentas c WHERE c.IdCuenta = k.Codigo)
        THEN 'LA CUENTA CONTABLE NO EXISTE'
    WHEN EXISTS (SELECT 1 FROM CajasChicas
                 WHERE IdCajaChica <> @IdCajaChica
                   AND kelo_fold(trim(Descripcion)) = kelo_fold(trim(@Descripcion)))
        THEN 'YA EXISTE UNA CAJA CHICA CON ESA DESCRIPCION'
    END AS Error,
    k.Codigo AS Codigo
FROM (SELECT replace(replace(replace(coalesce(@IdCuenta, ''), '-', ''), '_', ''), ' ', '') AS Codigo) k;

UPDATE CajasChicas
SET Descripcion = @Descripcion,
    IdCuenta = (SELECT Codigo FROM temp.CajaRevision),
    IdUsuarioModifica = @IdUsuario,
    FechaModifica = GETDATE()
WHERE IdCajaChica = @IdCajaChica
  AND (SELECT Error FROM temp.CajaRevision) IS NULL;

SELECT coalesce(Error, '') AS Error FROM temp.CajaRevision;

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
