-- Adjustments of payable documents: applications of credit notes and
-- transfers of documents between suppliers.

-- One application of a credit note (IdCxP) to an open document of the same
-- supplier (IdCxPAbona). Abono is in the note's currency, Total in the
-- document's currency; Tasa is the rate typed (0 when both currencies agree).
CREATE TABLE PagosCxPAbonos (
    IdTabla INTEGER PRIMARY KEY AUTOINCREMENT,
    IdCxP INTEGER NOT NULL REFERENCES PagosCxPEnc (IdCxP),
    IdCxPAbona INTEGER NOT NULL REFERENCES PagosCxPEnc (IdCxP),
    Abono REAL NOT NULL CHECK (Abono > 0),
    Tasa REAL NOT NULL DEFAULT 0,
    Total REAL NOT NULL CHECK (Total > 0),
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME
);
CREATE INDEX PagosCxPAbonos_Nota ON PagosCxPAbonos (IdCxP, IdTabla);
CREATE INDEX PagosCxPAbonos_Documento ON PagosCxPAbonos (IdCxPAbona);

-- A document moves to another supplier once: its key is unique here.
CREATE TABLE PagosCxPTraslados (
    IdTabla INTEGER PRIMARY KEY AUTOINCREMENT,
    IdCxP INTEGER NOT NULL UNIQUE REFERENCES PagosCxPEnc (IdCxP),
    IdProveedorO TEXT NOT NULL,
    IdProveedorD TEXT NOT NULL,
    Saldo REAL NOT NULL,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME
);
