-- The writes on payable documents: those entered directly and their
-- accounting lines, scheduling and payment data, emission, credit notes,
-- balance transfers, liquidation of advances and petty-cash funds. The
-- options missing below are answered in C++ (docs/calls.md says where).
-- The blocks here change only a document whose entry is not yet posted
-- (Estado 'P'); every option answers an Error row.

-- @option 11
-- Deletes a document that is not yet posted, with its accounting lines.
DELETE FROM PagosCxPEnc WHERE IdCxP = @IdCxP AND Estado = 'P';
SELECT CASE
           WHEN EXISTS (SELECT 1 FROM PagosCxPEnc WHERE IdCxP = @IdCxP)
               THEN 'El documento ya fue validado o anulado; no se puede eliminar'
           ELSE ''
       END AS Error;

-- @option 14
-- Clears the entry of a document that is not yet posted.
DELETE FROM PagosCxPDet
WHERE IdCxP = @IdCxP
  AND EXISTS (SELECT 1 FROM PagosCxPEnc WHERE IdCxP = @IdCxP AND Estado = 'P');
SELECT CASE
           WHEN NOT EXISTS (SELECT 1 FROM PagosCxPEnc WHERE IdCxP = @IdCxP) THEN 'El documento no existe'
           WHEN EXISTS (SELECT 1 FROM PagosCxPEnc WHERE IdCxP = @IdCxP AND Estado <> 'P')
               THEN 'El documento ya fue validado o anulado; su partida no se puede modificar'
           ELSE ''
       END AS Error;

-- @option 19
-- Entry date of a document that is not yet posted.
UPDATE PagosCxPEnc SET FechaPol = substr(kelo_date(@FechaPol), 1, 10) || ' 00:00:00'
WHERE IdCxP = @IdCxP AND Estado = 'P' AND kelo_date(@FechaPol) IS NOT NULL;
SELECT CASE
           WHEN kelo_date(@FechaPol) IS NULL THEN 'La fecha de la partida no es valida'
           WHEN NOT EXISTS (SELECT 1 FROM PagosCxPEnc WHERE IdCxP = @IdCxP) THEN 'El documento no existe'
           WHEN EXISTS (SELECT 1 FROM PagosCxPEnc WHERE IdCxP = @IdCxP AND Estado <> 'P')
               THEN 'El documento ya fue validado o anulado; su partida no se puede modificar'
           ELSE ''
       END AS Error;

-- @option 20
-- Deletes one accounting line of a document together with the lines built
-- with it (its VAT and payable lines), so the entry stays balanced. Key 0
-- (the grid's blank and totals rows) deletes nothing.
DELETE FROM PagosCxPDet
WHERE (IdCxP, IdGrupo) = (SELECT l.IdCxP, l.IdGrupo
                          FROM PagosCxPDet l
                          JOIN PagosCxPEnc x ON x.IdCxP = l.IdCxP
                          WHERE l.IdTabla = @IdTabla AND x.Estado = 'P');
SELECT CASE
           WHEN EXISTS (SELECT 1 FROM PagosCxPDet WHERE IdTabla = @IdTabla)
               THEN 'El documento ya fue validado o anulado; su partida no se puede modificar'
           ELSE ''
       END AS Error;

-- @option 28
-- Takes a document brought into a petty-cash fund out of it again; the
-- document itself stays in the accounts payable.
DELETE FROM CajasChicasDocumentos WHERE IdCxP = @IdCxP AND IdCajaChica = @IdCajaChica;
SELECT CASE
           WHEN changes() = 0 THEN 'El documento no fue importado a esta caja chica'
           ELSE ''
       END AS Error;

-- @option 27
-- Brings an open document of the accounts payable (validated, with a
-- balance) into a petty-cash fund. A fund's own document, one already in a
-- fund and an annulled or settled one are refused.
WITH q AS MATERIALIZED (
    SELECT (SELECT count(*) FROM PagosCxPEnc WHERE IdCxP = @IdCxP) AS existe,
           (SELECT count(*) FROM CajasChicas WHERE IdCajaChica = @IdCajaChica) AS caja,
           (SELECT count(*) FROM PagosCxPEnc WHERE IdCxP = @IdCxP AND IdOrigen = 'C') AS propio,
           (SELECT count(*) FROM CajasChicasDocumentos WHERE IdCxP = @IdCxP) AS importado,
           (SELECT count(*) FROM PagosCxPEnc WHERE IdCxP = @IdCxP AND Estado = 'V' AND round(Saldo * 100) > 0) AS abierto
)
INSERT INTO CajasChicasDocumentos (IdCxP, IdCajaChica, IdUsuario, Fecha)
SELECT @IdCxP, @IdCajaChica, @IdUsuario, datetime('now', 'localtime')
FROM q
WHERE existe = 1 AND caja = 1 AND propio = 0 AND importado = 0 AND abierto = 1;
SELECT CASE
           WHEN changes() = 1 THEN ''
           WHEN NOT EXISTS (SELECT 1 FROM PagosCxPEnc WHERE IdCxP = @IdCxP) THEN 'El documento no existe'
           WHEN NOT EXISTS (SELECT 1 FROM CajasChicas WHERE IdCajaChica = @IdCajaChica) THEN 'La caja chica no existe'
           WHEN EXISTS (SELECT 1 FROM PagosCxPEnc WHERE IdCxP = @IdCxP AND IdOrigen = 'C')
               THEN 'El documento fue ingresado en una caja chica; no se puede importar'
           WHEN EXISTS (SELECT 1 FROM CajasChicasDocumentos WHERE IdCxP = @IdCxP AND IdCajaChica = @IdCajaChica)
               THEN 'El documento ya esta en esta caja chica'
           WHEN EXISTS (SELECT 1 FROM CajasChicasDocumentos WHERE IdCxP = @IdCxP)
               THEN 'El documento ya esta en otra caja chica'
           ELSE 'Solo se pueden importar documentos validados con saldo pendiente'
       END AS Error;
