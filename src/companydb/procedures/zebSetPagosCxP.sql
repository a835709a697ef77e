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
