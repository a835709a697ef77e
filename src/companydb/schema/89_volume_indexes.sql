-- Indexes the lists and reports of a year of business read by: documents by
-- state and date (purchase book, documents of a range), bank movements by
-- state and date (payments applied, what paid an ageing's documents after
-- its day).
CREATE INDEX IF NOT EXISTS PagosCxPEnc_EstadoFecha ON PagosCxPEnc (Estado, Fecha);
CREATE INDEX IF NOT EXISTS BancosMovimientos_EstadoFecha ON BancosMovimientos (Estado, Fecha);
