-- A scheduled payment never exceeds what is left of its document: whatever
-- lowers a balance below its schedule (a liquidation, a credit note, an
-- annulment) lowers the schedule with it, in the same transaction.
CREATE TRIGGER PagosCxPEnc_ProgramacionDentroDelSaldo AFTER UPDATE OF Saldo ON PagosCxPEnc
WHEN round(NEW.Saldo * 100) < round(OLD.Saldo * 100)
BEGIN
    UPDATE PagosCxPProgramacion SET Cantidad = round(max(NEW.Saldo, 0), 2)
    WHERE IdCxP = NEW.IdCxP AND round(Cantidad * 100) > round(NEW.Saldo * 100);
END;

-- Schedules left above their balances before.
UPDATE PagosCxPProgramacion
SET Cantidad = (SELECT round(max(x.Saldo, 0), 2) FROM PagosCxPEnc x WHERE x.IdCxP = PagosCxPProgramacion.IdCxP)
WHERE EXISTS (SELECT 1 FROM PagosCxPEnc x WHERE x.IdCxP = PagosCxPProgramacion.IdCxP AND x.Estado <> 'P'
              AND round(PagosCxPProgramacion.Cantidad * 100) > round(x.Saldo * 100));
