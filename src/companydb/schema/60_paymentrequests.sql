-- Payment requests and scheduling: the payment forms, advance requests with
-- their authorisation, and the amount to pay of each open payable document
-- with the payment data chosen for it.

-- Payment forms. TipoManejo decides which payment data apply: 'Tf' transfer
-- to an account of the payee, 'Ch' cheque to the supplier, 'Cx' cashier's
-- cheque (the payee is the paying account's bank), 'Ck' cheque to the company
-- itself; 'Cc' and 'Cr' are forms the payment dialogs never offer.
-- TpConta is how a payment of the form is issued, the tab of the emission
-- screen that lists it: 'B' printed cheque, 'M' electronic cashier's cheque,
-- 'R' regular transfer, 'T' electronic transfer. The usual mapping is
-- Ch and Ck -> B, Cx -> M, Tf -> T or R (each transfer form says which);
-- Cc and Cr forms have none, as they are never issued from here.
CREATE TABLE SEGUIMIENTOS_TP (
    IdTipoPagoSG INTEGER PRIMARY KEY,
    TipoPagoSG TEXT NOT NULL,
    TipoManejo TEXT NOT NULL CHECK (TipoManejo IN ('Tf', 'Ch', 'Cx', 'Ck', 'Cc', 'Cr')),
    TpConta TEXT CHECK (TpConta IS NULL OR TpConta IN ('B', 'M', 'R', 'T'))
);

-- Advance requests (Tipo 'A'). ESTADO: 'P' entered or changed, 'S' sent for
-- authorisation, 'A' authorised, 'R' rejected. IdOc is '0' for a request
-- entered on the request screens; any other value is the purchase order of
-- the imports module that owns the request.
-- Grouping joins requests of one supplier, currency, state and origin into
-- a new request (the group) whose value is their sum; the members keep
-- their rows with IdGrupo = the group's IdPago and leave every list until
-- the group is undone (IdGrupo 0: not a member). EsGrupo 1 marks a group.
CREATE TABLE PagosSolicitudes (
    IdPago INTEGER PRIMARY KEY AUTOINCREMENT,
    Tipo TEXT NOT NULL DEFAULT 'A',
    Fecha DATETIME NOT NULL,
    IdProveedor TEXT NOT NULL REFERENCES Proveedores (IdProveedor) ON UPDATE CASCADE,
    IdMoneda TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    IdTipoPago INTEGER NOT NULL REFERENCES SEGUIMIENTOS_TP (IdTipoPagoSG),
    Valor REAL NOT NULL CHECK (Valor > 0),
    Observaciones TEXT NOT NULL DEFAULT '',
    ESTADO TEXT NOT NULL DEFAULT 'P' CHECK (ESTADO IN ('P', 'S', 'A', 'R')),
    IdOc TEXT NOT NULL DEFAULT '0',
    EsGrupo INTEGER NOT NULL DEFAULT 0,
    IdGrupo INTEGER NOT NULL DEFAULT 0,
    IdUsuario TEXT NOT NULL,
    FechaCrea DATETIME NOT NULL,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME,
    IdUsuarioSolicita TEXT,
    FechaSolicita DATETIME,
    IdUsuarioAutoriza TEXT,
    FechaAutoriza DATETIME,
    IdUsuarioRechaza TEXT,
    FechaRechaza DATETIME,
    IdUsuarioAgrupa TEXT,
    FechaAgrupa DATETIME
);
CREATE INDEX PagosSolicitudes_Estado ON PagosSolicitudes (ESTADO, IdGrupo);
CREATE INDEX PagosSolicitudes_Grupo ON PagosSolicitudes (IdGrupo);

-- The payment of each payable document that was scheduled: Cantidad is the
-- amount to pay (never above the document's open balance), set with the
-- user and date; then the payment data of the validation of scheduled
-- payments (form, destination account, payee, No Negociable, paying bank
-- account, commission) and the payment group it is paid in (IdGrupo, 0 for
-- none, from the series GRPAG). A document with payment data (IdTipoPago
-- not 0) waits for emission.
CREATE TABLE PagosCxPProgramacion (
    IdCxP INTEGER PRIMARY KEY REFERENCES PagosCxPEnc (IdCxP) ON DELETE CASCADE,
    Cantidad REAL NOT NULL DEFAULT 0 CHECK (Cantidad >= 0),
    IdUsuarioAutoriza TEXT,
    FechaAutoriza DATETIME,
    IdTipoPago INTEGER NOT NULL DEFAULT 0,
    IdCuentaPago INTEGER NOT NULL DEFAULT 0,
    NombreChequeCuenta TEXT NOT NULL DEFAULT '',
    NoNegociable TEXT NOT NULL DEFAULT 'N' CHECK (NoNegociable IN ('S', 'N')),
    IdBancoCuenta INTEGER NOT NULL DEFAULT 0,
    Comision REAL NOT NULL DEFAULT 0,
    IdGrupo INTEGER NOT NULL DEFAULT 0,
    IdUsuarioDatos TEXT,
    FechaDatos DATETIME
);
CREATE INDEX PagosCxPProgramacion_Grupo ON PagosCxPProgramacion (IdGrupo);

-- Open payable documents as the scheduling screen and its ageing see them:
-- validated documents with a balance, Local ('L', supplier in Guatemala or
-- without a country) or Exterior ('E'), the balance placed in its ageing
-- bucket by the days past the due date at the server's date.
CREATE VIEW vPagosCxPAbiertos AS
SELECT x.IdCxP, x.IdProveedor, p.Nombre, x.IdMoneda,
       CASE WHEN coalesce(p.IdPais, '') IN ('', 'GT') THEN 'L' ELSE 'E' END AS Tipo,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Factura,
       x.Fecha, x.Vence, x.Saldo, x.Observaciones AS Descripcion,
       CAST(julianday(date(GETDATE())) - julianday(date(x.Vence)) AS INTEGER) AS Dias,
       coalesce(s.Cantidad, 0) AS Programado
FROM PagosCxPEnc x
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN PagosCxPProgramacion s ON s.IdCxP = x.IdCxP
WHERE x.Estado = 'V' AND x.Saldo > 0;
