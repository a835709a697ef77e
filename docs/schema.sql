-- The schema of a new company file, as the schema steps in src/companydb/schema leave it
-- (a view or table redefined by a later step stands here as that step left it).
-- Generated: rewrite it with `build/bin/kelo-admin schema docs/schema.sql --replace`;
-- test_call_index fails while it is out of date.

-- tables

CREATE TABLE Bancos (
    IdBanco INTEGER PRIMARY KEY,
    Banco TEXT NOT NULL,
    Activo INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE BancosCorrelativos (
    IdTabla INTEGER PRIMARY KEY,
    IdBancoCuenta INTEGER NOT NULL REFERENCES BancosCuentas (IdBancoCuenta),
    Descripcion TEXT NOT NULL,
    Inicial INTEGER NOT NULL CHECK (Inicial > 0),
    Final INTEGER NOT NULL,
    Siguiente INTEGER NOT NULL,
    IdFormato INTEGER NOT NULL DEFAULT 1,
    Largo REAL NOT NULL DEFAULT 11,
    Activa INTEGER NOT NULL DEFAULT 1,
    CHECK (Final >= Inicial)
);

CREATE TABLE BancosCorrelativosNumeros (
    IdCorrelativo INTEGER NOT NULL REFERENCES BancosCorrelativos (IdTabla) ON DELETE CASCADE,
    Numero INTEGER NOT NULL,
    Estado TEXT NOT NULL CHECK (Estado IN ('R', 'D')),
    Turno INTEGER NOT NULL DEFAULT 0,
    Fecha DATETIME NOT NULL, Sesion TEXT,
    PRIMARY KEY (IdCorrelativo, Numero)
);

CREATE TABLE BancosCuentas (
    IdBancoCuenta INTEGER PRIMARY KEY,
    IdBanco INTEGER NOT NULL REFERENCES Bancos (IdBanco),
    Cuenta TEXT NOT NULL,
    Descripcion TEXT NOT NULL DEFAULT '',
    IdMoneda TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    IdCuenta TEXT NOT NULL,
    PagaImpuestos INTEGER NOT NULL DEFAULT 0,
    Activa INTEGER NOT NULL DEFAULT 1,
    UNIQUE (IdBanco, Cuenta)
);

CREATE TABLE BancosMovimientos (
    IdMovBanco INTEGER PRIMARY KEY AUTOINCREMENT,
    IdBancoCuenta INTEGER NOT NULL REFERENCES BancosCuentas (IdBancoCuenta),
    IdTipoTransaccion INTEGER NOT NULL REFERENCES BancosTransacciones (IdTipoTransaccion),
    Numero TEXT NOT NULL,
    IdInterno INTEGER NOT NULL,
    Firma TEXT NOT NULL DEFAULT '',
    Fecha DATETIME NOT NULL,
    IdProveedor TEXT,
    NombreChequeCuenta TEXT NOT NULL DEFAULT '',
    NoNegociable TEXT NOT NULL DEFAULT 'N' CHECK (NoNegociable IN ('S', 'N')),
    IdMoneda TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    Valor REAL NOT NULL CHECK (Valor > 0),
    Comision REAL NOT NULL DEFAULT 0,
    Tasa REAL NOT NULL DEFAULT 1,
    Observaciones TEXT NOT NULL DEFAULT '',
    Estado TEXT NOT NULL DEFAULT 'E' CHECK (Estado IN ('E', 'A')),
    IdOrigen TEXT NOT NULL DEFAULT '',
    IdTipo TEXT NOT NULL DEFAULT '',
    IdTablaOrigen INTEGER NOT NULL DEFAULT 0,
    IdCorrelativo INTEGER REFERENCES BancosCorrelativos (IdTabla),
    IdDiario INTEGER REFERENCES ContaDiario (IdDiario),
    IdUsuarioAplica TEXT NOT NULL,
    FechaAplica DATETIME NOT NULL,
    UNIQUE (IdBancoCuenta, IdTipoTransaccion, Numero)
);

CREATE TABLE BancosMovimientosDet (
    IdTabla INTEGER PRIMARY KEY,
    IdMovBanco INTEGER NOT NULL REFERENCES BancosMovimientos (IdMovBanco) ON DELETE CASCADE,
    IdCxP INTEGER,
    IdPago INTEGER,
    Valor REAL NOT NULL
);

CREATE TABLE BancosTransacciones (
    IdTipoTransaccion INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    Parametro TEXT NOT NULL UNIQUE,
    Signo INTEGER NOT NULL DEFAULT -1
);

CREATE TABLE BancosTransaccionesUsuarios (
    IdTipoTransaccion INTEGER NOT NULL REFERENCES BancosTransacciones (IdTipoTransaccion) ON DELETE CASCADE,
    IdUsuario TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (IdTipoTransaccion, IdUsuario)
);

CREATE TABLE CajasChicas (
    IdCajaChica INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    IdMoneda TEXT,
    IdCuenta TEXT NOT NULL DEFAULT '',
    Monto REAL NOT NULL DEFAULT 0,
    Activo INTEGER NOT NULL DEFAULT 1,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);

CREATE TABLE CajasChicasDocumentos (
    IdCxP INTEGER PRIMARY KEY REFERENCES PagosCxPEnc (IdCxP) ON DELETE CASCADE,
    IdCajaChica INTEGER NOT NULL REFERENCES CajasChicas (IdCajaChica),
    IdUsuario TEXT,
    Fecha DATETIME
);

CREATE TABLE CajasChicasUsuarios (
    IdCajaChica INTEGER NOT NULL REFERENCES CajasChicas (IdCajaChica) ON DELETE CASCADE,
    IdUsuario TEXT NOT NULL COLLATE NOCASE REFERENCES Usuarios (IdUsuario) ON DELETE CASCADE,
    FechaCrea DATETIME,
    PRIMARY KEY (IdCajaChica, IdUsuario)
);

CREATE TABLE ContaCentroCosto (
    IdSucursal TEXT NOT NULL REFERENCES ContaSucursales(IdSucursal) ON UPDATE CASCADE ON DELETE CASCADE,
    IdCentroCosto TEXT NOT NULL,
    CentroCosto TEXT NOT NULL,
    Activo INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (IdSucursal, IdCentroCosto)
);

CREATE TABLE ContaCuentas (
    IdCuenta TEXT PRIMARY KEY,
    Cuenta TEXT NOT NULL,
    Nivel INTEGER NOT NULL DEFAULT 1,
    Detalle INTEGER NOT NULL DEFAULT 0,
    TipoCuenta TEXT,
    RequiereSucursal INTEGER NOT NULL DEFAULT 0,
    RequiereCentroCosto INTEGER NOT NULL DEFAULT 0,
    RequiereSeccion INTEGER NOT NULL DEFAULT 0,
    UsoDocumentos INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE ContaDiario (
    IdDiario INTEGER PRIMARY KEY AUTOINCREMENT,
    IdTipoPartida TEXT NOT NULL REFERENCES ContaTiposPartida (IdTipoPartida),
    Numero INTEGER NOT NULL,
    Fecha DATETIME NOT NULL,
    Detalle TEXT NOT NULL DEFAULT '',
    Origen TEXT NOT NULL DEFAULT '',
    IdOrigen INTEGER,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioActualiza TEXT,
    FechaActualiza DATETIME,
    UNIQUE (IdTipoPartida, Numero)
);

CREATE TABLE ContaDiarioDet (
    IdTabla INTEGER PRIMARY KEY,
    IdDiario INTEGER NOT NULL REFERENCES ContaDiario (IdDiario) ON DELETE CASCADE,
    Linea INTEGER NOT NULL,
    IdCuenta TEXT NOT NULL,
    IdSucursal TEXT NOT NULL DEFAULT '',
    IdCentroCosto TEXT NOT NULL DEFAULT '',
    IdSeccion TEXT NOT NULL DEFAULT '',
    Debe REAL NOT NULL DEFAULT 0,
    Haber REAL NOT NULL DEFAULT 0,
    Detalle TEXT NOT NULL DEFAULT ''
);

CREATE TABLE ContaSecciones (
    IdSucursal TEXT NOT NULL,
    IdCentroCosto TEXT NOT NULL,
    IdSeccion TEXT NOT NULL,
    Seccion TEXT NOT NULL,
    Activo INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (IdSucursal, IdCentroCosto, IdSeccion),
    FOREIGN KEY (IdSucursal, IdCentroCosto) REFERENCES ContaCentroCosto(IdSucursal, IdCentroCosto)
        ON UPDATE CASCADE ON DELETE CASCADE
);

CREATE TABLE ContaSucursales (
    IdSucursal TEXT PRIMARY KEY,
    Sucursal TEXT NOT NULL,
    Activo INTEGER NOT NULL DEFAULT 1
);

CREATE TABLE ContaTiposPartida (
    IdTipoPartida TEXT PRIMARY KEY,
    TipoPartida TEXT NOT NULL
);

CREATE TABLE Correlativos (
    Tipo TEXT PRIMARY KEY,
    Ultimo INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE DocumentosGastos (
    IdDocGasto INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    IdCuenta TEXT NOT NULL DEFAULT '',
    Impuesto TEXT NOT NULL DEFAULT 'S' CHECK (Impuesto IN ('S', 'N')),
    NotaCredito INTEGER NOT NULL DEFAULT 0,
    Activo INTEGER NOT NULL DEFAULT 1,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
, TD TEXT);

CREATE TABLE EmisorFEL (
    Id INTEGER PRIMARY KEY CHECK (Id = 1),
    Establecimiento TEXT,
    EMail TEXT,
    Nit TEXT,
    NombreComercial TEXT,
    RazonSocial TEXT,
    Direccion TEXT,
    CodigoPostal TEXT,
    Municipio TEXT,
    Departamento TEXT,
    Pais TEXT NOT NULL DEFAULT 'GT',
    Tel TEXT,
    TipoPrecio TEXT NOT NULL DEFAULT 'S'
);

CREATE TABLE FacturaEspecial (
    Serie TEXT NOT NULL REFERENCES Series_FEspecial(Serie),
    Numero INTEGER NOT NULL,
    IdProveedor TEXT NOT NULL,
    Identidad TEXT NOT NULL,
    TipoCalculo TEXT NOT NULL,
    TipoCompra TEXT NOT NULL,
    IdGasto INTEGER,
    Total REAL NOT NULL,
    IVA REAL NOT NULL DEFAULT 0,
    ISR REAL NOT NULL DEFAULT 0,
    Valor REAL NOT NULL,
    Cantidad REAL NOT NULL DEFAULT 1,
    Descripcion TEXT,
    IdSucursal TEXT,
    IdCentroCosto TEXT,
    IdSeccion TEXT,
    IdMoneda TEXT NOT NULL DEFAULT 'GTQ',
    Fecha DATETIME NOT NULL,
    Contabiliza TEXT NOT NULL DEFAULT 'N',
    IdDiario INTEGER,
    Estado TEXT NOT NULL DEFAULT 'A',
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioAnula TEXT,
    FechaAnula DATETIME, Tasa REAL,
    PRIMARY KEY (Serie, Numero)
);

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

CREATE TABLE FelResultado (
    Id INTEGER PRIMARY KEY,
    TipoResultado TEXT NOT NULL,
    TipoDocumento TEXT NOT NULL,
    Serie TEXT,
    Numero INTEGER,
    IdNCR INTEGER,
    Resultado TEXT,
    Descripcion TEXT,
    IdSat TEXT,
    IdSerieSat TEXT,
    Cae TEXT,
    RespuestaB64 TEXT,
    IdUsuario TEXT,
    Fecha DATETIME NOT NULL
);

CREATE TABLE Gastos (
    IdGasto INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    Iniciales TEXT NOT NULL DEFAULT '',
    Tipo TEXT NOT NULL DEFAULT 'O' CHECK (Tipo IN ('P', 'O')),
    IdGrupoGastos INTEGER NOT NULL DEFAULT 0,
    IdCuenta TEXT NOT NULL DEFAULT '',
    TipoLC TEXT NOT NULL DEFAULT '',
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);

CREATE TABLE GruposGastos (
    IdGrupoGastos INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);

CREATE TABLE LibroComprasTipos (
    TipoLC TEXT PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    Orden INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE MenuFavoritos (
    IdFavorito INTEGER PRIMARY KEY,
    IdUsuario TEXT NOT NULL COLLATE NOCASE,
    IdTabla INTEGER NOT NULL REFERENCES Menus(IdTabla) ON DELETE CASCADE,
    UNIQUE (IdUsuario, IdTabla)
);

CREATE TABLE Menus (
    IdTabla INTEGER PRIMARY KEY,
    IdModulo TEXT NOT NULL,
    IdMenu TEXT NOT NULL,
    IdPadre TEXT,
    Nombre TEXT NOT NULL,
    Orden INTEGER NOT NULL DEFAULT 0,
    EsGrupo INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE ModulosVersiones (
    IdModulo TEXT NOT NULL,
    Version TEXT NOT NULL,
    Activa INTEGER NOT NULL DEFAULT 1,
    Timer INTEGER NOT NULL DEFAULT 600000,
    PRIMARY KEY (IdModulo, Version)
);

CREATE TABLE Monedas (
    IdMoneda TEXT PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    Signo TEXT,
    Tasa REAL NOT NULL DEFAULT 1,
    Local INTEGER NOT NULL DEFAULT 0
, CodigoISO TEXT);

CREATE TABLE OrdenesCompra (
    NUMERO INTEGER PRIMARY KEY,
    OC TEXT NOT NULL UNIQUE,
    IdProveedor TEXT NOT NULL REFERENCES Proveedores (IdProveedor) ON UPDATE CASCADE,
    FECHA DATETIME NOT NULL,
    IDMONEDA TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    Total REAL NOT NULL DEFAULT 0,
    Tipo REAL NOT NULL DEFAULT 1,
    Observaciones TEXT NOT NULL DEFAULT '',
    Estado TEXT NOT NULL DEFAULT 'A' CHECK (Estado IN ('A', 'N'))
);

CREATE TABLE PagosContrasenas (
    IdContrasena INTEGER PRIMARY KEY AUTOINCREMENT,
    IdProveedor TEXT NOT NULL REFERENCES Proveedores (IdProveedor) ON UPDATE CASCADE,
    IdMoneda TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    FPago DATETIME,
    Observaciones TEXT NOT NULL DEFAULT '',
    Estado TEXT NOT NULL DEFAULT 'P' CHECK (Estado IN ('P', 'V', 'A')),
    LineasRechazadas INTEGER NOT NULL DEFAULT 0,
    FechaO DATETIME NOT NULL,
    IdUsuarioCrea TEXT NOT NULL,
    IdUsuarioValida TEXT,
    FechaValida DATETIME,
    IdUsuarioAnula TEXT,
    FechaAnula DATETIME,
    MotivoAnula TEXT
);

CREATE TABLE PagosContrasenasDet (
    IdTabla INTEGER PRIMARY KEY,
    IdContrasena INTEGER NOT NULL REFERENCES PagosContrasenas (IdContrasena) ON DELETE CASCADE,
    IdDocGasto INTEGER NOT NULL REFERENCES DocumentosGastos (IdDocGasto),
    Serie TEXT NOT NULL DEFAULT '',
    Numero TEXT NOT NULL,
    Fecha DATETIME NOT NULL,
    Valor REAL NOT NULL CHECK (Valor > 0),
    Validada TEXT NOT NULL DEFAULT '',
    FechaPol DATETIME,
    Observaciones TEXT,
    IdCxP INTEGER
);

CREATE TABLE PagosCxL (
    IdCxL INTEGER PRIMARY KEY AUTOINCREMENT,
    IdPago INTEGER NOT NULL REFERENCES PagosSolicitudes (IdPago),
    IdCxP INTEGER NOT NULL REFERENCES PagosCxPEnc (IdCxP) ON DELETE CASCADE,
    Monto REAL NOT NULL DEFAULT 0 CHECK (Monto >= 0),
    MontoL REAL NOT NULL DEFAULT 0 CHECK (MontoL >= 0),
    Tasa REAL NOT NULL DEFAULT 1,
    Factor REAL NOT NULL DEFAULT 1,
    IdDiario INTEGER REFERENCES ContaDiario (IdDiario),
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME,
    UNIQUE (IdPago, IdCxP)
);

CREATE TABLE PagosCxLDocumentos (
    IdCxL INTEGER PRIMARY KEY,
    IdPago INTEGER NOT NULL REFERENCES PagosSolicitudes (IdPago),
    IdCxP INTEGER NOT NULL DEFAULT 0,
    IdProveedor TEXT NOT NULL REFERENCES Proveedores (IdProveedor) ON UPDATE CASCADE,
    IdDocGasto INTEGER NOT NULL REFERENCES DocumentosGastos (IdDocGasto),
    IdMoneda TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    Serie TEXT NOT NULL DEFAULT '',
    Numero TEXT NOT NULL,
    Fecha DATETIME NOT NULL,
    Vence DATETIME NOT NULL,
    ValorDoc REAL NOT NULL CHECK (ValorDoc > 0),
    Tasa REAL NOT NULL DEFAULT 1,
    Factor REAL NOT NULL CHECK (Factor > 0),
    ValorCxL REAL NOT NULL CHECK (ValorCxL > 0),
    FechaOperacion DATETIME,
    Observaciones TEXT NOT NULL DEFAULT '',
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);

CREATE TABLE PagosCxLDocumentosDet (
    IdTabla INTEGER PRIMARY KEY,
    IdCxL INTEGER NOT NULL REFERENCES PagosCxLDocumentos (IdCxL) ON DELETE CASCADE,
    IdGasto INTEGER NOT NULL DEFAULT 0,
    IdCuenta TEXT NOT NULL,
    IdSucursal TEXT NOT NULL DEFAULT '',
    IdCentroCosto TEXT NOT NULL DEFAULT '',
    IdSeccion TEXT NOT NULL DEFAULT '',
    FechaPol DATETIME,
    DebeM REAL NOT NULL DEFAULT 0,
    Debe REAL NOT NULL DEFAULT 0,
    HaberM REAL NOT NULL DEFAULT 0,
    Haber REAL NOT NULL DEFAULT 0
);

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

CREATE TABLE PagosCxPDet (
    IdTabla INTEGER PRIMARY KEY,
    IdCxP INTEGER REFERENCES PagosCxPEnc (IdCxP) ON DELETE CASCADE,
    IdContrasenaDet INTEGER REFERENCES PagosContrasenasDet (IdTabla) ON DELETE CASCADE,
    IdGrupo INTEGER NOT NULL,
    Tipo TEXT NOT NULL CHECK (Tipo IN ('G', 'I', 'P')),
    IdGasto INTEGER NOT NULL DEFAULT 0,
    IdCuenta TEXT NOT NULL,
    IdSucursal TEXT NOT NULL DEFAULT '',
    IdCentroCosto TEXT NOT NULL DEFAULT '',
    IdSeccion TEXT NOT NULL DEFAULT '',
    Debe REAL NOT NULL DEFAULT 0,
    Haber REAL NOT NULL DEFAULT 0,
    Tasa REAL NOT NULL DEFAULT 1,
    ValorE REAL NOT NULL DEFAULT 0,
    ValorG REAL NOT NULL DEFAULT 0,
    vBienes REAL NOT NULL DEFAULT 0,
    vServicios REAL NOT NULL DEFAULT 0,
    vCombustible REAL NOT NULL DEFAULT 0,
    CHECK (IdCxP IS NOT NULL OR IdContrasenaDet IS NOT NULL)
);

CREATE TABLE PagosCxPEnc (
    IdCxP INTEGER PRIMARY KEY AUTOINCREMENT,
    IdProveedor TEXT NOT NULL REFERENCES Proveedores (IdProveedor) ON UPDATE CASCADE,
    IdDocGasto INTEGER NOT NULL REFERENCES DocumentosGastos (IdDocGasto),
    IdMoneda TEXT NOT NULL REFERENCES Monedas (IdMoneda) ON UPDATE CASCADE,
    Serie TEXT NOT NULL DEFAULT '',
    Numero TEXT NOT NULL,
    Fecha DATETIME NOT NULL,
    Vence DATETIME NOT NULL,
    Valor REAL NOT NULL,
    Saldo REAL NOT NULL DEFAULT 0,
    Tasa REAL NOT NULL DEFAULT 1,
    Observaciones TEXT NOT NULL DEFAULT '',
    CreditoFiscal TEXT NOT NULL DEFAULT 'S' CHECK (CreditoFiscal IN ('S', 'N')),
    IdOrigen TEXT NOT NULL DEFAULT '',
    NumeroOrigen INTEGER NOT NULL DEFAULT 0,
    IdContrasena INTEGER REFERENCES PagosContrasenas (IdContrasena),
    IdContrasenaDet INTEGER,
    Estado TEXT NOT NULL DEFAULT 'P' CHECK (Estado IN ('P', 'V', 'A')),
    FechaPol DATETIME,
    IdDiario INTEGER REFERENCES ContaDiario (IdDiario),
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME,
    IdUsuarioValida TEXT,
    FechaValida DATETIME,
    IdUsuarioAnula TEXT,
    FechaAnula DATETIME,
    MotivoAnula TEXT
);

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

CREATE TABLE PagosCxPTraslados (
    IdTabla INTEGER PRIMARY KEY AUTOINCREMENT,
    IdCxP INTEGER NOT NULL UNIQUE REFERENCES PagosCxPEnc (IdCxP),
    IdProveedorO TEXT NOT NULL,
    IdProveedorD TEXT NOT NULL,
    Saldo REAL NOT NULL,
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME
);

CREATE TABLE PagosImpuestos (
    IdPagoImpuesto INTEGER PRIMARY KEY AUTOINCREMENT,
    NumeroPoliza TEXT NOT NULL,
    Fecha DATETIME NOT NULL,
    IdRegimen INTEGER NOT NULL REFERENCES PagosImpuestosRegimenes (IdRegimen),
    FOB REAL NOT NULL DEFAULT 0,
    Flete REAL NOT NULL DEFAULT 0,
    Seguro REAL NOT NULL DEFAULT 0,
    Tasa REAL NOT NULL DEFAULT 0,
    Base REAL NOT NULL DEFAULT 0,
    Dai REAL NOT NULL DEFAULT 0,
    Iva REAL NOT NULL DEFAULT 0,
    IdBancoCuenta INTEGER NOT NULL REFERENCES BancosCuentas (IdBancoCuenta),
    Numero TEXT NOT NULL,
    FechaDebito DATETIME NOT NULL,
    Observaciones TEXT NOT NULL DEFAULT '',
    Estado TEXT NOT NULL DEFAULT 'P' CHECK (Estado IN ('P', 'A')),
    IdMovBanco INTEGER REFERENCES BancosMovimientos (IdMovBanco),
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME,
    IdUsuarioAplica TEXT,
    FechaAplica DATETIME
);

CREATE TABLE PagosImpuestosOrdenes (
    IdPagoImpuesto INTEGER NOT NULL REFERENCES PagosImpuestos (IdPagoImpuesto) ON DELETE CASCADE,
    NUMERO INTEGER NOT NULL UNIQUE REFERENCES OrdenesCompra (NUMERO),
    PRIMARY KEY (IdPagoImpuesto, NUMERO)
);

CREATE TABLE PagosImpuestosRegimenes (
    IdRegimen INTEGER PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    OC TEXT CHECK (OC IS NULL OR OC IN ('S', 'N')),
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);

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
, IdCuentaPago INTEGER NOT NULL DEFAULT 0, NombreChequeCuenta TEXT NOT NULL DEFAULT '', NoNegociable TEXT NOT NULL DEFAULT 'N' CHECK (NoNegociable IN ('S', 'N')), IdBancoCuenta INTEGER NOT NULL DEFAULT 0, Comision REAL NOT NULL DEFAULT 0 CHECK (Comision >= 0), IdUsuarioDatos TEXT, FechaDatos DATETIME, Tasa REAL, IdDiarioProvision INTEGER REFERENCES ContaDiario (IdDiario), IdUsuarioValida TEXT, FechaValida DATETIME);

CREATE TABLE Paises (
    IdPais TEXT PRIMARY KEY,
    Nombre TEXT NOT NULL
);

CREATE TABLE Parametros (
    Parametro TEXT PRIMARY KEY,
    Valor TEXT
);

CREATE TABLE Permisos (
    IdUsuario TEXT NOT NULL COLLATE NOCASE,
    IdMenu TEXT NOT NULL,
    PRIMARY KEY (IdUsuario, IdMenu)
);

CREATE TABLE Proveedores (
    IdProveedor TEXT PRIMARY KEY,
    Nombre TEXT NOT NULL,
    RazonSocial TEXT,
    Direccion TEXT,
    ESTADO TEXT,
    CIUDAD TEXT,
    IdPais TEXT REFERENCES Paises(IdPais) ON UPDATE CASCADE,
    CODIGO_POSTAL TEXT,
    Telefonos TEXT,
    FAX TEXT,
    EMAIL TEXT,
    WEB_SITE TEXT,
    V_NOMBRE TEXT,
    V_TELEFONO TEXT,
    V_MOVIL TEXT,
    V_EMAIL TEXT,
    Nit TEXT,
    Retenedor TEXT NOT NULL DEFAULT 'N',
    ISR TEXT NOT NULL DEFAULT 'N',
    PCont TEXT NOT NULL DEFAULT 'N',
    IdMoneda TEXT REFERENCES Monedas(IdMoneda) ON UPDATE CASCADE,
    CuentaAnticipos TEXT,
    CuentaPagos TEXT,
    Activo TEXT NOT NULL DEFAULT 'S',
    IdUsuarioCrea TEXT,
    FechaCrea DATETIME,
    IdUsuarioModifica TEXT,
    FechaModifica DATETIME
);

CREATE TABLE ProveedoresCorrelativo (
    Id INTEGER PRIMARY KEY CHECK (Id = 1),
    Ultimo INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE ProveedoresCuentasBancarias (
    IdTabla INTEGER PRIMARY KEY,
    IdProveedor TEXT NOT NULL REFERENCES Proveedores(IdProveedor) ON UPDATE CASCADE ON DELETE CASCADE,
    Banco TEXT NOT NULL,
    Cuenta TEXT,
    Nombre TEXT,
    Detalle TEXT NOT NULL,
    FechaCrea DATETIME,
    FechaModifica DATETIME
);

CREATE TABLE ProveedoresGastos (
    IdProveedor TEXT NOT NULL REFERENCES Proveedores(IdProveedor) ON UPDATE CASCADE ON DELETE CASCADE,
    IdGasto INTEGER NOT NULL REFERENCES Gastos(IdGasto) ON DELETE CASCADE,
    PRIMARY KEY (IdProveedor, IdGasto)
);

CREATE TABLE SEGUIMIENTOS_TP (
    IdTipoPagoSG INTEGER PRIMARY KEY,
    TipoPagoSG TEXT NOT NULL,
    TipoManejo TEXT NOT NULL CHECK (TipoManejo IN ('Tf', 'Ch', 'Cx', 'Ck', 'Cc', 'Cr')),
    TpConta TEXT CHECK (TpConta IS NULL OR TpConta IN ('B', 'M', 'R', 'T'))
);

CREATE TABLE SYSDATA (
    NOMCORP TEXT,
    IVA REAL,
    LOGO_INDEX INTEGER,
    LOGO BLOB,
    IdAgencia TEXT,
    IdCentral TEXT,
    ConCentral TEXT,
    ContaFormatoCuentas TEXT,
    DIR1 TEXT, DIR2 TEXT, TEL TEXT, FAX TEXT, WEB TEXT,
    ConLogo INTEGER,
    IdCliente INTEGER,
    KLVER TEXT
);

CREATE TABLE Series_FEspecial (
    Serie TEXT PRIMARY KEY,
    Descripcion TEXT NOT NULL,
    Estado TEXT NOT NULL DEFAULT 'A',
    UltimoNumero INTEGER NOT NULL DEFAULT 0,
    TipoERes TEXT,
    Resolucion TEXT,
    FechaResolucion DATETIME,
    eRes1 TEXT,
    eRes2 TEXT
, IdMoneda TEXT NOT NULL DEFAULT 'GTQ', TipoE TEXT NOT NULL DEFAULT 'FESP');

CREATE TABLE Usuarios (
    IdUsuario TEXT PRIMARY KEY COLLATE NOCASE,
    Nombre TEXT NOT NULL,
    Salt TEXT NOT NULL,
    Clave TEXT NOT NULL,
    ResetPassword INTEGER NOT NULL DEFAULT 0,
    Activo INTEGER NOT NULL DEFAULT 1,
    LastLogin DATETIME
);

CREATE TABLE kelo_cadena (Id INTEGER PRIMARY KEY CHECK (Id = 1), Anterior BLOB NOT NULL, Actual BLOB NOT NULL);

CREATE TABLE kelo_cadena_copia (Id INTEGER PRIMARY KEY CHECK (Id = 1), Anterior BLOB NOT NULL, Actual BLOB NOT NULL);

CREATE TABLE kelo_schema (Archivo TEXT PRIMARY KEY, Aplicado DATETIME NOT NULL);

-- indexs

CREATE INDEX BancosMovimientosDet_CxP ON BancosMovimientosDet (IdCxP);

CREATE INDEX BancosMovimientosDet_Mov ON BancosMovimientosDet (IdMovBanco);

CREATE INDEX BancosMovimientosDet_Pago ON BancosMovimientosDet (IdPago);

CREATE INDEX BancosMovimientos_EstadoFecha ON BancosMovimientos (Estado, Fecha);

CREATE INDEX BancosMovimientos_Fecha ON BancosMovimientos (Fecha);

CREATE INDEX BancosMovimientos_Numero ON BancosMovimientos (Numero);

CREATE INDEX BancosMovimientos_Origen ON BancosMovimientos (IdOrigen, IdTipo, IdTablaOrigen);

CREATE INDEX CajasChicasDocumentos_Caja ON CajasChicasDocumentos (IdCajaChica);

CREATE INDEX CajasChicasUsuarios_Usuario ON CajasChicasUsuarios (IdUsuario);

CREATE INDEX ContaDiarioDet_Diario ON ContaDiarioDet (IdDiario, Linea);

CREATE INDEX ContaDiario_Origen ON ContaDiario (Origen, IdOrigen);

CREATE INDEX FacturaEspecial_Estado_Fecha ON FacturaEspecial (Estado, Fecha);

CREATE INDEX FacturaGface_Documento ON FacturaGface (Serie, Numero);

CREATE INDEX FelResultado_Documento ON FelResultado (TipoDocumento, Serie, Numero);

CREATE INDEX Gastos_Grupo ON Gastos (IdGrupoGastos);

CREATE INDEX OrdenesCompra_Proveedor ON OrdenesCompra (IdProveedor);

CREATE INDEX PagosContrasenasDet_Contrasena ON PagosContrasenasDet (IdContrasena, IdTabla);

CREATE INDEX PagosContrasenasDet_Numero ON PagosContrasenasDet (Numero);

CREATE INDEX PagosContrasenas_Estado ON PagosContrasenas (Estado, IdContrasena);

CREATE INDEX PagosContrasenas_Proveedor ON PagosContrasenas (IdProveedor, Estado);

CREATE INDEX PagosCxLDocumentosDet_CxL ON PagosCxLDocumentosDet (IdCxL, IdTabla);

CREATE INDEX PagosCxLDocumentos_Pago ON PagosCxLDocumentos (IdPago);

CREATE INDEX PagosCxL_CxP ON PagosCxL (IdCxP);

CREATE INDEX PagosCxPAbonos_Documento ON PagosCxPAbonos (IdCxPAbona);

CREATE INDEX PagosCxPAbonos_Nota ON PagosCxPAbonos (IdCxP, IdTabla);

CREATE INDEX PagosCxPDet_ContrasenaDet ON PagosCxPDet (IdContrasenaDet, IdGrupo);

CREATE INDEX PagosCxPDet_CxP ON PagosCxPDet (IdCxP, IdGrupo);

CREATE INDEX PagosCxPDet_CxPTipo ON PagosCxPDet (IdCxP, Tipo, IdGrupo, Debe);

CREATE INDEX PagosCxPEnc_Abiertos ON PagosCxPEnc
    (Estado, IdMoneda, IdProveedor, Vence, IdCxP, IdDocGasto, Saldo, Serie, Numero, Fecha, Observaciones)
    WHERE Saldo > 0;

CREATE INDEX PagosCxPEnc_Estado ON PagosCxPEnc (Estado, Vence);

CREATE INDEX PagosCxPEnc_EstadoFecha ON PagosCxPEnc (Estado, Fecha);

CREATE INDEX PagosCxPEnc_Fecha ON PagosCxPEnc (Fecha);

CREATE INDEX PagosCxPEnc_Numero ON PagosCxPEnc (Numero);

CREATE INDEX PagosCxPEnc_Origen ON PagosCxPEnc (IdOrigen, NumeroOrigen);

CREATE INDEX PagosCxPEnc_Proveedor ON PagosCxPEnc (IdProveedor, Estado);

CREATE INDEX PagosCxPEnc_ProveedorClave ON PagosCxPEnc (upper(rtrim(IdProveedor)));

CREATE INDEX PagosCxPProgramacion_Grupo ON PagosCxPProgramacion (IdGrupo);

CREATE INDEX PagosImpuestos_Regimen ON PagosImpuestos (IdRegimen);

CREATE INDEX PagosSolicitudes_Estado ON PagosSolicitudes (ESTADO, IdGrupo);

CREATE INDEX PagosSolicitudes_Grupo ON PagosSolicitudes (IdGrupo);

CREATE INDEX ProveedoresCuentasBancarias_Proveedor ON ProveedoresCuentasBancarias (IdProveedor);

CREATE INDEX Proveedores_Nombre ON Proveedores (Nombre, IdProveedor);

-- views

CREATE VIEW vAnticiposEmitidos AS
WITH pago AS (
    SELECT d.IdPago, max(m.IdMovBanco) AS IdMovBanco
    FROM BancosMovimientosDet d
    JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco
    WHERE d.IdPago IS NOT NULL AND m.Estado = 'E'
    GROUP BY d.IdPago
),
liq AS (
    SELECT IdPago, round(sum(MontoL), 2) AS Liquidado,
           round(sum(CASE WHEN IdDiario IS NOT NULL THEN MontoL ELSE 0 END), 2) AS Contabilizado,
           sum(CASE WHEN IdDiario IS NULL AND Monto > 0 THEN 1 ELSE 0 END) AS Pendientes
    FROM PagosCxL
    GROUP BY IdPago
)
SELECT s.IdPago, s.IdProveedor, p.Nombre AS Proveedor, s.IdMoneda, coalesce(mo.Descripcion, s.IdMoneda) AS Moneda,
       b.Banco, c.Cuenta, t.Descripcion AS DocPago, m.Fecha AS FechaDocumento, m.Numero AS NumeroBanco,
       m.IdMovBanco, m.Tasa, s.Valor,
       coalesce(l.Liquidado, 0) AS Liquidado,
       round(s.Valor - coalesce(l.Liquidado, 0), 2) AS Saldo,
       coalesce(l.Contabilizado, 0) AS Contabilizado,
       coalesce(l.Pendientes, 0) AS Pendientes,
       s.IdUsuarioSolicita, s.IdUsuarioAutoriza, m.IdUsuarioAplica AS IdUsuarioEmite, s.Observaciones
FROM pago
JOIN PagosSolicitudes s ON s.IdPago = pago.IdPago
JOIN BancosMovimientos m ON m.IdMovBanco = pago.IdMovBanco
JOIN Proveedores p ON p.IdProveedor = s.IdProveedor
LEFT JOIN Monedas mo ON mo.IdMoneda = s.IdMoneda
LEFT JOIN BancosCuentas c ON c.IdBancoCuenta = m.IdBancoCuenta
LEFT JOIN Bancos b ON b.IdBanco = c.IdBanco
LEFT JOIN BancosTransacciones t ON t.IdTipoTransaccion = m.IdTipoTransaccion
LEFT JOIN liq l ON l.IdPago = s.IdPago;

CREATE VIEW vAntiguedadPartidas AS
SELECT 'C' AS TipoTran, x.IdCxP AS Clave, x.IdProveedor, tr.IdProveedorO, tr.FechaCrea AS FechaTraslado, x.IdMoneda,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Factura,
       x.Fecha, x.Vence, x.Valor, x.Saldo AS SaldoActual, x.Observaciones AS Descripcion
FROM PagosCxPEnc x
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
LEFT JOIN PagosCxPTraslados tr ON tr.IdCxP = x.IdCxP
WHERE x.Estado = 'V' AND t.NotaCredito = 0
UNION ALL
SELECT 'A', d.IdPago, m.IdProveedor, NULL, NULL, m.IdMoneda, 'ANT-' || d.IdPago,
       m.Fecha, m.Fecha, d.Valor, NULL, coalesce(s.Observaciones, m.Observaciones)
FROM BancosMovimientosDet d
JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco
LEFT JOIN PagosSolicitudes s ON s.IdPago = d.IdPago
WHERE d.IdPago IS NOT NULL AND m.Estado = 'E';

CREATE VIEW vBancosCuentas AS
SELECT c.IdBancoCuenta, c.IdBanco, b.Banco, c.Cuenta, c.Descripcion, c.IdMoneda, m.Descripcion AS Moneda,
       c.IdCuenta, c.PagaImpuestos, c.Activa,
       b.Banco || ' - ' || c.Cuenta || ' (' || c.IdMoneda || ')' AS BancoCuenta
FROM BancosCuentas c
JOIN Bancos b ON b.IdBanco = c.IdBanco
LEFT JOIN Monedas m ON m.IdMoneda = c.IdMoneda;

CREATE VIEW vBancosMovimientos AS
SELECT m.IdMovBanco, m.IdBancoCuenta, c.Banco, c.Cuenta, c.BancoCuenta, c.IdCuenta AS IdCuentaBanco,
       m.IdTipoTransaccion, t.Descripcion AS Transaccion, t.Parametro, m.Numero, m.IdInterno, m.Firma, m.Fecha,
       m.IdProveedor, coalesce(p.Nombre, '') AS Proveedor, m.NombreChequeCuenta, m.NoNegociable,
       m.IdMoneda, coalesce(mo.Descripcion, m.IdMoneda) AS Moneda, m.Valor, m.Comision, m.Tasa, m.Observaciones,
       m.Estado, CASE m.Estado WHEN 'A' THEN 'ANULADO' ELSE 'EMITIDO' END AS EstadoTexto,
       m.IdOrigen, m.IdTipo, m.IdTablaOrigen, m.IdCorrelativo, m.IdDiario, m.IdUsuarioAplica, m.FechaAplica
FROM BancosMovimientos m
JOIN vBancosCuentas c ON c.IdBancoCuenta = m.IdBancoCuenta
JOIN BancosTransacciones t ON t.IdTipoTransaccion = m.IdTipoTransaccion
LEFT JOIN Proveedores p ON p.IdProveedor = m.IdProveedor
LEFT JOIN Monedas mo ON mo.IdMoneda = m.IdMoneda;

CREATE VIEW vCajasChicasDocumentos AS
SELECT x.NumeroOrigen AS IdCajaChica, x.IdCxP, 0 AS xColor, 'DOCUMENTOS DE LA CAJA CHICA' AS xRef
FROM PagosCxPEnc x
WHERE x.IdOrigen = 'C' AND x.Estado <> 'A'
UNION ALL
SELECT d.IdCajaChica, d.IdCxP, 1 AS xColor, 'DOCUMENTOS IMPORTADOS DE CUENTAS POR PAGAR' AS xRef
FROM CajasChicasDocumentos d
JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP
WHERE x.Estado <> 'A';

CREATE VIEW vContaDiario AS
SELECT h.IdDiario, h.IdTipoPartida, t.TipoPartida, h.Numero, h.Fecha, h.Detalle, h.Origen, h.IdOrigen,
       h.IdUsuarioCrea, h.FechaCrea, h.IdUsuarioActualiza, h.FechaActualiza,
       l.Linea, l.IdCuenta, coalesce(c.Cuenta, '') AS Cuenta, l.IdSucursal, l.IdCentroCosto, l.IdSeccion,
       trim(l.IdSucursal || CASE WHEN l.IdCentroCosto <> '' THEN '-' || l.IdCentroCosto ELSE '' END
            || CASE WHEN l.IdSeccion <> '' THEN '-' || l.IdSeccion ELSE '' END, '-') AS CentroDeCosto,
       l.Debe, l.Haber
FROM ContaDiario h
JOIN ContaDiarioDet l ON l.IdDiario = h.IdDiario
JOIN ContaTiposPartida t ON t.IdTipoPartida = h.IdTipoPartida
LEFT JOIN ContaCuentas c ON c.IdCuenta = l.IdCuenta;

CREATE VIEW vLibroComprasEspeciales AS
WITH f AS (
    SELECT e.*,
           coalesce((SELECT sum(d.Debe) FROM ContaDiarioDet d WHERE d.IdDiario = e.IdDiario) / nullif(e.Total, 0),
                    (SELECT CASE WHEN m.Local = 1 THEN 1 ELSE m.Tasa END FROM Monedas m
                     WHERE m.IdMoneda = e.IdMoneda OR m.Signo = e.IdMoneda ORDER BY m.Local DESC LIMIT 1),
                    CASE WHEN e.IdMoneda = 'GTQ' THEN 1 END,
                    -- a currency code the catalog does not name: the company's one foreign currency
                    (SELECT max(m.Tasa) FROM Monedas m WHERE m.Local = 0 HAVING count(*) = 1),
                    1) AS TasaLocal
    FROM FacturaEspecial e
    WHERE e.Estado = 'A'
)
SELECT f.Serie, f.Numero, f.Fecha, f.IdProveedor, f.Identidad, f.TipoCompra,
       round(f.IVA * f.TasaLocal, 2) AS Iva,
       round(round(f.Total * f.TasaLocal, 2) - round(f.IVA * f.TasaLocal, 2), 2) AS Base
FROM f;

CREATE VIEW vLibroComprasLineas AS
SELECT l.IdCxP, l.IdGrupo,
       round(l.ValorE * l.Tasa, 2) AS Exento,
       round(l.Debe - round(l.ValorE * l.Tasa, 2), 2) AS Base,
       coalesce(g.TipoLC, '') AS TipoLC,
       l.ValorG, l.vBienes + l.vCombustible AS vBienes, l.vServicios,
       coalesce((SELECT sum(i.Debe) FROM PagosCxPDet i WHERE i.IdCxP = l.IdCxP AND i.IdGrupo = l.IdGrupo AND i.Tipo = 'I'), 0)
           AS Iva
FROM PagosCxPDet l
LEFT JOIN Gastos g ON g.IdGasto = l.IdGasto
WHERE l.Tipo = 'G' AND l.IdCxP IS NOT NULL;

CREATE VIEW vPagosCxLDisponible AS
SELECT x.IdCxP, x.IdMoneda, x.Estado,
       CASE WHEN x.Estado = 'V' THEN x.Saldo WHEN x.Estado = 'P' THEN x.Valor ELSE 0 END AS Base,
       coalesce((SELECT sum(l.Monto) FROM PagosCxL l WHERE l.IdCxP = x.IdCxP AND l.IdDiario IS NULL), 0) AS Tomado
FROM PagosCxPEnc x;

CREATE VIEW vPagosCxPAbiertos AS
SELECT x.IdCxP, p.IdProveedor, p.Nombre, x.IdMoneda,
       CASE WHEN coalesce(p.IdPais, '') IN ('', 'GT') THEN 'L' ELSE 'E' END AS Tipo,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Factura,
       x.Fecha, x.Vence, x.Saldo, x.Observaciones AS Descripcion,
       CAST((SELECT julianday(date(GETDATE()))) - julianday(x.Vence, 'start of day') AS INTEGER) AS Dias,
       coalesce(s.Cantidad, 0) AS Programado,
       p.rowid AS FilaProveedor
FROM Proveedores p
CROSS JOIN PagosCxPEnc x ON x.IdProveedor = p.IdProveedor
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto AND t.NotaCredito = 0
LEFT JOIN PagosCxPProgramacion s ON s.IdCxP = x.IdCxP
WHERE x.Estado = 'V' AND x.Saldo > 0;

CREATE VIEW vPagosCxPDet AS
SELECT l.IdTabla, l.IdCxP, l.IdContrasenaDet, l.IdGrupo, l.Tipo,
       CASE l.Tipo WHEN 'G' THEN 1 WHEN 'I' THEN 2 ELSE 3 END AS Orden,
       l.IdGasto, l.IdCuenta, coalesce(c.Cuenta, '') AS Cuenta,
       l.IdSucursal, coalesce(s.Sucursal, '') AS Sucursal,
       l.IdCentroCosto, coalesce(cc.CentroCosto, '') AS CentroCosto,
       l.IdSeccion, coalesce(se.Seccion, '') AS Seccion,
       trim(l.IdSucursal || CASE WHEN l.IdCentroCosto <> '' THEN '-' || l.IdCentroCosto ELSE '' END
            || CASE WHEN l.IdSeccion <> '' THEN '-' || l.IdSeccion ELSE '' END, '-') AS CentroDeCosto,
       l.Debe, l.Haber, l.Tasa, l.ValorE, l.ValorG, l.vBienes, l.vServicios, l.vCombustible
FROM PagosCxPDet l
LEFT JOIN ContaCuentas c ON c.IdCuenta = l.IdCuenta
LEFT JOIN ContaSucursales s ON s.IdSucursal = l.IdSucursal
LEFT JOIN ContaCentroCosto cc ON cc.IdSucursal = l.IdSucursal AND cc.IdCentroCosto = l.IdCentroCosto
LEFT JOIN ContaSecciones se ON se.IdSucursal = l.IdSucursal AND se.IdCentroCosto = l.IdCentroCosto
                           AND se.IdSeccion = l.IdSeccion;

CREATE VIEW vPagosPorEmitir AS
SELECT 'P' AS IdOrigen, 'D' AS IdTipo, s.IdCxP AS IdTabla, x.IdProveedor, p.Nombre AS Proveedor, x.IdMoneda,
       s.Cantidad AS Valor, s.IdBancoCuenta, t.TpConta, s.NombreChequeCuenta, s.NoNegociable, s.Comision
FROM PagosCxPProgramacion s
JOIN PagosCxPEnc x ON x.IdCxP = s.IdCxP
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
JOIN SEGUIMIENTOS_TP t ON t.IdTipoPagoSG = s.IdTipoPago
WHERE s.IdGrupo = 0 AND s.IdBancoCuenta <> 0 AND s.Cantidad > 0 AND x.Estado = 'V' AND t.TpConta IS NOT NULL
UNION ALL
SELECT 'P', 'G', s.IdGrupo, min(x.IdProveedor), min(p.Nombre), min(x.IdMoneda),
       round(sum(s.Cantidad), 2), min(s.IdBancoCuenta), min(t.TpConta), min(s.NombreChequeCuenta), min(s.NoNegociable),
       max(s.Comision)
FROM PagosCxPProgramacion s
JOIN PagosCxPEnc x ON x.IdCxP = s.IdCxP
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
JOIN SEGUIMIENTOS_TP t ON t.IdTipoPagoSG = s.IdTipoPago
WHERE s.IdGrupo <> 0 AND s.IdBancoCuenta <> 0 AND s.Cantidad > 0 AND x.Estado = 'V' AND t.TpConta IS NOT NULL
GROUP BY s.IdGrupo
UNION ALL
SELECT 'S', 'A', s.IdPago, s.IdProveedor, p.Nombre, s.IdMoneda, s.Valor, s.IdBancoCuenta, t.TpConta,
       CASE WHEN trim(s.NombreChequeCuenta) <> '' THEN s.NombreChequeCuenta
            ELSE coalesce((SELECT trim(c.Banco)
                                  || CASE WHEN trim(coalesce(c.Cuenta, '')) <> '' THEN ' - ' || trim(c.Cuenta) ELSE '' END
                                  || CASE WHEN trim(coalesce(c.Nombre, '')) <> '' THEN ' - ' || trim(c.Nombre) ELSE '' END
                           FROM ProveedoresCuentasBancarias c
                           WHERE c.IdTabla = s.IdCuentaPago AND c.IdProveedor = s.IdProveedor), p.Nombre) END,
       s.NoNegociable, s.Comision
FROM PagosSolicitudes s
JOIN Proveedores p ON p.IdProveedor = s.IdProveedor
JOIN SEGUIMIENTOS_TP t ON t.IdTipoPagoSG = s.IdTipoPago
WHERE s.ESTADO = 'A' AND s.IdGrupo = 0 AND s.FechaValida IS NOT NULL AND s.IdBancoCuenta <> 0 AND t.TpConta IS NOT NULL
  AND NOT EXISTS (SELECT 1 FROM BancosMovimientosDet d JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco
                  WHERE d.IdPago = s.IdPago AND m.Estado = 'E');

CREATE VIEW vPagosProgramados AS
SELECT s.IdCxP, s.IdGrupo, x.IdProveedor, p.Nombre AS Proveedor,
       trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END || trim(x.Numero)) AS Factura,
       x.Fecha, x.Vence, x.IdMoneda, coalesce(m.Descripcion, x.IdMoneda) AS Moneda, x.Saldo, s.Cantidad,
       CASE WHEN s.FechaDatos IS NOT NULL AND (s.FechaAutoriza IS NULL OR s.FechaDatos >= s.FechaAutoriza)
            THEN s.IdUsuarioDatos ELSE s.IdUsuarioAutoriza END AS IdUsuarioAutoriza,
       CASE WHEN s.FechaDatos IS NOT NULL AND (s.FechaAutoriza IS NULL OR s.FechaDatos >= s.FechaAutoriza)
            THEN s.FechaDatos ELSE s.FechaAutoriza END AS FechaAutoriza,
       s.IdTipoPago, coalesce(t.TipoPagoSG, '') AS TipoPago, s.IdCuentaPago, coalesce(d.Cuenta, '') AS CuentaPagar,
       s.NombreChequeCuenta, s.NoNegociable, s.IdBancoCuenta, coalesce(b.BancoCuenta, '') AS BancoPago, s.Comision
FROM PagosCxPProgramacion s
JOIN PagosCxPEnc x ON x.IdCxP = s.IdCxP
JOIN Proveedores p ON p.IdProveedor = x.IdProveedor
LEFT JOIN Monedas m ON m.IdMoneda = x.IdMoneda
LEFT JOIN SEGUIMIENTOS_TP t ON t.IdTipoPagoSG = s.IdTipoPago
LEFT JOIN vProveedoresCuentasDestino d ON d.IdTabla = s.IdCuentaPago AND d.IdProveedor = x.IdProveedor
LEFT JOIN vBancosCuentas b ON b.IdBancoCuenta = s.IdBancoCuenta
WHERE x.Estado = 'V' AND x.Saldo > 0 AND s.Cantidad > 0;

CREATE VIEW vProveedoresCuentasDestino AS
SELECT c.IdTabla, c.IdProveedor,
       trim(c.Banco) || CASE WHEN trim(coalesce(c.Cuenta, '')) <> '' THEN ' - ' || trim(c.Cuenta) ELSE '' END
           || CASE WHEN trim(coalesce(c.Nombre, '')) <> '' THEN ' - ' || trim(c.Nombre) ELSE '' END AS Cuenta
FROM ProveedoresCuentasBancarias c;

CREATE VIEW vProveedoresMovimientos AS
SELECT coalesce(tr.IdProveedorO, x.IdProveedor) AS IdProveedor, x.IdMoneda, x.Fecha, 1 AS Orden, x.IdCxP AS Clave,
       t.Descripcion AS Transaccion, x.Serie, x.Numero, x.Observaciones AS BancoCuenta,
       CASE WHEN t.NotaCredito = 0 THEN x.Valor ELSE 0 END AS Cargos,
       CASE WHEN t.NotaCredito = 0 THEN 0 ELSE x.Valor END AS Abonos
FROM PagosCxPEnc x
JOIN DocumentosGastos t ON t.IdDocGasto = x.IdDocGasto
LEFT JOIN PagosCxPTraslados tr ON tr.IdCxP = x.IdCxP
WHERE x.Estado = 'V'
UNION ALL
SELECT CASE WHEN tr.IdCxP IS NOT NULL AND m.FechaAplica < tr.FechaCrea THEN tr.IdProveedorO ELSE x.IdProveedor END,
       x.IdMoneda, m.Fecha, 3, d.IdTabla, bt.Descripcion, x.Serie, x.Numero,
       c.BancoCuenta || ' No. ' || m.Numero, 0, d.Valor
FROM BancosMovimientosDet d
JOIN BancosMovimientos m ON m.IdMovBanco = d.IdMovBanco
JOIN BancosTransacciones bt ON bt.IdTipoTransaccion = m.IdTipoTransaccion
JOIN vBancosCuentas c ON c.IdBancoCuenta = m.IdBancoCuenta
JOIN PagosCxPEnc x ON x.IdCxP = d.IdCxP
LEFT JOIN PagosCxPTraslados tr ON tr.IdCxP = x.IdCxP
WHERE m.Estado = 'E'
UNION ALL
SELECT tr.IdProveedorO, x.IdMoneda, date(tr.FechaCrea) || ' 00:00:00', 4, tr.IdTabla, 'TRASLADO DE SALDO', x.Serie,
       x.Numero, 'Trasladado a ' || coalesce(pd.Nombre, tr.IdProveedorD), 0, tr.Saldo
FROM PagosCxPTraslados tr
JOIN PagosCxPEnc x ON x.IdCxP = tr.IdCxP
LEFT JOIN Proveedores pd ON pd.IdProveedor = tr.IdProveedorD
UNION ALL
SELECT tr.IdProveedorD, x.IdMoneda, date(tr.FechaCrea) || ' 00:00:00', 2, tr.IdTabla, 'TRASLADO DE SALDO', x.Serie,
       x.Numero, 'Trasladado de ' || coalesce(po.Nombre, tr.IdProveedorO), tr.Saldo, 0
FROM PagosCxPTraslados tr
JOIN PagosCxPEnc x ON x.IdCxP = tr.IdCxP
LEFT JOIN Proveedores po ON po.IdProveedor = tr.IdProveedorO
UNION ALL
SELECT x.IdProveedor, x.IdMoneda, date(a.FechaCrea) || ' 00:00:00', 3, a.IdTabla, tn.Descripcion, n.Serie, n.Numero,
       'Aplicada al documento ' || trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END
                                        || trim(x.Numero)), 0, a.Total
FROM PagosCxPAbonos a
JOIN PagosCxPEnc n ON n.IdCxP = a.IdCxP
JOIN DocumentosGastos tn ON tn.IdDocGasto = n.IdDocGasto
JOIN PagosCxPEnc x ON x.IdCxP = a.IdCxPAbona
WHERE n.IdMoneda <> x.IdMoneda
UNION ALL
SELECT n.IdProveedor, n.IdMoneda, date(a.FechaCrea) || ' 00:00:00', 2, a.IdTabla, tn.Descripcion, n.Serie, n.Numero,
       'Aplicada al documento ' || trim(CASE WHEN trim(x.Serie) <> '' THEN trim(x.Serie) || '-' ELSE '' END
                                        || trim(x.Numero)), a.Abono, 0
FROM PagosCxPAbonos a
JOIN PagosCxPEnc n ON n.IdCxP = a.IdCxP
JOIN DocumentosGastos tn ON tn.IdDocGasto = n.IdDocGasto
JOIN PagosCxPEnc x ON x.IdCxP = a.IdCxPAbona
WHERE n.IdMoneda <> x.IdMoneda
UNION ALL
SELECT x.IdProveedor, x.IdMoneda, d.Fecha, 3, l.IdCxL, 'LIQUIDACION DE ANTICIPO', x.Serie, x.Numero,
       'Anticipo No. ' || l.IdPago, 0, l.Monto
FROM PagosCxL l
JOIN PagosCxPEnc x ON x.IdCxP = l.IdCxP
JOIN ContaDiario d ON d.IdDiario = l.IdDiario
WHERE x.Estado = 'V' AND l.Monto > 0;

CREATE VIEW vProveedoresTipo AS
SELECT p.IdProveedor, p.Nombre, CASE WHEN coalesce(p.IdPais, '') IN ('', 'GT') THEN 'L' ELSE 'E' END AS Tipo
FROM Proveedores p;

-- triggers

CREATE TRIGGER PagosCxPEnc_OrigenLiquidacion AFTER INSERT ON PagosCxPEnc
WHEN NEW.IdOrigen = 'L' AND EXISTS (SELECT 1 FROM PagosSolicitudes s WHERE s.IdPago = NEW.NumeroOrigen)
BEGIN
    INSERT OR IGNORE INTO PagosCxL (IdPago, IdCxP, Monto, MontoL, Tasa, Factor, IdUsuarioCrea, FechaCrea)
    SELECT NEW.NumeroOrigen, NEW.IdCxP, 0, 0,
           CASE WHEN s.IdMoneda = NEW.IdMoneda THEN 1 ELSE 0 END,
           CASE WHEN s.IdMoneda = NEW.IdMoneda THEN 1 ELSE 0 END,
           NEW.IdUsuarioCrea, datetime('now', 'localtime')
    FROM PagosSolicitudes s WHERE s.IdPago = NEW.NumeroOrigen;
END;

CREATE TRIGGER PagosCxPEnc_ProgramacionDentroDelSaldo AFTER UPDATE OF Saldo ON PagosCxPEnc
WHEN round(NEW.Saldo * 100) < round(OLD.Saldo * 100)
BEGIN
    UPDATE PagosCxPProgramacion SET Cantidad = round(max(NEW.Saldo, 0), 2)
    WHERE IdCxP = NEW.IdCxP AND round(Cantidad * 100) > round(NEW.Saldo * 100);
END;
