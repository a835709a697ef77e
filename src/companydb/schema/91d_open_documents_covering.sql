-- The open documents' index carries every column the scheduling list reads,
-- so a year's list never reaches into the table for its rows; the document's
-- number follows the due date as the list orders them, so nothing is sorted.
DROP INDEX IF EXISTS PagosCxPEnc_Abiertos;
CREATE INDEX PagosCxPEnc_Abiertos ON PagosCxPEnc
    (Estado, IdMoneda, IdProveedor, Vence, IdCxP, IdDocGasto, Saldo, Serie, Numero, Fecha, Observaciones)
    WHERE Saldo > 0;
