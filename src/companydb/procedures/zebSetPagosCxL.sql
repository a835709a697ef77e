-- Liquidation documents of an advance and their accounting lines. Insert,
-- update, new lines and the lines of a document taken from a payable
-- document (01, 02, 03, 05) are answered by
-- handlers/LiquidationDocumentHandlers.cpp.

-- @option 06
-- Removes every accounting line of a liquidation document.
DELETE FROM PagosCxLDocumentosDet WHERE IdCxL = @IdCxL;
SELECT '' AS Error;
