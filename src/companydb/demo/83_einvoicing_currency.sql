-- The ISO codes of the demo's currencies, and the rate of the quetzal
-- special invoices already issued.
UPDATE Monedas SET CodigoISO = 'GTQ' WHERE IdMoneda = 'Q';
UPDATE Monedas SET CodigoISO = 'USD' WHERE IdMoneda = 'US$';
UPDATE FacturaEspecial SET Tasa = 1 WHERE IdMoneda = 'GTQ' AND Tasa IS NULL;
