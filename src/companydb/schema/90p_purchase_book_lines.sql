-- The purchase book reads each document's expense lines and, for each, the
-- VAT lines of its group: by document and kind of line, the VAT amounts in
-- the index itself, so neither read visits the other kinds' rows.
CREATE INDEX IF NOT EXISTS PagosCxPDet_CxPTipo ON PagosCxPDet (IdCxP, Tipo, IdGrupo, Debe);
