-- @option 01
-- New expense group; the server gives the key. The description is kept as
-- sent. A refusal leaves everything as it was and says why in Error; on
-- success Error is empty and IdGrupoGastos is the new key.
DROP TABLE IF EXISTS temp.GrupoRevision;
CREATE TEMP TABLE GrupoRevision AS
SELECT CASE
    WHEN length(trim(coalesce(@Descripcion, ''))) < 4 THEN 'LA DESCRIPCION DEBE TENER AL MENOS 4 CARACTERES'
    WHEN length(@Descripcion) > 100 THEN 'LA DESCRIPCION NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN EXISTS (SELECT 1 FROM GruposGastos WHERE kelo_fold(trim(Descripcion)) = kelo_fold(trim(@Descripcion)))
        THEN 'YA EXISTE UN GRUPO DE GASTOS CON ESA DESCRIPCION'
    END AS Error;

INSERT INTO GruposGastos (Descripcion, IdUsuarioCrea, FechaCrea)
SELECT @Descripcion, @IdUsuario, GETDATE()
FROM temp.GrupoRevision r
WHERE r.Error IS NULL;

SELECT coalesce(r.Error, '') AS Error,
       CASE WHEN r.Error IS NULL THEN last_insert_rowid() END AS IdGrupoGastos
FROM temp.GrupoRevision r;

-- @option 02
-- Changes the description of an expense group; the same checks as 01, the
-- description compared with the other groups only.
DROP TABLE IF EXISTS temp.GrupoRevision;
CREATE TEMP TABLE GrupoRevision AS
SELECT CASE
    WHEN NOT EXISTS (SELECT 1 FROM GruposGastos WHERE IdGrupoGastos = @IdGrupoGastos)
        THEN 'EL GRUPO DE GASTOS NO EXISTE'
    WHEN length(trim(coalesce(@Descripcion, ''))) < 4 THEN 'LA DESCRIPCION DEBE TENER AL MENOS 4 CARACTERES'
    WHEN length(@Descripcion) > 100 THEN 'LA DESCRIPCION NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN EXISTS (SELECT 1 FROM GruposGastos
                 WHERE IdGrupoGastos <> @IdGrupoGastos
                   AND kelo_fold(trim(Descripcion)) = kelo_fold(trim(@Descripcion)))
        THEN 'YA EXISTE UN GRUPO DE GASTOS CON ESA DESCRIPCION'
    END AS Error;

UPDATE GruposGastos
SET Descripcion = @Descripcion,
    IdUsuarioModifica = @IdUsuario,
    FechaModifica = GETDATE()
WHERE IdGrupoGastos = @IdGrupoGastos
  AND (SELECT Error FROM temp.GrupoRevision) IS NULL;

SELECT coalesce(Error, '') AS Error FROM temp.GrupoRevision;
