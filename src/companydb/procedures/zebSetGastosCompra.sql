-- @option A
-- New expense; the server gives the key. The account is kept without the
-- mask's separators. A refusal leaves everything as it was and says why in
-- Error; on success Error is empty and IdGasto is the new key.
DROP TABLE IF EXISTS temp.GastoRevision;
CREATE TEMP TABLE GastoRevision AS
SELECT CASE
    WHEN trim(coalesce(@Descripcion, '')) = '' THEN 'DEBE INGRESAR UNA DESCRIPCION VALIDA'
    WHEN length(@Descripcion) > 100 THEN 'LA DESCRIPCION NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN length(coalesce(@Iniciales, '')) > 5 THEN 'LAS INICIALES NO PUEDEN TENER MAS DE 5 CARACTERES'
    WHEN coalesce(@Tipo, '') NOT IN ('P', 'O') THEN 'EL TIPO DE GASTO DEBE SER P U O'
    WHEN coalesce(@IdGrupoGastos, 0) <> 0
         AND NOT EXISTS (SELECT 1 FROM GruposGastos WHERE IdGrupoGastos = @IdGrupoGastos)
        THEN 'EL GRUPO DE GASTOS NO EXISTE'
    WHEN k.Codigo <> '' AND NOT EXISTS (SELECT 1 FROM ContaCuentas c WHERE c.IdCuenta = k.Codigo)
        THEN 'LA CUENTA CONTABLE NO EXISTE'
    WHEN coalesce(@TipoLC, '') <> ''
         AND NOT EXISTS (SELECT 1 FROM LibroComprasTipos WHERE TipoLC = @TipoLC)
        THEN 'EL TIPO DE LIBRO DE COMPRAS NO EXISTE'
    WHEN EXISTS (SELECT 1 FROM Gastos WHERE kelo_fold(trim(Descripcion)) = kelo_fold(trim(@Descripcion)))
        THEN 'YA EXISTE UN GASTO CON ESA DESCRIPCION'
    END AS Error,
    k.Codigo AS Codigo
FROM (SELECT replace(replace(replace(coalesce(@IdCuenta, ''), '-', ''), '_', ''), ' ', '') AS Codigo) k;

INSERT INTO Gastos (Descripcion, Iniciales, Tipo, IdGrupoGastos, IdCuenta, TipoLC, IdUsuarioCrea, FechaCrea)
SELECT @Descripcion, coalesce(@Iniciales, ''), @Tipo, coalesce(@IdGrupoGastos, 0), r.Codigo,
       coalesce(@TipoLC, ''), @IdUsuario, GETDATE()
FROM temp.GastoRevision r
WHERE r.Error IS NULL;

SELECT coalesce(r.Error, '') AS Error,
       CASE WHEN r.Error IS NULL THEN last_insert_rowid() END AS IdGasto
FROM temp.GastoRevision r;

-- @option B
-- Changes an expense; the same checks as A, the description compared with
-- the other expenses only.
DROP TABLE IF EXISTS temp.GastoRevision;
CREATE TEMP TABLE GastoRevision AS
SELECT CASE
    WHEN NOT EXISTS (SELECT 1 FROM Gastos WHERE IdGasto = @IdGasto) THEN 'EL GASTO NO EXISTE'
    WHEN trim(coalesce(@Descripcion, '')) = '' THEN 'DEBE INGRESAR UNA DESCRIPCION VALIDA'
    WHEN length(@Descripcion) > 100 THEN 'LA DESCRIPCION NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN length(coalesce(@Iniciales, '')) > 5 THEN 'LAS INICIALES NO PUEDEN TENER MAS DE 5 CARACTERES'
    WHEN coalesce(@Tipo, '') NOT IN ('P', 'O') THEN 'EL TIPO DE GASTO DEBE SER P U O'
    WHEN coalesce(@IdGrupoGastos, 0) <> 0
         AND NOT EXISTS (SELECT 1 FROM GruposGastos WHERE IdGrupoGastos = @IdGrupoGastos)
        THEN 'EL GRUPO DE GASTOS NO EXISTE'
    WHEN k.Codigo <> '' AND NOT EXISTS (SELECT 1 FROM ContaCuentas c WHERE c.IdCuenta = k.Codigo)
        THEN 'LA CUENTA CONTABLE NO EXISTE'
    WHEN coalesce(@TipoLC, '') <> ''
         AND NOT EXISTS (SELECT 1 FROM LibroComprasTipos WHERE TipoLC = @TipoLC)
        THEN 'EL TIPO DE LIBRO DE COMPRAS NO EXISTE'
    WHEN EXISTS (SELECT 1 FROM Gastos
                 WHERE IdGasto <> @IdGasto AND kelo_fold(trim(Descripcion)) = kelo_fold(trim(@Descripcion)))
        THEN 'YA EXISTE UN GASTO CON ESA DESCRIPCION'
    END AS Error,
    k.Codigo AS Codigo
FROM (SELECT replace(replace(replace(coalesce(@IdCuenta, ''), '-', ''), '_', ''), ' ', '') AS Codigo) k;

UPDATE Gastos
SET Descripcion = @Descripcion,
    Iniciales = coalesce(@Iniciales, ''),
    Tipo = @Tipo,
    IdGrupoGastos = coalesce(@IdGrupoGastos, 0),
    IdCuenta = (SELECT Codigo FROM temp.GastoRevision),
    TipoLC = coalesce(@TipoLC, ''),
    IdUsuarioModifica = @IdUsuario,
    FechaModifica = GETDATE()
WHERE IdGasto = @IdGasto
  AND (SELECT Error FROM temp.GastoRevision) IS NULL;

SELECT coalesce(Error, '') AS Error FROM temp.GastoRevision;
