-- Countries of the suppliers' addresses.
CREATE TABLE Paises (
    IdPais TEXT PRIMARY KEY,
    Nombre TEXT NOT NULL
);
