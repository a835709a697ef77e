-- The older certification path (GFACE) and the special-invoice print data.
--
-- A series carries the currency of its invoices and the document type it is
-- registered under with the GFACE. FacturaGface keeps every answer of the
-- GFACE's listener; an invoice is registered once an answer has valido
-- 'true' and an authorisation code (Cae).
ALTER TABLE Series_FEspecial ADD COLUMN IdMoneda TEXT NOT NULL DEFAULT 'GTQ';
ALTER TABLE Series_FEspecial ADD COLUMN TipoE TEXT NOT NULL DEFAULT 'FESP';

CREATE TABLE FacturaGface (
    Id INTEGER PRIMARY KEY,
    Serie TEXT NOT NULL,
    Numero INTEGER NOT NULL,
    Resultado TEXT,
    Descripcion TEXT,
    IdSat TEXT,
    IdSerieSat TEXT,
    pSerie TEXT,
    pNoDocumento TEXT,
    Cae TEXT,
    Usuario TEXT,
    Fecha DATETIME NOT NULL
);
CREATE INDEX FacturaGface_Documento ON FacturaGface (Serie, Numero);
