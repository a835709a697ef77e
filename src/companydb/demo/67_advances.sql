-- Advances on their way to payment: request 4 (fuel, by electronic
-- cashier's cheque) has its payment data saved and is ready for its
-- accounting validation; request 3 (legal fees, by cheque) is validated, its
-- provision posted, and waits on the cheque tab of the quetzal account of
-- Banco Industrial. Request 10 (dollars) is authorised without payment data.
UPDATE PagosSolicitudes
SET IdCuentaPago = 0, NombreChequeCuenta = 'BANCO INDUSTRIAL', NoNegociable = 'N', IdBancoCuenta = 1, Comision = 25,
    IdUsuarioDatos = 'demo', FechaDatos = '2024-05-08 09:15:00'
WHERE IdPago = 4;

UPDATE PagosSolicitudes
SET IdCuentaPago = 0, NombreChequeCuenta = 'O''BRIEN & ASOCIADOS, S.C.', NoNegociable = 'S', IdBancoCuenta = 1,
    Comision = 0, IdUsuarioDatos = 'demo', FechaDatos = '2024-05-07 10:00:00'
WHERE IdPago = 3;

INSERT INTO ContaDiario (IdTipoPartida, Numero, Fecha, Detalle, Origen, IdOrigen, IdUsuarioCrea, FechaCrea)
SELECT 'CP', (SELECT coalesce(max(Numero), 0) + 1 FROM ContaDiario WHERE IdTipoPartida = 'CP'),
       '2024-05-07 00:00:00', 'Provision del anticipo No. 3, BUFETE O''BRIEN & ASOCIADOS', 'SOL', 3, 'demo',
       '2024-05-07 10:05:00';
INSERT INTO ContaDiarioDet (IdDiario, Linea, IdCuenta, Debe, Haber, Detalle)
SELECT d.IdDiario, v.Linea, v.Cuenta, v.Debe, v.Haber, 'Anticipo No. 3'
FROM ContaDiario d
JOIN (SELECT 1 AS Linea, '110201001' AS Cuenta, 4000 AS Debe, 0 AS Haber
      UNION ALL SELECT 2, '210101001', 0, 4000) v
WHERE d.Origen = 'SOL' AND d.IdOrigen = 3;
UPDATE PagosSolicitudes
SET Tasa = 1, IdDiarioProvision = (SELECT IdDiario FROM ContaDiario WHERE Origen = 'SOL' AND IdOrigen = 3),
    IdUsuarioValida = 'demo', FechaValida = '2024-05-07 10:05:00'
WHERE IdPago = 3;
