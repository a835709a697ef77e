-- Customs regimes under which the company pays customs duties. OC 'S' when
-- the duty payments of the regime require a purchase order, 'N' when they
-- do not; a regime without the flag (null) counts as 'S'.
CREATE TABLE PagosImpuestosRegimenes (
    IdRegimen INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    OC TEXT CHECK (OC IS NULL OR OC IN ('S', 'N')),
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);
