-- @option 01
-- New movement type (type of payable document); the server gives the key.
-- The account is required and kept without the mask's separators; the
-- description is kept as sent. A refusal leaves everything as it was and
-- says why in Error; on success Error is empty and IdDocGasto is the new key.
DROP TABLE IF EXISTS temp.TipoRevision;
CREATE TEMP TABLE TipoRevision AS
SELECT CASE
    WHEN length(trim(coalesce(@Descripcion, ''))) < 3 THEN 'INGRESE UNA DESCRIPCION VALIDA'
    WHEN length(@Descripcion) > 100 THEN 'LA DESCRIPCION NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN k.Codigo = '' THEN 'LA CUENTA CONTABLE ES OBLIGATORIA'
    WHEN NOT EXISTS (SELECT 1 FROM ContaCuentas c WHERE c.IdCuenta = k.Codigo) THEN 'LA CUENTA CONTABLE NO EXISTE'
    WHEN EXISTS (SELECT 1 FROM DocumentosGastos
                 WHERE kelo_fold(trim(Descripcion)) = kelo_fold(trim(@Descripcion)))
        THEN 'YA EXISTE UN TIPO DE MOVIMIENTO CON ESA DESCRIPCION'
    END AS Error,
    k.Codigo AS Codigo
FROM (SELECT replace(replace(replace(coalesce(@IdCuenta, ''), '-', ''), '_', ''), ' ', '') AS Codigo) k;

INSERT INTO DocumentosGastos (Descripcion, IdCuenta, IdUsuarioCrea, FechaCrea)
SELECT @Descripcion, r.Codigo, @IdUsuario, GETDATE()
FROM temp.TipoRevision r
WHERE r.Error IS NULL;

SELECT coalesce(r.Error, '') AS Error,
       CASE WHEN r.Error IS NULL THEN last_insert_rowid() END AS IdDocGasto
FROM temp.TipoRevision r;

-- @option 02
-- Changes the description and the account of a movement type; the same
-- checks as 01, the description compared with the other types only. What
-- the type means to the documents (tax, credit note) is not touched.
DROP TABLE IF EXISTS temp.TipoRevision;
CREATE TEMP TABLE TipoRevision AS
SELECT CASE
    WHEN NOT EXISTS (SELECT 1 FROM DocumentosGastos WHERE IdDocGasto = @IdDocGasto)
        THEN 'EL TIPO DE MOVIMIENTO NO EXISTE'
    WHEN length(trim(coalesce(@Descripcion, ''))) < 3 THEN 'INGRESE UNA DESCRIPCION VALIDA'
    WHEN length(@Descripcion) > 100 THEN 'LA DESCRIPCION NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN k.Codigo = '' THEN 'LA CUENTA CONTABLE ES OBLIGATORIA'
    WHEN NOT EXISTS (SELECT 1 FROM ContaCuentas c WHERE c.IdCuenta = k.Codigo) THEN 'LA CUENTA CONTABLE NO EXISTE'
    WHEN EXISTS (SELECT 1 FROM DocumentosGastos
                 WHERE IdDocGasto <> @IdDocGasto
                   AND kelo_fold(trim(Descripcion)) = kelo_fold(trim(@Descripcion)))
        THEN 'YA EXISTE UN TIPO DE MOVIMIENTO CON ESA DESCRIPCION'
    END AS Error,
    k.Codigo AS Codigo
FROM (SELECT replace(replace(replace(coalesce(@IdCuenta, ''), '-', ''), '_', ''), ' ', '') AS Codigo) k;

UPDATE DocumentosGastos
SET Descripcion = @Descripcion,
    IdCuenta = (SELECT Codigo FROM temp.TipoRevision),
    IdUsuarioModifica = @IdUsuario,
    FechaModifica = GETDATE()
WHERE IdDocGasto = @IdDocGasto
  AND (SELECT Error FROM temp.TipoRevision) IS NULL;

SELECT coalesce(Error, '') AS Error FROM temp.TipoRevision;
