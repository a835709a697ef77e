-- Payment data and accounting validation of advance requests.
--
-- An authorised advance gets the same payment data as a scheduled document
-- (the form stays in IdTipoPago: destination account of a transfer, payee,
-- No Negociable, the paying bank account of its currency, the bank
-- commission in the payment's currency), saved with the user and date.
-- Its accounting validation fixes the exchange rate of the advance (Tasa,
-- local currency per unit; 1 for the local currency) and posts the
-- provision entry (IdDiarioProvision): the supplier's advances account to the
-- debit, its payable account to the credit, for the advance in local
-- currency. A validated advance (FechaValida set) waits for emission on its
-- bank account and payment form; its issue (a bank movement whose
-- BancosMovimientosDet row carries the IdPago and the advance's value in its
-- currency) posts the payment entry at the same rate: the payable account and
-- the commission to the debit, the bank account to the credit. Releasing it
-- from the emission screen reverses the provision and clears the validation;
-- the payment data stay.
ALTER TABLE PagosSolicitudes ADD COLUMN IdCuentaPago INTEGER NOT NULL DEFAULT 0;
ALTER TABLE PagosSolicitudes ADD COLUMN NombreChequeCuenta TEXT NOT NULL DEFAULT '';
ALTER TABLE PagosSolicitudes ADD COLUMN NoNegociable TEXT NOT NULL DEFAULT 'N' CHECK (NoNegociable IN ('S', 'N'));
ALTER TABLE PagosSolicitudes ADD COLUMN IdBancoCuenta INTEGER NOT NULL DEFAULT 0;
ALTER TABLE PagosSolicitudes ADD COLUMN Comision REAL NOT NULL DEFAULT 0 CHECK (Comision >= 0);
ALTER TABLE PagosSolicitudes ADD COLUMN IdUsuarioDatos TEXT;
ALTER TABLE PagosSolicitudes ADD COLUMN FechaDatos DATETIME;
ALTER TABLE PagosSolicitudes ADD COLUMN Tasa REAL;
ALTER TABLE PagosSolicitudes ADD COLUMN IdDiarioProvision INTEGER REFERENCES ContaDiario (IdDiario);
ALTER TABLE PagosSolicitudes ADD COLUMN IdUsuarioValida TEXT;
ALTER TABLE PagosSolicitudes ADD COLUMN FechaValida DATETIME;
