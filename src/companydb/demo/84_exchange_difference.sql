-- The account that takes the exchange difference of a liquidation: what the
-- documents' side (their payable accounts, at the rates they were booked at)
-- and the advance's side (at the rate it was paid at) differ by in quetzales.
INSERT INTO ContaCuentas (IdCuenta, Cuenta, Nivel, Detalle, TipoCuenta, UsoDocumentos) VALUES
    ('6102', 'GASTOS FINANCIEROS', 3, 0, 'GASTOS', 0),
    ('610201', 'DIFERENCIAS CAMBIARIAS', 4, 0, 'GASTOS', 0),
    ('610201001', 'DIFERENCIAL CAMBIARIO', 5, 1, 'GASTOS', 0);

INSERT INTO Parametros (Parametro, Valor) VALUES ('CuentaDiferencialCambiario', '610201001');
