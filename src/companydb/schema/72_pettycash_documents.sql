-- Payable documents brought into a petty-cash fund from the accounts payable
-- (the fund's own documents are those entered from the fund: IdOrigen 'C'
-- with the fund in NumeroOrigen). A document belongs to one fund at most.
CREATE TABLE CajasChicasDocumentos (
    IdCxP INTEGER PRIMARY KEY REFERENCES PagosCxPEnc (IdCxP) ON DELETE CASCADE,
    IdCajaChica INTEGER NOT NULL REFERENCES CajasChicas (IdCajaChica),
    IdUsuario TEXT,
    Fecha DATETIME
);
CREATE INDEX CajasChicasDocumentos_Caja ON CajasChicasDocumentos (IdCajaChica);

-- The documents of each fund: its own (xColor 0) and those brought in
-- (xColor 1), annulled ones left out, with the heading of their group.
CREATE VIEW vCajasChicasDocumentos AS
SELECT x.NumeroOrigen AS IdCajaChica, x.IdCxP, 0 AS xColor, 'DOCUMENTOS DE LA CAJA CHICA' AS xRef
FROM PagosCxPEnc x
WHERE x.IdOrigen = 'C' AND x.Estado <> 'A'
UNION ALL
SELECT d.IdCajaChica, d.IdCxP, 1 AS xColor, 'DOCUMENTOS IMPORTADOS DE CUENTAS POR PAGAR' AS xRef
FROM CajasChicasDocumentos d
JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP
WHERE x.Estado <> 'A';
