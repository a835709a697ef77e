-- Special invoices in a currency other than the company's.
--
-- An electronic document names its currency by the ISO 4217 code (GTQ,
-- USD); CodigoISO ties that code to the company's currency. A special
-- invoice keeps the rate its entry was posted at in Tasa (units of the
-- company's currency for one unit of the invoice's; 1 in the company's own).
ALTER TABLE Monedas ADD COLUMN CodigoISO TEXT;
ALTER TABLE FacturaEspecial ADD COLUMN Tasa REAL;
-- A company file made before: its own currency is the quetzal, and a dollar
-- kept under a usual key is the US dollar.
UPDATE Monedas SET CodigoISO = 'GTQ' WHERE Local = 1 AND CodigoISO IS NULL;
UPDATE Monedas SET CodigoISO = 'USD' WHERE Local = 0 AND CodigoISO IS NULL AND upper(IdMoneda) IN ('US$', 'USD', 'DOL');
UPDATE FacturaEspecial SET Tasa = 1 WHERE IdMoneda = 'GTQ' AND Tasa IS NULL;
