-- The older certification path: the company's account with the GFACE, the
-- export series in dollars, and FE-2 registered with the GFACE. The main
-- company prints its certified invoices as an original and a copy with the
-- QR code; the branch company works on the older path (see the demo set-up).
INSERT OR REPLACE INTO Parametros (Parametro, Valor) VALUES
    ('GfaceClave', 'DEMO-CLAVE-GFACE'),
    ('GfaceUsuario', 'DEMO-USUARIO');
UPDATE Parametros SET Valor = '02' WHERE Parametro = 'FelFormatoFE';

UPDATE Series_FEspecial SET IdMoneda = 'USD' WHERE Serie = 'FX';

INSERT INTO FacturaGface (Serie, Numero, Resultado, Descripcion, IdSat, IdSerieSat, pSerie, pNoDocumento, Cae,
                          Usuario, Fecha) VALUES
    ('FE', 2, 'true', 'DTE registrado', '104455667', '0000000002', 'FE', '2',
     '5D2C0F9B6A1E43D7A8B9C0D1E2F3A4B5C6D7E8F9A0B1C2D3E4F5A6B7C8D9E0F1', 'demo', '2024-03-05 11:01:00');
