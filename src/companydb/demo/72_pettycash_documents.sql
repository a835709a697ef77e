-- Petty-cash fund 1 of the demo user: besides its own document 103 (entered
-- from the fund, waiting for validation), two more of its own and two open
-- documents of the accounts payable brought into it, one in quetzales and
-- one in dollars.
INSERT INTO PagosCxPEnc (IdCxP, IdProveedor, IdDocGasto, IdMoneda, Serie, Numero, Fecha, Vence, Valor, Saldo, Tasa,
                         Observaciones, CreditoFiscal, IdOrigen, NumeroOrigen, Estado, FechaPol,
                         IdUsuarioCrea, FechaCrea) VALUES
    (721, '00003', 1, 'Q', 'A', '3402', date('now', 'localtime', '-6 days') || ' 00:00:00',
     date('now', 'localtime', '-6 days') || ' 00:00:00', 146.5, 0, 1,
     'Café, azúcar y vasos para la oficina', 'S', 'C', 1, 'P', NULL,
     'demo', date('now', 'localtime', '-6 days') || ' 09:40:00'),
    (722, '00005', 3, 'Q', '', '5602', date('now', 'localtime', '-3 days') || ' 00:00:00',
     date('now', 'localtime', '-3 days') || ' 00:00:00', 60, 0, 1,
     'Mensajería a la agencia bancaria', 'N', 'C', 1, 'P', NULL,
     'demo', date('now', 'localtime', '-3 days') || ' 11:15:00');

INSERT INTO CajasChicasDocumentos (IdCxP, IdCajaChica, IdUsuario, Fecha) VALUES
    (304, 1, 'demo', datetime('now', 'localtime', '-2 days')),
    (309, 1, 'demo', datetime('now', 'localtime', '-1 days'));
