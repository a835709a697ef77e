-- Liquidation documents of an advance and their accounting lines. Insert,
-- update, new lines and the lines taken from a payable document are
-- answered in C++ (docs/calls.md says where).

-- @option 06
-- Removes every accounting line of a liquidation document.
DELETE FROM PagosCxLDocumentosDet WHERE IdCxL = @IdCxL;
SELECT '' AS Error;
