-- The company as registered for electronic invoices, its special-invoice
-- series, two individual suppliers without a tax id, and special invoices:
-- FE-1 certified, FE-2 and FE-3 waiting for certification, FE-4 certified
-- and then annulled.
INSERT INTO EmisorFEL (Id, Establecimiento, EMail, Nit, NombreComercial, RazonSocial, Direccion, CodigoPostal,
                       Municipio, Departamento, Pais, Tel, TipoPrecio) VALUES
    (1, '1', 'facturacion@comercialdemo.com.gt', '1234567K', 'COMERCIAL DEMO', 'COMERCIAL DEMO, S.A.',
     '6a. Avenida 12-34 Zona 10', '01010', 'GUATEMALA', 'GUATEMALA', 'GT', '2345-6789', 'S');

INSERT INTO Series_FEspecial (Serie, Descripcion, Estado, UltimoNumero, TipoERes, Resolucion, FechaResolucion,
                              eRes1, eRes2) VALUES
    ('FE', 'FACTURA ESPECIAL FE', 'A', 4, 'FACE63', '2021-5-123456', '2021-01-15 00:00:00',
     'RESOLUCION 2021-5-123456 DEL 15-ENE-2021', 'SERIE FE DEL 1 AL 100000'),
    ('FX', 'FACTURA ESPECIAL FX (EXPORTACION)', 'A', 0, 'FACE63', '2021-5-123457', '2021-01-15 00:00:00',
     'RESOLUCION 2021-5-123457 DEL 15-ENE-2021', 'SERIE FX DEL 1 AL 100000'),
    ('FV', 'FACTURA ESPECIAL (SERIE ANTERIOR)', 'I', 37, NULL, NULL, NULL, NULL, NULL);

INSERT INTO Proveedores (IdProveedor, Nombre, RazonSocial, Direccion, ESTADO, CIUDAD, IdPais, Telefonos, Nit,
                         IdMoneda, Activo, IdUsuarioCrea, FechaCrea) VALUES
    ('00020', 'PEDRO AJQUI TZOC', 'PEDRO AJQUI TZOC', 'Aldea Chimaltenango, Caserio Los Pinos', 'CHIMALTENANGO',
     'CHIMALTENANGO', 'GT', '5566-1122', NULL, 'Q', 'S', 'demo', '2024-01-05 09:00:00'),
    ('00021', 'MARIA CUXIL DE LEON', 'MARIA CUXIL DE LEON', 'Colonia El Esfuerzo 3-15 Zona 7, Mixco', 'GUATEMALA',
     'MIXCO', 'GT', '4433-2211', NULL, 'Q', 'S', 'demo', '2024-01-05 09:05:00');

INSERT INTO FacturaEspecial (Serie, Numero, IdProveedor, Identidad, TipoCalculo, TipoCompra, IdGasto, Total, IVA,
                             ISR, Valor, Cantidad, Descripcion, IdMoneda, Fecha, Contabiliza, Estado,
                             IdUsuarioCrea, FechaCrea) VALUES
    ('FE', 1, '00020', '2546789010101', 'D', 'B', 1, 500, 53.57, 22.32, 424.11, 1,
     'COMPRA DE 10 QUINTALES DE MAIZ BLANCO', 'GTQ', '2024-03-04 10:15:00', 'N', 'A', 'demo', '2024-03-04 10:15:00'),
    ('FE', 2, '00021', '1987654320108', 'A', 'S', 1, 589.48, 63.16, 26.32, 500, 1,
     'SERVICIO DE LIMPIEZA DE BODEGA, MARZO', 'GTQ', '2024-03-05 11:00:00', 'N', 'A', 'demo', '2024-03-05 11:00:00'),
    ('FE', 3, '00020', '2546789010101', 'D', 'B', 1, 1250, 133.93, 55.80, 1060.27, 1,
     'COMPRA DE 25 QUINTALES DE FRIJOL NEGRO <CALIDAD A> & ACARREO', 'GTQ', '2024-03-06 09:30:00', 'N', 'A',
     'demo', '2024-03-06 09:30:00'),
    ('FE', 4, '00021', '1987654320108', 'D', 'S', 1, 300, 32.14, 13.39, 254.47, 1,
     'SERVICIO DE JARDINERIA', 'GTQ', '2024-03-07 08:00:00', 'N', 'A', 'demo', '2024-03-07 08:00:00');

INSERT INTO FelResultado (TipoResultado, TipoDocumento, Serie, Numero, Resultado, Descripcion, IdSat, IdSerieSat,
                          Cae, RespuestaB64, IdUsuario, Fecha) VALUES
    ('CER', 'FESP', 'FE', 1, 'true', 'Documento certificado', '2919711047', '7C1A2B3D',
     '7C1A2B3D-AE0B-4E47-9C1D-5B2F6E8A9D10', '', 'demo', '2024-03-04 10:16:00'),
    ('CER', 'FESP', 'FE', 4, 'true', 'Documento certificado', '3325447611', '9E4F6A21',
     '9E4F6A21-C66B-4A5E-8F31-0D7B2C4E6A88', '', 'demo', '2024-03-07 08:01:00'),
    ('ANU', 'FESP', 'FE', 4, 'true', 'Documento anulado', '3325447611', '9E4F6A21',
     '9E4F6A21-C66B-4A5E-8F31-0D7B2C4E6A88', '', 'demo', '2024-03-08 14:00:00');
UPDATE FacturaEspecial SET Estado = 'N', IdUsuarioAnula = 'demo', FechaAnula = '2024-03-08 14:00:00'
WHERE Serie = 'FE' AND Numero = 4;

-- Accounts of the special-invoice entry: the withholdings and what is owed
-- to the supplier on his special invoices, apart from the suppliers'
-- accounts (no payable document stands behind a special invoice), one for
-- the invoices in quetzales and one for those in dollars.
INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, TipoCuenta, UsoDocumentos) VALUES
    ('210102', 'FACTURAS ESPECIALES POR PAGAR', 4, 0, 'PASIVO', 0),
    ('210102001', 'FACTURAS ESPECIALES POR PAGAR EN QUETZALES', 5, 1, 'PASIVO', 0),
    ('210102002', 'FACTURAS ESPECIALES POR PAGAR EN DOLARES', 5, 1, 'PASIVO', 0);
INSERT OR REPLACE INTO Parametros (Parametro, Valor) VALUES
    ('CuentaRetencionIVA', '210201002'),
    ('CuentaRetencionISR', '210201001'),
    ('CuentaFacturaEspecial', '210102001'),
    ('CuentaFacturaEspecialUSD', '210102002');
