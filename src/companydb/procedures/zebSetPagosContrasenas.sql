-- Receipts and the accounting lines of their documents. Issuing,
-- cancelling and validating are answered in C++ (docs/calls.md says where);
-- the blocks below edit the lines of a document of a pending receipt.
-- Every option answers an Error row.

-- @option 04
-- Clears the entry of one receipt document: its lines go and the document
-- is no longer validated.
DELETE FROM PagosCxPDet
WHERE IdContrasenaDet = @IdOrigen
  AND IdCxP IS NULL
  AND EXISTS (SELECT 1 FROM PagosContrasenasDet d
              JOIN PagosContrasenas c ON c.IdContrasena = d.IdContrasena
              WHERE d.IdTabla = @IdOrigen AND c.Estado = 'P');
UPDATE PagosContrasenasDet SET Validada = ''
WHERE IdTabla = @IdOrigen
  AND IdContrasena IN (SELECT IdContrasena FROM PagosContrasenas WHERE Estado = 'P');
SELECT CASE
           WHEN NOT EXISTS (SELECT 1 FROM PagosContrasenasDet WHERE IdTabla = @IdOrigen)
               THEN 'El documento de la contraseña no existe'
           WHEN EXISTS (SELECT 1 FROM PagosContrasenasDet d
                        JOIN PagosContrasenas c ON c.IdContrasena = d.IdContrasena
                        WHERE d.IdTabla = @IdOrigen AND c.Estado <> 'P')
               THEN 'La contraseña ya fue validada o anulada; su partida no se puede modificar'
           ELSE ''
       END AS Error;

-- @option 11
-- Entry date of one receipt document.
UPDATE PagosContrasenasDet SET FechaPol = substr(kelo_date(@FechaPol), 1, 10) || ' 00:00:00'
WHERE IdTabla = @IdTabla
  AND kelo_date(@FechaPol) IS NOT NULL
  AND IdContrasena IN (SELECT IdContrasena FROM PagosContrasenas WHERE Estado = 'P');
SELECT CASE
           WHEN kelo_date(@FechaPol) IS NULL THEN 'La fecha de la partida no es valida'
           WHEN NOT EXISTS (SELECT 1 FROM PagosContrasenasDet WHERE IdTabla = @IdTabla)
               THEN 'El documento de la contraseña no existe'
           WHEN EXISTS (SELECT 1 FROM PagosContrasenasDet d
                        JOIN PagosContrasenas c ON c.IdContrasena = d.IdContrasena
                        WHERE d.IdTabla = @IdTabla AND c.Estado <> 'P')
               THEN 'La contraseña ya fue validada o anulada; su partida no se puede modificar'
           ELSE ''
       END AS Error;

-- @option 12
-- Deletes one accounting line of a receipt document together with the lines
-- built with it (its VAT and payable lines), so the entry stays balanced;
-- the document is no longer validated. Key 0 (the grid's blank and totals
-- rows) deletes nothing.
UPDATE PagosContrasenasDet SET Validada = ''
WHERE IdTabla = (SELECT l.IdContrasenaDet FROM PagosCxPDet l WHERE l.IdTabla = @IdTabla AND l.IdCxP IS NULL)
  AND IdContrasena IN (SELECT IdContrasena FROM PagosContrasenas WHERE Estado = 'P');
DELETE FROM PagosCxPDet
WHERE IdCxP IS NULL
  AND (IdContrasenaDet, IdGrupo) = (SELECT l.IdContrasenaDet, l.IdGrupo
                                    FROM PagosCxPDet l
                                    JOIN PagosContrasenasDet d ON d.IdTabla = l.IdContrasenaDet
                                    JOIN PagosContrasenas c ON c.IdContrasena = d.IdContrasena
                                    WHERE l.IdTabla = @IdTabla AND l.IdCxP IS NULL AND c.Estado = 'P');
SELECT CASE
           WHEN EXISTS (SELECT 1 FROM PagosCxPDet WHERE IdTabla = @IdTabla)
               THEN 'La contraseña ya fue validada o anulada; su partida no se puede modificar'
           ELSE ''
       END AS Error;
