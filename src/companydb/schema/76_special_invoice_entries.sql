-- Journal entries of special invoices have a kind of their own.
INSERT OR IGNORE INTO ContaTiposPartida (IdTipoPartida, TipoPartida) VALUES ('FE', 'FACTURAS ESPECIALES');
