-- The customs-regime catalog: the list, one regime, and its writes.

-- @option 01
-- Every regime, by key. OC as stored (null for a regime without the flag).
SELECT IdRegimen, Descripcion, OC
FROM PagosImpuestosRegimenes
ORDER BY IdRegimen;

-- @option 02
-- New regime; the server gives the key. A description of blanks is text and
-- is kept as sent. A refusal leaves everything as it was and says why in
-- Error; on success Error is empty and IdRegimen is the new key.
DROP TABLE IF EXISTS temp.RegimenRevision;
CREATE TEMP TABLE RegimenRevision AS
SELECT CASE
    WHEN length(coalesce(@Descripcion, '')) = 0 THEN 'LA DESCRIPCION ES OBLIGATORIA'
    WHEN length(@Descripcion) > 100 THEN 'LA DESCRIPCION NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN coalesce(@OC, '') NOT IN ('S', 'N') THEN 'REQUIERE OC DEBE SER S O N'
    WHEN EXISTS (SELECT 1 FROM PagosImpuestosRegimenes
                 WHERE kelo_fold(trim(Descripcion)) = kelo_fold(trim(@Descripcion)))
        THEN 'YA EXISTE UN REGIMEN CON ESA DESCRIPCION'
    END AS Error;

INSERT INTO PagosImpuestosRegimenes (Descripcion, OC, IdUsuarioCrea, FechaCrea)
SELECT @Descripcion, @OC, @IdUsuario, GETDATE()
FROM temp.RegimenRevision r
WHERE r.Error IS NULL;

SELECT coalesce(r.Error, '') AS Error,
       CASE WHEN r.Error IS NULL THEN last_insert_rowid() END AS IdRegimen
FROM temp.RegimenRevision r;

-- @option 03
-- Changes a regime; the same checks as 02, the description compared with the
-- other regimes only.
DROP TABLE IF EXISTS temp.RegimenRevision;
CREATE TEMP TABLE RegimenRevision AS
SELECT CASE
    WHEN NOT EXISTS (SELECT 1 FROM PagosImpuestosRegimenes WHERE IdRegimen = @IdRegimen)
        THEN 'EL REGIMEN NO EXISTE'
    WHEN length(coalesce(@Descripcion, '')) = 0 THEN 'LA DESCRIPCION ES OBLIGATORIA'
    WHEN length(@Descripcion) > 100 THEN 'LA DESCRIPCION NO PUEDE TENER MAS DE 100 CARACTERES'
    WHEN coalesce(@OC, '') NOT IN ('S', 'N') THEN 'REQUIERE OC DEBE SER S O N'
    WHEN EXISTS (SELECT 1 FROM PagosImpuestosRegimenes
                 WHERE IdRegimen <> @IdRegimen
                   AND kelo_fold(trim(Descripcion)) = kelo_fold(trim(@Descripcion)))
        THEN 'YA EXISTE UN REGIMEN CON ESA DESCRIPCION'
    END AS Error;

UPDATE PagosImpuestosRegimenes
SET Descripcion = @Descripcion,
    OC = @OC,
    IdUsuarioModifica = @IdUsuario,
    FechaModifica = GETDATE()
WHERE IdRegimen = @IdRegimen
  AND (SELECT Error FROM temp.RegimenRevision) IS NULL;

SELECT coalesce(Error, '') AS Error FROM temp.RegimenRevision;

-- @option 04
-- Deletes a regime. A regime that is no longer there, or that a customs-duty
-- payment was recorded under, is told in Error and stays.
SELECT CASE
           WHEN NOT EXISTS (SELECT 1 FROM PagosImpuestosRegimenes WHERE IdRegimen = @IdRegimen)
               THEN 'EL REGIMEN NO EXISTE'
           WHEN EXISTS (SELECT 1 FROM PagosImpuestos WHERE IdRegimen = @IdRegimen)
               THEN 'EL REGIMEN TIENE PAGOS DE IMPUESTOS REGISTRADOS, NO PUEDE ELIMINARSE'
           ELSE ''
       END AS Error;
DELETE FROM PagosImpuestosRegimenes
WHERE IdRegimen = @IdRegimen
  AND NOT EXISTS (SELECT 1 FROM PagosImpuestos WHERE IdRegimen = @IdRegimen);

-- @option 05
-- The regimes a customs-duty payment can be recorded under, by name.
SELECT Descripcion, IdRegimen
FROM PagosImpuestosRegimenes
ORDER BY Descripcion, IdRegimen;

-- @option 06
-- One regime with its audit columns.
SELECT Descripcion, OC, IdUsuarioCrea, FechaCrea, IdUsuarioModifica, FechaModifica
FROM PagosImpuestosRegimenes
WHERE IdRegimen = @IdRegimen;
